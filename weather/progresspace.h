#pragma once

#include <QtGlobal>

#include <atomic>

// Paces the progress steps of a long job for the window: its start and its end (value 0 or total)
// always go, and so does the first step a new pace is asked about; those between at most one every
// kStepMs, whatever the job's size. Sent each time, tens of thousands of steps would queue up on
// the window's thread, which would then hold still handling them. Any thread.
class ProgressPace
{
public:
    static constexpr qint64 kStepMs = 50;

    // Whether the step value of total is to be sent now; a step that goes counts as sent.
    bool Sends(qint64 value, qint64 total);

private:
    // When a step between the first and the last was last sent (monotonic milliseconds; -1 never).
    std::atomic<qint64> m_sentMs{-1};
};
