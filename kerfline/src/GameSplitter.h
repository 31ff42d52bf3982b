#pragma once

// The game's split, cases A to D3 as Intersector::Intersect makes them, filed straight into the
// side lists, with its crossing points (and corners on the plane) into the cap's list.
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>

#include "TriangleSort.h"
#include "TriangleSplit.h"
#include "kerfline/MeshView.h"
#include "kerfline/Plane.h"

namespace Kerfline::detail {

struct GameSplitter {
    const MeshView& mesh;
    Flags flags;
    const Plane& pl;

    template <class Lists>
    struct Sink {
        SortTarget<Lists>& target;
        bool added = false;

        void Point(glm::vec3 q) { target.points.Push(q); }
        void Upper(const SplitCorner& a, const SplitCorner& b, const SplitCorner& c) {
            target.upper.AddPiece(target.AddPiece(a, b, c));
            added = true;
        }
        void Lower(const SplitCorner& a, const SplitCorner& b, const SplitCorner& c) {
            target.lower.AddPiece(target.AddPiece(a, b, c));
            added = true;
        }
    };

    template <class Lists>
    bool Split(SortTarget<Lists>& target, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
               SideOfPlane sa, SideOfPlane sb, SideOfPlane sc) const {
        const SplitCorner ca = SourceCorner(mesh, flags, i0);
        const SplitCorner cb = SourceCorner(mesh, flags, i1);
        const SplitCorner cc = SourceCorner(mesh, flags, i2);
        const std::size_t pointsBefore = target.points.Count();
        Sink<Lists> sink{target};
        SplitTriangle(pl, ca, cb, cc, flags, sa, sb, sc, sink);
        if (!sink.added) {
            // A missed crossing leaves the triangle whole, and its points out of the cap.
            target.points.Truncate(pointsBefore);
        }
        return sink.added;
    }

    template <class Lists>
    void Whole(SortTarget<Lists>&, std::uint32_t, std::uint32_t, std::uint32_t, SideOfPlane, SideOfPlane,
               SideOfPlane, bool) const {}
    // A triangle lying in the plane counts as upper, and as a triangle of that side.
    bool InPlaneGoesUp(std::uint32_t, std::uint32_t, std::uint32_t) const { return true; }
    bool InPlaneCounts() const { return true; }
};

}  // namespace Kerfline::detail
