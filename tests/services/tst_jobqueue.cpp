/*
 * Tests for Job and JobQueue. A Job holds an id, a name and a payload whose kinds are the
 * alternatives of a std::variant; getPayload<T>() gives a result that tests true only when the
 * payload holds T. JobQueue hands jobs out first in, first out through NextJob, and answers an
 * empty queue with a job of id -1 named "no job". The tests cover defaults, copies that do not
 * share changes, ordering while a producer, a consumer and a counter run in parallel, and every
 * payload kind surviving both the queue and a queued signal to another thread with equality
 * intact.
 */
#include <QtTest>

#include <QThread>

#include <atomic>
#include <vector>

#include "services/job.h"
#include "services/jobqueue.h"
#include "services/xplaneweather.h"

class TestJobQueue : public QObject
{
    Q_OBJECT

private slots:
    void newJobCarriesDefaults();
    void payloadsCarryTheirValues();
    void emptyQueueAnswersNoJob();
    void keepsArrivalOrder();
    void producerAndConsumerThreads();
    void jobTravelsThroughQueuedSignal();
    void payloadsRoundTrip_data();
    void payloadsRoundTrip();
    void payloadOfAnotherKindIsNone();
};

void TestJobQueue::newJobCarriesDefaults()
{
    // A job built from an id and a name alone has no payload, so getPayload tests false for every
    // kind.
    const Job job(4, "Aircraft data");
    QCOMPARE(job.getId(), 4);
    QCOMPARE(job.getName(), QString("Aircraft data"));
    // It carries no values; the weather values a job may carry start as these.
    QVERIFY(!job.getPayload<XPlaneWeatherPayload>());
    const XPlaneWeather weather;
    QCOMPARE(weather.Press, 29.92f);
    QCOMPARE(weather.Vis, 80000.0f);
    QCOMPARE(weather.Temp, 15.0f);
    QCOMPARE(weather.TempTropo, -99.0f);
    QCOMPARE(weather.TropoAltMeter, 100000.0f);
    QCOMPARE(weather.Dew, 5.0f);
    for (const float value :
         {weather.RainPercent, weather.ThunderstromPercent, weather.WindTurbulencePercent, weather.RateChangePercent,
          weather.WaveDir, weather.WaveLenght, weather.WaveSpeed, weather.WaveHeight}) {
        QCOMPARE(value, 0.0f);
    }
    for (const XPlaneCloudLayer& layer : weather.Cloudlayer) {
        QCOMPARE(layer.Type, 0);
        QCOMPARE(layer.Coverage, 0.0f);
        QCOMPARE(layer.Base, 0.0f);
        QCOMPARE(layer.Top, 0.0f);
    }
    QVERIFY(weather.WindLayer.empty());
    QVERIFY(weather.WX.empty());
    QVERIFY(!job.getPayload<WindLayersPayload>());
    QVERIFY(!job.getPayload<FileBytesPayload>());

    const XPlaneWindLayer layer;
    for (const float value :
         {layer.Alt, layer.Dir, layer.Speed, layer.Turbulence, layer.ShearDir, layer.ShearSpeed, layer.TempDeviation,
          layer.DewPoint, layer.Reserved1, layer.Reserved2, layer.Temperature}) {
        QCOMPARE(value, 0.0f);
    }
}

void TestJobQueue::payloadsCarryTheirValues()
{
    XPlaneWindLayer layer;
    layer.Alt = 1524;
    layer.Dir = 270.5f;
    // The payload holds a shared pointer to a const vector, so the layers cannot be changed
    // through the job. Two copies of one layer give a size of 2, and the second keeps its
    // direction.
    const Job windJob(19, "Set wind",
                      WindLayersPayload{std::make_shared<const std::vector<XPlaneWindLayer>>(
                          std::vector<XPlaneWindLayer>{layer, layer})});
    QVERIFY(windJob.getPayload<WindLayersPayload>());
    QCOMPARE(int(windJob.getPayload<WindLayersPayload>()->layers->size()), 2);
    QCOMPARE(windJob.getPayload<WindLayersPayload>()->layers->at(1).Dir, 270.5f);
    QVERIFY(!windJob.getPayload<XPlaneWeatherPayload>());

    // The byte payload keeps its embedded zero, so all 9 bytes compare equal.
    const Job dataJob(22, "Global wind file", FileBytesPayload{QByteArray("wind\0file", 9)});
    QVERIFY(dataJob.getPayload<FileBytesPayload>());
    QCOMPARE(dataJob.getPayload<FileBytesPayload>()->bytes, QByteArray("wind\0file", 9));
    QVERIFY(!dataJob.getPayload<WindLayersPayload>());

    XPlaneWeather weather;
    weather.Press = 1013.2f;
    weather.WX = "+TSRA";
    weather.Cloudlayer[2].Type = 3;
    weather.WindLayer.push_back(layer);
    const Job weatherJob(16, "XPlane weather", XPlaneWeatherPayload{std::make_shared<const XPlaneWeather>(weather)});
    QVERIFY(weatherJob.getPayload<XPlaneWeatherPayload>());
    const XPlaneWeather& carried = *weatherJob.getPayload<XPlaneWeatherPayload>()->weather;
    QCOMPARE(carried.Press, 1013.2f);
    QCOMPARE(carried.WX, std::string("+TSRA"));
    QCOMPARE(carried.Cloudlayer[2].Type, 3);
    QCOMPARE(int(carried.WindLayer.size()), 1);
    QVERIFY(!weatherJob.getPayload<WindLayersPayload>());

    // Copies are independent values: a copy given other weather leaves the job's as it was.
    Job copy = weatherJob;
    XPlaneWeather changed = weather;
    changed.WX = "changed";
    // The weather is a pointer to const, so the copy's weather can only be changed by swapping the
    // pointer. Swapping it leaves the original job pointing at its old object.
    std::get<XPlaneWeatherPayload>(copy.payload).weather = std::make_shared<const XPlaneWeather>(changed);
    QCOMPARE(weatherJob.getPayload<XPlaneWeatherPayload>()->weather->WX, std::string("+TSRA"));
}

void TestJobQueue::emptyQueueAnswersNoJob()
{
    JobQueue queue;
    // NextJob on an empty queue returns at once without changing the count, and asking again gives
    // the same sentinel.
    const Job none = queue.NextJob();
    QCOMPARE(none.getId(), -1);
    QCOMPARE(none.getName(), QString("no job"));
    QCOMPARE(queue.Count(), 0);
    QCOMPARE(queue.NextJob().getId(), -1);
}

void TestJobQueue::keepsArrivalOrder()
{
    JobQueue queue;
    // AddJob returns 0 for each job here. The same id may be added more than once, and each is
    // kept as a separate entry.
    QCOMPARE(queue.AddJob(Job(4, "first")), 0);
    QCOMPARE(queue.AddJob(Job(13, "second")), 0);
    QCOMPARE(queue.AddJob(Job(4, "third")), 0);
    QCOMPARE(queue.Count(), 3);
    QCOMPARE(queue.NextJob().getName(), QString("first"));
    QCOMPARE(queue.NextJob().getId(), 13);
    // Three jobs added and two taken leave a count of 1.
    QCOMPARE(queue.Count(), 1);
    QCOMPARE(queue.NextJob().getName(), QString("third"));
    QCOMPARE(queue.NextJob().getId(), -1);
}

void TestJobQueue::producerAndConsumerThreads()
{
    // Every job arrives exactly once and in order, while both sides and a counter run at once.
    constexpr int kJobs = 5000;
    JobQueue queue;
    std::atomic<bool> producing{true};
    std::vector<int> taken;
    // The consumer keeps calling NextJob and quits only when a failed take is followed by seeing
    // producing false and then an empty queue. Reading producing first matters: every job is
    // queued before it turns false, so an empty queue after that means all of them were taken.
    QThread* consumer = QThread::create([&] {
        while (true) {
            const Job job = queue.NextJob();
            if (job.getId() >= 0) {
                taken.push_back(job.getId());
            } else if (!producing.load() && queue.Count() == 0) {
                return;
            }
        }
    });
    // The counter reads Count while jobs are added and taken; any value outside 0 to kJobs aborts
    // the whole run through qFatal.
    QThread* counter = QThread::create([&] {
        while (producing.load()) {
            const int count = queue.Count();
            if (count < 0 || count > kJobs) {
                qFatal("count out of range: %d", count);
            }
        }
    });
    consumer->start();
    counter->start();
    for (int i = 0; i < kJobs; ++i) {
        queue.AddJob(Job(i, QString::number(i)));
    }
    producing = false;
    // Both threads are waited for before they are deleted, because a running QThread must not be
    // destroyed, and before taken is read, because only the consumer writes to it.
    QVERIFY(consumer->wait(60000));
    QVERIFY(counter->wait(60000));
    delete consumer;
    delete counter;

    // Count and order together show that no job was lost, doubled or reordered.
    QCOMPARE(int(taken.size()), kJobs);
    for (int i = 0; i < kJobs; ++i) {
        QCOMPARE(taken[size_t(i)], i);
    }
}

class JobSender : public QObject
{
    Q_OBJECT
signals:
    void sigJob(Job job);
};

namespace {

// The job as a receiver in another thread gets it through a queued signal.
Job ThroughQueuedSignal(const Job& job)
{
    // The queued connection copies the Job between threads, which needs the type registered with
    // the meta-type system.
    qRegisterMetaType<Job>("Job");
    JobSender sender;
    Job received;
    QThread thread;
    QObject receiver;
    // The receiver belongs to the other thread, so the connected lambda runs there.
    receiver.moveToThread(&thread);
    // BlockingQueuedConnection makes emit wait until the lambda has run in the other thread, so
    // received is filled when emit returns. The thread must be started first, or the emit would
    // wait forever.
    QObject::connect(
        &sender, &JobSender::sigJob, &receiver, [&received](Job job) { received = job; }, Qt::BlockingQueuedConnection);
    thread.start();
    emit sender.sigJob(job);
    // The thread is stopped and joined before the receiver and the thread go out of scope.
    thread.quit();
    thread.wait();
    return received;
}

} // namespace

void TestJobQueue::jobTravelsThroughQueuedSignal()
{
    XPlaneWeather weather;
    weather.Vis = 9999;
    const Job received = ThroughQueuedSignal(
        Job(15, "XPlane weather", XPlaneWeatherPayload{std::make_shared<const XPlaneWeather>(weather)}));
    QCOMPARE(received.getId(), 15);
    QVERIFY(received.getPayload<XPlaneWeatherPayload>());
    QCOMPARE(received.getPayload<XPlaneWeatherPayload>()->weather->Vis, 9999.0f);
}

void TestJobQueue::payloadsRoundTrip_data()
{
    QTest::addColumn<Job>("job");

    // One row per payload kind, plus a job with none; the names are only labels and are never
    // parsed.
    QTest::newRow("none") << Job(4, "Aircraft data");
    QTest::newRow("station") << Job(
        26, "EDDF:Frankfurt:50.03:8.57:364",
        StationPayload{"EDDF", QStringLiteral("Frankfurt \u00fcber Main"), 50.03, 8.57, 364});
    QTest::newRow("position") << Job(29, "50.5;-8.25", PositionPayload{50.5, -8.25});
    QTest::newRow("cloud box") << Job(30, "100:-400", CloudBoxPayload{100, -400});
    QTest::newRow("wind") << Job(35, "270.5:15.25", WindPayload{270.5, 15.25});
    QTest::newRow("visibility") << Job(21, "9999", VisibilityPayload{9999});
    QTest::newRow("weather search") << Job(16, "5;10;500;10000;+TSRA;ED",
                                           WeatherSearchPayload{5, 10, 500, 10000, "+TSRA", "ED"});
    QTest::newRow("x-plane weather") << Job(15, "Set XPWeather",
                                            XPlaneWeatherPayload{std::make_shared<const XPlaneWeather>()});
    QTest::newRow("wind layers") << Job(19, "Set XPWind",
                                        WindLayersPayload{std::make_shared<const std::vector<XPlaneWindLayer>>(
                                            std::vector<XPlaneWindLayer>(2, LeftAloneWindLayer(1524)))});
    QTest::newRow("wind file") << Job(22, "Set global wind", FileBytesPayload{QByteArray("GW\0", 3)});
    QTest::newRow("simulator time") << Job(38, "02.01.2026 03:04:05",
                                           SimDateTimePayload{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)});
}

void TestJobQueue::payloadsRoundTrip()
{
    QFETCH(Job, job);

    // Through the queue, behind and ahead of other jobs.
    JobQueue queue;
    queue.AddJob(Job(1, "before"));
    queue.AddJob(job);
    // Different payloads on the jobs before and after show that no payload carries over to the
    // next job taken.
    queue.AddJob(Job(2, "after", WindPayload{1, 2}));
    QCOMPARE(queue.NextJob().getId(), 1);
    const Job out = queue.NextJob();
    QCOMPARE(out.getId(), job.getId());
    QCOMPARE(out.getName(), job.getName());
    // Comparing the variant index as well confirms the same alternative came out, not merely an
    // equal value.
    QVERIFY(out.payload == job.payload);
    QCOMPARE(out.payload.index(), job.payload.index());
    QVERIFY(queue.NextJob().payload == JobPayload(WindPayload{1, 2}));

    // Through a queued signal to another thread.
    const Job received = ThroughQueuedSignal(job);
    QCOMPARE(received.getId(), job.getId());
    QVERIFY(received.payload == job.payload);
}

void TestJobQueue::payloadOfAnotherKindIsNone()
{
    const Job wind(35, "270:15", WindPayload{270, 15});
    QVERIFY(wind.getPayload<WindPayload>());
    QCOMPARE(wind.getPayload<WindPayload>()->direction, 270.0);
    QVERIFY(!wind.getPayload<PositionPayload>());
    // A job without a payload answers none for every kind, whatever its name might suggest.
    QVERIFY(!Job(35, "270:15").getPayload<WindPayload>());
    // Copies are independent values.
    Job copy = wind;
    // Changing the copy's speed leaves the original at 15, since the wind payload sits in the
    // variant by value.
    std::get<WindPayload>(copy.payload).speed = 99;
    QCOMPARE(wind.getPayload<WindPayload>()->speed, 15.0);
}

QTEST_GUILESS_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
