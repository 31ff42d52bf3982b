#include "game/economy/KnifeChoiceFeedback.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

constexpr const char* kKnifeNames[] = {"the chef's knife", "the santoku",      "the cleaver",
                                       "the bread knife",  "the butter knife", "the golden knife"};

std::string KnifeName(int index) {
    if (index >= 0 && index < static_cast<int>(std::size(kKnifeNames))) return kKnifeNames[index];
    return "knife " + std::to_string(index + 1);
}

}  // namespace

void KnifeChoiceFeedback::OnEnable() {
    Choose(Read(keys::kKnife));
}

void KnifeChoiceFeedback::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(knives.size())) {
        engine::Log::Error("KnifeChoiceFeedback on '{}': there is no knife slot {} (knives holds {})", name(),
                           index, knives.size());
        return;
    }
    chosen_ = index;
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

std::string KnifeChoiceFeedback::HowToGet(int index) const {
    engine::GameObject* slot =
        index >= 0 && index < static_cast<int>(knives.size()) ? knives[index].Get() : nullptr;
    engine::Transform* how = slot ? slot->transform().Find("Lock/HowToGet") : nullptr;
    engine::Text* text = how ? how->gameObject().GetComponent<engine::Text>() : nullptr;
    if (!text) return {};
    std::string line = text->text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

void KnifeChoiceFeedback::ExplainLocked(int index) {
    const std::string how = HowToGet(index);
    if (how.empty()) {
        engine::Log::Error("KnifeChoiceFeedback on '{}': knife slot {} has no Lock/HowToGet text", name(),
                           index);
        Say(KnifeName(index) + " is locked");
        return;
    }
    std::string text = KnifeName(index);
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // The lock's short "Shop 300 or day 2", spelt out for someone who has not seen the shop yet.
    int price = 0, day = 0;
    if (std::sscanf(how.c_str(), "Shop %d or day %d", &price, &day) == 2) {
        Say(text + " is locked: buy it for " + std::to_string(price) +
            " coins in the shop, or get it free on day " + std::to_string(day));
    } else {
        Say(text + " is locked: " + how);
    }
}

void KnifeChoiceFeedback::Say(const std::string& text) {
    if (engine::Text* line = message.Get()) {
        line->text = text;
    }
}

void KnifeChoiceFeedback::Describe(engine::TypeInfo<KnifeChoiceFeedback>& type) {
    type.field("knives", &KnifeChoiceFeedback::knives)
        .field("message", &KnifeChoiceFeedback::message)
        .field("chosenColor", &KnifeChoiceFeedback::chosenColor)
        .field("chosenScale", &KnifeChoiceFeedback::chosenScale)
        .method("Choose", &KnifeChoiceFeedback::Choose)
        .method("ExplainLocked", &KnifeChoiceFeedback::ExplainLocked);
}

}  // namespace lather
