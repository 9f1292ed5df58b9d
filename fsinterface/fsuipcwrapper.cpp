/*
 * Reads and writes simulator values over the FSUIPC link by queuing reads and writes at fixed
 * offsets, then processing them in one batch. Each operation takes one process-wide recursive
 * mutex, stops early when the link is closed, queues its requests and flushes them through
 * ProcessQueued. Several wrappers can share the single link: Open and Close count holders per
 * opening of the link, and the link closes only when the last holder of the current opening lets
 * go. IdentifySimulator sets m_simulatorId, which ReadAircraftData uses to pick the visibility
 * offset, so it belongs between Open and the first aircraft read. A weather record counts as taken
 * once a status word changes, and the last acknowledged status is shared by all wrappers.
 */
#include "fsinterface/fsuipcwrapper.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include "aviation/aircraft.h"
#include "aviation/units.h"
#include "aviation/wind.h"
#include "fsinterface/newweather.h"
#include "platform/fsuipc/fsuipclink.h"

namespace link = platform::fsuipc;
using aviation::units::kMetresPerNm;
using aviation::units::kMetresPerStatuteMile;
using aviation::units::MetresToFeet;

namespace {

constexpr std::uint32_t kInMenuFlag = 0x3365;
constexpr std::uint32_t kSimulatorVersionByte = 0x3124;
constexpr std::uint32_t kTextArea = 0x3380;
constexpr std::uint32_t kTextSeconds = 0x32FA;
// Includes the terminating zero: ShowText copies at most 127 characters of text.
constexpr std::uint32_t kTextSize = 128;
constexpr std::uint32_t kFuelWeight = 0x0AF4;
constexpr std::uint32_t kPayloadCount = 0x13FC;
constexpr std::uint32_t kPayloadStations = 0x1400;
// Stations lie 48 bytes apart, with the weight double at the start and the 16-byte name at offset
// 32. Station 2, for example, starts at 0x1400 + 2 * 48 = 0x1460.
constexpr std::uint32_t kPayloadStationSize = 48;
constexpr std::uint32_t kPayloadNameOffset = 32;
constexpr std::uint32_t kPayloadNameSize = 16;
constexpr std::uint32_t kWeatherCommand = 0xC800;
constexpr std::uint32_t kWeatherStatus = 0xC824;
constexpr std::uint32_t kWindDirection = 0x2DE0;
constexpr std::uint32_t kWindSpeed = 0x2DE8;
constexpr std::uint32_t kSimMetar = 0xB800;
constexpr std::uint32_t kSimMetarSize = 2000;
// The level word that stands for a full tank. A level of 4194304 reads as 4194304 * 100 / 8388608
// = 50 percent.
constexpr double kFullTank = 8388608.0;

// Level and capacity offsets of tanks 1 to 11 (the capacity word follows the level word).
constexpr std::uint32_t kTankLevel[11] = {0x0B8C, 0x0B84, 0x0B7C, 0x0B74, 0x1244, 0x124C,
                                          0x0B94, 0x0B9C, 0x0BA4, 0x1254, 0x125C};
// Ten 16-bit words, read and written in this order; index i of the caller's array always pairs
// with entry i here.
constexpr std::uint32_t kRadioWords[10] = {0x034E, 0x311A, 0x3118, 0x311C, 0x0350,
                                           0x311E, 0x0352, 0x3120, 0x0354, 0x034C};

// Every wrapper of the process takes this lock per operation: the link's queue is shared.
std::recursive_mutex& WrapperMutex()
{
    // Recursive because some locked operations call other locked ones: WriteNewWeather calls
    // ReadWeatherStatus. As a function-local static it is built on first use, whatever the order
    // of static initialisation.
    static std::recursive_mutex mutex;
    return mutex;
}

// Wrappers holding the current link, and which opening of the link they hold.
int g_linkHolders = 0;
// Raised by each successful Open. A wrapper whose m_generation is older belongs to a link that has
// since been closed and reopened, so it is not counted among the holders.
std::uint64_t g_linkGeneration = 0;

// The status the simulator showed after the last acknowledged record, shared by all wrappers.
bool g_weatherStatusKnown = false;
std::int32_t g_acknowledgedWeatherStatus = 0;
// The loop checks the count before each read, so a record gets at most 11 status reads, with a 50
// ms sleep after each: about 550 ms before it times out.
constexpr int kAcknowledgePolls = 11;
constexpr auto kAcknowledgeWait = std::chrono::milliseconds(50);

static_assert(sizeof(NewWeather) == 1024, "the simulator takes the record byte for byte");

// Raw simulator values can be anything; out-of-range conversions would be undefined.
std::int32_t TruncateToInt32(double value)
{
    // NaN becomes 0 and values beyond the range are clamped. For example, 3e9 gives 2147483647 and
    // -5e9 gives -2147483648.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Bytes up to the first zero; each byte is one Latin-1 character.
std::wstring WidenField(const char* bytes, std::size_t size)
{
    // A byte of 0xE9 becomes the wide character U+00E9. A field with no zero is taken in full, all
    // size bytes.
    std::wstring text;
    for (std::size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

// The braced list queues every request, from left to right, before this runs. The first failed
// queue result is returned, and Process's own result is discarded on that path.
int ProcessQueued(std::initializer_list<int> queued)
{
    for (int result : queued) {
        if (result != link::kOk) {
            link::Process(); // drops what was queued before the failure
            return result;
        }
    }
    return link::Process();
}

// Both tables are indexed by the link's version code minus one (codes 1 to 13). Several codes
// share an id; codes 1 to 6, for example, all give id 1.
const wchar_t* const kSimulatorNames[13] = {L"FS98", L"FS2000", L"CFS2",  L"CFS1",  L"Fly!",  L"FS2002", L"FS2004",
                                            L"FSX",  L"ESP",    L"P3Dv2", L"P3Dv3", L"P3Dv4", L"P3Dv5"};
constexpr std::uint32_t kSimulatorIds[13] = {1, 1, 1, 1, 1, 1, 2, 3, 3, 4, 3, 6, 12};

} // namespace

FsuipcWrapper::FsuipcWrapper() = default;

FsuipcWrapper::~FsuipcWrapper()
{
    // Closing on destruction keeps the holder count right when a wrapper simply goes away.
    Close();
}

int FsuipcWrapper::LinkFailure() const
{
    // The callers use this in an if-initialiser, so any code other than kOk ends their operation
    // before anything is queued.
    return link::IsOpen() ? link::kOk : link::kNotOpen;
}

// When another wrapper already opened the link, this one joins it: it is counted once per
// generation and still gets kAlreadyOpen. Take A, which opens (generation 1, one holder); B then
// opens and gets kAlreadyOpen with two holders. A second Open by A changes nothing.
int FsuipcWrapper::Open()
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (link::IsOpen()) {
        if (!m_holdsLink || m_generation != g_linkGeneration) {
            m_holdsLink = true;
            m_generation = g_linkGeneration;
            ++g_linkHolders;
        }
        return link::kAlreadyOpen;
    }
    const int result = link::Open();
    if (result == link::kOk) {
        // A fresh opening restarts the count at this wrapper. Wrappers from an older generation
        // fall out of the count, because their generation no longer matches.
        ++g_linkGeneration;
        g_linkHolders = 1;
        m_holdsLink = true;
        m_generation = g_linkGeneration;
    }
    return result;
}

void FsuipcWrapper::Close()
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    // Only a holder of the current opening lowers the count, and the link closes when the count
    // reaches zero. m_holdsLink is cleared first, so a second Close, such as the one in the
    // destructor, does nothing.
    const bool holdsCurrent = m_holdsLink && m_generation == g_linkGeneration;
    m_holdsLink = false;
    if (holdsCurrent && --g_linkHolders <= 0) {
        g_linkHolders = 0;
        link::Close();
    }
}

int FsuipcWrapper::IdentifySimulator(std::wstring* simulatorName, std::wstring* versionText)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (!link::IsOpen()) {
        return link::kNotOpen;
    }
    const std::uint32_t code = link::SimulatorVersionCode();
    // An unknown code still returns kOk, but the caller's name and m_simulatorId keep their
    // earlier values.
    if (code < 1 || code > 13) {
        m_simulatorName = L"unknown";
        return link::kOk;
    }
    m_simulatorName = kSimulatorNames[code - 1];
    if (simulatorName != nullptr) {
        *simulatorName = m_simulatorName;
    }
    m_simulatorId = kSimulatorIds[code - 1];

    // The simulator's own version number refines the name; it never changes the id.
    std::uint8_t ownVersion = 0;
    // The result is ignored. On failure ownVersion stays 0, and the name from the table stands.
    ProcessQueued({link::QueueRead(kSimulatorVersionByte, 1, &ownVersion)});
    if (ownVersion == 3) {
        m_simulatorName = L"FSX";
    } else if (ownVersion >= 5 && ownVersion <= 109) {
        // A point goes before the last digit: 45 gives "P3D v4.5" and 109 gives "P3D v10.9".
        std::wstring number = std::to_wstring(ownVersion);
        number.insert(number.size() - 1, L".");
        m_simulatorName = L"P3D v" + number;
        if (simulatorName != nullptr) {
            *simulatorName = m_simulatorName;
        }
    } else if (ownVersion == 110) {
        m_simulatorName = L"FS2020";
        if (simulatorName != nullptr) {
            *simulatorName = m_simulatorName;
        }
    }

    if (versionText != nullptr) {
        const std::uint32_t version = link::FsuipcVersion();
        wchar_t buffer[32];
        // Each of the top four nibbles becomes one character. A version of 0x71100000 prints as
        // "FSUIPC-Ver: 7.110".
        std::swprintf(buffer, 32, L"FSUIPC-Ver: %lc.%lc%lc%lc", wchar_t(L'0' + ((version >> 28) & 0xF)),
                      wchar_t(L'0' + ((version >> 24) & 0xF)), wchar_t(L'0' + ((version >> 20) & 0xF)),
                      wchar_t(L'0' + ((version >> 16) & 0xF)));
        *versionText = buffer;
    }
    return link::kOk;
}

std::wstring FsuipcWrapper::GetErrorText(int code)
{
    static const wchar_t* const texts[] = {
        L"Okay",
        L"Attempt to Open when already Open",
        L"not connected",
        L"Failed to Register common message with Windows",
        L"Failed to create Atom for mapping filename",
        L"Failed to create a file mapping object",
        L"Failed to open a view to the file map",
        L"Incorrect version of FSUIPC, or not FSUIPC",
        L"Sim is not version requested",
        L"Call cannot execute, link not Open",
        L"Call cannot execute: no requests accumulated",
        L"IPC timed out all retries",
        L"IPC send message failed all retries",
        L"IPC request contains bad data",
        L"Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
        L"Read or Write request cannot be added, memory for Process is full",
        L"Wert nicht im Bereich",
    };
    // The table holds codes 0 to 16; anything else gets the fallback text.
    if (code < 0 || code > 16) {
        return L"Error number not found";
    }
    return texts[code];
}

int FsuipcWrapper::ReadInMenuFlag(std::uint32_t* flag)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    std::uint8_t value = 0;
    // The caller's flag is written only when the read succeeded.
    const int result = ProcessQueued({link::QueueRead(kInMenuFlag, 1, &value)});
    if (result == link::kOk && flag != nullptr) {
        *flag = value;
    }
    return result;
}

int FsuipcWrapper::ShowText(const char* text, std::uint16_t seconds)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // The area starts zeroed and strncpy copies at most 127 bytes, so the last byte is always
    // zero. A null text writes an all-zero area. The text and its seconds go out in one batch.
    char area[kTextSize] = {};
    if (text != nullptr) {
        std::strncpy(area, text, kTextSize - 1);
    }
    return ProcessQueued(
        {link::QueueWrite(kTextArea, kTextSize, area), link::QueueWrite(kTextSeconds, sizeof(seconds), &seconds)});
}

int FsuipcWrapper::ReadFuel(std::uint32_t tankId, aviation::structs::AircraftFuelTank& tank)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // A tank id outside 1 to 11 returns kOk and leaves tank untouched.
    if (tankId < 1 || tankId > 11) {
        return link::kOk;
    }
    const std::uint32_t levelOffset = kTankLevel[tankId - 1];
    std::int32_t capacity = 0;
    std::int32_t level = 0;
    // The capacity word sits 4 bytes after the level word. Each word is read in its own batch, and
    // the first failure is returned.
    int result = ProcessQueued({link::QueueRead(levelOffset + 4, sizeof(capacity), &capacity)});
    if (result != link::kOk) {
        return result;
    }
    result = ProcessQueued({link::QueueRead(levelOffset, sizeof(level), &level)});
    if (result != link::kOk) {
        return result;
    }
    // With a capacity of 0 or less, tank is left as it was.
    if (capacity > 0) {
        // The percentage is taken from the level word times 100 in 32 bits, as the simulator scales it.
        const auto scaled = static_cast<std::int32_t>(static_cast<std::int64_t>(level) * 100);
        tank = aviation::structs::AircraftFuelTank(scaled / kFullTank, capacity, tankId, L"");
    }
    return result;
}

int FsuipcWrapper::WriteFuel(std::uint32_t tankId, const aviation::structs::AircraftFuelTank& tank)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    if (tankId < 1 || tankId > 11) {
        return link::kOk;
    }
    // The reverse of ReadFuel: 50 percent gives 0.5 * 8388608 = 4194304, clamped into 32 bits.
    // Only the level is written, never the capacity.
    const std::int32_t level = TruncateToInt32(tank.level / 100.0 * kFullTank);
    return ProcessQueued({link::QueueWrite(kTankLevel[tankId - 1], sizeof(level), &level)});
}

int FsuipcWrapper::ReadFuelWeight(double* poundsPerGallon)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    std::uint16_t value = 0;
    const int result = ProcessQueued({link::QueueRead(kFuelWeight, sizeof(value), &value)});
    // The word is fixed point with 8 fractional bits: 1715 / 256 gives about 6.70 pounds per
    // gallon.
    if (result == link::kOk && poundsPerGallon != nullptr) {
        *poundsPerGallon = value / 256.0;
    }
    return result;
}

int FsuipcWrapper::ReadPayload(aviation::structs::AircraftPayload& payload)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    std::int32_t count = 0;
    int result = ProcessQueued({link::QueueRead(kPayloadCount, sizeof(count), &count)});
    if (result != link::kOk) {
        return result;
    }
    // A count beyond the station area would read unrelated offsets as stations.
    count = std::max(0, std::min<std::int32_t>(count, kMaxPayloadStations));
    // One batch per station reads its name and weight. Stations are appended to payload, which is
    // not cleared first, and each gets a max weight of 0.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t station = kPayloadStations + kPayloadStationSize * std::uint32_t(i);
        char name[kPayloadNameSize] = {};
        double weight = 0.0;
        result = ProcessQueued({link::QueueRead(station + kPayloadNameOffset, kPayloadNameSize, name),
                                link::QueueRead(station, sizeof(weight), &weight)});
        if (result != link::kOk) {
            return result;
        }
        payload.AddStation(aviation::structs::AircraftPayloadStation(WidenField(name, kPayloadNameSize),
                                                                     static_cast<float>(weight), 0.0f, 0));
    }
    return result;
}

int FsuipcWrapper::WritePayload(const aviation::structs::AircraftPayload& payload)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // Skipped stations still use up their index, so station i is always written at offset 0x1400 +
    // 48 * i. Only the weight is written.
    const std::vector<aviation::structs::AircraftPayloadStation> stations = payload.GetStations();
    const std::size_t count = std::min<std::size_t>(stations.size(), kMaxPayloadStations);
    for (std::size_t i = 0; i < count; ++i) {
        if (stations[i].maxWeight == 0.0f) {
            continue;
        }
        const double weight = stations[i].weight;
        const std::uint32_t station = kPayloadStations + kPayloadStationSize * std::uint32_t(i);
        const int result = ProcessQueued({link::QueueWrite(station, sizeof(weight), &weight)});
        if (result != link::kOk) {
            return result;
        }
    }
    return link::kOk;
}

int FsuipcWrapper::ReadRadios(std::uint16_t words[10])
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    for (int i = 0; i < 10; ++i) {
        // When a request cannot be queued, ProcessQueued flushes what was already queued and
        // returns that failure. Words from that index on keep their old values.
        const int queued = link::QueueRead(kRadioWords[i], sizeof(std::uint16_t), &words[i]);
        if (queued != link::kOk) {
            return ProcessQueued({queued});
        }
    }
    // All ten words come back from one Process call.
    return link::Process();
}

int FsuipcWrapper::WriteRadios(const std::uint16_t words[10])
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    for (int i = 0; i < 10; ++i) {
        const int queued = link::QueueWrite(kRadioWords[i], sizeof(std::uint16_t), &words[i]);
        if (queued != link::kOk) {
            return ProcessQueued({queued});
        }
    }
    return link::Process();
}

int FsuipcWrapper::WriteWeatherCommand(std::uint16_t command)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // This is the same offset that WriteNewWeather writes the whole record to.
    return ProcessQueued({link::QueueWrite(kWeatherCommand, sizeof(command), &command)});
}

int FsuipcWrapper::WriteWindAtAircraft(const aviation::weather::Wind& wind)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    const double direction = wind.GetDirection();
    const double speed = wind.GetSpeed();
    // A wind that is not given or out of range is left out without an error.
    if (!std::isfinite(direction) || !std::isfinite(speed) || direction == -1.0 || speed < 0.0 || speed > 200.0) {
        return link::kOk;
    }
    return ProcessQueued({link::QueueWrite(kWindDirection, sizeof(direction), &direction),
                          link::QueueWrite(kWindSpeed, sizeof(speed), &speed)});
}

std::int32_t FsuipcWrapper::ReadWeatherStatus()
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (LinkFailure() != link::kOk) {
        // -1 means the status could not be read; m_weatherStatus changes only on a successful
        // read.
        return -1;
    }
    std::int32_t status = 0;
    if (ProcessQueued({link::QueueRead(kWeatherStatus, sizeof(status), &status)}) != link::kOk) {
        return -1;
    }
    m_weatherStatus = status;
    return m_weatherStatus;
}

int FsuipcWrapper::ReadSimMetar(std::wstring* text)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // The buffer starts zero-filled, and WidenField stops at the first zero or after 2000 bytes.
    std::vector<char> buffer(kSimMetarSize, '\0');
    const int result = ProcessQueued({link::QueueRead(kSimMetar, kSimMetarSize, buffer.data())});
    if (result == link::kOk && text != nullptr) {
        *text = WidenField(buffer.data(), buffer.size());
    }
    return result;
}

int FsuipcWrapper::ReadAircraftData(aviation::structs::AircraftData& data)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    std::int64_t latitude = 0, longitude = 0, altitude = 0;
    std::int32_t heightAboveGround = 0, trueAirspeed = 0, groundSpeed = 0, verticalSpeed = 0, landingRate = 0;
    std::uint32_t heading = 0;
    double groundTrack = 0.0, windDirection = 0.0, windSpeed = 0.0, temperature = 0.0, totalWeight = 0.0;
    std::int16_t magneticVariation = 0, onGround = 0, parkingBrake = 0, engineCombustion = 0, landingLight = 0;
    double visibilityMetres = 0.0;
    std::int16_t visibilityMiles = 0;
    std::uint8_t doorOpen = 0;
    char title[256] = {}, atcId[12] = {}, atcAirline[24] = {}, atcType[24] = {};
    std::int32_t fuelFlow = 0, emptyWeight = 0, maxGrossWeight = 0;
    std::uint8_t secondHourMinute[3] = {};
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    // Set from the ids that IdentifySimulator stores. Other ids, and a wrapper never identified,
    // read visibility in hundredths of statute miles instead.
    const bool visibilityInMetres = m_simulatorId >= 3 && m_simulatorId <= 5;

    // All requests are processed in one batch, so the values come from a single exchange.
    const int result = ProcessQueued({
        link::QueueRead(0x0560, 8, &latitude),
        link::QueueRead(0x0568, 8, &longitude),
        link::QueueRead(0x0570, 8, &altitude),
        link::QueueRead(0x31E4, 4, &heightAboveGround),
        link::QueueRead(0x02B8, 4, &trueAirspeed),
        link::QueueRead(0x02B4, 4, &groundSpeed),
        link::QueueRead(0x0580, 4, &heading),
        link::QueueRead(0x6040, 8, &groundTrack),
        link::QueueRead(0x02C8, 4, &verticalSpeed),
        link::QueueRead(0x030C, 4, &landingRate),
        link::QueueRead(kWindDirection, 8, &windDirection),
        link::QueueRead(kWindSpeed, 8, &windSpeed),
        link::QueueRead(0x34A8, 8, &temperature),
        link::QueueRead(0x02A0, 2, &magneticVariation),
        visibilityInMetres ? link::QueueRead(0x2DF0, 8, &visibilityMetres)
                           : link::QueueRead(0x0E8A, 2, &visibilityMiles),
        link::QueueRead(0x0366, 2, &onGround),
        link::QueueRead(0x0BC8, 2, &parkingBrake),
        link::QueueRead(0x0894, 2, &engineCombustion),
        link::QueueRead(0x028C, 2, &landingLight),
        link::QueueRead(0x3367, 1, &doorOpen),
        link::QueueRead(0x3D00, sizeof(title), title),
        link::QueueRead(0x313C, sizeof(atcId), atcId),
        link::QueueRead(0x3148, sizeof(atcAirline), atcAirline),
        link::QueueRead(0x3160, sizeof(atcType), atcType),
        link::QueueRead(0x1270, 4, &fuelFlow),
        link::QueueRead(0x1330, 4, &emptyWeight),
        link::QueueRead(0x1334, 4, &maxGrossWeight),
        link::QueueRead(0x30C0, 8, &totalWeight),
        link::QueueRead(0x023A, 3, secondHourMinute),
        link::QueueRead(0x023D, 1, &day),
        link::QueueRead(0x0240, 2, &year),
        link::QueueRead(0x0242, 1, &month),
    });
    // Codes 0 and 1 go on to the conversion; the error texts above list 1 as an Open on a link
    // that is already open.
    if (result >= 2) {
        return result;
    }

    const double twoTo32 = 4294967296.0;
    // Latitude uses a scale of 10001750 * 2^32 for 90 degrees, and longitude uses 2^64 for 360
    // degrees. A longitude value of 2^62 therefore gives 90 degrees.
    data.position = aviation::Position(double(latitude) * 90.0 / (10001750.0 * twoTo32),
                                       double(longitude) * 360.0 / (twoTo32 * twoTo32));
    data.altitude = TruncateToInt32(MetresToFeet(double(altitude) / twoTo32));
    data.heightAboveGround = TruncateToInt32(MetresToFeet(heightAboveGround / 65536.0));
    // True airspeed is knots times 128: 25600 gives 200 kt. Ground speed is metres per second
    // times 65536, turned into knots by 3600 / kMetresPerNm and then truncated.
    data.trueAirspeed = trueAirspeed / 128;
    data.groundSpeed = TruncateToInt32(groundSpeed / 65536.0 * 3600.0 / kMetresPerNm);
    // 2^32 is a full circle: 0x40000000 gives 90 degrees. The ground track comes in radians.
    data.heading = double(heading) * 360.0 / twoTo32;
    data.groundTrack = groundTrack * 180.0 / 3.1415927;
    // Metres per second times 256, turned into metres per minute and then feet. A raw value of 256
    // is 60 m/min, about 197 ft/min.
    data.verticalSpeed = TruncateToInt32(MetresToFeet(verticalSpeed * 60.0 / 256.0));
    data.landingRate = TruncateToInt32(MetresToFeet(landingRate * 60.0 / 256.0));
    data.wind = aviation::weather::Wind(windDirection, windSpeed, -1.0, 0.0);
    data.outsideTemperature = static_cast<float>(temperature);
    // 65536 units make 360 degrees: -2731 gives about -15.0 degrees.
    data.magneticVariation = static_cast<float>(magneticVariation * 360.0 / 65536.0);
    // Visibility ends in kilometres. Miles come in hundredths, so 1000 means 10 statute miles,
    // about 16.1 km.
    data.visibility = visibilityInMetres
                          ? static_cast<float>(visibilityMetres / 1000.0)
                          : static_cast<float>(visibilityMiles / 100.0 * (kMetresPerStatuteMile / 1000.0));
    // Only the value 1 counts as on the ground.
    data.onGround = onGround == 1;
    data.parkingBrake = parkingBrake != 0;
    data.engineOff = engineCombustion == 0;
    data.landingLight = landingLight != 0;
    data.doorOpen = doorOpen != 0;
    data.title = WidenField(title, sizeof(title));
    data.atcId = WidenField(atcId, sizeof(atcId));
    data.atcAirline = WidenField(atcAirline, sizeof(atcAirline));
    data.atcType = WidenField(atcType, sizeof(atcType));
    data.fuelFlow = static_cast<float>(fuelFlow);
    // Both weights are fixed point with 8 fractional bits.
    data.emptyWeight = static_cast<float>(emptyWeight / 256.0);
    data.maxGrossWeight = static_cast<float>(maxGrossWeight / 256.0);
    data.totalWeight = static_cast<float>(totalWeight);

    char text[64];
    // The date is day.month.year, then hour:minute:second, with no zero padding. The three-byte
    // read holds seconds first, then hours and minutes.
    std::snprintf(text, sizeof(text), "%u.%u.%u %u:%u:%u", unsigned(day), unsigned(month), unsigned(year),
                  unsigned(secondHourMinute[1]), unsigned(secondHourMinute[2]), unsigned(secondHourMinute[0]));
    m_simDateTime = text;
    return result;
}

int FsuipcWrapper::WriteNewWeather(const NewWeather& weather)
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    if (const int failure = LinkFailure()) {
        return failure;
    }
    // The first write after a reset takes the current status as the baseline. If that read fails,
    // -1 becomes the baseline.
    std::int32_t status = ReadWeatherStatus();
    if (!g_weatherStatusKnown) {
        g_acknowledgedWeatherStatus = status;
        g_weatherStatusKnown = true;
    }
    // The whole 1024-byte record goes to the weather command offset in one write.
    const int result = ProcessQueued({link::QueueWrite(kWeatherCommand, sizeof(NewWeather), &weather)});
    if (result != link::kOk) {
        return result;
    }
    int polls = 0;
    // The record counts as taken once the status differs from the baseline. A timeout leaves the
    // baseline as it was.
    while (status == g_acknowledgedWeatherStatus) {
        if (polls == kAcknowledgePolls) {
            return link::kTimedOut;
        }
        status = ReadWeatherStatus();
        ++polls;
        std::this_thread::sleep_for(kAcknowledgeWait);
    }
    // The new status becomes the baseline for every wrapper's next write.
    g_acknowledgedWeatherStatus = status;
    return link::kOk;
}

void FsuipcWrapper::ResetWeatherAcknowledgement()
{
    std::lock_guard<std::recursive_mutex> lock(WrapperMutex());
    // The next WriteNewWeather then reads the simulator's status again before its write.
    g_weatherStatusKnown = false;
}
