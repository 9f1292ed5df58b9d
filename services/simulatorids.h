#pragma once

#include <QObject>

// The simulator and the interface of a connection. The numbers are those the interfaces and the
// bridge report and the settings keep ("interface/interfacetype", and the simulator id of the current
// connection): they must not change.

namespace connection {
Q_NAMESPACE

// The simulator a connection reports (None before the first connect). Only the bridge reports 7, 8
// and 9 (X-Plane up to version 11) and 13; FSUIPC and SimConnect report the others. Numbers without
// a name here (5, from SimConnect) pass through as they are and match none of the names.
enum class SimulatorId : int {
    None = 0,
    Fs98To2002 = 1,
    Fs2004 = 2,
    // FSX, ESP and the FSX Steam edition.
    Fsx = 3,
    P3d = 4,
    // The 64-bit Prepar3D.
    P3dV4 = 6,
    XPlaneUpTo11Code7 = 7,
    XPlaneUpTo11Code8 = 8,
    XPlaneUpTo11Code9 = 9,
    P3dV5 = 10,
    Fs2020 = 12,
    XPlane12 = 13,
};
Q_ENUM_NS(SimulatorId)

// How the program talks to the simulator: the setting (Automatic picks FSUIPC, or both when the
// simulator also speaks SimConnect) and, once connected, the id the interface reports. The bridge
// may report a number of its own; such a number passes through and matches none of the names.
enum class InterfaceType : int {
    Automatic = 0,
    Fsuipc = 1,
    SimConnect = 2,
    FsuipcSimConnect = 3,
    Bridge = 4,
};
Q_ENUM_NS(InterfaceType)

// The one way from a stored or reported number to the enums: every number is kept, so that
// settings files, log lines and the bridge see the number they gave.
constexpr SimulatorId SimulatorIdFromInt(int number)
{
    return static_cast<SimulatorId>(number);
}

constexpr InterfaceType InterfaceTypeFromInt(int number)
{
    return static_cast<InterfaceType>(number);
}

constexpr int ToInt(SimulatorId id)
{
    return static_cast<int>(id);
}

constexpr int ToInt(InterfaceType type)
{
    return static_cast<int>(type);
}

// The X-Plane versions whose weather travels as text (the set-weather job, the weather update, the
// visibility at the aircraft).
constexpr bool IsXPlaneUpTo11(SimulatorId id)
{
    return id == SimulatorId::XPlaneUpTo11Code8 || id == SimulatorId::XPlaneUpTo11Code9;
}

// An interface that speaks SimConnect, alone or beside FSUIPC.
constexpr bool HasSimConnect(InterfaceType type)
{
    return type == InterfaceType::SimConnect || type == InterfaceType::FsuipcSimConnect;
}

} // namespace connection

using connection::HasSimConnect;
using connection::InterfaceType;
using connection::InterfaceTypeFromInt;
using connection::IsXPlaneUpTo11;
using connection::SimulatorId;
using connection::SimulatorIdFromInt;
using connection::ToInt;
