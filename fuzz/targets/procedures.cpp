// An airport's procedure file in the navigation data's "PROC" folder, read for its SIDs and STARs as
// the planner reads it.
#include <QVector>

#include "fuzz/support/fuzzsupport.h"
#include "navdata/procedurereader.h"
#include "navdata/qprocedure.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::WriteFile(QStringLiteral("navdata/PROC/EDDT.txt"), fuzzsupport::Bytes(data, size));
    const QString folder = fuzzsupport::Folder() + QStringLiteral("/navdata");
    QVector<QProcedure> procedures;
    ProcedureReader::Read(folder, QStringLiteral("EDDT"), QStringLiteral("SID"), procedures);
    ProcedureReader::Read(folder, QStringLiteral("eddt "), QStringLiteral("STAR"), procedures);
    return 0;
}
