// Sorting the triangles to the sides: one worker straight into the workspace's lists, or a part a
// worker, joined in order afterwards.
#include "SideSort.h"

#include <algorithm>
#include <vector>

#include "GameSplitter.h"
#include "ParallelFor.h"
#include "PartJoin.h"
#include "TriangleSort.h"
#include "WatertightSplit.h"

namespace Kerfline::detail {

namespace {

// One worker files straight into the workspace's own lists.
template <class Splitter>
SliceResult SortOnOneWorker(const MeshView& mesh, const Splitter& splitter, SliceState& ws, bool& anyValid,
                            bool& firstHasTriangles) {
    // Only the ranges and ends of part 0 serve here; runs, pieces and points go through the target
    // into ws itself, so nothing is left to join.
    SliceState::Part& part = ws.parts[0];
    part.ends.clear();
    SortTarget<SliceState> target(ws, splitter.flags);
    const SliceResult sorted =
        SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
    if (sorted.isError()) {
        return sorted;
    }
    // The ends already count from the start of the whole mesh, so they are copied without the
    // offsets JoinParts adds. They are appended by position: entry s stands for submesh s only
    // while part.ends runs through the submeshes in order.
    for (const SliceState::SubmeshEnd& end : part.ends) {
        ws.upperEnds.push_back(end.upperRuns);
        ws.lowerEnds.push_back(end.lowerRuns);
        ws.upperTriangleEnds.push_back(end.upperTriangles);
        ws.lowerTriangleEnds.push_back(end.lowerTriangles);
        // Both sides must occur within one submesh: submesh 0 wholly above and submesh 1 wholly
        // below leave this false.
        anyValid = anyValid || (end.hasUpper && end.hasLower);
        if (end.submesh == 0) {
            firstHasTriangles = end.hasUpper || end.hasLower;
        }
    }
    return SliceResult{};
}

// Each worker files a part of its own, and the parts are joined in order; the first part's error
// (in triangle order) is the cut's.
template <class Splitter>
SliceResult SortInParts(const MeshView& mesh, const Splitter& splitter, std::size_t threads,
                        std::size_t workers, bool keys, std::size_t usable, SliceState& ws, bool& anyValid,
                        bool& firstHasTriangles) {
    // Chunk w touches part w alone and shares only data it reads, so no lock is needed and it does
    // not matter which thread takes it.
    ParallelChunks(threads, workers, [&](std::size_t w) {
        SliceState::Part& part = ws.parts[w];
        part.ends.clear();
        SortTarget<SliceState::Part> target(part, splitter.flags);
        part.result = SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
    });
    // Errors are looked for in part order, not in the order threads finish: if parts 1 and 3 both
    // fail, part 1's error is returned on every run.
    for (std::size_t w = 0; w < workers; ++w) {
        if (ws.parts[w].result.isError()) {
            return ws.parts[w].result;
        }
    }
    // A submesh may be spread over several parts, one filing only upper triangles and the next
    // only lower ones, so both sides can be tested only on the joined flags. Ends add up too: 4
    // upper triangles in part 0 and 3 in part 1 give 7.
    JoinParts(workers, usable, splitter.flags, keys, ws);
    const std::vector<std::uint8_t>& hasUpper = ws.submeshHasUpper;
    const std::vector<std::uint8_t>& hasLower = ws.submeshHasLower;
    for (std::size_t s = 0; s < usable; ++s) {
        anyValid = anyValid || (hasUpper[s] != 0 && hasLower[s] != 0);
    }
    firstHasTriangles = usable > 0 && (hasUpper[0] != 0 || hasLower[0] != 0);
    return SliceResult{};
}

}  // namespace

template <class Splitter>
SliceResult SortTriangles(const MeshView& mesh, const Splitter& splitter, std::size_t threads,
                          std::size_t workers, bool keys, SliceState& ws, bool& anyValid,
                          bool& firstHasTriangles) {
    // The submeshes before the first broken one are sorted all the same; its error comes last.
    std::size_t usable = 0;
    const SliceResult listError = CheckIndexLists(mesh, usable);
    // The list never shrinks, so parts keep their arrays between cuts; one part at least must
    // exist for the one-worker path.
    if (ws.parts.size() < std::max<std::size_t>(workers, 1)) {
        ws.parts.resize(std::max<std::size_t>(workers, 1));
    }
    SplitIntoRanges(mesh, usable, workers, ws.parts);
    ws.upperEnds.clear();
    ws.lowerEnds.clear();
    ws.upperTriangleEnds.clear();
    ws.lowerTriangleEnds.clear();
    // The helpers only ever raise anyValid, and one worker sets firstHasTriangles only on meeting
    // submesh 0, so both must start false.
    anyValid = false;
    firstHasTriangles = false;
    const SliceResult sorted = workers == 1 ? SortOnOneWorker(mesh, splitter, ws, anyValid, firstHasTriangles)
                                            : SortInParts(mesh, splitter, threads, workers, keys, usable, ws,
                                                          anyValid, firstHasTriangles);
    if (sorted.isError()) {
        return sorted;
    }
    if (listError.isError()) {
        return listError;
    }
    SliceResult outcome;
    outcome.status = anyValid ? SliceResult::Status::Cut : SliceResult::Status::NotCut;
    return outcome;
}

// The template's body is visible in this source alone, so each splitter needs its instantiation
// here or callers fail to link.
template SliceResult SortTriangles<GameSplitter>(const MeshView&, const GameSplitter&, std::size_t,
                                                 std::size_t, bool, SliceState&, bool&, bool&);
template SliceResult SortTriangles<WatertightSplitter>(const MeshView&, const WatertightSplitter&,
                                                       std::size_t, std::size_t, bool, SliceState&, bool&,
                                                       bool&);

}  // namespace Kerfline::detail
