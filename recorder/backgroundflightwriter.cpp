/*
 * Coalesces flight writes onto one pool thread. Write stores the newest flight and path in
 * m_pending and starts Run only when no run is under way. Run keeps taking and saving the pending
 * entry until it finds none, then clears m_running under the same lock, so a Write that comes
 * after that starts a fresh run.
 */
#include "recorder/backgroundflightwriter.h"

BackgroundFlightWriter::BackgroundFlightWriter(QObject* parent) : QObject(parent)
{
    // One thread: writes of the same file never overtake each other.
    m_pool.setMaxThreadCount(1);
}

BackgroundFlightWriter::~BackgroundFlightWriter()
{
    Finish();
}

void BackgroundFlightWriter::Write(const Flight& flight, const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = Pending{flight, path};
    if (m_running)
        return;
    m_running = true;
    m_pool.start(QRunnable::create([this] { Run(); }));
}

void BackgroundFlightWriter::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only what still waits is dropped; a save that Run has already taken runs to its end, and
        // waitForDone waits for it.
        m_pending.reset();
    }
    m_pool.waitForDone();
}

void BackgroundFlightWriter::Run()
{
    for (;;) {
        std::optional<Pending> next;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            next.swap(m_pending);
            if (!next) {
                m_running = false;
                return;
            }
        }
        QString reason;
        const bool ok = next->flight.Save(next->path, &reason);
        emit sigWritten(next->path, ok, reason);
    }
}
