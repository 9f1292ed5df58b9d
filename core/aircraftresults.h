#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "aviation/aircraft.h"
#include "core/jobhandlers.h"

class AircraftConfigStore;
class LiveDataView;
class LoadEditorView;
class MainFrameView;
struct Job;
class RecorderWorker;
class Settings;
struct ConnectJobResult;

// The aircraft the simulator reports: its record, fuel, payload and radios from the connection
// worker's reads, shown in the window, fed to the recorder and checked against the aircraft
// profiles. The one writer of the aircraft record; the rest of the core reads it here.
class AircraftResults
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    struct Parts
    {
        // The frame and live-data dock show the record; the load editor takes fuel and payload.
        MainFrameView* frame = nullptr;
        LiveDataView* liveData = nullptr;
        LoadEditorView* loadEditor = nullptr;
        Settings* settings = nullptr;
        // Null until the start step has made the recorder.
        std::function<RecorderWorker*()> recorder;
        // True while the bridge's datagrams bring the record, so that a job's read does not
        // replace it.
        std::function<bool()> recordFromBridge;
        Log log;
    };

    // None of the parts is owned.
    explicit AircraftResults(Parts parts);
    ~AircraftResults();

    void Register(JobHandlers<ConnectJobResult, std::optional<int>>& table);

    // The aircraft record last received.
    const aviation::structs::AircraftData& Aircraft() const { return m_aircraft; }
    // False until a record came, and again while the simulator is paused.
    bool DataReceived() const { return m_aircraftDataReceived; }

    // A record of the bridge's datagrams: shown as a job's record is. False when the handling
    // ends without the common end.
    bool ShowBridgeAircraft(const aviation::structs::AircraftData& aircraft);
    // The load editor's set jobs carry its values, kept for a set job that comes without any: the
    // job to queue.
    Job WithLoad(const Job& job);

    // The aircraft profile list the title check and the editors reload.
    AircraftConfigStore* Configs();
    // Reads the profile list from the aircraft files folder again; a list it cannot read is logged.
    void ReloadAircraftList();
    // The next record looks its title up again, not only a changed one.
    void ForgetShownTitle() { m_shownAircraftTitle.clear(); }

private:
    // False when the result's handling ends without the common end.
    bool HandleAircraftResult(const ConnectJobResult& result);
    // The aircraft record in m_aircraft goes to the window, the recorder and the title check.
    bool ShowAircraft();

    MainFrameView* m_frame;
    LiveDataView* m_liveData;
    LoadEditorView* m_loadEditor;
    Settings* m_settings;
    std::function<RecorderWorker*()> m_recorder;
    std::function<bool()> m_recordFromBridge;
    Log m_log;

    aviation::structs::AircraftData m_aircraft;
    aviation::structs::AircraftPayload m_payload;
    aviation::structs::AircraftFuel m_fuel;
    bool m_aircraftDataReceived = false;
    // The aircraft title last put into the window's title field.
    QString m_shownAircraftTitle;
    std::shared_ptr<AircraftConfigStore> m_aircraftConfigs;
};
