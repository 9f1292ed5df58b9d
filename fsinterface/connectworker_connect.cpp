/*
 * Builds the simulator interface and connects it for the worker. Connect creates an interface
 * through CreateInterface when none is held. CreateInterface gets it from NewInterface, which asks
 * the factory with the host, port and client name from the settings or the target. The automatic
 * choice connects an FSUIPC interface as a probe and may swap it for the combined FSUIPC and
 * SimConnect one. After a successful connect, the connected flag and the simulator's and
 * interface's ids and names go into the shared state under its lock, where the getters read them.
 */
#include "fsinterface/connectworker.h"

#include <QMutexLocker>

#include "fsinterface/connectworker_p.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacefactory.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "services/settings.h"

namespace {

// Log text for a failed connect: the code number, then the text FsInterfaceBase gives for that
// code.
QString CodeText(int code)
{
    return QStringLiteral("Error Code: %1").arg(code) + QLatin1Char(' ') + FsInterfaceBase::GetErrorText(code);
}

// The simulators FSUIPC finds that the automatic choice also connects through SimConnect.
bool SpeaksSimConnect(SimulatorId id)
{
    // An inclusive range check, so it matches every SimulatorId that orders between Fsx and P3dV4,
    // not only those two.
    return id >= SimulatorId::Fsx && id <= SimulatorId::P3dV4;
}

// Without settings no type is chosen: no interface.
constexpr InterfaceType kNoType = InterfaceTypeFromInt(-1);

} // namespace

// Returns null when the factory makes nothing; callers keep the result in m_interface.
FsInterfaceBase* ConnectWorker::NewInterface(InterfaceType type)
{
    FsInterfaceParams params;
    if (m_settings) {
        // A file may hold the address with a leading blank (an input mask put it there): trimmed.
        params.host = m_settings->getInterfaceIp().trimmed();
        params.port = static_cast<std::uint16_t>(m_settings->getInterfacePort());
        params.clientName = QStringLiteral("Nimbrava v.") + m_settings->getProgramVersion();
    }
    // A target replaces only host and port; the client name still comes from the settings, and
    // with no settings it keeps the FsInterfaceParams default.
    if (m_target) {
        params.host = m_target->host.trimmed();
        params.port = m_target->port;
    }
    FsInterfaceBase* fs = m_factory->Create(type, params);
    if (!fs) {
        return nullptr;
    }
    // Direct: the lines leave on the thread that wrote them, in order with the worker's own.
    connect(fs, &FsInterfaceBase::sigDebugString, this, &ConnectWorker::OnDebugString, Qt::DirectConnection);
    // Only a bridge interface has its received data forwarded to DataReceived; other interfaces
    // are not connected to it.
    if (dynamic_cast<BridgeOperations*>(fs)) {
        connect(fs, &FsInterfaceBase::sigDataReceived, this, &ConnectWorker::DataReceived, Qt::DirectConnection);
    }
    return fs;
}

InterfaceType ConnectWorker::CreateInterface(InterfaceType type)
{
    Log(QStringLiteral("(ConnectWorker) - interface type: %1").arg(ToInt(type)), 0);
    // A type from Fsuipc to Bridge names one fixed interface, which is made here but not
    // connected; Connect connects it right after.
    if (type >= InterfaceType::Fsuipc && type <= InterfaceType::Bridge) {
        m_interface = NewInterface(type);
    } else if (type == InterfaceType::Automatic) {
        // Automatic: FSUIPC first; a simulator that also speaks SimConnect gets both.
        type = InterfaceType::Fsuipc;
        m_interface = NewInterface(InterfaceType::Fsuipc);
        if (m_interface) {
            // In the automatic path the probe connects at once, so the simulator can report its
            // version before the choice is made.
            const int code = m_interface->Connect();
            if (code != FsInterfaceBase::NoError && code != FsInterfaceBase::AlreadyConnected) {
                Log(QStringLiteral("(ConnectWorker) - FS or Server not found ") + CodeText(code), 3);
            } else {
                SimulatorId simId = SimulatorId::None;
                QString simName;
                m_interface->GetFsVersion(&simId, &simName);
                if (SpeaksSimConnect(simId)) {
                    Log(QStringLiteral("(ConnectWorker) - FSUIPC connected, FS = %1, try connect to SimConnect ")
                            .arg(simName),
                        1);
                    // The probe is closed before the combined interface opens. If the combined one
                    // fails, a fresh, unconnected FSUIPC interface takes its place and type stays
                    // Fsuipc, so Connect then connects plain FSUIPC.
                    m_interface->Disconnect();
                    ReleaseInterface();
                    m_interface = NewInterface(InterfaceType::FsuipcSimConnect);
                    const int both = m_interface ? m_interface->Connect() : FsInterfaceBase::NotInitialized;
                    if (both != FsInterfaceBase::NoError && both != FsInterfaceBase::AlreadyConnected) {
                        if (m_interface) {
                            m_interface->Disconnect();
                        }
                        ReleaseInterface();
                        m_interface = NewInterface(InterfaceType::Fsuipc);
                    } else {
                        type = InterfaceType::FsuipcSimConnect;
                    }
                }
            }
        }
    }
    // The type is stored only when an interface exists; Connect later overwrites it with the id
    // the interface itself reports.
    if (m_interface) {
        QMutexLocker locker(&m_shared->lock);
        m_shared->interfaceType = type;
    }
    Log(QStringLiteral("(ConnectWorker) - init client"), 0);
    return type;
}

int ConnectWorker::Connect()
{
    if (!m_interface) {
        // A held interface is reused as it is, so a changed setting or target takes effect only
        // once a disconnect or a NotConnected answer has released it.
        CreateInterface(m_target ? m_target->type : m_settings ? m_settings->getInterfaceType() : kNoType);
    }
    if (!m_interface) {
        Log(QStringLiteral("(ConnectWorker) - Not Connected, Interface not selected (NULL)"), 3);
        return FsInterfaceBase::NotImplemented;
    }

    // An interface the automatic choice already connected answers 2 and opens nothing new.
    const int code = m_interface->Connect();
    // Only NotConnected releases the interface, so the next connect builds a new one; other
    // failures keep it for another try.
    if (code == FsInterfaceBase::NotConnected) {
        Log(QStringLiteral("(ConnectWorker) - not connected, Sim not Found"), 3);
        m_interface->Disconnect();
        ReleaseInterface();
        return code;
    }
    if (code != FsInterfaceBase::NoError && code != FsInterfaceBase::AlreadyConnected) {
        Log(QStringLiteral("FS or Server not found ") + CodeText(code), 3);
        return code;
    }

    {
        QMutexLocker locker(&m_shared->lock);
        m_shared->connected = true;
    }
    Log(QStringLiteral("(ConnectWorker) - Connected"), 1);
    SimulatorId simId = SimulatorId::None;
    QString simName;
    InterfaceType interfaceId = InterfaceType::Automatic;
    QString interfaceName;
    m_interface->GetFsVersion(&simId, &simName);
    m_interface->GetInterfaceName(&interfaceId, &interfaceName);
    {
        QMutexLocker locker(&m_shared->lock);
        m_shared->simulatorId = simId;
        m_shared->simulatorName = simName;
        m_shared->interfaceType = interfaceId;
        m_shared->interfaceName = interfaceName;
    }
    Log(QStringLiteral("FS: %1, Interface: %2").arg(simName, interfaceName), 1);
    return code;
}
