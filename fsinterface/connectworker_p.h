#pragma once

// Shared state of ConnectWorker; only its own sources include this.

#include <QMutex>
#include <QStringList>

#include <deque>

#include "aviation/aircraft.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/newweather.h"
#include "services/jobqueue.h"

struct ConnectWorker::Shared
{
    Shared();

    // Guards everything below except the queue (its own lock), lastAircraft and lastRadios.
    mutable QMutex lock;
    JobQueue queue;

    bool connected = false;
    InterfaceType interfaceType = InterfaceType::Automatic;
    SimulatorId simulatorId = SimulatorId::None;
    QString simulatorName;
    QString interfaceName;

    // Ended jobs whose end has not reached the GUI thread yet, oldest first.
    std::deque<ConnectJobResult> pending;

    // The aircraft and the radios as the job thread last read them; only that thread touches them.
    aviation::structs::AircraftData lastAircraft;
    aviation::structs::RadioFrequencys lastRadios;
};
