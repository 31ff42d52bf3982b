// Ear clipping (Eberly, "Triangulation by Ear Clipping", 2002) of a ring with its holes bridged in;
// the corners to try wait in a queue, each ear's neighbours joining it, and the corners that may
// block an ear are found in strips sorted by x.
#include "EarClipper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "EarRing.h"
#include "HoleBridges.h"

namespace Kerfline::detail {
namespace {

using StripCorner = CapPolygons::Scratch::StripCorner;

// Only corners that do not turn left can lie in an ear. A corner never turns from convex to reflex
// as ears are cut, so the set only loses members. They are filed in strips across y, each sorted
// by x, and an ear looks in the strips its triangle spans, from its least x to its greatest: a long
// ear from an outer corner to a hole's rim then meets the corners of a few strips, not every corner
// of the hole beside it. A few corners make one strip.
class ReflexStrips {
public:
    ReflexStrips(const Ring& ring, CapPolygons::Scratch& scratch)
        : m_ring(ring),
          m_candidates(scratch.candidates),
          m_stripStarts(scratch.stripStarts),
          m_stripItems(scratch.stripItems) {}

    // Files the corners of the `count` nodes of the ring from start that do not turn left.
    void Build(std::uint32_t start, std::size_t count) {
        Gather(start, count);
        std::sort(m_candidates.begin(), m_candidates.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return m_ring.At(a).x < m_ring.At(b).x; });
        m_strips = static_cast<std::uint32_t>(
            std::clamp(std::round(std::sqrt(static_cast<double>(m_candidates.size()) / 8.0)), 1.0, 1024.0));
        m_perStrip = m_hiY > m_loY ? m_strips / (m_hiY - m_loY) : 0.0;
        FileByStrip();
    }

    // Whether a corner still in the ring that does not turn left lies in the triangle a, b, c.
    bool Blocks(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
        const glm::dvec2 pa = m_ring.At(a);
        const glm::dvec2 pb = m_ring.At(b);
        const glm::dvec2 pc = m_ring.At(c);
        const double minX = std::min(pa.x, std::min(pb.x, pc.x));
        const double maxX = std::max(pa.x, std::max(pb.x, pc.x));
        const double minY = std::min(pa.y, std::min(pb.y, pc.y));
        const double maxY = std::max(pa.y, std::max(pb.y, pc.y));
        if (m_candidates.empty() || maxY < m_loY || minY > m_hiY) {
            return false;
        }
        for (std::uint32_t s = StripOf(minY), last = StripOf(maxY); s <= last; ++s) {
            const auto stripEnd = m_stripItems.begin() + m_stripStarts[s + 1];
            auto it = std::lower_bound(m_stripItems.begin() + m_stripStarts[s], stripEnd, minX,
                                       [](const StripCorner& corner, double x) { return corner.at.x < x; });
            for (; it != stripEnd && it->at.x <= maxX; ++it) {
                // The cheap tests first: most candidates lie outside the triangle.
                const std::uint32_t n = it->node;
                const glm::dvec2 q = it->at;
                if (q.y < minY || q.y > maxY || Orient(pa, pb, q) < 0.0 || Orient(pb, pc, q) < 0.0 ||
                    Orient(pc, pa, q) < 0.0) {
                    continue;
                }
                if (m_ring.nodes[n].removed || n == a || n == b || n == c || q == pa || q == pb || q == pc ||
                    m_ring.Turn(n) > 0) {
                    continue;
                }
                return true;
            }
        }
        return false;
    }

private:
    void Gather(std::uint32_t start, std::size_t count) {
        m_candidates.clear();
        m_loY = std::numeric_limits<double>::max();
        m_hiY = -std::numeric_limits<double>::max();
        std::uint32_t p = start;
        for (std::size_t k = 0; k < count; ++k, p = m_ring.Next(p)) {
            if (m_ring.Turn(p) <= 0) {
                m_candidates.push_back(p);
                m_loY = std::min(m_loY, m_ring.At(p).y);
                m_hiY = std::max(m_hiY, m_ring.At(p).y);
            }
        }
    }

    // A counting sort by strip, which keeps each strip in order of x; each corner with its place,
    // so that the search reads one array.
    void FileByStrip() {
        m_stripStarts.assign(m_strips + 1, 0);
        for (const std::uint32_t n : m_candidates) {
            ++m_stripStarts[StripOf(m_ring.At(n).y) + 1];
        }
        for (std::uint32_t s = 1; s <= m_strips; ++s) {
            m_stripStarts[s] += m_stripStarts[s - 1];
        }
        m_stripItems.resize(m_candidates.size());
        for (const std::uint32_t n : m_candidates) {
            m_stripItems[m_stripStarts[StripOf(m_ring.At(n).y)]++] = {m_ring.At(n), n};
        }
        for (std::uint32_t s = m_strips; s > 0; --s) {
            m_stripStarts[s] = m_stripStarts[s - 1];
        }
        m_stripStarts[0] = 0;
    }

    std::uint32_t StripOf(double y) const {
        return static_cast<std::uint32_t>(
            std::clamp(std::floor((y - m_loY) * m_perStrip), 0.0, m_strips - 1.0));
    }

    const Ring& m_ring;
    std::vector<std::uint32_t>& m_candidates;
    std::vector<std::uint32_t>& m_stripStarts;
    std::vector<StripCorner>& m_stripItems;
    std::uint32_t m_strips = 1;
    double m_perStrip = 0.0;
    double m_loY = 0.0;
    double m_hiY = 0.0;
};

// The ring being cut down, ear by ear, into triangles (point numbers, three a triangle).
struct Clipper {
    Ring& ring;
    const ReflexStrips& strips;
    std::vector<std::uint32_t>& queue;
    std::vector<std::uint32_t>& triangles;
    std::size_t count;   // corners left in the ring
    std::uint32_t live;  // a corner still in the ring

    void Clip(std::uint32_t prev, std::uint32_t ear, std::uint32_t next) {
        triangles.push_back(ring.nodes[prev].point);
        triangles.push_back(ring.nodes[ear].point);
        triangles.push_back(ring.nodes[next].point);
        ring.nodes[prev].next = next;
        ring.nodes[next].prev = prev;
        ring.nodes[ear].removed = true;
        --count;
        queue.push_back(prev);
        queue.push_back(next);
        live = next;
    }

    // Every corner turning left, of the count corners from start, waits to be tried.
    void QueueConvexCorners(std::uint32_t start) {
        queue.clear();
        std::uint32_t p = start;
        for (std::size_t k = 0; k < count; ++k, p = ring.Next(p)) {
            if (ring.Turn(p) > 0) {
                queue.push_back(p);
            }
        }
    }

    // Only a corner whose neighbours changed can have become an ear, so the corners to try wait in
    // a queue: every corner turning left to begin with, then the two neighbours of each ear cut.
    // The ear's next neighbour goes to the back once more, so that a convex run is cut every other
    // corner instead of fanning from one of them. Walking the loop for each ear instead costs a
    // round of the whole loop per ear where a long reflex chain (a hole's rim) waits for its turn.
    void ClipQueued(std::size_t& head, std::uint32_t& deferred) {
        while (count > 3 && head < queue.size()) {
            const std::uint32_t ear = queue[head++];
            if (ring.nodes[ear].removed) {
                continue;
            }
            if (ear == deferred) {
                deferred = Ring::kNone;
                queue.push_back(ear);
                continue;
            }
            const std::uint32_t prev = ring.Prev(ear);
            const std::uint32_t next = ring.Next(ear);
            if (ring.Turn(ear) > 0 && !strips.Blocks(prev, ear, next)) {
                Clip(prev, ear, next);
                deferred = next;
            }
        }
    }

    // No corner in the queue is an ear (a corner that something blocked may have been freed, or
    // the rest is straight or crossed): one round of the loop per pass, each pass taking more.
    // Passes: 0 a corner that turns left with nothing inside; 1 one that is straight, too; 2
    // either with something inside; 3 any corner at all. Its ear's neighbours go to the queue.
    void ClipAnyEar() {
        std::uint32_t ear = live;
        const std::uint32_t stop = ear;
        for (int pass = 0;;) {
            const std::uint32_t prev = ring.Prev(ear);
            const std::uint32_t next = ring.Next(ear);
            const int turn = ring.Turn(ear);
            const bool isEar = pass == 0   ? turn > 0 && !strips.Blocks(prev, ear, next)
                               : pass == 1 ? turn >= 0 && !strips.Blocks(prev, ear, next)
                               : pass == 2 ? turn >= 0
                                           : true;
            if (isEar) {
                Clip(prev, ear, next);
                return;
            }
            ear = next;
            if (ear == stop) {
                ++pass;
            }
        }
    }
};

}  // namespace

void EarClip(std::span<const glm::dvec2> points, std::span<const std::uint32_t> outer,
             std::span<const std::uint32_t> holes, std::span<const std::uint32_t> holeStarts,
             CapPolygons::Scratch& scratch, std::vector<std::uint32_t>& triangles) {
    if (outer.size() < 3) {
        return;
    }
    scratch.nodes.clear();
    Ring ring{points, scratch.nodes};
    const std::uint32_t start = ring.Add(outer);
    const std::size_t count = outer.size() + BridgeHoles(ring, start, holes, holeStarts, scratch.holeOrder);
    ReflexStrips strips(ring, scratch);
    strips.Build(start, count);

    Clipper clipper{ring, strips, scratch.earQueue, triangles, count, start};
    clipper.QueueConvexCorners(start);
    std::size_t head = 0;
    std::uint32_t deferred = Ring::kNone;
    while (clipper.count > 3) {
        clipper.ClipQueued(head, deferred);
        if (clipper.count > 3) {
            clipper.ClipAnyEar();
        }
    }
    if (clipper.count == 3) {
        const std::uint32_t live = clipper.live;
        triangles.push_back(scratch.nodes[ring.Prev(live)].point);
        triangles.push_back(scratch.nodes[live].point);
        triangles.push_back(scratch.nodes[ring.Next(live)].point);
    }
}

}  // namespace Kerfline::detail
