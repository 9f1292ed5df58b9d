#include "ui/mystatusbar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include <limits>

namespace {

// The bar counts in int; larger values are held at its limits instead of wrapping.
int ToBarValue(qint64 value)
{
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

MyStatusBar::MyStatusBar(QWidget* parent)
    : QStatusBar(parent), m_status(new QLabel(this)), m_progress(new QProgressBar(this)), m_version(new QLabel(this))
{
    m_status->setMargin(4);
    m_status->setWordWrap(true);
    m_progress->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_version->setMargin(4);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addWidget(m_version);
    addWidget(m_status);
    addWidget(m_progress, 1);
}

MyStatusBar::~MyStatusBar() = default;

void MyStatusBar::SetStatusText(const QString& text)
{
    m_status->setText(text);
    FitStatus();
}

void MyStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    FitStatus();
}

void MyStatusBar::FitStatus()
{
    const int whole = m_status->fontMetrics().horizontalAdvance(m_status->text()) + 2 * m_status->margin() + 2;
    m_status->setMinimumWidth(qMin(whole, qMax(100, width() * 2 / 3)));
}

void MyStatusBar::SetVersionText(const QString& text)
{
    m_version->setText(text);
}

void MyStatusBar::SetProgress(qint64 value, qint64 total, const QString& text)
{
    // isHidden, not isVisible: the bar's own state, whether or not the window is on screen yet.
    const bool shown = !m_progress->isHidden();
    if (value == 0 && total == 0 && text.isEmpty() && shown) {
        m_progress->hide();
        return;
    }
    if (!shown && (value != 0 || total != 0)) {
        m_progress->show();
        m_progress->setFormat(text);
        return;
    }
    if (value == 0 && total == 0 && !text.isEmpty()) {
        m_progress->show();
        m_progress->setRange(0, 0);
        m_progress->setFormat(text);
        return;
    }
    if (m_progress->maximum() == total) {
        // Painted with the window's next paint, not now: a job of many small steps on the window's
        // thread would otherwise paint the bar at every one.
        m_progress->setUpdatesEnabled(false);
        m_progress->setValue(ToBarValue(value));
        m_progress->setUpdatesEnabled(true);
        m_progress->setFormat(text);
        return;
    }
    m_progress->setRange(0, ToBarValue(total));
    m_progress->setFormat(text);
}
