#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace lather {

// An on/off button for a group of audio sources (the direct children of `soundsParent`); its state
// is shared by every such button and kept in the store under "SOUNDS".
class SoundsButton : public engine::Component {
public:
    engine::Ref<engine::Transform> soundsParent;
    engine::Ref<engine::Image> image;
    engine::SpritePtr soundOnSprite;
    engine::SpritePtr soundOffSprite;

    static inline bool state = true;

    void Awake() override;

    void SwitchSoundState();
    void TurnSoundOn();
    void TurnSoundOff();
    void SaveState();
    void SetSounds(float volume);
    static bool IsSoundOn() { return state; }

    static void Describe(engine::TypeInfo<SoundsButton>& type);

private:
    void ShowSprite(const engine::SpritePtr& sprite);
};

}  // namespace lather
