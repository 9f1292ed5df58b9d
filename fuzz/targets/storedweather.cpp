// A stored-weather description (XML), read as the stored-weather list reads it, with its data file
// names checked against the folder.
#include <QBuffer>
#include <QStringList>

#include "core/controllerhistorywx.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = fuzzsupport::Bytes(data, size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    WXFileData read;
    QStringList refused;
    ControllerHistoryWX::ReadWxXml(file, QStringLiteral("/nimbrava/storedwx/"), read, refused);
    return 0;
}
