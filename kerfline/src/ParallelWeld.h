#pragma once

// Writes both hulls indexed, the work shared between threads: each hull's vertices are the source
// vertices it uses, in source order, then its crossings in the order the pieces first name them,
// then the cap's corners. The order depends on nothing but the cut, so every thread count gives the
// same hulls.
#include <cstddef>
#include <cstdint>
#include <span>

#include "HullStorage.h"
#include "ParallelFor.h"
#include "SliceState.h"
#include "TriangleSplit.h"
#include "WeldedCap.h"
#include "kerfline/MeshView.h"
#include "kerfline/SlicedHull.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// The steps, each over one part of the work; hull 0 is the upper one. A step's parts may run at
// once, and each step needs the one before it done.
struct WeldSteps {
    const MeshView& mesh;
    SliceState& ws;
    AttributeFlags flags;
    std::size_t workers;    // shares of each hull's triangles
    std::size_t stretches;  // stretches of the source vertex list

    // Shares out the hull's triangles; false when its side has no triangle.
    bool Prepare(int hull);
    // Counts the vertices of stretch k that the hull uses (marked while the triangles were sorted).
    void Count(int hull, std::size_t k);
    // Numbers the hull's crossings in the order its pieces name them.
    void GatherCrossings(int hull);
    // Turns the counts into each stretch's first vertex and sizes the hull's arrays for its side
    // walls (a list the cap will take, past the source's submeshes, is left as it is).
    void Size(int hull, HullMesh& out);
    // Numbers stretch k's vertices and copies their attributes.
    void WriteStretch(int hull, std::size_t k, HullMesh& out);
    void WriteCrossings(int hull, HullMesh& out);
    // Writes the indices of share w of the hull's triangles.
    void WriteIndices(int hull, std::size_t w, HullMesh& out);
};

// Both hulls welded from the sorted runs, on `threads` threads; triangulateCap (which fills ws.cap
// and says whether there is a cap) runs on one of them while the others copy vertices.
template <class TriangulateCap>
void WriteWeldedHulls(const MeshView& mesh, SliceState& ws, AttributeFlags flags,
                      const TriangulateCap& triangulateCap, std::uint32_t crossIndex, std::size_t threads,
                      std::size_t workers, SlicedHull& out) {
    WeldSteps steps{mesh, ws, flags, workers, workers};
    HullMesh* hulls[2] = {&HullStorage::Upper(out), &HullStorage::Lower(out)};
    const bool present[2] = {steps.Prepare(0), steps.Prepare(1)};
    ParallelChunks(threads, steps.stretches + 2, [&](std::size_t c) {
        if (c < 2) {
            if (present[c]) {
                steps.GatherCrossings(static_cast<int>(c));
            }
            return;
        }
        for (int h = 0; h < 2; ++h) {
            if (present[h]) {
                steps.Count(h, c - 2);
            }
        }
    });
    for (int h = 0; h < 2; ++h) {
        if (present[h]) {
            steps.Size(h, *hulls[h]);
        } else {
            hulls[h]->Clear();
        }
    }
    // The cap, one thread's work, is made while the others copy the vertices and write indices.
    bool capped = false;
    ParallelChunks(threads, steps.stretches + 3, [&](std::size_t c) {
        if (c == 0) {
            capped = triangulateCap();
            return;
        }
        if (c < 3) {
            if (present[c - 1]) {
                steps.WriteCrossings(static_cast<int>(c - 1), *hulls[c - 1]);
            }
            return;
        }
        for (int h = 0; h < 2; ++h) {
            if (present[h]) {
                steps.WriteStretch(h, c - 3, *hulls[h]);
            }
        }
    });
    const std::span<const Triangle> cap =
        capped ? std::span<const Triangle>(ws.cap) : std::span<const Triangle>();
    ParallelChunks(threads, workers + 1, [&](std::size_t c) {
        if (c == 0) {
            MatchCapCorners(cap, ws);
            return;
        }
        for (int h = 0; h < 2; ++h) {
            if (present[h]) {
                steps.WriteIndices(h, c - 1, *hulls[h]);
            }
        }
    });
    const std::size_t submeshCount = mesh.submeshes.size();
    const bool capAppended = !cap.empty() && crossIndex >= submeshCount;
    for (int h = 0; h < 2; ++h) {
        if (!present[h]) {
            continue;
        }
        hulls[h]->submeshes.resize(submeshCount + (capAppended ? 1 : 0));
        if (capAppended) {
            hulls[h]->submeshes[submeshCount].clear();
        }
        if (!cap.empty()) {
            WriteWeldedCap(cap, capAppended ? submeshCount : crossIndex, h == 0, flags, ws, *hulls[h]);
        }
    }
    HullStorage::SetPresent(out, present[0], present[1]);
}

}  // namespace Kerfline::detail
