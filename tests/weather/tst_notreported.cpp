#include <QRandomGenerator>
#include <QtTest>

#include "aviation/aircraft.h"
#include "fsinterface/newweather.h"
#include "services/xplaneweather.h"
#include "support/fixedclock.h"
#include "weather/conversionsettings.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/simconnectmetarbuilder.h"
#include "weather/xplaneweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using aviation::weather::Station;
using namespace weatherfixtures;

namespace {

// What each builder makes of one METAR (no SYNOP, no upper air), with the lines it logs.
struct Built
{
    NewWeather record;
    QString simConnect;
    XPlaneWeather xplane;
    QString metarLine;
    QStringList log;
};

Built Build(const Metar& metar)
{
    Built built;
    ConversionSettings settings;
    settings.generateCirrus = false;
    settings.cavokCover = 0;
    settings.simulatorId = SimulatorId::XPlane12;
    QRandomGenerator random(1);
    const ConversionLog log = [&built](const std::wstring& text, int) {
        built.log << QString::fromStdWString(text);
    };
    FsuipcWeatherBuilder(settings, random, log).CreateFsuipcWeather(metar, Synop(), Grib(), &built.record, 0.0f, nullptr);
    built.simConnect = SimConnectMetarBuilder::CreateSimConnectMetar(metar, Synop(), Grib(), built.record);
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(kLatitude, kLongitude);
    const XPlaneWeatherBuilder xplane(settings, random, log);
    xplane.CreateXPlane12Weather(metar, Synop(), Grib(), &built.xplane, 0.0f, aircraft);
    const Station airport(L"EDDF", L"Frankfurt", L"DE", 0, aviation::Position(kLatitude, kLongitude));
    xplane.CreateXPlaneMetarLine(airport, metar, Synop(), Grib(), built.metarLine, 0.0f, aircraft);
    built.metarLine = built.metarLine.section(QLatin1Char('\n'), 1);
    return built;
}

} // namespace

// METARs that leave groups out (or give them without a value): what they do not state is no
// value any builder sends as reported; each builder sends what it states as it states it, uses its
// documented default for the rest (or leaves the simulator its own) and says which in the log.
class TestNotReported : public QObject
{
    Q_OBJECT

private slots:
    void missingGroups_data();
    void missingGroups();
};

void TestNotReported::missingGroups_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QStringList>("notReported");

    // clang-format off
    QTest::newRow("no wind group") << "EDDF 131150Z 9999 FEW030 12/08 Q1008" << QStringList{"wind"};
    QTest::newRow("lone M") << "EDDF 131150Z 27010KT 9999 FEW030 M Q1008"
                            << QStringList{"temperature", "dew point"};
    QTest::newRow("no clouds") << "EDDF 131150Z 27010KT 9999 12/08 Q1008" << QStringList{"clouds"};
    QTest::newRow("no dew point") << "EDDF 131150Z 27010KT 9999 FEW030 M05/ Q1008" << QStringList{"dew point"};
    QTest::newRow("no QNH") << "EDDF 131150Z 27010KT 9999 FEW030 12/08" << QStringList{"QNH"};
    QTest::newRow("everything without values") << "EDDF 131150Z /////KT //// ////// ///// Q////"
        << QStringList{"wind", "visibility", "clouds", "temperature", "dew point", "QNH"};
    // clang-format on
}

void TestNotReported::missingGroups()
{
    QFETCH(QString, raw);
    QFETCH(QStringList, notReported);
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    const Metar metar = MakeMetar(raw);
    const Built built = Build(metar);
    const auto missing = [&notReported](const char* what) { return notReported.contains(QLatin1String(what)); };

    // The store's report says what it lacks.
    QCOMPARE(!metar.IsWindKnown(), missing("wind"));
    QCOMPARE(!metar.IsTemperatureKnown(), missing("temperature"));
    QCOMPARE(!metar.IsDewPointKnown(), missing("dew point"));
    QCOMPARE(!metar.IsQnhKnown(), missing("QNH"));

    // Temperature: the reported one, else the standard atmosphere's 15 C at this sea-level station;
    // a dew point not reported 10 C below it.
    const int temperature = missing("temperature") ? 15 : int(metar.GetTemperature());
    const int dewPoint = missing("dew point") ? temperature - 10 : int(metar.GetDewPoint());
    QCOMPARE(int(built.record.TempLayer[0].Day), temperature);
    QCOMPARE(int(built.record.TempLayer[0].Dew), dewPoint);
    QCOMPARE(qRound(built.xplane.Temp), temperature);
    QCOMPARE(qRound(built.xplane.Dew), dewPoint);
    const QString temperatures = QString::asprintf(temperature < 0 ? "%03i/" : "%02i/", temperature) +
                                 QString::asprintf(dewPoint < 0 ? "%03i&A" : "%02i&A", dewPoint);
    QVERIFY2(built.simConnect.contains(temperatures), qPrintable(built.simConnect + " / " + temperatures));

    // QNH: the reported one, else the standard pressure for the record and X-Plane; the SimConnect
    // string and METAR.rwx leave it to the simulator.
    QCOMPARE(int(built.record.Press), missing("QNH") ? 1013 * 16 : 1008 * 16);
    QCOMPARE(qRound(built.xplane.Press * 100), missing("QNH") ? 101325 : 100800);
    QCOMPARE(built.simConnect.contains(QLatin1String(" Q1008 ")), !missing("QNH"));
    QVERIFY(!built.simConnect.contains(QLatin1String(" Q1013 ")));
    QCOMPARE(built.metarLine.contains(QLatin1String(" Q1008")), !missing("QNH"));
    QCOMPARE(built.metarLine.contains(QStringLiteral("12/08")), !missing("temperature") && !missing("dew point"));
    QVERIFY2(!built.metarLine.contains(QLatin1String("15/")), qPrintable(built.metarLine));

    // Wind: with neither SYNOP nor upper air, X-Plane keeps its own (speed -1), METAR.rwx gets no
    // wind group, the record the documented calm; a reported one reaches them all.
    const XPlaneWindLayer& surface = built.xplane.WindLayer.at(0);
    QCOMPARE(surface.Speed, missing("wind") ? -1.0f : 10.0f);
    QCOMPARE(int(built.record.WindLayer[0].Speed), missing("wind") ? 0 : 10);
    QCOMPARE(built.metarLine.contains(QLatin1String("KT")), !missing("wind"));

    // Visibility: //// is no 9999 in METAR.rwx.
    QCOMPARE(built.metarLine.contains(QLatin1String(" 9999 ")), !missing("visibility"));

    // Each builder says what it was not given and what it did instead.
    for (const QString& builder : {QStringLiteral("the simulator's weather record"), QStringLiteral("X-Plane 12"),
                                   QStringLiteral("METAR.rwx")}) {
        QStringList said = notReported;
        // X-Plane's values have no clouds to leave out, and METAR.rwx sends no clouds it has none of.
        if (builder != QLatin1String("the simulator's weather record"))
            said.removeAll(QStringLiteral("clouds"));
        const QStringList lines =
            built.log.filter(QStringLiteral("(Weather Converter) - EDDF for ") + builder + QStringLiteral(": not reported: "));
        QCOMPARE(lines.size(), said.isEmpty() ? 0 : 1);
        for (const QString& what : said)
            QVERIFY2(lines.first().contains(what + QStringLiteral(" (")), qPrintable(lines.first()));
    }
}

QTEST_GUILESS_MAIN(TestNotReported)
#include "tst_notreported.moc"
