#pragma once

#include <QObject>
#include <QString>
#include <QTime>

namespace aviation::structs {
struct AircraftData;
}

// Stand-in for the flight recorder until the recorder exists: no phase, no flight, nothing
// recorded. The recorder's own RecorderWorker replaces this file.
class RecorderWorker : public QObject
{
    Q_OBJECT

public:
    explicit RecorderWorker(QObject* parent);
    ~RecorderWorker() override;

    void setAircraftData(const aviation::structs::AircraftData& data);
    QString GetStatusText() const;
    QTime GetFlightTime() const;
    // 9 Approach, 10 Landing, 11 Go Around; 0 while nothing is recorded.
    int GetPhase() const { return m_phase; }
    // Stand-in only: puts the recorder into a phase, as the phase machine will.
    void SetPhase(int phase) { m_phase = phase; }
    int GetLandingRate() const { return 0; }

public slots:
    void restart();

signals:
    void sigAircraftStatusChanged(int status);

private:
    int m_phase = 0;
};
