#pragma once

#include <QDockWidget>
#include <QPoint>
#include <QStringList>

#include <memory>

class QEvent;

namespace Ui {
class Form_debug;
}

// The "Debug" dock: the program's log lines from the configured level up, warnings and errors
// highlighted. Holds the last lines only, so a long run does not grow it without end.
class DockWidgetDebug : public QDockWidget
{
    Q_OBJECT

public:
    // Lines kept in the list and in the view.
    static constexpr int kMaxLines = 1000;

    explicit DockWidgetDebug(QWidget* parent);
    ~DockWidgetDebug() override;

    // The dock's form of one report: the text escaped, level 3 bold red, level 2 bold orange.
    static QString FormatLine(const QString& item, int level);

    // line is rich text as FormatLine makes it.
    void AppendLine(const QString& line);
    QStringList GetLines() const { return m_lines; }
    // What the view shows, as plain text.
    QString GetText() const;

public slots:
    void showContextMenu(QPoint pt);
    void OnClear();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_inner;
    QStringList m_lines;
    std::unique_ptr<Ui::Form_debug> m_ui;
};
