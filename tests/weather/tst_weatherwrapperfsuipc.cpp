/*
 * Checks that the facade's record conversion gives the same record, byte for byte, as running the
 * builder directly with a generator seeded alike. It also checks that the facade logs the finished
 * record exactly once. Both runs share the fixed clock, settings, METAR and station.
 */
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

#include "aviation/wrapper/weatherwrapper.h"
#include "fsinterface/newweather.h"
#include "support/fixedclock.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Synop;

// The facade's record conversion: the builder run with the facade's generator and debug output.
class TestWeatherWrapperFsuipc : public QObject
{
    Q_OBJECT

private slots:
    void createUsesFacadeRandomAndLog();
};

void TestWeatherWrapperFsuipc::createUsesFacadeRandomAndLog()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    const auto metar = weatherfixtures::MakeMetar("EDDF 131150Z 27010KT 9999 BKN012 15/10 Q1013");
    const ConversionSettings settings;

    WeatherWrapper facade(nullptr, nullptr);
    QSignalSpy log(&facade, &WeatherWrapper::sigDebugString);
    facade.SeedRandom(11);
    NewWeather viaFacade;
    aviation::weather::Station station;
    QCOMPARE(facade.CreateFsuipcWeather(settings, metar, Synop(), Grib(), &viaFacade, 0.0f, &station), 0);

    // Both generators are seeded with 11 and draw alike, so any difference between the records
    // would come from the facade.
    QRandomGenerator random(11);
    NewWeather direct;
    FsuipcWeatherBuilder(settings, random).CreateFsuipcWeather(metar, Synop(), Grib(), &direct, 0.0f, &station);
    QVERIFY(std::memcmp(&viaFacade, &direct, sizeof(NewWeather)) == 0);

    // One debug message at level 0, whose text is NewWeatherToString of the record.
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QString::fromStdString(WeatherWrapper::NewWeatherToString(direct)));
    QCOMPARE(log.at(0).at(1).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestWeatherWrapperFsuipc)
#include "tst_weatherwrapperfsuipc.moc"
