#pragma once

#include <cstdint>

namespace Kerfline {

// How the cut is closed.
enum class CapMode : std::uint8_t {
    // The convex hull of the crossing points, fanned from its first corner. A concave section (a
    // torus, two lobes) is closed by its outline; the side walls meet the cap's rim at T-junctions.
    // The game's cut.
    Convex,
    // The section itself: the crossing segments of the split triangles joined into loops (islands,
    // holes, islands in holes), triangulated with their holes. Every crossing point is a cap corner,
    // so a closed mesh gives closed halves. A face lying in the plane goes with the material behind
    // it (to the lower hull when it faces along the normal) and the cap covers the section less
    // that face; it does not make its side cut, so a plane along a box's face gives NotCut. Cap
    // triangles under 1e-7 of the cap's area are flipped away. Chains left open by a crack in the
    // mesh (seam vertices a rounding apart) are joined across gaps up to 1e-5 of the cut's size;
    // wider gaps leave their chains out of the cap.
    Exact,
};

// How near the plane a vertex counts as on it, and how near two cap corners count as one.
enum class ToleranceMode : std::uint8_t {
    // Fixed for the convex cap (the game's cut), Relative for the exact one: the exact cut is meant
    // to be right for any mesh, and a fixed band of 0.0001 is wider than a mesh a millimetre across
    // drawn in metres (a sphere of radius 0.0001 would be all "on" the plane).
    ByCap,
    // The band is 0.0001 in units of normal · point (so it widens with a non-unit normal), and the
    // cap merges corners within 16 float epsilons of its largest coordinate, unless that is more
    // than a hundredth of the cap's own size.
    Fixed,
    // Both follow the cut's own size: the band is a millionth of the mesh's bounding-box diagonal,
    // measured along the unit normal; the cap merges corners within 16 float epsilons of its size.
    // A mesh cut far from the origin behaves as the same mesh cut at the origin would.
    Relative,
};

// Options chosen per call. The default is the cut the game was built on, byte for byte; every
// other choice (other than threads) switches to the watertight split: each crossing point is
// computed from its edge alone, the same way from both triangles that share the edge, and its
// attributes are interpolated along that edge.
struct SliceOptions {
    CapMode cap = CapMode::Convex;
    // Shares vertices between triangles: the hulls come out indexed, each source vertex and each
    // crossing point once per hull; the cap's corners once for the cap. A hull's vertices are the
    // source vertices it uses in source order, then its crossings in the order its triangles first
    // use them, then the cap's corners.
    bool weld = false;
    ToleranceMode tolerance = ToleranceMode::ByCap;
    // Threads for large meshes, the calling one included; below about 64k triangles a thread has too
    // little to do and fewer are used. The others come from a pool the process keeps (started by
    // the first threaded cut), so a threaded cut starts no thread and allocates nothing. The result
    // is identical for every count, welded or not.
    std::uint32_t threads = 1;

    // The tolerance the cut uses: ByCap resolved.
    ToleranceMode Tolerance() const {
        if (tolerance != ToleranceMode::ByCap) {
            return tolerance;
        }
        return cap == CapMode::Exact ? ToleranceMode::Relative : ToleranceMode::Fixed;
    }

    // The game's cut: no option changes the split or the cap.
    bool IsDefaultCut() const {
        return cap == CapMode::Convex && !weld && Tolerance() == ToleranceMode::Fixed;
    }
};

}  // namespace Kerfline
