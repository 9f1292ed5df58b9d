#include <QtTest>

#include <memory>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "support/fixedclock.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "weather/recordheights.h"
#include "weather/weathermodel.h"
#include "weather/weathermodeljob.h"
#include "weather/weatherwrapper.h"
#include "weatherfixtures.h"

using aviation::Position;
using aviation::units::kKmPerNm;
using aviation::weather::Station;

namespace {

const Position kAircraft(50.0, 8.0);

// A weather-station list line (fixed columns) at whole minutes north and east, with the ICAO code
// of the airport the station stands on.
QString StationLine(const QString& id, const QString& code, int latMinutes, int lonMinutes)
{
    return QStringLiteral("%1 %2   TESTSTATION         DL %3%4N %5%6E 0112\n")
        .arg(id, code)
        .arg(latMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(latMinutes % 60, 2, 10, QLatin1Char('0'))
        .arg(lonMinutes / 60, 3, 10, QLatin1Char('0'))
        .arg(lonMinutes % 60, 2, 10, QLatin1Char('0'));
}

aviation::structs::AircraftData Aircraft(const Position& position)
{
    aviation::structs::AircraftData aircraft;
    aircraft.position = position;
    aircraft.magneticVariation = -2.5f;
    return aircraft;
}

} // namespace

class TestWeatherModelJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noPositionWritesNothing();
    void gridSize_data();
    void gridSize();
    void cornerAndSpacingForRange100();
    void goldenSmallestModel();
    void nearSynopReplacesFarMetar_data();
    void nearSynopReplacesFarMetar();
    void carryOverOnTheSecondRun();
    void missingUpperAirIsDownloadedOnce();
    void unwritableFilesReturnCode5();

private:
    WeatherModelJob MakeJob();

    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<testsupport::FixedClock> m_clock;
    std::unique_ptr<WeatherWrapper> m_weather;
    QTemporaryDir m_dir;

    // What the fake record builder saw and gives.
    QStringList m_metarPlaces;
    QList<float> m_directionOffsets;
    QList<int> m_gribStatus;
    int m_speed = 10;
    QList<QPair<QString, int>> m_logs;
    QStringList m_progress;
    int m_pausedMs = 0;
    int m_downloads = 0;
    std::function<void(const Position&)> m_download;
};

void TestWeatherModelJob::init()
{
    m_home = std::make_unique<testsupport::TemporaryHome>();
    QVERIFY(m_home->isValid());
    m_clock = std::make_unique<testsupport::FixedClock>(2026, 12, 13, 12, 30);
    m_weather = std::make_unique<WeatherWrapper>();
    // An airport 5 NM north of the aircraft with its METAR, and upper air at the aircraft.
    m_weather->AddAirport(Station(L"XNEA", L"Near", L"Testland", 300, Position(50.0833, 8.0)));
    m_weather->Initialize(QStringLiteral("XNEA 131150Z 24012KT 9999 FEW030 08/04 Q1012\n"),
                          WeatherWrapper::SectionKind::Metar);
    m_weather->Initialize(QStringLiteral("# TIME:1797163200\nGRIB 13120 12000 99500 10080 99012 08224 24012 "
                                         "8501457 01355 24524 7003012 11557 24530\n"),
                          WeatherWrapper::SectionKind::Grib);
    m_metarPlaces.clear();
    m_directionOffsets.clear();
    m_gribStatus.clear();
    m_speed = 10;
    m_logs.clear();
    m_progress.clear();
    m_pausedMs = 0;
    m_downloads = 0;
    m_download = nullptr;
}

void TestWeatherModelJob::cleanup()
{
    m_weather.reset();
    m_clock.reset();
    m_home.reset();
}

WeatherModelJob TestWeatherModelJob::MakeJob()
{
    WeatherModelJob::Environment environment;
    environment.createRecord = [this](const aviation::weather::Metar& metar, const aviation::weather::Synop&,
                                      const aviation::weather::Grib& grib, NewWeather* record, float offset, Station*,
                                      RecordHeights* heights) {
        m_metarPlaces << QStringLiteral("%1 %2")
                             .arg(QString::fromStdWString(metar.GetICAO()))
                             .arg(metar.GetLatitude(), 0, 'f', 2);
        m_directionOffsets << offset;
        m_gribStatus << grib.GetStatus();
        *record = weatherfixtures::GoldenRecord();
        record->WindLayer[0].Speed = static_cast<std::uint16_t>(m_speed);
        *heights = RecordHeights::Of(*record);
    };
    environment.downloadGrib = [this](const Position& place) {
        ++m_downloads;
        if (m_download) {
            m_download(place);
        }
    };
    environment.log = [this](const QString& text, int level) { m_logs << qMakePair(text, level); };
    environment.progress = [this](qint64 value, qint64 total, const QString& text) {
        m_progress << QStringLiteral("%1/%2 %3").arg(value).arg(total).arg(text);
    };
    environment.pause = [this](int ms) { m_pausedMs += ms; };
    return WeatherModelJob(m_weather.get(), environment);
}

void TestWeatherModelJob::noPositionWritesNothing()
{
    WeatherModel model = WeatherModelJob::BuildGrid(kAircraft, 17);
    const QString name = m_dir.filePath(QStringLiteral("nimbrava"));
    QCOMPARE(MakeJob().Run(name, Aircraft(Position()), 100, model), 3);
    QCOMPARE(model.GetPointCount(), 2);
    QVERIFY(!QFile::exists(name + ".WTB"));
    QVERIFY(m_metarPlaces.isEmpty());
}

void TestWeatherModelJob::gridSize_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("points");

    QTest::newRow("17 NM: the aircraft point twice") << 17 << 0 << 2;
    QTest::newRow("18 NM") << 18 << 1 << 3;
    QTest::newRow("100 NM") << 100 << 5 << 27;
    QTest::newRow("300 NM") << 300 << 17 << 291;
}

void TestWeatherModelJob::gridSize()
{
    QFETCH(int, range);
    QFETCH(int, n);
    QFETCH(int, points);

    QCOMPARE(WeatherModelJob::GridSize(range), n);
    const WeatherModel model = WeatherModelJob::BuildGrid(kAircraft, range);
    QCOMPARE(model.GetPointCount(), points);
    QCOMPARE(model.GetColumns(), n);
    QCOMPARE(model.GetRows(), n);
    QCOMPARE(model.GetPoint(0).GetPosition(), kAircraft);
    QCOMPARE(model.GetPoint(points - 1).GetPosition(), model.GetPoint(points - 2).GetPosition());
}

void TestWeatherModelJob::cornerAndSpacingForRange100()
{
    const WeatherModel model = WeatherModelJob::BuildGrid(kAircraft, 100);
    // The corner lies 40 km south and 40 km west of the aircraft.
    Position south = kAircraft;
    south.Move(180.0, 40.0 / kKmPerNm);
    const WeatherModelPoint corner = model.GetPoint(1);
    // The westward move along a great circle drifts a little towards the equator.
    QVERIFY(qAbs(corner.GetLatitude() - south.GetLatitude()) < 0.01);
    QVERIFY2(qAbs(corner.DistanceTo(south) - 40.0 / kKmPerNm) < 0.05,
             qPrintable(QString::number(corner.DistanceTo(south))));
    QVERIFY(corner.GetLongitude() < kAircraft.GetLongitude());

    for (int row = 0; row < 5; ++row) {
        const WeatherModelPoint first = model.GetPoint(1 + row * 5);
        // Each row starts at the corner's longitude, one spacing north of the last.
        QCOMPARE(first.GetLongitude(), corner.GetLongitude());
        if (row > 0) {
            QVERIFY(qAbs(first.DistanceTo(model.GetPoint(1 + (row - 1) * 5)) - 16.0 / kKmPerNm) < 0.2);
        }
        for (int column = 1; column < 5; ++column) {
            const WeatherModelPoint point = model.GetPoint(1 + row * 5 + column);
            QCOMPARE(point.GetLatitude(), first.GetLatitude());
            QVERIFY(point.GetLongitude() > model.GetPoint(row * 5 + column).GetLongitude());
            QVERIFY(qAbs(point.DistanceTo(model.GetPoint(row * 5 + column)) - 16.0 / kKmPerNm) < 0.05);
        }
    }
    // Centred on the aircraft up to half a spacing: row 2, column 2 lies 8 km south and 8 km west of it.
    QVERIFY(model.GetPoint(1 + 2 * 5 + 2).DistanceTo(kAircraft) < 16.0 / kKmPerNm);
}

void TestWeatherModelJob::goldenSmallestModel()
{
    m_clock->Set(testsupport::FixedClock::Seconds(2026, 12, 14, 18, 22, 50));
    WeatherModel model;
    const QString name = m_dir.filePath(QStringLiteral("nimbrava"));
    QCOMPARE(MakeJob().Run(name, Aircraft(kAircraft), 17, model), 0);

    QCOMPARE(testsupport::ReadFile(name + ".WTB"), testsupport::ReadData(QStringLiteral("weather/wtb/smallest.WTB")));
    QCOMPARE(testsupport::ReadFile(name + ".wt"), testsupport::ReadData(QStringLiteral("weather/wtb/smallest.wt")));
    QCOMPARE(m_metarPlaces, (QStringList{QStringLiteral("XNEA 50.08"), QStringLiteral("XNEA 50.08")}));
    QCOMPARE(m_directionOffsets, (QList<float>{-2.5f, -2.5f}));
    QCOMPARE(m_gribStatus, (QList<int>{0, 0}));
    QCOMPARE(m_downloads, 0);
    QCOMPARE(m_pausedMs, 2 * 20 + 2000);
    QCOMPARE(m_progress.first(), QStringLiteral("1/2 Prepare Weather Model 1 of 2, Lat:50, Lon:8"));
    QVERIFY(m_logs.contains(qMakePair(QStringLiteral("(Controller Weather) - Generate Weather 2 from 2"), 0)));
    QCOMPARE(model.GetPointCount(), 2);
    QCOMPARE(model.GetColumns(), 0);
}

void TestWeatherModelJob::nearSynopReplacesFarMetar_data()
{
    QTest::addColumn<int>("metarMinutes");
    QTest::addColumn<QString>("used");

    // Minutes of latitude north of the aircraft (one minute is one NM); the SYNOP station is 10 NM south.
    // The METAR made from the SYNOP is named by the SYNOP's own station and stands at its place.
    // The point chooses as the panel does for its place: the nearer SYNOP once the METAR lies
    // more than 10 NM away.
    QTest::newRow("METAR 25 NM, SYNOP 10 NM: the SYNOP") << 25 << "XSYN 49.83";
    QTest::newRow("METAR 15 NM, SYNOP 10 NM: the SYNOP") << 15 << "XSYN 49.83";
    QTest::newRow("METAR 8 NM: the METAR") << 8 << "XFAR 50.13";
}

void TestWeatherModelJob::nearSynopReplacesFarMetar()
{
    QFETCH(int, metarMinutes);
    QFETCH(QString, used);

    // Only the far airport has a METAR.
    m_weather->AddAirport(Station(L"XFAR", L"Far", L"Testland", 300, Position(50.0 + metarMinutes / 60.0, 8.0)));
    m_weather->Initialize(QStringLiteral("XFAR 131150Z 24012KT 9999 FEW030 08/04 Q1020\n"),
                          WeatherWrapper::SectionKind::Metar);
    m_weather->DecodeWeatherStations(StationLine(QStringLiteral("106370"), QStringLiteral("XSYN"), 50 * 60 - 10, 8 * 60));
    m_weather->Initialize(QStringLiteral("AAXX 13121 10637 11560 82810 10042 20011 30124 40149 58007=\n"),
                          WeatherWrapper::SectionKind::Synop);

    WeatherModel model;
    QCOMPARE(MakeJob().Run(m_dir.filePath(QStringLiteral("nimbrava")), Aircraft(kAircraft), 17, model), 0);
    QCOMPARE(m_metarPlaces, (QStringList{used, used}));
    // The point's pressure is that of the report in use.
    QCOMPARE(model.GetPoint(0).GetPressure() == 1020.0f, used.startsWith(QLatin1String("XFAR")));
}

void TestWeatherModelJob::carryOverOnTheSecondRun()
{
    const QString name = m_dir.filePath(QStringLiteral("nimbrava"));
    WeatherModel model;
    m_speed = 1;
    QCOMPARE(MakeJob().Run(name, Aircraft(kAircraft), 100, model), 0);
    for (int i = 0; i < model.GetPointCount(); ++i) {
        QCOMPARE(model.GetPoint(i).GetSurfaceWind().speed, 1.0f);
    }
    const WeatherModel first = model;

    // 5 NM further on, the new point nearest the aircraft keeps the old point nearest it, whole.
    Position moved = kAircraft;
    moved.Move(45.0, 5.0);
    m_speed = 2;
    QCOMPARE(MakeJob().Run(name, Aircraft(moved), 100, model), 0);
    int nearest = 1;
    for (int i = 2; i < model.GetPointCount(); ++i) {
        if (model.GetPoint(i).DistanceTo(moved) < model.GetPoint(nearest).DistanceTo(moved)) {
            nearest = i;
        }
    }
    int carried = 0;
    for (int i = 0; i < model.GetPointCount(); ++i) {
        if (model.GetPoint(i).GetSurfaceWind().speed == 1.0f) {
            ++carried;
            QCOMPARE(i, nearest);
        }
    }
    QCOMPARE(carried, 1);
    // The aircraft point always has fresh weather; the carried point keeps its old position too.
    QCOMPARE(model.GetPoint(0).GetSurfaceWind().speed, 2.0f);
    int previous = 1;
    for (int i = 2; i < first.GetPointCount(); ++i) {
        if (first.GetPoint(i).DistanceTo(moved) < first.GetPoint(previous).DistanceTo(moved)) {
            previous = i;
        }
    }
    QCOMPARE(model.GetPoint(nearest).GetPosition(), first.GetPoint(previous).GetPosition());

    // About 70 NM from every old point: nothing is carried.
    Position far = kAircraft;
    far.Move(0.0, 90.0);
    m_speed = 3;
    QCOMPARE(MakeJob().Run(name, Aircraft(far), 100, model), 0);
    for (int i = 0; i < model.GetPointCount(); ++i) {
        QCOMPARE(model.GetPoint(i).GetSurfaceWind().speed, 3.0f);
    }
}

void TestWeatherModelJob::missingUpperAirIsDownloadedOnce()
{
    // No upper air here yet; the download hands the report to the stores, so the second point finds it.
    const Position east(50.0, 20.0);
    m_download = [this](const Position&) {
        m_weather->Initialize(QStringLiteral("# TIME:1797163200\nGRIB 13120 12000 99500 10200 99012 08224 24012 "
                                             "8501457 01355 24524 7003012 11557 24530\n"),
                              WeatherWrapper::SectionKind::Grib);
    };
    WeatherModel model;
    QCOMPARE(MakeJob().Run(m_dir.filePath(QStringLiteral("nimbrava")), Aircraft(east), 17, model), 0);
    QCOMPARE(m_downloads, 1);
    QCOMPARE(m_gribStatus, (QList<int>{0, 0}));

    // Nothing comes: one attempt per place (the last point repeats the aircraft's), and the points
    // are built from what there is.
    m_download = nullptr;
    m_downloads = 0;
    m_gribStatus.clear();
    QCOMPARE(MakeJob().Run(m_dir.filePath(QStringLiteral("nimbrava")), Aircraft(Position(-40.0, -100.0)), 17, model),
             0);
    QCOMPARE(m_downloads, 1);
    QCOMPARE(m_gribStatus, (QList<int>{1, 1}));
}

void TestWeatherModelJob::unwritableFilesReturnCode5()
{
    WeatherModel model;
    const QString name = m_dir.filePath(QStringLiteral("missing/nimbrava"));
    QCOMPARE(MakeJob().Run(name, Aircraft(kAircraft), 17, model), 5);
    QVERIFY(m_logs.contains(qMakePair(QStringLiteral("(Controller Weather) Can not write File to FS"), 3)));
    // The new model has replaced the previous one all the same; no pause after a failure.
    QCOMPARE(model.GetPointCount(), 2);
    QCOMPARE(m_pausedMs, 2 * 20);
}

QTEST_GUILESS_MAIN(TestWeatherModelJob)
#include "tst_weathermodeljob.moc"
