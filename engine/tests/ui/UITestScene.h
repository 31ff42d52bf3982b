#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "testkit/Harness.h"

namespace uitest {

using namespace engine;

// A headless runtime with a 1080 x 1920 screen (canvas units are pixels) and one canvas.
class UIFixture : public ::testing::Test {
protected:
    testkit::Harness h;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        h.SetScreen(1080, 1920);
        canvasObject = CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // An element of `size` whose centre sits at `centre` (canvas units from the bottom-left).
    GameObject* Element(const std::string& name, const Vector2& centre, const Vector2& size,
                        GameObject* parent = nullptr) {
        GameObject* o = CreateObject(name, parent ? &parent->transform() : &canvasObject->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = parent ? Vector2(0.5f) : Vector2(0, 0);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o;
    }
    Image* ImageAt(const std::string& name, const Vector2& centre, const Vector2& size,
                   GameObject* parent = nullptr) {
        return Element(name, centre, size, parent)->AddComponent<Image>();
    }

    const OverlayDrawList& Drawn() { return OverlayDrawList::Current(); }
};

// Twice the signed area of a triangle (positive when counter-clockwise).
inline float TwiceArea(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The triangles of the draw list whose vertices carry `color` (after tints), as vertex triples.
inline std::vector<std::array<OverlayVertex, 3>> Triangles(const OverlayDrawList& list) {
    std::vector<std::array<OverlayVertex, 3>> out;
    for (const auto& batch : list.batches()) {
        for (std::size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
            out.push_back({batch.vertices[i], batch.vertices[i + 1], batch.vertices[i + 2]});
        }
    }
    return out;
}

inline float CoveredArea(const std::vector<std::array<OverlayVertex, 3>>& triangles) {
    float area = 0;
    for (const auto& t : triangles)
        area += std::fabs(TwiceArea(t[0].position, t[1].position, t[2].position)) * 0.5f;
    return area;
}

// Whether a point lies inside any triangle (edges included).
inline bool Covers(const std::vector<std::array<OverlayVertex, 3>>& triangles, const Vector2& p) {
    for (const auto& t : triangles) {
        const float d0 = TwiceArea(t[0].position, t[1].position, p);
        const float d1 = TwiceArea(t[1].position, t[2].position, p);
        const float d2 = TwiceArea(t[2].position, t[0].position, p);
        const bool hasNeg = d0 < -1e-3f || d1 < -1e-3f || d2 < -1e-3f;
        const bool hasPos = d0 > 1e-3f || d1 > 1e-3f || d2 > 1e-3f;
        if (!(hasNeg && hasPos)) return true;
    }
    return false;
}

}  // namespace uitest
