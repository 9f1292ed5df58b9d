#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class DlgWxFileDlg;
}

// Describes a weather snapshot before it is stored: title, description, location and its time.
// The button accepts the dialog.
class DlgWxFileDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DlgWxFileDlg(QWidget* parent = nullptr);
    ~DlgWxFileDlg() override;

    void SetTitle(const QString& text);
    void SetLocation(const QString& text);
    // Shown as given; the time spec travels with the value.
    void SetDateTime(const QDateTime& value);
    void SetButtonText(const QString& text);
    // The note that a wind file must be downloaded.
    void SetDownloadNoteShown(bool shown);

    QString GetTitle() const;
    // The description as plain text.
    QString GetDescription() const;
    QString GetLocation() const;
    QDateTime GetDateTime() const;

private:
    std::unique_ptr<Ui::DlgWxFileDlg> ui;
};
