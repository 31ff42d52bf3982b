#pragma once

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Kerfline {

// A crossing point with its coordinates in the cut plane's basis (u, v).
class Mapped2D {
public:
    Mapped2D() = default;
    Mapped2D(glm::vec3 newOriginal, glm::vec3 u, glm::vec3 v)
        : original(newOriginal), mapped(glm::dot(newOriginal, u), glm::dot(newOriginal, v)) {}

    glm::vec3 originalValue() const { return original; }
    glm::vec2 mappedValue() const { return mapped; }

private:
    glm::vec3 original{0.0f};
    glm::vec2 mapped{0.0f};
};

}  // namespace Kerfline
