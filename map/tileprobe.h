#pragma once

#include <QByteArray>

// What the online map's probe of its tile server makes of the reply, apart from the network.
namespace tileprobe {

// The largest picture taken for a tile (tiles are 256 or 512 points a side); a reply claiming more
// is refused before it is decoded.
constexpr int kLargestTileSide = 4096;

// Whether the reply brings map tiles: no transfer error and a body; from the user's own tile server
// the body must also be a picture of at most a tile's size (a page or an error text is none).
bool Answered(bool transferOk, const QByteArray& body, bool tileServer);

} // namespace tileprobe
