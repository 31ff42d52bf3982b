/*
 * Times two pieces of interface work on the same screen of 120 buttons: filling the overlay draw
 * list, and finding what lies under a point. Each benchmark makes a harness, sets the screen size,
 * builds the screen and steps two frames before timing starts, so setup stays out of the figures.
 * No frame is stepped inside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

// A shop-sized screen: 120 item buttons, each an image with a label and a lock overlay.
void BuildShop() {
    GameObject* canvasObject = CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    for (int i = 0; i < 120; ++i) {
        GameObject* item = CreateObject("Item" + std::to_string(i), &canvasObject->transform());
        auto* rt = item->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        // Six columns and twenty rows, in steps of 180 and 90: item 7 sits in column 1, row 1, at
        // (270, 190), and the last, 119, at (990, 1810).
        rt->anchoredPosition = {90.0f + (i % 6) * 180.0f, 100.0f + (i / 6) * 90.0f};
        rt->sizeDelta = {160, 80};
        item->AddComponent<Image>();
        item->AddComponent<Button>();
        GameObject* label = CreateObject("Price", &item->transform());
        label->AddComponent<RectTransform>()->StretchTo({0, 0}, {1, 1});
        // Prices run from 300 to 36000, so no two labels share a text.
        label->AddComponent<Text>()->text = std::to_string(300 * (i + 1));
        GameObject* lock = CreateObject("Lock", &item->transform());
        lock->AddComponent<RectTransform>()->sizeDelta = {40, 40};
        auto* lockImage = lock->AddComponent<Image>();
        lockImage->type = Image::Type::Filled;
        lockImage->fillAmount = 0.6f;
    }
}

// Layout and drawing of the whole interface for one frame (texts already rendered).
void BM_DrawShopScreen(benchmark::State& state) {
    testkit::Harness h;
    h.SetScreen(720, 1280);
    BuildShop();
    h.Step(2);
    OverlayDrawList& list = OverlayDrawList::Current();
    for (auto _ : state) {
        // Starts each iteration from an empty list, so that drawing does not build up from one to
        // the next.
        list.Clear();
        UISystem::Get().Draw(list);
        benchmark::DoNotOptimize(list.batches().data());
    }
}
BENCHMARK(BM_DrawShopScreen)->Unit(benchmark::kMicrosecond);

// The pointer-over-interface question that touch controls ask every frame.
void BM_PointerOverInterface(benchmark::State& state) {
    testkit::Harness h;
    h.SetScreen(720, 1280);
    BuildShop();
    h.Step(2);
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::current().RaycastAll({300, 400}));
}
BENCHMARK(BM_PointerOverInterface)->Unit(benchmark::kMicrosecond);

}  // namespace
