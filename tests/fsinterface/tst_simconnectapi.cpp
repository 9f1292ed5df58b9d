/*
 * Exercises the SimConnect client API against a SimulatedSimulator. Open only hands out handles
 * while such a simulator exists, so every test builds one first and keeps it alive for as long as
 * its handles are used. The helpers OpenClient and Next wrap Open and GetNextDispatch so that
 * failures show up as a null handle or a false flag. Tests set the simulator's behaviour (reply
 * delay, silence, failing operations, queued exceptions) before the API call it should affect,
 * then check both the call's result and what the simulator recorded.
 */
#include <QtTest>

#include <cstring>
#include <memory>

#include "platform/simconnect/simconnect.h"
#include "platform/simconnect/simulatedsimulator.h"

using simconnect::DataType;
using simconnect::SimulatedSimulator;

// The client API and the simulated simulator the SimConnect tests drive.
class TestSimConnectApi : public QObject
{
    Q_OBJECT

private slots:
    void openFailsWithoutSimulator();
    void closedAndUnknownHandlesFail();
    void handlesDieWithTheirSimulator();
    void packedDataFollowsTheDefinition();
    void textIsReadWithinItsSize();
    void repliesWaitTheirPolls();
    void silenceFailuresAndExceptions();
};

namespace {

// Opens a client named "test" and turns any failed Open into nullptr, so tests can check the
// outcome with one comparison.
simconnect::Handle OpenClient()
{
    simconnect::Handle handle = nullptr;
    if (simconnect::Failed(simconnect::Open(&handle, "test", nullptr, 0, nullptr, 0))) {
        return nullptr;
    }
    return handle;
}

// Takes one dispatched message. When GetNextDispatch fails, received is set to false and the
// returned Message is the default-constructed one, so callers that care whether something arrived
// must pass received.
simconnect::Message Next(simconnect::Handle handle, bool* received = nullptr)
{
    simconnect::Message message;
    std::uint32_t size = 0;
    const bool ok = !simconnect::Failed(simconnect::GetNextDispatch(handle, &message, &size));
    if (received != nullptr) {
        *received = ok;
    }
    return message;
}

} // namespace

void TestSimConnectApi::openFailsWithoutSimulator()
{
    // The handle starts non-null so the check below shows that a failed Open clears it rather than
    // leaving it untouched.
    simconnect::Handle handle = reinterpret_cast<simconnect::Handle>(0x1);
    QCOMPARE(simconnect::Open(&handle, "FSInterface", nullptr, 0, nullptr, 0), simconnect::kFail);
    QVERIFY(handle == nullptr);
    // A null out-pointer is refused even before any simulator exists.
    QVERIFY(simconnect::Failed(simconnect::Open(nullptr, "FSInterface", nullptr, 0, nullptr, 0)));
}

void TestSimConnectApi::closedAndUnknownHandlesFail()
{
    SimulatedSimulator sim;
    simconnect::Handle handle = OpenClient();
    QVERIFY(handle != nullptr);
    // OpenHandles counts live client handles, so it goes from 1 to 0 across Close.
    QCOMPARE(sim.OpenHandles(), 1);
    QCOMPARE(simconnect::Close(handle), simconnect::kOk);
    QCOMPARE(sim.OpenHandles(), 0);

    // The closed handle and a made-up one are refused without being touched.
    std::uint32_t id = 0;
    QVERIFY(simconnect::Failed(simconnect::GetLastSentPacketID(handle, &id)));
    QVERIFY(simconnect::Failed(simconnect::Close(handle)));
    // A pointer that Open never handed out is refused like a closed one.
    QVERIFY(simconnect::Failed(simconnect::WeatherSetModeCustom(reinterpret_cast<simconnect::Handle>(0x10))));
    QVERIFY(simconnect::Failed(simconnect::WeatherSetModeCustom(nullptr)));
    QVERIFY(sim.WeatherModes().empty());
}

void TestSimConnectApi::handlesDieWithTheirSimulator()
{
    auto sim = std::make_unique<SimulatedSimulator>();
    simconnect::Handle handle = OpenClient();
    QVERIFY(handle != nullptr);
    // The simulator is destroyed while the handle is still open.
    sim.reset();

    QVERIFY(simconnect::Failed(simconnect::WeatherSetModeCustom(handle)));
    QVERIFY(simconnect::Failed(simconnect::Close(handle)));
    // With the simulator gone the platform has none again.
    QVERIFY(OpenClient() == nullptr);
}

void TestSimConnectApi::packedDataFollowsTheDefinition()
{
    SimulatedSimulator sim;
    simconnect::Handle handle = OpenClient();
    QVERIFY(handle != nullptr);
    // The first dispatch after Open is the Open message (see repliesWaitTheirPolls); draining it
    // lets the next Next return the data reply.
    Next(handle); // the open message

    // Definition 4 gets five fields in order; the packed layout of replies and writes follows this
    // order.
    simconnect::AddToDataDefinition(handle, 4, "A", "number", DataType::Int32, 0, simconnect::kNoDatum);
    simconnect::AddToDataDefinition(handle, 4, "b", "number", DataType::Int64, 0, simconnect::kNoDatum);
    simconnect::AddToDataDefinition(handle, 4, "C", "number", DataType::Float32, 0, simconnect::kNoDatum);
    simconnect::AddToDataDefinition(handle, 4, "D", "number", DataType::Float64, 0, simconnect::kNoDatum);
    simconnect::AddToDataDefinition(handle, 4, "E", nullptr, DataType::String32, 0, simconnect::kNoDatum);
    QCOMPARE(sim.Definition(4).size(), std::size_t(5));
    QCOMPARE(sim.Definition(4)[4].type, DataType::String32);

    // The names differ in case from the definition, yet the values come back, so the lookup
    // ignores case. The -7.9 in an Int32 field is expected back as -7.
    sim.SetVariable("a", -7.9);
    sim.SetVariable("B", 5e9);
    sim.SetVariable("c", 1.5);
    sim.SetVariable("d", 0.1);
    // A text as long as its field fills it without a terminator.
    sim.SetTextVariable("E", std::string(40, 'x'));

    // Asks once for definition 4 on the user aircraft, tagging the reply with request id 3.
    QCOMPARE(simconnect::RequestDataOnSimObject(handle, 3, 4, simconnect::kUserAircraft, simconnect::kPeriodOnce, 0, 0,
                                                0, 0),
             simconnect::kOk);
    const simconnect::Message message = Next(handle);
    QCOMPARE(message.kind, simconnect::ReceiveKind::ObjectData);
    QCOMPARE(message.requestId, 3u);
    // Fields are packed without padding: offsets 0, 4, 12, 16 and 24, and 4+8+4+8+32 = 56 bytes in
    // all.
    QCOMPARE(message.data.size(), std::size_t(4 + 8 + 4 + 8 + 32));
    std::int32_t a = 0;
    std::int64_t b = 0;
    float c = 0;
    double d = 0;
    std::memcpy(&a, message.data.data(), 4);
    std::memcpy(&b, message.data.data() + 4, 8);
    std::memcpy(&c, message.data.data() + 12, 4);
    std::memcpy(&d, message.data.data() + 16, 8);
    QCOMPARE(a, -7);
    QCOMPARE(b, std::int64_t(5000000000));
    QCOMPARE(c, 1.5f);
    QCOMPARE(d, 0.1);
    // The 40-character text is cut to the 32-byte field, with no terminator.
    QCOMPARE(std::string(message.data.begin() + 24, message.data.end()), std::string(32, 'x'));

    // Writing goes through the same layout; a block shorter than the definition is refused.
    std::vector<std::uint8_t> block(message.data);
    const double written = 42.25;
    // Offset 16 is field D, the Float64, in the layout above.
    std::memcpy(block.data() + 16, &written, 8);
    QCOMPARE(simconnect::SetDataOnSimObject(handle, 4, simconnect::kUserAircraft, 0, 0,
                                            static_cast<std::uint32_t>(block.size()), block.data()),
             simconnect::kOk);
    // D is read back by the name "D", although it was first set as "d".
    QCOMPARE(sim.Variable("D"), 42.25);
    // A 20-byte block is shorter than the 56-byte definition.
    QVERIFY(simconnect::Failed(
        simconnect::SetDataOnSimObject(handle, 4, simconnect::kUserAircraft, 0, 0, 20, block.data())));

    // An undeclared definition is not answered.
    QVERIFY(simconnect::Failed(simconnect::RequestDataOnSimObject(handle, 3, 9, 0, 1, 0, 0, 0, 0)));
    // Clearing leaves definition 4 with no fields.
    simconnect::ClearDataDefinition(handle, 4);
    QVERIFY(sim.Definition(4).empty());
    simconnect::Close(handle);
}

void TestSimConnectApi::textIsReadWithinItsSize()
{
    SimulatedSimulator sim;
    simconnect::Handle handle = OpenClient();
    // No terminator; the size argument of 4 alone bounds the text, so exactly "abcd" is recorded.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    QCOMPARE(simconnect::Text(handle, simconnect::kTextPrintWhite, 2.0f, 3, sizeof(unterminated), unterminated),
             simconnect::kOk);
    QCOMPARE(sim.Texts().size(), std::size_t(1));
    QCOMPARE(sim.Texts()[0].text, std::string("abcd"));
    simconnect::Close(handle);
}

void TestSimConnectApi::repliesWaitTheirPolls()
{
    SimulatedSimulator sim;
    // A delay of 2 makes the first two polls find nothing; the third returns the Open message, and
    // after that the queue is empty.
    sim.SetReplyDelay(2);
    simconnect::Handle handle = OpenClient();
    bool received = true;
    Next(handle, &received);
    QVERIFY(!received);
    Next(handle, &received);
    QVERIFY(!received);
    QCOMPARE(Next(handle, &received).kind, simconnect::ReceiveKind::Open);
    QVERIFY(received);
    Next(handle, &received);
    QVERIFY(!received);
    simconnect::Close(handle);
}

void TestSimConnectApi::silenceFailuresAndExceptions()
{
    SimulatedSimulator sim;
    simconnect::Handle handle = OpenClient();
    Next(handle);

    // While silent, a request is still accepted with kOk but no reply is queued.
    sim.SetSilent(true);
    QCOMPARE(simconnect::RequestSystemState(handle, 10, "Sim"), simconnect::kOk);
    QCOMPARE(sim.PendingMessages(), 0);
    sim.SetSilent(false);

    // A failing operation returns a failure and records nothing.
    sim.SetFailing(SimulatedSimulator::Operation::FlightPlanLoad, true);
    QVERIFY(simconnect::Failed(simconnect::FlightPlanLoad(handle, "plan")));
    QVERIFY(sim.FlightPlans().empty());

    // The call itself succeeds, but the simulator queues an Exception message carrying code 3,
    // index 1 and the send id of the offending packet, which must equal GetLastSentPacketID.
    sim.SetException(SimulatedSimulator::Operation::WeatherSetModeTheme, 3, 1);
    QCOMPARE(simconnect::WeatherSetModeTheme(handle, "storm"), simconnect::kOk);
    std::uint32_t sent = 0;
    simconnect::GetLastSentPacketID(handle, &sent);
    const simconnect::Message exception = Next(handle);
    QCOMPARE(exception.kind, simconnect::ReceiveKind::Exception);
    QCOMPARE(exception.exception, 3u);
    QCOMPARE(exception.index, 1u);
    QCOMPARE(exception.sendId, sent);
    simconnect::Close(handle);

    // With Open failing, no handle is created and the count stays at 0.
    sim.SetFailing(SimulatedSimulator::Operation::Open, true);
    QVERIFY(OpenClient() == nullptr);
    QCOMPARE(sim.OpenHandles(), 0);
}

QTEST_GUILESS_MAIN(TestSimConnectApi)
#include "tst_simconnectapi.moc"
