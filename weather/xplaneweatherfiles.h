#pragma once

#include <QString>
#include <QStringList>

#include "services/simulatorids.h"

// X-Plane's real-weather files as the core writes them: "METAR.rwx" and "WINDS.rwx", rewritten whole,
// one entry per line with Windows line ends and 8-bit text, as X-Plane reads them on every platform.
namespace xplaneweatherfiles {

// The simulator folder itself, or its "/Output/real weather" for X-Plane 12.
QString Folder(const QString& simulatorPath, SimulatorId simulatorId);

// METAR.rwx first; when it cannot be opened neither file is written. Returns the log line of a
// failure ("(WeatherManager)  Weather Xplane: Can not open File: ..."), empty on success.
QString Write(const QString& folder, const QStringList& metarEntries, const QStringList& windLines);

} // namespace xplaneweatherfiles
