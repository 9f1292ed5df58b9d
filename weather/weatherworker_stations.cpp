// Weather for the simulator's stations and for the aircraft (jobs 2 to 10). The stores are read
// through their locked calls in short steps; missing upper air is fetched first, with no lock held.

#include <QDebug>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstring>

#include "aviation/station.h"
#include "services/job.h"
#include "services/settings.h"
#include "weather/choosereport.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/gribdownloader.h"
#include "weather/recordheights.h"
#include "weather/simconnectmetarbuilder.h"
#include "weather/upperairfetch.h"
#include "weather/weatherworker.h"
#include "weather/weatherworker_p.h"
#include "weather/weatherwrapper.h"
#include "weather/wxstationfiles.h"
#include "weather/xplaneweatherbuilder.h"

// Captures the wrapper pointer rather than this, and passes each converter line on through
// NotifyDebugString with its level.
ConversionLog WeatherWorker::FacadeLog() const
{
    return [weather = m_weather](const std::wstring& text, int level) { weather->NotifyDebugString(text, level); };
}

// A default Position stands for no known position, so an aircraft exactly at the default
// coordinates counts as having none.
bool WeatherWorker::HasAircraftPosition() const
{
    return m_state->aircraft.position != aviation::Position();
}

void WeatherWorker::FetchMissingUpperAir(const std::vector<aviation::Position>& places)
{
    // Without a downloader, upper air comes from the stores only.
    if (m_grib == nullptr) {
        return;
    }
    // Blocking, with no lock held: the download hands its data to the stores under the lock. At
    // the program's end nothing is fetched any more.
    if (Stopping()) {
        return;
    }
    // FetchMissing picks the places that need a download, and Stopping is checked again for each
    // place, so a long pass ends early once the program stops.
    upperairfetch::FetchMissing(*m_weather, places,
                                [this](const aviation::Position& place) {
                                    if (!Stopping()) {
                                        m_grib->DownloadGrib(place, false);
                                    }
                                });
}

void WeatherWorker::StationReports(const aviation::weather::Station& station, aviation::weather::Metar& metar,
                                   aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    // The found flags that GetReports returns are not used here; callers build from whatever the
    // three reports hold afterwards.
    m_weather->GetReports(station.GetPosition(), metar, synop, grib);
    // The report the panel would show for this place.
    UseReportAt(station.GetPosition(), metar, synop);
}

std::vector<aviation::Position> WeatherWorker::SimStationPlaces(const std::vector<aviation::weather::Station>& stations,
                                                                const QStringList& simStations)
{
    std::vector<aviation::Position> places;
    // Only listed stations are converted later, so only their positions are collected for the
    // upper-air fetch.
    for (const aviation::weather::Station& station : stations) {
        if (IsListed(simStations, QString::fromStdWString(station.GetICAO()))) {
            places.push_back(station.GetPosition());
        }
    }
    return places;
}

QStringList WeatherWorker::ReadSimStationFile()
{
    QStringList identifiers;
    // The list comes from Weather/wxstationlist.bin under the configured simulator path; a missing
    // file gives an empty list, which IsListed then treats as no filter.
    QFile file(m_settings->getPathSim() + QStringLiteral("/Weather/wxstationlist.bin"));
    if (!file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("(WeatherWorker)  - FS Station File: ") + file.errorString(), 3);
        Log(QStringLiteral("(WeatherWorker)  - Path to Sim not found: ") + m_settings->getPathSim(), 3);
        return identifiers;
    }
    // A short tail is not an identifier; a three-letter one is padded with NULs.
    QByteArray entry;
    // Only entries of exactly kIdentifierBytes are kept, and Key turns each one into identifier
    // text read as Latin-1.
    while (wxstationfiles::ReadIdentifier(file, entry)) {
        if (entry.size() == wxstationfiles::kIdentifierBytes) {
            identifiers << QString::fromLatin1(wxstationfiles::Key(entry));
        }
    }
    qDebug() << "(WeatherWorker) station file" << file.fileName() << "ICAOS: " << identifiers.size();
    return identifiers;
}

// For example, a file of 8 identifiers lets every station through, while a file of 11 lets through
// only those it names.
bool WeatherWorker::IsListed(const QStringList& simStations, const QString& icao)
{
    // Ten identifiers or fewer are no filter.
    return simStations.size() <= 10 || simStations.contains(icao);
}

bool WeatherWorker::IsSimStation(const QStringList& simStations, const QString& icao)
{
    if (IsListed(simStations, icao)) {
        return true;
    }
    // Unlike IsListed, a rejection is logged at level 1 with the identifier.
    Log(QStringLiteral("Remove weather from list %1").arg(icao), 1);
    return false;
}

bool WeatherWorker::FindAirport(const QString& icao, aviation::weather::Station& station)
{
    return m_weather->GetAirport(icao, station);
}

std::vector<aviation::weather::Station> WeatherWorker::StationList(const QString& destination)
{
    std::vector<aviation::weather::Station> stations;
    // Airports within the configured weather range of the aircraft; when a destination is named
    // and known, it is appended after them whether or not it lies in the range.
    m_weather->GetAirportsInRadius(m_state->aircraft.position, m_settings->getWeatherRange(), stations);
    aviation::weather::Station target;
    if (!destination.isEmpty() && m_weather->GetAirport(destination, target)) {
        stations.push_back(target);
    }
    return stations;
}

NewWeather WeatherWorker::PrepareWeatherFSUIPC(aviation::weather::Station& station)
{
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    // Reports are read only after the job's upper-air fetch, so the nearest upper air may already
    // come from this job's downloads.
    StationReports(station, metar, synop, grib);
    // The record is named after the station even when the METAR read for its place belongs to
    // another station.
    metar.SetICAO(station.GetICAO());
    NewWeather record;
    // The record's text goes to the facade's debug output.
    FsuipcWeatherBuilder(m_state->conversion, m_weather->Random(), FacadeLog())
        .CreateFsuipcWeather(metar, synop, grib, &record, 0.0f, &station);
    return record;
}

bool WeatherWorker::ForEachSimStation(const QString& what,
                                      const std::function<void(aviation::weather::Station&, const QString&)>& convert)
{
    // Checked before any progress or file read, so a job without a position ends at once and the
    // caller returns NoPositionError.
    if (!HasAircraftPosition()) {
        return false;
    }
    emit sigProgress(0, 1, QStringLiteral("Prepare Weather ") + what);
    const QStringList simStations = ReadSimStationFile();
    std::vector<aviation::weather::Station> stations = StationList(m_state->place);
    // All upper air is fetched before the loop, so the conversions below only read the stores.
    FetchMissingUpperAir(SimStationPlaces(stations, simStations));
    const qlonglong total = static_cast<qlonglong>(stations.size());
    // i counts converted stations from 1 and advances only after a conversion, while total counts
    // every station. With stations A (not listed) and B, both steps show 1 of 2.
    qlonglong i = 1;
    for (aviation::weather::Station& station : stations) {
        if (Stopping()) {
            break;
        }
        const QString icao = QString::fromStdWString(station.GetICAO());
        emit sigProgress(i, total,
                         QStringLiteral("Prepare Weather ") + what +
                             QStringLiteral(" %1 of %2, %3").arg(i).arg(total).arg(icao));
        if (!IsSimStation(simStations, icao)) {
            continue;
        }
        convert(station, icao);
        ++i;
    }
    // True even when no station was converted or the loop stopped early.
    return true;
}

int WeatherWorker::NewJobPrepareWeatherFSUIPC()
{
    std::vector<NewWeather>& records = m_state->fsuipc;
    // Records of an earlier list job are dropped first; RunJob copies this vector into the job's
    // outcome afterwards.
    records.clear();
    if (!ForEachSimStation(QStringLiteral("FSUIPC"),
                           [this, &records](aviation::weather::Station& station, const QString&) {
                               records.push_back(PrepareWeatherFSUIPC(station));
                           })) {
        return WeatherWorkerJob::NoPositionError;
    }
    // With at least one record, a copy of the first record named GLOB goes in front, so the list
    // starts with a global entry that repeats the first station's weather.
    if (!records.empty()) {
        NewWeather global = records.front();
        std::memcpy(global.Icao, "GLOB", sizeof global.Icao);
        records.insert(records.begin(), global);
    }
    return WeatherWorkerJob::NoError;
}

int WeatherWorker::PrepareWeatherFSUIPCStation()
{
    emit sigProgress(0, 1, QStringLiteral("Prepare Weather FSUIPC"));
    aviation::weather::Station station;
    // An unknown station adds no record, and the job still returns NoError; a known station has
    // its upper air fetched first.
    if (FindAirport(m_state->place, station)) {
        FetchMissingUpperAir({station.GetPosition()});
        m_state->fsuipc.push_back(PrepareWeatherFSUIPC(station));
    }
    return WeatherWorkerJob::NoError;
}

namespace {

// The string with its leading station identifier (up to the first blank) replaced.
QString WithLeadingIdentifier(const QString& text, const QString& icao)
{
    // For example, "ABCD 27010KT" with icao "GLOB" gives "GLOB 27010KT"; a text with no blank
    // becomes the identifier alone.
    const int blank = text.indexOf(QLatin1Char(' '));
    return icao + (blank < 0 ? QString() : text.mid(blank));
}

} // namespace

QString WeatherWorker::PrepareSimConnectMetar(aviation::weather::Station& station, bool ownIdentifier)
{
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    StationReports(station, metar, synop, grib);
    if (ownIdentifier) {
        metar.SetICAO(station.GetICAO());
    }
    // The FSUIPC record and its RecordHeights are built only as input: the SimConnect METAR is
    // written from them together with the reports.
    NewWeather record;
    RecordHeights heights;
    FsuipcWeatherBuilder(m_state->conversion, m_weather->Random(), FacadeLog())
        .CreateFsuipcWeather(metar, synop, grib, &record, 0.0f, &station, &heights);
    return SimConnectMetarBuilder::CreateSimConnectMetar(metar, synop, grib, record, &heights, FacadeLog());
}

int WeatherWorker::NewJobPrepareWeatherSimConnect()
{
    QStringList& metars = m_state->simConnect;
    metars.clear();
    if (!ForEachSimStation(QStringLiteral("SimConnect"),
                           [this, &metars](aviation::weather::Station& station, const QString& icao) {
                               // A neighbour's METAR stands in for the station: only its leading identifier changes.
                               QString text = PrepareSimConnectMetar(station, false);
                               // section(' ', 0, 0) is the text up to the first blank, so only a
                               // METAR headed by another identifier is rewritten.
                               if (text.section(QLatin1Char(' '), 0, 0) != icao) {
                                   text = WithLeadingIdentifier(text, icao);
                               }
                               metars << text;
                           })) {
        return WeatherWorkerJob::NoPositionError;
    }
    if (!metars.isEmpty()) {
        // As in the FSUIPC list, a GLOB copy of the first station's METAR goes in front.
        metars.prepend(WithLeadingIdentifier(metars.first(), QStringLiteral("GLOB")));
    }
    return WeatherWorkerJob::NoError;
}

int WeatherWorker::PrepareWeatherSimConnect()
{
    // This station job requires the aircraft's position even though it converts only the named
    // station.
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    emit sigProgress(0, 1, QStringLiteral("Prepare Weather SimConnect"));
    aviation::weather::Station station;
    // An unknown station adds no METAR, and the job still returns NoError.
    if (FindAirport(m_state->place, station)) {
        FetchMissingUpperAir({station.GetPosition()});
        m_state->simConnect << PrepareSimConnectMetar(station, true);
    }
    return WeatherWorkerJob::NoError;
}

int WeatherWorker::PrepareWeatherXPlane(bool xplane12)
{
    State& s = *m_state;
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    const aviation::Position place = s.aircraft.position;
    Log(QStringLiteral("(Controller Weather) - Generate Weather XPlane, Pos:%1,%2")
            .arg(QString::number(place.GetLatitude(), 'g', QLocale::FloatingPointShortest),
                 QString::number(place.GetLongitude(), 'g', QLocale::FloatingPointShortest)),
        1);
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    // Fetched before the stores are read, so that GetReports below can already find the new upper
    // air.
    FetchMissingUpperAir({place});
    const bool synopFound = m_weather->GetReports(place, metar, synop, grib).synop;
    // Decoded before UseReportAt, which works on the decoded METAR and the SYNOP.
    if (!metar.IsDecoded()) {
        metar.Decode();
    }
    // The report the panel shows for the aircraft's place, so that the two never disagree.
    if (UseReportAt(place, metar, synop)) {
        Log(QStringLiteral("(WeatherWorker) - the SYNOP of %1 stands for the weather here: %2")
                .arg(QString::fromStdWString(synop.GetICAO()), QString::fromStdWString(metar.GetRawText())),
            1);
    }
    if (synopFound) {
        // An already decoded SYNOP is not decoded again; a nonzero Decode result is logged at
        // level 3 with its status and raw text, and the SYNOP is still passed to the builder.
        if (!synop.IsDecoded() && synop.Decode() != 0) {
            Log(QStringLiteral("(WeatherWorker) - %1, %2, %3")
                    .arg(QString::fromStdWString(synop.GetICAO()))
                    .arg(synop.GetStatus())
                    .arg(QString::fromStdWString(synop.GetRawText())),
                3);
        }
    } else {
        Log(QStringLiteral("(WeatherWorker - no synop found for %1").arg(QString::fromStdWString(metar.GetICAO())), 1);
    }
    // The same holds for the upper air: a decode failure is logged at level 3 and the conversion
    // still goes on.
    if (!grib.IsDecoded() && grib.Decode() != 0) {
        Log(QStringLiteral("(WeatherWorker) - Grib Error: %1").arg(grib.GetStatus()), 3);
    }
    const XPlaneWeatherBuilder builder(s.conversion, m_weather->Random(), FacadeLog());
    // Both builders write into s.xplane with a direction offset of 0; RunJob then copies it into
    // the outcome.
    if (xplane12) {
        builder.CreateXPlane12Weather(metar, synop, grib, &s.xplane, 0, s.aircraft);
    } else {
        builder.CreateXPlaneWeather(metar, synop, grib, &s.xplane, 0, s.aircraft);
    }
    return WeatherWorkerJob::NoError;
}

int WeatherWorker::NewJobPrepareWeatherXPlane()
{
    return PrepareWeatherXPlane(false);
}

int WeatherWorker::NewJobPrepareWeatherXPlane12()
{
    return PrepareWeatherXPlane(true);
}

int WeatherWorker::NewJobPrepareWeatherXPlaneFiles()
{
    State& s = *m_state;
    // Cleared before the position check, so a job without a position reports empty lists rather
    // than those of an earlier run.
    s.xplaneMetarLines.clear();
    s.xplaneWindLines.clear();
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    emit sigProgress(0, 1, QStringLiteral("Prepare Weather XPlane"));
    const aviation::Position place = s.aircraft.position;
    std::vector<aviation::weather::Station> stations;
    m_weather->GetAirportsInRadius(place, m_settings->getWeatherRange(), stations);
    for (aviation::weather::Station& station : stations) {
        station.SetDistanceNm(station.DistanceTo(place));
    }
    // Sorted nearest first by the distances set just above; stable_sort keeps the store's order
    // among stations at equal distance.
    std::stable_sort(stations.begin(), stations.end(),
                     [](const aviation::weather::Station& a, const aviation::weather::Station& b) {
                         return a.GetDistanceNm() < b.GetDistanceNm();
                     });
    std::vector<aviation::Position> places;
    for (const aviation::weather::Station& station : stations) {
        places.push_back(station.GetPosition());
    }
    // Unlike the FSUIPC and SimConnect lists, no station file filters these stations: every
    // station in range gets its upper air fetched.
    FetchMissingUpperAir(places);
    const XPlaneWeatherBuilder builder(s.conversion, m_weather->Random(), FacadeLog());
    const qlonglong total = static_cast<qlonglong>(stations.size());
    // Here i advances for every station, so the progress runs from 1 to total.
    qlonglong i = 1;
    for (const aviation::weather::Station& station : stations) {
        if (Stopping()) {
            break;
        }
        emit sigProgress(i, total,
                         QStringLiteral("Prepare Weather Xplane %1 of %2, %3")
                             .arg(i)
                             .arg(total)
                             .arg(QString::fromStdWString(station.GetICAO())));
        aviation::weather::Metar metar;
        aviation::weather::Synop synop;
        aviation::weather::Grib grib;
        StationReports(station, metar, synop, grib);
        QString line;
        QString windLine;
        // The METAR line uses this builder's conversion settings and random source, while the
        // winds line comes from a static call.
        builder.CreateXPlaneMetarLine(station, metar, synop, grib, line, 0, s.aircraft);
        XPlaneWeatherBuilder::CreateXPlaneWindsLine(station, metar, synop, grib, windLine, 0, s.aircraft);
        // Every station reached adds a METAR line but not always a wind line, so the two lists can
        // differ in length.
        s.xplaneMetarLines << line;
        // No upper air here: no line, so that X-Plane keeps its own winds rather than a made-up calm.
        if (!windLine.isEmpty()) {
            s.xplaneWindLines << windLine;
        }
        ++i;
    }
    return WeatherWorkerJob::NoError;
}
