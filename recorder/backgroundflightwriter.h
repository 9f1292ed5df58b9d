#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <mutex>
#include <optional>

#include "recorder/flight.h"

// Writes the flight so far into its file on a thread of its own, so that the window never waits
// for the disk while a flight is recorded. Only the newest state counts: one handed in while an
// older one still waits replaces it. Calls from the GUI thread; sigWritten arrives there too.
class BackgroundFlightWriter : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundFlightWriter(QObject* parent = nullptr);
    // Finishes as Finish does.
    ~BackgroundFlightWriter() override;

    void Write(const Flight& flight, const QString& path);
    // Drops what waits and waits for a write under way: afterwards nothing handed in before touches
    // the disk, so a save of the GUI thread that follows is the last word.
    void Finish();

signals:
    // A write ended: ok, or the reason it failed.
    void sigWritten(QString path, bool ok, QString reason);

private:
    struct Pending
    {
        Flight flight;
        QString path;
    };

    void Run();

    // Guards the two below, never held across the write.
    std::mutex m_mutex;
    std::optional<Pending> m_pending;
    bool m_running = false;
    QThreadPool m_pool;
};
