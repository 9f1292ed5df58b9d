#pragma once

#include <QObject>

#include <functional>

// The planner window's busy state, shared by the window and its panels: a blocking call of the
// window, an engine job it started, or a search waiting for the service's answer. While busy the
// window takes no action that would change the plan; it follows every change through sigChanged.
class PlannerBusy : public QObject
{
    Q_OBJECT

public:
    // A blocking call: busy until the outermost scope ends.
    class Scope
    {
    public:
        explicit Scope(PlannerBusy& busy);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PlannerBusy& m_busy;
        bool m_outer;
    };

    bool IsBusy() const { return m_busy; }
    // An engine job started by the window runs.
    bool JobRunning() const { return m_jobRunning; }
    // A search of the flight-plan database waits for its answer.
    bool Waiting() const { return m_waiting; }

    // An engine job runs: busy until EndJob, which then runs what was set to follow it.
    void BeginJob();
    // finished is false for a cancelled job; nothing without a running job.
    void EndJob(bool finished = true);
    // What runs once the running job ends (with whether it finished).
    void SetAfterJob(std::function<void(bool finished)> after) { m_afterJob = std::move(after); }
    // Busy while an answer is awaited, until EndWait.
    void BeginWait();
    void EndWait();

signals:
    // busy: the window is busy; job: an engine job runs, which can be cancelled.
    void sigChanged(bool busy, bool job);

private:
    void Set(bool busy);

    bool m_busy = false;
    bool m_jobRunning = false;
    bool m_waiting = false;
    std::function<void(bool finished)> m_afterJob;
};
