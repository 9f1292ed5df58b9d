#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Operations a few interfaces offer beyond FsInterfaceBase. The connection worker finds them with
// dynamic_cast, so it needs none of the concrete interface classes.

// SimConnect weather modes and the cloud-state grid (SimConnect and the combined interface).
class SimConnectWeatherOperations
{
public:
    virtual ~SimConnectWeatherOperations();
    // Answers 0; sent before the METAR strings.
    virtual int SetWeatherModeCustom() = 0;
    // 20 when the grid arrived in cloudBytes; the box corners in degrees, altitudes in feet.
    virtual int RequestCloudState(float minLatitude, float minLongitude, float minAltitude, float maxLatitude,
                                  float maxLongitude, float maxAltitude, std::vector<unsigned char>& cloudBytes) = 0;
};

// The FSUIPC weather command word (3 clears, 256 follows the last new-weather record).
class FsuipcWeatherOperations
{
public:
    virtual ~FsuipcWeatherOperations();
    virtual int WriteWeatherCommand(std::uint16_t command) = 0;
};

// Requests only the bridge client serves.
class BridgeOperations
{
public:
    virtual ~BridgeOperations();
    // Sends a whole file (the weather theme) to the bridge.
    virtual int SendFile(const std::string& path) = 0;
    // The answer is not kept: answer is left empty.
    virtual int RequestConfigFile(QString& answer) = 0;
    // text goes out as the request and comes back as the bridge's answer.
    virtual int RequestString(QString& text) = 0;
};
