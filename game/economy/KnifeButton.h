#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGradient.h"

namespace lather {

// The look of one knife button: its picture, its contour (bright when selected) and its gradient.
class KnifeButton : public engine::Component {
public:
    engine::Ref<engine::Image> knifeImage;
    engine::Ref<engine::Image> contour;
    engine::Ref<engine::UIGradient> gradient;

    // Contour alpha when not selected.
    static constexpr float kUnselectedContourAlpha = 0.15f;

    void Awake() override;
    void Start() override;

    void Lock();
    void Unlock();
    void Configure(const engine::SpritePtr& sprite);
    void SetSelected(bool state);
    void SetGradient(const engine::Color& topColor, const engine::Color& botColor);

    static void Describe(engine::TypeInfo<KnifeButton>& type);

private:
    void FindButton();
    void SetInteractable(bool interactable);

    engine::Ref<engine::Button> thisButton;
};

}  // namespace lather
