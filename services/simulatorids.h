#pragma once

// The numbers by which a connection names its simulator and its interface; the settings keep both
// ("interface/interfacetype", and the simulator id of the current connection).
namespace simulatorids {

// Simulator ids. Only the bridge reports 8 and 9 (X-Plane up to version 11) and 13.
constexpr int kFs2004 = 2;
constexpr int kP3dV4 = 6;
constexpr int kP3dV5 = 10;
constexpr int kFs2020 = 12;
constexpr int kXPlane12 = 13;

inline bool IsXPlaneUpTo11(int simulatorId)
{
    return simulatorId == 8 || simulatorId == 9;
}

// Interface types.
constexpr int kInterfaceFsuipc = 1;
constexpr int kInterfaceSimConnect = 2;
constexpr int kInterfaceFsuipcSimConnect = 3;
constexpr int kInterfaceBridge = 4;

} // namespace simulatorids
