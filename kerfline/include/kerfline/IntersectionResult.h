#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "kerfline/Triangle.h"

namespace Kerfline {

// The outcome of splitting one triangle; reused for every triangle of a slicing run. A split never
// yields more than two triangles on a side or more than two crossing points, so the slots are fixed.
class IntersectionResult {
public:
    static constexpr std::int32_t kSlots = 2;

    bool isValid() const { return is_success; }
    const std::array<Triangle, kSlots>& upperHull() const { return upper_hull; }
    const std::array<Triangle, kSlots>& lowerHull() const { return lower_hull; }
    const std::array<glm::vec3, kSlots>& intersectionPoints() const { return intersection_pt; }
    std::int32_t upperHullCount() const { return upper_hull_count; }
    std::int32_t lowerHullCount() const { return lower_hull_count; }
    std::int32_t intersectionPointCount() const { return intersection_pt_count; }

    IntersectionResult& AddUpperHull(const Triangle& tri) { return Add(upper_hull, upper_hull_count, tri); }
    IntersectionResult& AddLowerHull(const Triangle& tri) { return Add(lower_hull, lower_hull_count, tri); }

    void AddIntersectionPoint(glm::vec3 pt) {
        assert(intersection_pt_count < kSlots && "A triangle crosses a plane at most twice");
        if (intersection_pt_count < kSlots) {
            intersection_pt[intersection_pt_count++] = pt;
        }
    }

    // Kept for callers written against editor tooling; there is nothing to draw into here.
    void OnDebugDraw() const {}
    void OnDebugDraw(glm::vec4 /*drawColor*/) const {}

    // The slots keep their contents and are overwritten by later adds.
    void Clear() {
        is_success = false;
        upper_hull_count = 0;
        lower_hull_count = 0;
        intersection_pt_count = 0;
    }

private:
    IntersectionResult& Add(std::array<Triangle, kSlots>& hull, std::int32_t& count, const Triangle& tri) {
        assert(count < kSlots && "A split puts at most two triangles on one side");
        if (count < kSlots) {
            hull[count++] = tri;
            is_success = true;
        }
        return *this;
    }

    bool is_success = false;
    std::array<Triangle, kSlots> upper_hull{};
    std::array<Triangle, kSlots> lower_hull{};
    std::array<glm::vec3, kSlots> intersection_pt{};
    std::int32_t upper_hull_count = 0;
    std::int32_t lower_hull_count = 0;
    std::int32_t intersection_pt_count = 0;
};

}  // namespace Kerfline
