/*
 * Fills a typed field from a JSON value through the reader registered for its type, and joins the
 * path parts that tell where a problem lies.
 */
#include "engine/content/ReadContext.h"

#include "engine/content/ValueReaders.h"

namespace engine {

std::string ReadContext::fieldPath() const {
    std::string path;
    for (const auto& part : fieldParts_) path += part;
    return path;
}

void ReadContext::ProblemAt(const std::string& part, const std::string& message) {
    // A named local, so it lives until Problem has returned.
    Field field(*this, part);
    Problem(message);
}

bool ReadContext::Read(std::type_index type, const nlohmann::json& value, void* out) {
    const ValueReader* reader = ValueReaders::Get().Find(type);
    if (!reader) {
        Problem("values of this field's type cannot be set from content");
        return false;
    }
    return (*reader)(value, out, *this);
}

}  // namespace engine
