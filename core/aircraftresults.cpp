// The connection worker's reads of the aircraft end here: the record, fuel, payload and radios,
// and the bridge's records, which go to the window, the recorder and the profile check.

#include "core/aircraftresults.h"

#include <QColor>

#include "aircraft/aircraftconfigstore.h"
#include "core/windowviews.h"
#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"

AircraftResults::AircraftResults(Parts parts)
    : m_frame(parts.frame), m_liveData(parts.liveData), m_loadEditor(parts.loadEditor), m_settings(parts.settings),
      m_recorder(std::move(parts.recorder)), m_recordFromBridge(std::move(parts.recordFromBridge)),
      m_log(std::move(parts.log))
{
}

AircraftResults::~AircraftResults() = default;

void AircraftResults::Register(JobHandlers<ConnectJobResult, std::optional<int>>& table)
{
    // A time-out always reaches the common end, which disconnects.
    table.Add({JobAircraftData}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (!HandleAircraftResult(result) && result.code != FsInterfaceBase::TimeOut)
            return std::nullopt;
        return result.code;
    });
    // Without an interface the job read nothing; what the editor shows stays.
    table.Add({JobGetFuel}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.fuel) {
            m_fuel = *result.fuel;
            if (m_loadEditor->IsLoadEditorShown())
                m_loadEditor->SetLoadEditorFuel(m_fuel);
        }
        return result.code;
    });
    table.Add({JobGetPayload}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.payload) {
            m_payload = *result.payload;
            if (m_loadEditor->IsLoadEditorShown())
                m_loadEditor->SetLoadEditorPayload(m_payload);
        }
        return result.code;
    });
    table.Add({JobGetRadios}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.radios)
            m_liveData->SetFrequencys(*result.radios);
        return result.code;
    });
}

bool AircraftResults::HandleAircraftResult(const ConnectJobResult& result)
{
    const int error = result.code;
    if (error == FsInterfaceBase::SimInPause) {
        // The weather tick then waits with "Sim not ready".
        m_aircraftDataReceived = false;
        return false;
    }
    // A failed read brings no new record (the bridge's client has none at all while its datagrams
    // come): the window and the recorder keep the last one, the common end reports the error.
    if (error != FsInterfaceBase::NoError)
        return true;
    // With the UDP channel bound the record comes from the bridge's datagrams, unless they stopped.
    if (!m_recordFromBridge() && result.aircraft)
        m_aircraft = *result.aircraft;
    return ShowAircraft();
}

bool AircraftResults::ShowBridgeAircraft(const aviation::structs::AircraftData& aircraft)
{
    m_aircraft = aircraft;
    return ShowAircraft();
}

bool AircraftResults::ShowAircraft()
{
    m_aircraftDataReceived = true;
    m_frame->SetAircraftData(m_aircraft);
    if (RecorderWorker* recorder = m_recorder()) {
        recorder->setAircraftData(m_aircraft);
        m_liveData->setFlightStatus(recorder->GetStatusText(), QColor(QStringLiteral("white")),
                                    QColor(QStringLiteral("black")));
        m_liveData->setFlightTime(recorder->GetFlightTime());
    }

    const QString title = WStringToQString(m_aircraft.title);
    if (title == m_shownAircraftTitle)
        return true;
    m_shownAircraftTitle = title;
    m_frame->ShowAircraftTitle(title);
    ReloadAircraftList();
    AircraftConfigStore* profiles = Configs();
    const bool known = profiles->ContainsTitle(title);
    AircraftConfigEntry entry;
    if (!profiles->FindEntryByTitle(title, entry))
        return false;
    // A profile that does not load offers no checklist, rather than the one of the aircraft before.
    const QString path = AircraftConfigStore::ProfilePath(m_settings->getAircraftFilesFolder(), entry.filename);
    QString checklist;
    if (profiles->LoadAircraftConfig(path))
        checklist = WStringToQString(profiles->GetAircraft().checklistPath);
    else if (!profiles->GetLastError().isEmpty())
        m_log(QStringLiteral("(Controller) - ") + profiles->GetLastError(), 3);
    else
        m_log(QStringLiteral("(Controller) - Aircraft profile not found: ") + path, 2);
    m_frame->SetAircraftTitle(title, checklist, known);
    return true;
}

Job AircraftResults::WithLoad(const Job& job)
{
    if (job.getId() == JobSetFuel) {
        if (const auto* fuel = job.getPayload<FuelPayload>(); fuel && fuel->fuel)
            m_fuel = *fuel->fuel;
        return connectjobs::SetFuel(m_fuel, job.getName());
    }
    if (job.getId() == JobSetPayload) {
        if (const auto* payload = job.getPayload<LoadPayload>(); payload && payload->payload)
            m_payload = *payload->payload;
        return connectjobs::SetPayload(m_payload, job.getName());
    }
    return job;
}

AircraftConfigStore* AircraftResults::Configs()
{
    if (!m_aircraftConfigs)
        m_aircraftConfigs = std::make_shared<AircraftConfigStore>();
    return m_aircraftConfigs.get();
}

void AircraftResults::ReloadAircraftList()
{
    AircraftConfigStore* profiles = Configs();
    if (!profiles->LoadAircraftList(AircraftConfigStore::ListPath(m_settings->getAircraftFilesFolder())))
        m_log(QStringLiteral("(Controller) - ") + profiles->GetLastError(), 3);
}
