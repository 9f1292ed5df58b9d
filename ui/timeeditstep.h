#pragma once

#include <QTimeEdit>

// The history picker's time field: the minutes step by half hours, as the history files do.
class TimeEditStep : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TimeEditStep(QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    // The base refuses to step down from 00:00; half-hour steps wrap both ways.
    StepEnabled stepEnabled() const override;
};
