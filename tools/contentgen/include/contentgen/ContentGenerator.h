#pragma once

#include <ostream>
#include <string>

#include "contentgen/ContentWriter.h"

namespace lather::contentgen {

// Generates every asset of the game into the writer's folder. Each stage validates what it makes
// (no clipping, closed meshes, no soap vertex on a cutting plane) and fails with a message naming the
// asset and the fault.
class ContentGenerator {
public:
    ContentGenerator(ContentWriter& writer, std::ostream& log) : writer_(writer), log_(log) {}

    bool Run();
    const std::string& Error() const { return error_; }

    bool WriteSounds();
    bool WriteMeshes();
    bool WriteTextures();
    bool WriteSprites();

private:
    bool Fail(const std::string& message);

    ContentWriter& writer_;
    std::ostream& log_;
    std::string error_;
};

}  // namespace lather::contentgen
