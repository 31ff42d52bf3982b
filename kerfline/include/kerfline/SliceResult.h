#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kerfline {

// What a slicing run did. A plane that leaves every submesh on one side is an expected outcome
// (NotCut); the other failures name what is wrong with the mesh.
struct SliceResult {
    enum class Status : std::uint8_t {
        Cut,
        NotCut,
        IndexOutOfRange,
        IncompleteTriangle,
    };

    Status status = Status::NotCut;
    std::uint32_t submesh = 0;    // the submesh at fault
    std::size_t position = 0;     // position in its index list (IndexOutOfRange)
    std::size_t value = 0;        // the bad index, or the index count (IncompleteTriangle)
    std::size_t vertexCount = 0;  // the mesh's vertex count (IndexOutOfRange)

    bool isCut() const { return status == Status::Cut; }
    bool isError() const { return status != Status::Cut && status != Status::NotCut; }
    std::string Message() const;
};

}  // namespace Kerfline
