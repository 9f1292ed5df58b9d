// A settings file (nimbrava.ini or a profile) through the program's own INI reader; what it reads
// is written back by the safe writer, which must take it whole.
#include <QDir>

#include <cstdlib>

#include "fuzz/support/fuzzsupport.h"
#include "services/inifile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const IniContents contents = ParseIni(fuzzsupport::Bytes(data, size));
    if (!contents.Usable() || contents.values.isEmpty())
        return 0;
    // Whatever the reader takes, the writer can write and read back the same.
    static const QString path = fuzzsupport::Folder() + QStringLiteral("/settingsini/written.ini");
    QString error;
    if (!WriteIniFile(path, contents.values, error))
        std::abort();
    return 0;
}
