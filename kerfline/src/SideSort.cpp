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

template <class Splitter>
SliceResult SortTriangles(const MeshView& mesh, const Splitter& splitter, std::size_t threads,
                          std::size_t workers, bool keys, SliceState& ws, bool& anyValid,
                          bool& firstHasTriangles) {
    std::size_t usable = 0;
    const SliceResult listError = CheckIndexLists(mesh, usable);
    const Flags flags = splitter.flags;
    std::vector<std::uint8_t>& hasUpperStorage = ws.submeshHasUpper;
    std::vector<std::uint8_t>& hasLowerStorage = ws.submeshHasLower;
    if (ws.parts.size() < std::max<std::size_t>(workers, 1)) {
        ws.parts.resize(std::max<std::size_t>(workers, 1));
    }
    SplitIntoRanges(mesh, usable, workers, ws.parts);
    ws.upperEnds.clear();
    ws.lowerEnds.clear();
    ws.upperTriangleEnds.clear();
    ws.lowerTriangleEnds.clear();
    anyValid = false;
    firstHasTriangles = false;
    if (workers == 1) {
        SliceState::Part& part = ws.parts[0];
        part.ends.clear();
        SortTarget<SliceState> target(ws, flags);
        const SliceResult sorted =
            SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
        if (sorted.isError()) {
            return sorted;
        }
        for (const SliceState::SubmeshEnd& end : part.ends) {
            ws.upperEnds.push_back(end.upperRuns);
            ws.lowerEnds.push_back(end.lowerRuns);
            ws.upperTriangleEnds.push_back(end.upperTriangles);
            ws.lowerTriangleEnds.push_back(end.lowerTriangles);
            anyValid = anyValid || (end.hasUpper && end.hasLower);
            if (end.submesh == 0) {
                firstHasTriangles = end.hasUpper || end.hasLower;
            }
        }
    } else {
        ParallelChunks(threads, workers, [&](std::size_t w) {
            SliceState::Part& part = ws.parts[w];
            part.ends.clear();
            SortTarget<SliceState::Part> target(part, flags);
            part.result = SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
        });
        for (std::size_t w = 0; w < workers; ++w) {
            if (ws.parts[w].result.isError()) {
                return ws.parts[w].result;
            }
        }
        hasUpperStorage.assign(usable, 0);
        hasLowerStorage.assign(usable, 0);
        JoinParts(workers, usable, flags, keys, ws, hasUpperStorage, hasLowerStorage);
        for (std::size_t s = 0; s < usable; ++s) {
            anyValid = anyValid || (hasUpperStorage[s] != 0 && hasLowerStorage[s] != 0);
        }
        firstHasTriangles = usable > 0 && (hasUpperStorage[0] != 0 || hasLowerStorage[0] != 0);
    }
    if (listError.isError()) {
        return listError;
    }
    SliceResult outcome;
    outcome.status = anyValid ? SliceResult::Status::Cut : SliceResult::Status::NotCut;
    return outcome;
}

template SliceResult SortTriangles<GameSplitter>(const MeshView&, const GameSplitter&, std::size_t,
                                                 std::size_t, bool, SliceState&, bool&, bool&);
template SliceResult SortTriangles<WatertightSplitter>(const MeshView&, const WatertightSplitter&,
                                                       std::size_t, std::size_t, bool, SliceState&, bool&,
                                                       bool&);

}  // namespace Kerfline::detail
