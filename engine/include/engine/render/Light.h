#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Math.h"

namespace engine {

// A directional light shining along its object's +z. The renderer uses the first enabled one.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;

    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Light>& t) {
        t.field("color", &Light::color).field("intensity", &Light::intensity);
    }
};

}  // namespace engine
