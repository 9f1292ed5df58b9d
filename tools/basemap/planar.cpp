#include "planar.h"

#include <cmath>
#include <limits>

namespace {

// The input stops short of the poles; so do the rings closed over one.
const double kPoleLatitude = 89.999;

// The ring without its closing point.
Ring Open(Ring ring)
{
    if (ring.size() > 1 && ring.first() == ring.last()) {
        ring.removeLast();
    }
    return ring;
}

Ring Closed(Ring ring)
{
    if (!ring.isEmpty() && ring.first() != ring.last()) {
        ring.append(ring.first());
    }
    return ring;
}

double Area(const Ring& ring)
{
    double twice = 0.0;
    for (int index = 0; index < ring.size(); ++index) {
        const QPointF& a = ring[index];
        const QPointF& b = ring[(index + 1) % ring.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2.0;
}

// An outer ring with each hole spliced in at the nearest pair of vertices.
Ring WithHoles(Ring outer, const QVector<Ring>& holes)
{
    for (const Ring& hole : holes) {
        int outerAt = 0;
        int holeAt = 0;
        double best = std::numeric_limits<double>::max();
        for (int o = 0; o < outer.size(); ++o) {
            for (int h = 0; h < hole.size(); ++h) {
                const QPointF step = outer[o] - hole[h];
                const double distance = QPointF::dotProduct(step, step);
                if (distance < best) {
                    best = distance;
                    outerAt = o;
                    holeAt = h;
                }
            }
        }
        Ring spliced = outer.mid(0, outerAt + 1);
        for (int step = 0; step <= hole.size(); ++step) {
            spliced.append(hole[(holeAt + step) % hole.size()]);
        }
        spliced += outer.mid(outerAt);
        outer = spliced;
    }
    return outer;
}

// The part of the ring on one side of the meridian x = edge (Sutherland-Hodgman for one edge).
Ring Clip(const Ring& ring, double edge, bool keepWest)
{
    const auto inside = [edge, keepWest](const QPointF& point) {
        return keepWest ? point.x() <= edge : point.x() >= edge;
    };
    Ring clipped;
    for (int index = 0; index < ring.size(); ++index) {
        const QPointF& previous = ring[(index + ring.size() - 1) % ring.size()];
        const QPointF& current = ring[index];
        const bool currentInside = inside(current);
        if (currentInside != inside(previous)) {
            const double t = (edge - previous.x()) / (current.x() - previous.x());
            clipped.append(QPointF(edge, previous.y() + t * (current.y() - previous.y())));
        }
        if (currentInside) {
            clipped.append(current);
        }
    }
    return clipped;
}

} // namespace

QVector<Ring> PlanarRings(const QVector<Ring>& polygon)
{
    QVector<Ring> rings;
    for (const Ring& ring : polygon) {
        const Ring open = Open(ring);
        if (open.size() >= 3) {
            rings.append(open);
        }
    }
    if (rings.isEmpty()) {
        return {};
    }
    QVector<Ring> holes = rings.mid(1);
    // A "hole" along a pole's latitude is the spherical input's way of saying the ring holds the
    // pole; on the flat map the pole ring is closed below.
    for (int index = holes.size() - 1; index >= 0; --index) {
        double south = 90.0;
        double north = -90.0;
        for (const QPointF& point : holes[index]) {
            south = std::min(south, point.y());
            north = std::max(north, point.y());
        }
        if (north - south < 1e-6) {
            holes.remove(index);
        }
    }
    const Ring ring = WithHoles(rings.first(), holes);

    // Walked without the jumps at the 180th meridian, the longitudes run on past it.
    int jumpAt = -1;
    for (int index = 0; index < ring.size(); ++index) {
        if (std::abs(ring[(index + 1) % ring.size()].x() - ring[index].x()) > 180.0) {
            jumpAt = index;
            break;
        }
    }
    if (jumpAt < 0) {
        return {Closed(ring)};
    }
    Ring unwrapped;
    double shift = 0.0;
    for (int step = 0; step < ring.size(); ++step) {
        const QPointF& point = ring[(jumpAt + 1 + step) % ring.size()];
        if (!unwrapped.isEmpty()) {
            const double jump = point.x() + shift - unwrapped.last().x();
            shift -= jump > 180.0 ? 360.0 : jump < -180.0 ? -360.0 : 0.0;
        }
        unwrapped.append(QPointF(point.x() + shift, point.y()));
    }
    // Back at the start: a ring around a pole has come round once.
    const QPointF start = unwrapped.first();
    const QPointF end = unwrapped.last();
    const double closing = start.x() + shift - end.x();
    const double turn = closing > 180.0 ? 360.0 : closing < -180.0 ? -360.0 : 0.0;
    if (turn != 0.0) {
        double latitudes = 0.0;
        for (const QPointF& point : unwrapped) {
            latitudes += point.y();
        }
        const double pole = latitudes < 0.0 ? -kPoleLatitude : kPoleLatitude;
        const QPointF back(start.x() + shift - turn, start.y());
        unwrapped.append(back);
        unwrapped.append(QPointF(back.x(), pole));
        unwrapped.append(QPointF(start.x(), pole));
    }

    // The pieces in each 360-degree window, moved into -180 to 180.
    QVector<Ring> pieces;
    for (double window = -720.0; window <= 720.0; window += 360.0) {
        Ring piece = Clip(Clip(unwrapped, window - 180.0, false), window + 180.0, true);
        for (QPointF& point : piece) {
            point.setX(point.x() - window);
        }
        if (piece.size() >= 3 && std::abs(Area(piece)) > 1e-9) {
            pieces.append(Closed(piece));
        }
    }
    return pieces;
}
