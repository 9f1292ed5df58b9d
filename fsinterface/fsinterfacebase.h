#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "services/simulatorids.h"

class QDateTime;
struct NewWeather;
struct XPlaneWeather;
struct XPlaneWindLayer;

namespace aviation::structs {
struct AircraftData;
class AircraftPayload;
class AircraftFuel;
struct RadioFrequencys;
} // namespace aviation::structs

namespace aviation::weather {
class Wind;
} // namespace aviation::weather

// The one way the program talks to a running simulator. Every operation answers a result code
// (GetErrorText); an implementation overrides what its channel can do, the rest answers 200.
class FsInterfaceBase : public QObject
{
    Q_OBJECT

public:
    // Result codes. Those without a text of their own (GetErrorText) read "Error number not found".
    enum ResultCode {
        NoError = 0,
        NotConnected = 1,
        AlreadyConnected = 2,
        ConnectionLost = 3,
        WrongFsVersion = 4,
        // The connection worker's set-weather job found nothing to set.
        NoWeatherToSet = 5,
        StationNotCreated = 6,
        // The connection worker's station job came without its station.
        StationIncomplete = 7,
        // A SimConnect call failed, or the simulator is not running.
        SimCallFailed = 8,
        FlightplanNotLoaded = 9,
        // The bridge answered about another message.
        AnswerToOtherMessage = 10,
        // The bridge refused the request.
        RequestRefused = 11,
        // The same value: the connection worker's simulator-METAR job came without its place.
        PositionMissing = 11,
        FileNotSent = 12,
        // "Time out. Connection lost": the connection worker drops the interface on it.
        TimeOut = 13,
        NotInitialized = 14,
        FileNotOpened = 15,
        // The connection worker's wind or visibility job came without its values or with a wind
        // out of range.
        BadArguments = 17,
        CloudStateFailed = 18,
        SimInPause = 19,
        // The cloud state arrived (the success of the cloud-state request).
        CloudsReceived = 20,
        // The bridge speaks another API version.
        ApiVersionMismatch = 100,
        NotImplemented = 200,
        // The connection worker was handed a job id it has no handling for: a programming error.
        UnknownJob = 201,
    };

    explicit FsInterfaceBase(QObject* parent = nullptr);
    ~FsInterfaceBase() override;

    // The order of these operations is part of the interface; keep it.
    virtual int Connect();
    virtual int Disconnect();
    virtual int ClearWeather();
    virtual int GetFsVersion(SimulatorId* simId, QString* simName) = 0;
    virtual int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) = 0;
    virtual int ShowText(std::string text, int seconds) = 0;
    virtual int GetAircraftData(aviation::structs::AircraftData& data);
    virtual int GetAircraftPayload(aviation::structs::AircraftPayload& payload);
    virtual int SetAircraftPayload(aviation::structs::AircraftPayload& payload);
    virtual int GetAircraftFuel(aviation::structs::AircraftFuel& fuel);
    virtual int SetAircraftFuel(aviation::structs::AircraftFuel& fuel);
    virtual int GetSimDateTime(QDateTime& dateTime);
    virtual int SetXPlaneWeather(XPlaneWeather& weather, SimulatorId simId);
    virtual int SetWeatherText(QString text);
    virtual int SetNewWeather(NewWeather& weather);
    virtual int SetWeatherTheme(std::string themePath);
    virtual int SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers);
    virtual int SetWindAtAircraft(aviation::weather::Wind& wind);
    virtual int SetVisibility(int metres);
    virtual int SetGlobalWindFile(QByteArray contents);
    virtual int SetTurbulenceWindFile(QByteArray contents);
    virtual int ActivateWeather();
    virtual int GetSimMetar(QString* metar, double latitude, double longitude);
    virtual int CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                                     float altitude);
    virtual int GetRadios(aviation::structs::RadioFrequencys& radios);
    virtual int SetRadios(aviation::structs::RadioFrequencys& radios);
    virtual int LoadFlightplan(QString path);

    // "Error number not found" for codes without a text of their own.
    static QString GetErrorText(int code);
    // What a code means in plain words, for every code: the text above where it has one.
    static QString ReasonText(int code);
    // Radio frequencies travel as BCD: 2250 <-> 0x2250.
    static std::uint16_t IntToBcd(std::uint16_t value);
    static int BcdToInt(std::uint32_t value);

signals:
    // Level 0 debug, 1 notification, 2 warning, 3 error. Implementations emit this one and
    // never declare their own.
    void sigDebugString(QString text, int level);
    void sigDataReceived(QByteArray data);

public slots:
    void OnDebugString(QString item, int level);

protected:
    // Last simulator id an FSUIPC-based GetFsVersion reported; None until then.
    SimulatorId m_simId = SimulatorId::None;
    int m_connected = 0;

private:
    static int NotImplementedHere();
};
