#pragma once

// Shared state of ConnectWorker; only its own sources include this.

#include <QMutex>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

#include "aviation/aircraft.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/newweather.h"
#include "services/jobpayload.h"
#include "services/jobqueue.h"

// What one job produced; it travels to the GUI thread with the job's end.
struct ConnectWorker::Outcome
{
    int id = -1;
    QString name;
    int code = 0;
    // The job's values; for the jobs that answer with values, the answer.
    JobPayload values;
    std::optional<aviation::structs::AircraftData> aircraft;
    std::optional<aviation::structs::AircraftPayload> payload;
    std::optional<aviation::structs::AircraftFuel> fuel;
    std::optional<aviation::structs::RadioFrequencys> radios;
    std::optional<std::vector<unsigned char>> clouds;
};

struct ConnectWorker::Shared
{
    Shared();

    // Guards everything below except the queue (its own lock) and lastAircraft.
    mutable QMutex lock;
    JobQueue queue;

    bool connected = false;
    int interfaceType = 0;
    int simulatorId = 0;
    QString simulatorName;
    QString interfaceName;

    // Inputs as last set; a job copies or takes them when it starts.
    aviation::structs::AircraftFuel fuelIn;
    aviation::structs::AircraftPayload payloadIn;
    aviation::structs::RadioFrequencys radiosIn;
    QStringList metarLines;
    QStringList windLines;
    std::vector<NewWeather> records;

    // Outputs of the last job whose end reached the GUI thread.
    aviation::structs::AircraftData aircraftOut;
    aviation::structs::AircraftFuel fuelOut;
    aviation::structs::AircraftPayload payloadOut;
    aviation::structs::RadioFrequencys radiosOut;
    std::vector<unsigned char> cloudsOut;
    JobPayload valuesOut;

    // Ended jobs whose end has not reached the GUI thread yet, oldest first.
    std::deque<Outcome> pending;

    // The aircraft as the job thread last read it; only that thread touches it.
    aviation::structs::AircraftData lastAircraft;
};
