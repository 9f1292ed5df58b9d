#pragma once

#include <QByteArray>

namespace testsupport {

// A record of the simulator's "wxmapping.bin" laid out by hand: the 4 identifier bytes as given,
// latitude, longitude and elevation as little-endian singles, the name's length byte, the name.
QByteArray WxMappingBytes(const QByteArray& identifier, float latitude, float longitude, float elevation,
                          const QByteArray& name);

} // namespace testsupport
