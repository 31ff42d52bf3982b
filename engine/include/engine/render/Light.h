#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace engine {

// A directional light shining along its object's +z. The renderer uses the first enabled one.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    // Soft contact shadows on a level ground at world height `shadowGround`: a dark blur under each
    // lit object that casts shadows, fading as the object rises. 0 draws none.
    float shadowStrength = 0;
    float shadowGround = 0;
    // Height above the ground at which a shadow has faded away.
    float shadowFadeHeight = 3;

    Vector3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Light>& t);
};

}  // namespace engine
