/*
 * Gives every simulator interface its default behaviour. Each optional operation answers
 * NotImplemented (200) through NotImplementedHere, so a subclass overrides only what its channel
 * supports, and callers can tell an unsupported call from one that failed. Two static lookups turn
 * result codes into text: ReasonText covers the worker's own codes and falls back to GetErrorText
 * for the rest. The BCD helpers convert between decimal numbers and the packed form that radio
 * frequencies use. OnDebugString passes text from other objects on through sigDebugString.
 */
#include "fsinterface/fsinterfacebase.h"

#include <QDateTime>

FsInterfaceBase::FsInterfaceBase(QObject* parent) : QObject(parent)
{
}

FsInterfaceBase::~FsInterfaceBase() = default;

// This is the single source of the 200, so every default below answers the same code.
int FsInterfaceBase::NotImplementedHere()
{
    return NotImplemented;
}

int FsInterfaceBase::Connect()
{
    return NotImplementedHere();
}

int FsInterfaceBase::Disconnect()
{
    return NotImplementedHere();
}

int FsInterfaceBase::ClearWeather()
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetAircraftData(aviation::structs::AircraftData&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetAircraftPayload(aviation::structs::AircraftPayload&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetAircraftPayload(aviation::structs::AircraftPayload&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetAircraftFuel(aviation::structs::AircraftFuel&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetAircraftFuel(aviation::structs::AircraftFuel&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetSimDateTime(QDateTime&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetXPlaneWeather(XPlaneWeather&, SimulatorId)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetWeatherText(QString)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetNewWeather(NewWeather&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetWeatherTheme(std::string)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetXPlaneWind(const std::vector<XPlaneWindLayer>&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetWindAtAircraft(aviation::weather::Wind&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetVisibility(int)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetGlobalWindFile(QByteArray)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetTurbulenceWindFile(QByteArray)
{
    return NotImplementedHere();
}

int FsInterfaceBase::ActivateWeather()
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetSimMetar(QString*, double, double)
{
    return NotImplementedHere();
}

int FsInterfaceBase::CreateWeatherStation(const char*, const char*, float, float, float)
{
    return NotImplementedHere();
}

int FsInterfaceBase::GetRadios(aviation::structs::RadioFrequencys&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::SetRadios(aviation::structs::RadioFrequencys&)
{
    return NotImplementedHere();
}

int FsInterfaceBase::LoadFlightplan(QString)
{
    return NotImplementedHere();
}

QString FsInterfaceBase::GetErrorText(int code)
{
    // Codes without a case here, such as 5, 6 or 17, fall through to the default text.
    switch (code) {
    case NoError:
        return QStringLiteral("No Error");
    case NotConnected:
        return QStringLiteral("Not Connected");
    case AlreadyConnected:
        return QStringLiteral("Is already connected");
    case ConnectionLost:
        return QStringLiteral("Connection lost");
    case WrongFsVersion:
        return QStringLiteral("wrong FS version for this client");
    case TimeOut:
        return QStringLiteral("Time out. Connection lost");
    case NotInitialized:
        return QStringLiteral("FSInterface not initalized");
    case SimInPause:
        return QStringLiteral("Sim in pause");
    case NotImplemented:
        return QStringLiteral("Function is not implemented is this client");
    default:
        return QStringLiteral("Error number not found");
    }
}

QString FsInterfaceBase::ReasonText(int code)
{
    // These cases are checked before the fallback, so a code that both functions know gets the
    // wording from here. For example, 14 reads "not connected to a simulator" here but
    // "FSInterface not initalized" from GetErrorText. PositionMissing has the same value 11 as
    // RequestRefused, so it gets the case 11 text too.
    switch (code) {
    case NoWeatherToSet:
        return QStringLiteral("there was no weather to set");
    case StationNotCreated:
        return QStringLiteral("the weather station could not be created");
    case StationIncomplete:
        return QStringLiteral("the weather station was incomplete");
    case SimCallFailed:
        return QStringLiteral("the simulator did not take the request");
    case FlightplanNotLoaded:
        return QStringLiteral("the flight plan was not loaded");
    case AnswerToOtherMessage:
        return QStringLiteral("the bridge answered another request");
    case RequestRefused:
        return QStringLiteral("the request was refused or incomplete");
    case FileNotSent:
        return QStringLiteral("the file was not sent");
    case NotInitialized:
        return QStringLiteral("not connected to a simulator");
    case FileNotOpened:
        return QStringLiteral("the file could not be opened");
    case BadArguments:
        return QStringLiteral("the values to send were missing or out of range");
    case CloudStateFailed:
        return QStringLiteral("the simulator's clouds could not be read");
    case CloudsReceived:
        return QStringLiteral("clouds received");
    case ApiVersionMismatch:
        return QStringLiteral("the bridge speaks another version of the protocol");
    case UnknownJob:
        return QStringLiteral("no such job: a programming error");
    default:
        // Codes such as 0, 1 or 200 get GetErrorText's text, and a code with no text anywhere,
        // such as 99, ends as "Error number not found".
        return GetErrorText(code);
    }
}

// Packs by recursion on the decimal digits: each call packs value/10, shifts it one nibble left
// and adds the last digit. Tracing 2250 gives 225, 22, 2 and then 0, which returns 0; unwinding
// gives 0x2, 0x22, 0x225 and finally 0x2250. The result has 16 bits, so only values up to 9999 fit
// whole; for 12345 the top digit shifts out, leaving 0x2345.
std::uint16_t FsInterfaceBase::IntToBcd(std::uint16_t value)
{
    if (value == 0) {
        return 0;
    }
    return static_cast<std::uint16_t>((IntToBcd(static_cast<std::uint16_t>(value / 10)) << 4) + value % 10);
}

int FsInterfaceBase::BcdToInt(std::uint32_t value)
{
    // The hex digits read as a decimal number; a digit above 9 ends the number.
    const QString hex = QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    int result = 0;
    for (const QChar c : hex) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        // A 32-bit input has at most eight hex digits, so the result stays at or below 99999999
        // and fits in an int.
        result = result * 10 + (c.unicode() - '0');
    }
    return result;
}

// Lets other objects' debug text go out unchanged as this interface's own sigDebugString.
void FsInterfaceBase::OnDebugString(QString item, int level)
{
    emit sigDebugString(item, level);
}
