#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;
class QProgressBar;

// The main window's status bar: program version, the core's status text and one progress bar that
// serves measured progress, busy phases with only a text, and the end of both.
class MyStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit MyStatusBar(QWidget* parent = nullptr);
    ~MyStatusBar() override;

    void SetStatusText(const QString& text);
    void SetVersionText(const QString& text);
    // (0, 0, "") ends the display, (0, 0, text) shows a busy bar, anything else a measured
    // progress; the text is the bar's format ("%p", "%v", "%m").
    void SetProgress(qint64 value, qint64 total, const QString& text);

    QLabel* GetStatusLabel() const { return m_status; }
    QLabel* GetVersionLabel() const { return m_version; }
    QProgressBar* GetProgressBar() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A long status (what failed and what to do) gets up to two thirds of the bar and wraps there,
    // rather than widening the window.
    void FitStatus();

    QLabel* m_status;
    QProgressBar* m_progress;
    QLabel* m_version;
};
