/*
 * Defines the defaulted virtual destructors of the three operation interfaces out of line.
 */
#include "fsinterface/fsinterfaceoperations.h"

SimConnectWeatherOperations::~SimConnectWeatherOperations() = default;

FsuipcWeatherOperations::~FsuipcWeatherOperations() = default;

BridgeOperations::~BridgeOperations() = default;
