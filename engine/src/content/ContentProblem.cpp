/*
 * Joins file, object and field to the message with colons, leaving out empty parts.
 */
#include "engine/content/ContentProblem.h"

namespace engine {

std::string ContentProblem::Text() const {
    std::string text;
    for (const std::string* part : {&file, &object, &field}) {
        if (part->empty()) continue;
        text += *part + ": ";
    }
    return text + message;
}

}  // namespace engine
