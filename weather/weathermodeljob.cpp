/*
 * Builds a new weather model around the aircraft on the worker thread. Run first lays out the
 * empty grid with BuildGrid and fetches missing upper air for every point. It then fills each
 * point through FillPoint from the nearest reports and the record builder, pausing between points.
 * Next it can carry the previous model's weather over to the point nearest the aircraft. Finally
 * it replaces the caller's model and writes the theme files. Logging, progress, pausing and record
 * building all go through the injected environment, so each has a fallback or is skipped when it
 * is empty.
 */
#include "weather/weathermodeljob.h"

#include <QDebug>
#include <QThread>

#include <vector>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "weather/choosereport.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/recordheights.h"
#include "weather/upperairfetch.h"
#include "weather/weathermodel.h"
#include "weather/weatherwrapper.h"

namespace {

// 16 km in nautical miles.
constexpr double kSpacingNm = 16.0 / aviation::units::kKmPerNm;
// Both ranges use the same unit as WeatherModelPoint::DistanceTo, which NearestPoint compares them
// against.
constexpr double kCarryOverRange = 50.0;
constexpr double kSearchRange = 400.0;

// Index (from 1, the aircraft point left out) of the point nearest to the position, or -1 when none is
// nearer than 400 NM; the first of equal distances wins.
int NearestPoint(const WeatherModel& model, const aviation::Position& position, double& distance)
{
    int nearest = -1;
    distance = kSearchRange;
    // Starts at 1, skipping the aircraft point. Only a strictly smaller distance replaces the
    // best, so the duplicated last point never wins over its original.
    for (int i = 1; i < model.GetPointCount(); ++i) {
        const double d = model.GetPoint(i).DistanceTo(position);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

WeatherModelJob::WeatherModelJob(WeatherWrapper* weather, Environment environment)
    : m_weather(weather), m_environment(std::move(environment))
{
}

// For example, with 1.852 km per NM, 100 NM gives 185.2 * 0.0625 * 0.5 = 5.79, truncated to 5
// points per row. Below about 17 NM the result is 0.
int WeatherModelJob::GridSize(int rangeNm)
{
    return static_cast<int>(rangeNm * aviation::units::kKmPerNm * 0.0625 * 0.5);
}

WeatherModel WeatherModelJob::BuildGrid(const aviation::Position& aircraft, int rangeNm)
{
    const int n = GridSize(rangeNm);
    WeatherModel model;
    model.AddPoint(WeatherModelPoint(aircraft));

    // South-west corner, half the grid's width from the aircraft each way.
    aviation::Position corner = aircraft;
    // n * 16 is the grid's width in kilometres, converted to nautical miles and halved; with n =
    // 5, that is 80 km, or 40 km each way.
    const double half = (n * 16) / aviation::units::kKmPerNm * 0.5;
    corner.Move(180.0, half);
    corner.Move(270.0, half);
    aviation::Position rowStart = corner;
    double rowLatitude = corner.GetLatitude();
    // Rows go northward from the corner. Inside a row each point after the first moves one spacing
    // east, so the first column sits at the corner's longitude.
    for (int r = 0; r < n; ++r) {
        if (r > 0) {
            rowStart.Move(360.0, kSpacingNm);
            rowLatitude = rowStart.GetLatitude();
        }
        for (int c = 0; c < n; ++c) {
            if (c > 0) {
                rowStart.Move(90.0, kSpacingNm);
            }
            // Every point of a row on one latitude; the eastward moves drift along the great circle.
            WeatherModelPoint point(rowStart);
            point.SetLatitude(rowLatitude);
            model.AddPoint(point);
        }
        // Resets the longitude, so the next row starts above the corner again instead of at the
        // end of this row.
        rowStart.SetLongitude(corner.GetLongitude());
    }
    // With n = 5 the model holds 1 + 25 + 1 = 27 points. With n = 0 it holds the aircraft point
    // twice, and both counts are 0.
    model.AddPoint(model.GetPoint(model.GetPointCount() - 1));
    model.SetColumns(n);
    model.SetRows(n);
    return model;
}

int WeatherModelJob::Run(const QString& name, const aviation::structs::AircraftData& aircraft, int rangeNm,
                         WeatherModel& model)
{
    // A default position means none is known; nothing is built or written.
    if (aircraft.position == aviation::Position()) {
        return 3;
    }
    qDebug().noquote() << "NewJobPrepareWeatherFile Filename: " + name;

    WeatherModel fresh = BuildGrid(aircraft.position, rangeNm);
    std::vector<aviation::Position> places;
    for (int i = 0; i < fresh.GetPointCount(); ++i) {
        places.push_back(fresh.GetPoint(i).GetPosition());
    }
    // Runs before any point is filled, so FillPoint finds the fetched upper air in the stores. The
    // list also includes the aircraft point and the duplicated last point.
    upperairfetch::FetchMissing(*m_weather, places, m_environment.downloadGrib);
    const int count = fresh.GetPointCount();
    for (int i = 0; i < count; ++i) {
        FillPoint(i, count, aircraft, fresh);
        Pause(20);
    }

    // Near the previous model's point the aircraft keeps that weather; only the point nearest to it.
    double previousDistance = 0.0;
    // An empty previous model gives -1 here, so the first run carries nothing over.
    const int previous = NearestPoint(model, aircraft.position, previousDistance);
    if (previous >= 0 && previousDistance < kCarryOverRange) {
        double currentDistance = 0.0;
        const int current = NearestPoint(fresh, aircraft.position, currentDistance);
        if (current >= 0 && currentDistance < kCarryOverRange) {
            fresh.SetPoint(current, model.GetPoint(previous));
        }
    }

    // Assigned before writing, so the caller keeps the new model even when the files fail.
    model = fresh;
    if (!model.WriteWtbFile(name.toStdString())) {
        Log(QStringLiteral("(Controller Weather) Can not write File to FS"), 3);
        return 5;
    }
    Pause(2000);
    return 0;
}

void WeatherModelJob::FillPoint(int index, int count, const aviation::structs::AircraftData& aircraft,
                                WeatherModel& model)
{
    WeatherModelPoint point = model.GetPoint(index);
    const aviation::Position place = point.GetPosition();
    if (m_environment.progress) {
        m_environment.progress(index + 1, count,
                               QStringLiteral("Prepare Weather Model %1 of %2, Lat:%3, Lon:%4")
                                   .arg(index + 1)
                                   .arg(count)
                                   .arg(place.GetLatitude())
                                   .arg(place.GetLongitude()));
    }
    Log(QStringLiteral("(Controller Weather) - Generate Weather %1 from %2").arg(index + 1).arg(count), 0);

    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    // The three reports start empty; GetReports says which ones it found.
    const WeatherWrapper::ReportsFound found = m_weather->GetReports(place, metar, synop, grib);
    const bool metarFound = found.metar;
    const bool synopFound = found.synop;
    if (metarFound && !metar.IsDecoded()) {
        metar.Decode();
    }
    if (synopFound && synop.Decode() != 0) {
        Log(QStringLiteral("(Controller Weather) - %1, %2, %3")
                .arg(QString::fromStdWString(synop.GetICAO()))
                .arg(synop.GetStatus())
                .arg(QString::fromStdWString(synop.GetRawText())),
            3);
    }
    // The report the panel and the simulator's other weather take for this place.
    UseReportAt(place, metar, synop);

    // The grib is decoded whenever it is not decoded yet, even when no grib report was found.
    if (!grib.IsDecoded() && grib.Decode() != 0) {
        Log(QStringLiteral("(Controller Weather) - Grib Error: %1").arg(grib.GetStatus()), 3);
    }

    NewWeather record;
    RecordHeights heights = RecordHeights::Of(record);
    // An unnamed station placed at the grid point, handed to the builder along with the magnetic
    // variation as the direction offset.
    aviation::weather::Station station(std::wstring(), std::wstring(), std::wstring(), 0, place);
    // Without a builder the record stays default-constructed, and the point is filled from that.
    if (m_environment.createRecord) {
        m_environment.createRecord(metar, synop, grib, &record, aircraft.magneticVariation, &station, &heights);
    }
    // The record's own sea-level pressure, by the rule that fills what the report leaves out.
    point.FillFromRecord(record, heights,
                         static_cast<float>(FsuipcWeatherBuilder::SeaLevelPressure(metar, synop, grib)));
    model.SetPoint(index, point);
}

void WeatherModelJob::Log(const QString& text, int level) const
{
    if (m_environment.log) {
        m_environment.log(text, level);
    }
}

// Without an injected pause, the worker thread blocks for the full time.
void WeatherModelJob::Pause(int milliseconds) const
{
    if (m_environment.pause) {
        m_environment.pause(milliseconds);
    } else {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
}
