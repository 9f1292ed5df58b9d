// The info file the program fetches at start: read, and this version's offer taken from it.
#include <QFile>

#include "core/infofile.h"
#include "core/updater.h"
#include "fuzz/support/fuzzsupport.h"
#include "nimbrava_version.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteUniqueFile(QStringLiteral("info"), QStringLiteral(".php"), fuzzsupport::Bytes(data, size));
    InfoFile info;
    QString error;
    if (info.Read(path, error)) {
        Updater::Compare(QStringLiteral(NIMBRAVA_VERSION), info, false);
        Updater::Compare(QStringLiteral(NIMBRAVA_VERSION), info, true);
        InfoFile::CompareVersions(info.stable, info.beta);
        info.primaryLoad.toInt();
    }
    QFile::remove(path);
    return 0;
}
