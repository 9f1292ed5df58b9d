/*
 * Writes X-Plane's METAR.rwx and WINDS.rwx into the folder that suits the simulator, one list
 * entry per line, CR LF line ends and Latin-1 text; a failed open returns a log line naming the
 * file.
 */
#include "weather/xplaneweatherfiles.h"

#include <QFile>

#include "services/simulatorids.h"

namespace {

// Every line end, also the one inside a METAR entry, becomes CR LF.
bool WriteLines(const QString& fileName, const QStringList& lines)
{
    QFile file(fileName);
    // Truncate drops whatever the file held before; when opening fails nothing is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    for (const QString& line : lines) {
        QString text = line + "\n";
        // The newline is added first so the replace turns it and any inside the entry into CR LF.
        text.replace("\n", "\r\n");
        file.write(text.toLatin1());
    }
    return true;
}

QString Failure(const QString& fileName)
{
    return "(WeatherManager)  Weather Xplane: Can not open File: " + fileName;
}

} // namespace

namespace xplaneweatherfiles {

QString Folder(const QString& simulatorPath, SimulatorId simulatorId)
{
    return simulatorId == SimulatorId::XPlane12 ? simulatorPath + "/Output/real weather" : simulatorPath;
}

QString Write(const QString& folder, const QStringList& metarEntries, const QStringList& windLines)
{
    const QString metarFile = folder + "/METAR.rwx";
    // Stops here, so WINDS.rwx is left untouched when METAR.rwx cannot be opened.
    if (!WriteLines(metarFile, metarEntries)) {
        return Failure(metarFile);
    }
    const QString windsFile = folder + "/WINDS.rwx";
    if (!WriteLines(windsFile, windLines)) {
        return Failure(windsFile);
    }
    return QString();
}

} // namespace xplaneweatherfiles
