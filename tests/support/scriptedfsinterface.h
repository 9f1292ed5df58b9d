#pragma once

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "aviation/aircraft.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacefactory.h"
#include "fsinterface/fsinterfaceoperations.h"

namespace testsupport {

// One call an interface received, with its arguments as simple values.
struct ScriptedCall
{
    QString operation;
    QVariantList arguments;
};

// The script and the record of one scripted interface. The test keeps it (shared) and may read it
// after the worker deleted the interface; every member is guarded, so any thread may use it.
class ScriptedFsState
{
public:
    // What the operation answers: first the queued codes, then the fixed one (0 unless set).
    void SetResult(const QString& operation, int code);
    void QueueResults(const QString& operation, const QList<int>& codes);
    // The operation falls back to the base class (200) and is not recorded.
    void SetUnsupported(const QString& operation);

    void SetFsVersion(SimulatorId simId, const QString& simName);
    void SetInterface(InterfaceType interfaceId, const QString& interfaceName);
    void SetAircraftData(const aviation::structs::AircraftData& data);
    void SetAircraftFuel(const aviation::structs::AircraftFuel& fuel);
    void SetAircraftPayload(const aviation::structs::AircraftPayload& payload);
    void SetRadios(const aviation::structs::RadioFrequencys& radios);
    void SetSimDateTime(const QDateTime& when);
    void SetSimMetar(const QString& metar);
    void SetCloudBytes(const std::vector<unsigned char>& bytes);
    // Answer of the bridge's string request.
    void SetStringAnswer(const QString& answer);
    // Runs at each recorded call, on the caller's thread, before the answer is chosen; lets a
    // test hold a job or change the script while the worker runs.
    void SetOnCall(std::function<void(const QString& operation)> onCall);

    QVector<ScriptedCall> Calls() const;
    // The operations in call order; "~" marks the destructor.
    QStringList Operations() const;
    // Arguments of the last call of the operation; empty when it was not called.
    QVariantList LastArguments(const QString& operation) const;
    int CountOf(const QString& operation) const;
    bool IsConnected() const;
    bool IsDestroyed() const;
    // Thread the interface was deleted on; null while it lives.
    QThread* DestroyedOn() const;

    // Used by the scripted interfaces.
    int Record(const QString& operation, const QVariantList& arguments = {});
    bool Unsupported(const QString& operation) const;
    void MarkConnected(bool connected);
    void MarkDestroyed();

    mutable QMutex lock;
    SimulatorId simId = SimulatorId::None;
    QString simName = QStringLiteral("Scripted Sim");
    InterfaceType interfaceId = InterfaceType::Automatic;
    QString interfaceName = QStringLiteral("Scripted");
    aviation::structs::AircraftData aircraft;
    aviation::structs::AircraftFuel fuel;
    aviation::structs::AircraftPayload payload;
    aviation::structs::RadioFrequencys radios{};
    QDateTime simDateTime;
    QString simMetar;
    std::vector<unsigned char> cloudBytes;
    QString stringAnswer;

private:
    QVector<ScriptedCall> m_calls;
    QMap<QString, QList<int>> m_queued;
    QMap<QString, int> m_fixed;
    QSet<QString> m_unsupported;
    std::function<void(const QString&)> m_onCall;
    bool m_connected = false;
    bool m_destroyed = false;
    QThread* m_destroyedOn = nullptr;
};

// A simulator interface that answers from a script and records every call. Connect logs
// "(Scripted) - Connect" at level 0 and answers 2 once connected, like the real ones.
class ScriptedFsInterface : public FsInterfaceBase
{
    Q_OBJECT

public:
    explicit ScriptedFsInterface(std::shared_ptr<ScriptedFsState> state = std::make_shared<ScriptedFsState>());
    ~ScriptedFsInterface() override;

    std::shared_ptr<ScriptedFsState> State() const { return m_state; }
    // Emits the interface's log line as an implementation would.
    void Say(const QString& text, int level) { emit sigDebugString(text, level); }

    int Connect() override;
    int Disconnect() override;
    int ClearWeather() override;
    int GetFsVersion(SimulatorId* simId, QString* simName) override;
    int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) override;
    int ShowText(std::string text, int seconds) override;
    int GetAircraftData(aviation::structs::AircraftData& data) override;
    int GetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int SetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int GetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int GetSimDateTime(QDateTime& dateTime) override;
    int SetXPlaneWeather(XPlaneWeather& weather, SimulatorId simId) override;
    int SetWeatherText(QString text) override;
    int SetNewWeather(NewWeather& weather) override;
    int SetWeatherTheme(std::string themePath) override;
    int SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers) override;
    int SetWindAtAircraft(aviation::weather::Wind& wind) override;
    int SetVisibility(int metres) override;
    int SetGlobalWindFile(QByteArray contents) override;
    int SetTurbulenceWindFile(QByteArray contents) override;
    int ActivateWeather() override;
    int GetSimMetar(QString* metar, double latitude, double longitude) override;
    int CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                             float altitude) override;
    int GetRadios(aviation::structs::RadioFrequencys& radios) override;
    int SetRadios(aviation::structs::RadioFrequencys& radios) override;
    int LoadFlightplan(QString path) override;

protected:
    std::shared_ptr<ScriptedFsState> m_state;
};

// With the SimConnect weather modes and cloud grid.
class ScriptedSimConnectInterface : public ScriptedFsInterface, public SimConnectWeatherOperations
{
    Q_OBJECT

public:
    using ScriptedFsInterface::ScriptedFsInterface;
    int SetWeatherModeCustom() override;
    int RequestCloudState(float minLatitude, float minLongitude, float minAltitude, float maxLatitude,
                          float maxLongitude, float maxAltitude, std::vector<unsigned char>& cloudBytes) override;
};

// With the FSUIPC weather command.
class ScriptedFsuipcInterface : public ScriptedFsInterface, public FsuipcWeatherOperations
{
    Q_OBJECT

public:
    using ScriptedFsInterface::ScriptedFsInterface;
    int WriteWeatherCommand(std::uint16_t command) override;
};

// With the bridge's own requests.
class ScriptedBridgeInterface : public ScriptedFsInterface, public BridgeOperations
{
    Q_OBJECT

public:
    using ScriptedFsInterface::ScriptedFsInterface;
    int SendFile(const std::string& path) override;
    int RequestConfigFile(QString& answer) override;
    int RequestString(QString& text) override;
    void Push(const QByteArray& data) { emit sigDataReceived(data); }
};

// Hands out scripted interfaces by type: 1 FSUIPC, 2 SimConnect, 3 both, 4 bridge, each reporting
// its interface id and name. Every created interface's state is kept for the test.
class ScriptedFsInterfaceFactory : public FsInterfaceFactory
{
public:
    FsInterfaceBase* Create(InterfaceType type, const FsInterfaceParams& params) override;

    // Applied to the state of every interface of that type the factory creates from now on.
    void Script(InterfaceType type, std::function<void(ScriptedFsState&)> script);
    // Create answers null for this type.
    void SetUnavailable(InterfaceType type);

    struct Created
    {
        InterfaceType type;
        FsInterfaceParams params;
        std::shared_ptr<ScriptedFsState> state;
    };
    std::vector<Created> CreatedInterfaces() const;
    // State of the last interface created, null when none.
    std::shared_ptr<ScriptedFsState> Last() const;

private:
    mutable QMutex m_lock;
    QMap<int, std::function<void(ScriptedFsState&)>> m_scripts;
    std::set<int> m_unavailable;
    std::vector<Created> m_created;
};

} // namespace testsupport
