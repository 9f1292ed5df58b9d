/*
 * Drives the link functions against a SimulatedFsuipc installed as their backend, checking what
 * each call returns and what the simulated memory holds afterwards. init builds a fresh simulator
 * reporting versions 12 and 0x50060000 and hands it to SetBackend before every test. cleanup
 * removes it again, so no test sees another's link state. Requests are queued with QueueRead and
 * QueueWrite and take effect only in Process, which runs them as one exchange. The weather cases
 * poll a status word after a record write to see when the simulator acknowledges it.
 */
#include <QtTest>

#include <memory>

#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"

namespace link = platform::fsuipc;
using platform::fsuipc::SimulatedFsuipc;

// The link's own rules: queue handling, request bounds, the weather area of the simulated simulator.
class TestFsuipcLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queueAndProcess();
    void queueErrors();
    void failedProcessEmptiesQueue();
    void requestOutsideMemoryIsBadData();
    void replacingBackendClosesLink();
    void weatherAcknowledge_data();
    void weatherAcknowledge();

private:
    // Shared with the link through SetBackend, so the test can still preset memory, inject
    // failures and inspect writes while the link holds it.
    std::shared_ptr<SimulatedFsuipc> m_sim;
};

void TestFsuipcLink::init()
{
    m_sim = std::make_shared<SimulatedFsuipc>();
    m_sim->SetVersions(12, 0x50060000u);
    // Installed before any test calls Open; queueErrors relies on the link starting closed with
    // this backend.
    link::SetBackend(m_sim);
}

void TestFsuipcLink::cleanup()
{
    // Detached before the pointer is reset, so the link does not keep the simulator alive into the
    // next test.
    link::SetBackend(nullptr);
    m_sim.reset();
}

void TestFsuipcLink::queueAndProcess()
{
    // The version code reads 0 until Open succeeds, and a second Open returns 1 while the link is
    // already open.
    QCOMPARE(link::SimulatorVersionCode(), 0u);
    QCOMPARE(link::Open(), 0);
    QCOMPARE(link::Open(), 1);
    QCOMPARE(link::SimulatorVersionCode(), 12u);
    QCOMPARE(link::FsuipcVersion(), 0x50060000u);

    m_sim->SetI32(0x1000, 1234);
    std::int32_t before = 0;
    std::int32_t after = 0;
    const std::int32_t value = 99;
    // Requests run in their queued order within one exchange.
    QCOMPARE(link::QueueRead(0x1000, 4, &before), 0);
    QCOMPARE(link::QueueWrite(0x1000, 4, &value), 0);
    QCOMPARE(link::QueueRead(0x1000, 4, &after), 0);
    QCOMPARE(before, 0); // nothing arrives before Process
    QCOMPARE(link::Process(), 0);
    QCOMPARE(before, 1234);
    QCOMPARE(after, 99);
    // All three requests went out in a single exchange; Process on the now empty queue returns 10.
    QCOMPARE(m_sim->ExchangeCount(), 1);
    QCOMPARE(link::Process(), 10);
    link::Close();
    // Close disconnects the simulator and sets the version code back to 0.
    QVERIFY(!m_sim->IsConnected());
    QCOMPARE(link::SimulatorVersionCode(), 0u);
}

void TestFsuipcLink::queueErrors()
{
    std::uint8_t byte = 0;
    // Before Open, queueing and Process all return 9.
    QCOMPARE(link::QueueRead(0, 1, &byte), 9);
    QCOMPARE(link::QueueWrite(0, 1, &byte), 9);
    QCOMPARE(link::Process(), 9);
    QCOMPARE(link::Open(), 0);
    // A zero length or a null buffer returns 13. A request of exactly kQueueCapacity bytes fills
    // the queue, so one more byte returns 15 until Process empties it.
    QCOMPARE(link::QueueRead(0, 0, &byte), 13);
    QCOMPARE(link::QueueRead(0, 1, nullptr), 13);
    std::vector<std::uint8_t> big(link::kQueueCapacity, 0);
    QCOMPARE(link::QueueRead(0, link::kQueueCapacity, big.data()), 0);
    QCOMPARE(link::QueueRead(0, 1, &byte), 15);
    QCOMPARE(link::Process(), 0);
    QCOMPARE(link::QueueRead(0, 1, &byte), 0);
    QCOMPARE(link::Process(), 0);
}

void TestFsuipcLink::failedProcessEmptiesQueue()
{
    QCOMPARE(link::Open(), 0);
    m_sim->SetI32(0x2000, 5);
    std::int32_t value = -1;
    // With exchanges failing with 12, the queued read is dropped unapplied: value stays -1 and the
    // next Process finds an empty queue.
    m_sim->FailExchanges(12);
    QCOMPARE(link::QueueRead(0x2000, 4, &value), 0);
    QCOMPARE(link::Process(), 12);
    QCOMPARE(value, -1);
    m_sim->FailExchanges(0);
    QCOMPARE(link::Process(), 10);
    QCOMPARE(link::QueueRead(0x2000, 4, &value), 0);
    QCOMPARE(link::Process(), 0);
    QCOMPARE(value, 5);
}

void TestFsuipcLink::requestOutsideMemoryIsBadData()
{
    QCOMPARE(link::Open(), 0);
    const std::int32_t value = 7;
    QCOMPARE(link::QueueWrite(0x10, 4, &value), 0);
    // 0xFFFE plus 4 bytes reaches past the simulated memory, so Process returns 13 for the whole
    // exchange, the valid write at 0x10 included.
    QCOMPARE(link::QueueWrite(0xFFFE, 4, &value), 0);
    QCOMPARE(link::Process(), 13);
    // Nothing of a refused exchange is applied.
    QCOMPARE(m_sim->GetI32(0x10), 0);
    QVERIFY(m_sim->Writes().empty());
}

void TestFsuipcLink::replacingBackendClosesLink()
{
    QCOMPARE(link::Open(), 0);
    link::SetBackend(nullptr);
    // Clearing the backend closes the link and disconnects the old simulator; with no backend Open
    // returns 2.
    QVERIFY(!link::IsOpen());
    QVERIFY(!m_sim->IsConnected());
    QCOMPARE(link::Open(), 2); // this platform runs no simulator
}

void TestFsuipcLink::weatherAcknowledge_data()
{
    QTest::addColumn<int>("afterPolls");
    QTest::addColumn<int>("polls");
    QTest::addColumn<uint>("status");
    // afterPolls is the number of status reads the simulator needs before it acknowledges. With
    // fewer polls, or with -1, the status stays 7; otherwise it becomes 8.
    QTest::newRow("at once") << 0 << 0 << 8u;
    QTest::newRow("first poll") << 1 << 1 << 8u;
    QTest::newRow("third poll, two made") << 3 << 2 << 7u;
    QTest::newRow("third poll") << 3 << 3 << 8u;
    QTest::newRow("never") << -1 << 20 << 7u;
}

void TestFsuipcLink::weatherAcknowledge()
{
    QFETCH(int, afterPolls);
    QFETCH(int, polls);
    QFETCH(uint, status);
    m_sim->SetWeatherStatus(7);
    m_sim->AcknowledgeAfterPolls(afterPolls);
    QCOMPARE(link::Open(), 0);
    std::vector<std::uint8_t> record(1024, 0xAB);
    // The single 1024-byte write at 0xC800 is kept as one weather record; each poll then reads 4
    // bytes at 0xC824.
    QCOMPARE(link::QueueWrite(0xC800, 1024, record.data()), 0);
    QCOMPARE(link::Process(), 0);
    std::uint32_t read = 0;
    for (int i = 0; i < polls; ++i) {
        QCOMPARE(link::QueueRead(0xC824, 4, &read), 0);
        QCOMPARE(link::Process(), 0);
    }
    QCOMPARE(m_sim->WeatherStatus(), status);
    QCOMPARE(m_sim->WeatherRecords().size(), std::size_t(1));
    QVERIFY(m_sim->WeatherRecords()[0] == record);
    // The record goes to the weather area, not over the status word.
    QCOMPARE(m_sim->GetBytes(0xC800, 4), std::vector<std::uint8_t>(4, 0));
}

QTEST_GUILESS_MAIN(TestFsuipcLink)
#include "tst_fsuipclink.moc"
