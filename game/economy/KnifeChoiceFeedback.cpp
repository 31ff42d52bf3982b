/*
 * Marks the chosen knife's slot by colour and size and writes the line that answers a tap.
 * OnEnable passes the stored index to Choose, which restyles the slots and names the knife;
 * ExplainLocked builds its sentence from the shop price and the day the unlock panel reports. The
 * lists run in parallel by knife index, but names and prices may be shorter than the slots.
 * Choosing here changes the display and chosen_, not the stored knife.
 */
#include "game/economy/KnifeChoiceFeedback.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/state/StoreKeys.h"

namespace lather {

void KnifeChoiceFeedback::OnEnable() {
    Choose(Read(keys::kKnife));
}

void KnifeChoiceFeedback::Choose(int index) {
    // A bad index returns before anything changes, so the earlier highlight, chosen_ and message
    // stay.
    if (index < 0 || index >= static_cast<int>(knives.size())) {
        engine::Log::Error("KnifeChoiceFeedback on '{}': there is no knife slot {} (knives holds {})", name(),
                           index, knives.size());
        return;
    }
    chosen_ = index;
    // Every existing slot is restyled, not just the old and new choice, so no earlier highlight
    // can remain.
    for (int i = 0; i < static_cast<int>(knives.size()); ++i) {
        engine::GameObject* slot = knives[i].Get();
        if (!slot) continue;
        const bool isChosen = i == index;
        if (auto* image = slot->GetComponent<engine::Image>())
            image->color = isChosen ? chosenColor : engine::Color(1);
        const float scale = isChosen ? chosenScale : 1.0f;
        slot->transform().SetLocalScale({scale, scale, 1});
    }
    Say("You cut with " + KnifeName(index));
}

std::string KnifeChoiceFeedback::KnifeName(int index) const {
    if (index >= 0 && index < static_cast<int>(knifeNames.size()) && !knifeNames[index].empty())
        return knifeNames[index];
    // The fallback counts from one for the player: index 2 without a name gives "knife 3".
    return "knife " + std::to_string(index + 1);
}

int KnifeChoiceFeedback::FreeDay(int index) const {
    engine::GameObject* slot =
        index >= 0 && index < static_cast<int>(knives.size()) ? knives[index].Get() : nullptr;
    // The lock is found by its child name "Lock"; renaming that child makes the day 0, and the
    // message then leaves out the free day.
    engine::Transform* lock = slot ? slot->transform().Find("Lock") : nullptr;
    const UnlockPanel* panel = unlocks.Get();
    return lock && panel ? panel->UnlockDayOf(lock->gameObject()) : 0;
}

void KnifeChoiceFeedback::ExplainLocked(int index) {
    std::string text = KnifeName(index);
    // KnifeName never returns an empty string, so text[0] exists. The cast to unsigned char keeps
    // toupper defined for bytes above 127.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // Spelt out for someone who has not seen the shop yet.
    const int price = index >= 0 && index < static_cast<int>(shopPrices.size()) ? shopPrices[index] : 0;
    const int day = FreeDay(index);
    const std::string buy = "buy it for " + std::to_string(price) + " coins in the shop";
    const std::string wait = "get it free on day " + std::to_string(day);
    // With price 500 and day 4 the player reads both ways, joined by "or"; with price 0 and day 4
    // the next branch gives only the free day.
    if (price > 0 && day > 0) {
        Say(text + " is locked: " + buy + ", or " + wait);
    } else if (price > 0 || day > 0) {
        Say(text + " is locked: " + (price > 0 ? buy : wait));
    } else {
        engine::Log::Error(
            "KnifeChoiceFeedback on '{}': knife {} is locked but has no shop price and no unlock day", name(),
            index);
        Say(text + " is locked");
    }
}

void KnifeChoiceFeedback::Say(const std::string& text) {
    // The message line is optional: without it the text is dropped and nothing is logged.
    if (engine::Text* line = message.Get()) {
        line->text = text;
    }
}

void KnifeChoiceFeedback::Describe(engine::TypeInfo<KnifeChoiceFeedback>& type) {
    type.field("knives", &KnifeChoiceFeedback::knives)
        .field("knifeNames", &KnifeChoiceFeedback::knifeNames)
        .field("shopPrices", &KnifeChoiceFeedback::shopPrices)
        .field("unlocks", &KnifeChoiceFeedback::unlocks)
        .field("message", &KnifeChoiceFeedback::message)
        .field("chosenColor", &KnifeChoiceFeedback::chosenColor)
        .field("chosenScale", &KnifeChoiceFeedback::chosenScale)
        .method("Choose", &KnifeChoiceFeedback::Choose)
        .method("ExplainLocked", &KnifeChoiceFeedback::ExplainLocked);
}

}  // namespace lather
