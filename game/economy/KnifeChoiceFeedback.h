#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "game/economy/UnlockPanel.h"

namespace lather {

// What the knife choice tells the player: the chosen knife's slot stands out (the stored one when
// the panel opens), and a tap on a locked knife says how to get it.
class KnifeChoiceFeedback : public engine::Component {
public:
    // The knife slots, in knife order; a locked one holds a "Lock" overlay.
    std::vector<engine::Ref<engine::GameObject>> knives;
    // The knives as a sentence names them ("the santoku"), in knife order.
    std::vector<std::string> knifeNames;
    // What each knife costs in the shop, in knife order; 0 for one that is never sold.
    std::vector<int> shopPrices;
    // The bar that hands the locked knives out one by one: where a knife's lock stands in its list
    // says on which day the knife comes free.
    engine::Ref<UnlockPanel> unlocks;
    // The line under the title that answers a tap.
    engine::Ref<engine::Text> message;
    engine::Color chosenColor{1.0f, 0.82f, 0.35f, 1};
    float chosenScale = 1.1f;

    // Each time the choice opens, the stored knife stands out.
    void OnEnable() override;
    // The slot of knife `index` stands out, the others go back to normal.
    void Choose(int index);
    // A tap on the lock of knife `index`: says how that knife unlocks.
    void ExplainLocked(int index);

    int chosen() const { return chosen_; }
    static void Describe(engine::TypeInfo<KnifeChoiceFeedback>& type);

private:
    std::string KnifeName(int index) const;
    // The day the unlock bar gives knife `index` away, 0 when it never does.
    int FreeDay(int index) const;
    void Say(const std::string& text);
    int chosen_ = -1;
};

}  // namespace lather
