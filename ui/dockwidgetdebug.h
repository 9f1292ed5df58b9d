#pragma once

#include <QDockWidget>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <memory>

class QEvent;

namespace Ui {
class Form_debug;
}

// The "Debug" dock: the program's log lines from the configured level up, warnings and errors
// highlighted. Holds the last lines only, so a long run does not grow it without end. Lines go into
// the view a batch at a time from the event loop: a job that logs a line per point of a long route
// leaves them all at once, and one by one they would hold the window for a second.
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

    // Lines shown at most by one pass of the event loop.
    static constexpr int kLinesPerPass = 100;

    // line is rich text as FormatLine makes it; the view shows it from the next pass of the event loop.
    void AppendLine(const QString& line);
    QStringList GetLines() const { return m_lines; }
    // What the view shows once every line appended is in, as plain text.
    QString GetText();

public slots:
    void showContextMenu(QPoint pt);
    void OnClear();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Puts up to kLinesPerPass waiting lines into the view; the rest wait for the next pass.
    void ShowWaiting();

    QWidget* m_inner;
    QStringList m_lines;
    // Appended, not yet in the view; never more than the view keeps.
    QStringList m_waiting;
    QTimer m_showTimer;
    std::unique_ptr<Ui::Form_debug> m_ui;
};
