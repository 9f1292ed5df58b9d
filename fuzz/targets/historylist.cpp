// The server's weather-history list, read into its METAR, SYNOP and upper-air lists.
#include "core/controllerhistorywx.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As the controller reads the downloaded file.
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    ControllerHistoryWX::HistoryLists lists;
    ControllerHistoryWX::ReadHistoryList(text, lists, [](qint64) {});
    return 0;
}
