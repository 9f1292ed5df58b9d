// The version record of a program file: the bytes are the file, whose record is looked for at its
// end, read, and asked for its version and its language as the program asks.
#include "fuzz/support/fuzzsupport.h"
#include "services/fileversioninfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteFile(QStringLiteral("program/updater.exe"), fuzzsupport::Bytes(data, size));
    FileVersionInfo info;
    if (info.load(path)) {
        info.getFileVersion();
        info.getTranslation();
    }
    return 0;
}
