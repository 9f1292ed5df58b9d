#pragma once

#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

#include "aviation/aircraft.h"
#include "services/jobpayload.h"

// What one connection job produced. It travels with the job's end, so a later job never overwrites
// it; only the fields of the job's kind are set.
struct ConnectJobResult
{
    int id = -1;
    // What the log shows; the jobs that answer with a text (29, 38, 39, 40) show the answer.
    QString name;
    int code = 0;
    // The values the job carried (a created station), or its typed answer (the simulator's time).
    JobPayload values;
    std::optional<aviation::structs::AircraftData> aircraft;   // jobs 4 to 6
    std::optional<aviation::structs::AircraftFuel> fuel;       // job 7
    std::optional<aviation::structs::AircraftPayload> payload; // jobs 10 and 11
    std::optional<aviation::structs::RadioFrequencys> radios;  // job 36
    std::optional<std::vector<unsigned char>> clouds;          // job 30, when they arrived
    std::optional<QString> simMetar;                           // job 29
    std::optional<QString> configFile;                         // job 39, the bridge's answer
    // Job 40: the port the bridge sends its datagrams to; none when the answer was no port.
    std::optional<quint16> udpPort;
};

Q_DECLARE_METATYPE(ConnectJobResult)
