// A position text of a plan file: read into a point, written back in both file forms, and its
// latitude and longitude read on their own with either degree mark.
#include <QStringList>

#include "flightplanner/flightplanworker.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    const QWaypoint point = FlightplanWorker::ParseCoordinate(text);
    FlightplanWorker::FormatPlnPosition(point, QLatin1Char('*'), true);
    FlightplanWorker::FormatPlnPosition(point, QChar(0x00B0), false);
    for (const QString& part : text.split(QLatin1Char(','))) {
        FlightplanWorker::DmsToDecimal(part, QLatin1Char('*'));
        FlightplanWorker::DmsToDecimal(part, QChar(0x00B0));
    }
    return 0;
}
