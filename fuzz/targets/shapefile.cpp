// A shape file pair (the .shp file, then its .shx index, in this order in the input) read into a
// map layer as the vector map reads its base layers.
#include <string>

#include "fuzz/support/fuzzsupport.h"
#include "map/shapelayer.h"
#include "platform/debugoutput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    platform::SetDebugOutputSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = fuzzsupport::WriteFolder(QStringLiteral("shape"), {QStringLiteral("layer.shp"), QStringLiteral("layer.shx")},
                                                    fuzzsupport::Bytes(data, size));
    const ShapeLayer layer(folder + QStringLiteral("layer.shp"), QStringLiteral("Layer"));
    return 0;
}
