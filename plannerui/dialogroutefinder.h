#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

// Where the user pastes a route printed by the RouteFinder web site: a text box, a link to the
// site's free route page and OK/Cancel. The window reads the text once the dialog is accepted.
class DialogRouteFinder : public QDialog
{
    Q_OBJECT

public:
    // The site's free route page the link shows.
    static const QString kFreeRoutePage;

    explicit DialogRouteFinder(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    QPlainTextEdit* TextEdit() const { return m_text; }
    QLabel* LinkLabel() const { return m_link; }
    QDialogButtonBox* ButtonBox() const { return m_buttons; }

private:
    QPlainTextEdit* m_text;
    QLabel* m_link;
    QDialogButtonBox* m_buttons;
};
