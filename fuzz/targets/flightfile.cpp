// A recorded flight's file: its header alone, then the whole file.
#include <QFile>

#include "fuzz/support/fuzzsupport.h"
#include "recorder/flight.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteUniqueFile(QStringLiteral("flightfile"), QStringLiteral(".flt"), fuzzsupport::Bytes(data, size));
    Flight flight;
    flight.LoadHeader(path);
    QString why;
    flight.Load(path, &why);
    QFile::remove(path);
    return 0;
}
