#include "ui/timeeditstep.h"

TimeEditStep::TimeEditStep(QWidget* parent) : QTimeEdit(parent)
{
}

void TimeEditStep::stepBy(int steps)
{
    if (currentSection() == QDateTimeEdit::MinuteSection) {
        // QTime::addSecs wraps around midnight; taken modulo a day first so no step count overflows.
        const qint64 seconds = static_cast<qint64>(steps) * 1800 % 86400;
        setTime(time().addSecs(static_cast<int>(seconds)));
        return;
    }
    QTimeEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled TimeEditStep::stepEnabled() const
{
    if (currentSection() == QDateTimeEdit::MinuteSection) {
        return StepUpEnabled | StepDownEnabled;
    }
    return QTimeEdit::stepEnabled();
}
