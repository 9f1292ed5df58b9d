#include "aircraftui/progressbar.h"

#include <QMouseEvent>

#include <cmath>

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setStyleSheet(QStringLiteral(" QProgressBar { border: 2px solid grey; border-radius: 4px; text-align: center; } "
                                 "QProgressBar::chunk {background-color: #2E64FE; width: 1px;}"));
}

void ProgressBar::mousePressEvent(QMouseEvent* event)
{
    SetFromMouse(event->pos().x());
}

void ProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    SetFromMouse(event->pos().x());
}

void ProgressBar::mouseReleaseEvent(QMouseEvent*)
{
    emit sigClickedValue(value());
}

void ProgressBar::SetFromMouse(int x)
{
    const int inner = width() - 2;
    // A bar without inner width has no scale; x = 0 divides to infinity and gives 0.
    if (inner > 0) {
        const double wanted = maximum() / (inner / static_cast<double>(x));
        // Checked before the cut to int, so a value past either end (or not finite) changes nothing.
        if (wanted >= minimum() && wanted <= maximum()) {
            setValue(static_cast<int>(std::trunc(wanted)));
        }
    }
    emit sigClickedValue(value());
}
