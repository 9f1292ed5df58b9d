#include <QtTest>

#include <atomic>
#include <thread>

#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "support/fixedclock.h"
#include "weather/weatherwrapper.h"

using aviation::Position;
using aviation::weather::Station;

namespace {

constexpr int kAirports = 15;

QString Ident(int i)
{
    return QStringLiteral("ED%1").arg(QChar('A' + i)) + QStringLiteral("X");
}

// A bundle of METARs at the first count airports; wind tells the bundles apart.
QString Bundle(int count, int wind)
{
    QString text = QStringLiteral("[METAR]\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1 131220Z 240%2KT 9999 BKN040 08/03 Q1012\n").arg(Ident(i)).arg(wind, 2, 10,
                                                                                                  QLatin1Char('0'));
    return text + QStringLiteral("[/METAR]\n");
}

QStringList RawTexts(const std::vector<aviation::weather::Metar>& metars)
{
    QStringList texts;
    for (const aviation::weather::Metar& metar : metars)
        texts << QString::fromStdWString(metar.GetRawText());
    return texts;
}

void AddAirports(WeatherWrapper& weather)
{
    for (int i = 0; i < kAirports; ++i)
        weather.AddAirport(Station(Ident(i).toStdWString(), L"Field", L"Germany", 300,
                                   Position(50.0 + 0.2 * i, 8.0 + 0.2 * i)));
}

} // namespace

// The weather stores keep their own lock: what a caller got stays as it was while new weather is
// decoded and published, and nobody gets in while the stores change.
class TestWeatherStoreLock : public QObject
{
    Q_OBJECT

private slots:
    void snapshotStaysWhileStoreIsReplaced();
    void shortBundleKeepsWeatherInUse();
    void lockedWhileLoading();
    void readerSeesWholeBundles();
};

void TestWeatherStoreLock::snapshotStaysWhileStoreIsReplaced()
{
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    WeatherWrapper weather;
    AddAirports(weather);
    weather.LoadBundle(Bundle(12, 10), true, false);
    const QStringList first = RawTexts(weather.GetMetars());
    QCOMPARE(first.size(), 12);

    const WeatherWrapper::Snapshot snapshot = weather.GetSnapshot();
    const std::vector<Station> airports = weather.GetAirports();
    aviation::weather::Metar nearest;
    QVERIFY(weather.GetMetar(Position(50.0, 8.0), nearest));

    // Decoded beside the weather in use: until published, readers see the old weather.
    std::unique_ptr<StagedWeather> staged = weather.Stage();
    staged->LoadBundle(Bundle(kAirports, 20), true, false);
    QCOMPARE(weather.GetMetarCount(), 12);
    QCOMPARE(RawTexts(weather.GetMetars()), first);
    int inUse = -1;
    QVERIFY(weather.AdoptIfTakesOver(*staged, &inUse));
    QCOMPARE(inUse, 12);
    staged.reset();

    QCOMPARE(weather.GetMetarCount(), kAirports);
    QVERIFY(RawTexts(weather.GetMetars()).first().contains(QLatin1String("24020KT")));
    // The copies handed out before are untouched.
    QCOMPARE(RawTexts(snapshot.metars), first);
    QVERIFY(snapshot.synops.empty());
    QCOMPARE(int(airports.size()), kAirports);
    QVERIFY(QString::fromStdWString(nearest.GetRawText()).contains(QLatin1String("24010KT")));
}

void TestWeatherStoreLock::shortBundleKeepsWeatherInUse()
{
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    WeatherWrapper weather;
    AddAirports(weather);
    weather.LoadBundle(Bundle(12, 10), true, false);

    std::unique_ptr<StagedWeather> staged = weather.Stage();
    staged->LoadBundle(Bundle(3, 20), true, false);
    int inUse = -1;
    QVERIFY(!weather.AdoptIfTakesOver(*staged, &inUse));
    QCOMPARE(inUse, 12);
    QCOMPARE(staged->GetMetarCount(), 3);
    QCOMPARE(weather.GetMetarCount(), 12);
}

void TestWeatherStoreLock::lockedWhileLoading()
{
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    WeatherWrapper weather;
    AddAirports(weather);
    QVERIFY(weather.Answers());

    // The progress of a load comes while the stores change: another thread cannot get in then.
    int reports = 0;
    int lockedReports = 0;
    connect(
        &weather, &WeatherWrapper::sigProgress, this,
        [&](qint64, qint64, const QString&) {
            ++reports;
            bool answered = true;
            std::thread other([&] { answered = weather.Answers(); });
            other.join();
            if (!answered)
                ++lockedReports;
        },
        Qt::DirectConnection);
    weather.Initialize(Bundle(12, 10).section(QLatin1Char('\n'), 1, 12), WeatherWrapper::SectionKind::Metar);
    QVERIFY(reports > 0);
    QCOMPARE(lockedReports, reports);
    QVERIFY(weather.Answers());
    QCOMPARE(weather.GetMetarCount(), 12);
}

void TestWeatherStoreLock::readerSeesWholeBundles()
{
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    WeatherWrapper weather;
    AddAirports(weather);
    weather.LoadBundle(Bundle(12, 10), true, false);

    // A reader on another thread copies the METARs while bundles of 12 and of 15 are published
    // in turn: each copy is one whole bundle.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop) {
            const QStringList texts = RawTexts(weather.GetSnapshot().metars);
            const bool twelve = texts.size() == 12 && texts.filter(QStringLiteral("24010KT")).size() == 12;
            const bool fifteen = texts.size() == kAirports && texts.filter(QStringLiteral("24020KT")).size() == 15;
            if (!twelve && !fifteen)
                ++torn;
            ++reads;
        }
    });
    for (int round = 0; round < 20; ++round) {
        const bool large = round % 2 == 0;
        std::unique_ptr<StagedWeather> staged = weather.Stage();
        staged->LoadBundle(large ? Bundle(kAirports, 20) : Bundle(12, 10), true, false);
        // A bundle of 12 after one of 15 still decodes well enough to take over.
        QVERIFY(weather.AdoptIfTakesOver(*staged));
    }
    while (reads < 1) {
        std::this_thread::yield();
    }
    stop = true;
    reader.join();
    QCOMPARE(torn.load(), 0);
    QCOMPARE(weather.GetMetarCount(), 12);
}

QTEST_MAIN(TestWeatherStoreLock)
#include "tst_weatherstorelock.moc"
