/*
 * Holds a start and an end corner in texture coordinates and maps unit-square coordinates linearly
 * between them, one axis at a time. The corners are stored as given, neither clamped nor ordered,
 * so an end below its start mirrors that axis.
 */
#pragma once

#include <glm/vec2.hpp>

namespace Kerfline {

// A rectangle in normalised texture coordinates; the default is the whole texture.
class TextureRegion {
public:
    constexpr TextureRegion() = default;
    constexpr TextureRegion(float startX, float startY, float endX, float endY)
        : pos_start_x(startX), pos_start_y(startY), pos_end_x(endX), pos_end_y(endY) {}

    constexpr float startX() const { return pos_start_x; }
    constexpr float startY() const { return pos_start_y; }
    constexpr float endX() const { return pos_end_x; }
    constexpr float endY() const { return pos_end_y; }
    glm::vec2 start() const { return {pos_start_x, pos_start_y}; }
    glm::vec2 end() const { return {pos_end_x, pos_end_y}; }

    // Maps the unit square onto the region.
    glm::vec2 Map(glm::vec2 uv) const { return Map(uv.x, uv.y); }
    // Input outside 0 to 1 is extrapolated, not clamped. For a region with x from 0.5 to 0.75, an
    // x of 0.5 gives 0.5 * 0.25 / 1 + 0.5 = 0.625.
    glm::vec2 Map(float x, float y) const {
        return {MAP(x, 0.0f, 1.0f, pos_start_x, pos_end_x), MAP(y, 0.0f, 1.0f, pos_start_y, pos_end_y)};
    }

private:
    // in_min and in_max must differ, because their difference is the divisor.
    static constexpr float MAP(float x, float in_min, float in_max, float out_min, float out_max) {
        return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
    }

    float pos_start_x = 0.0f;
    float pos_start_y = 0.0f;
    float pos_end_x = 1.0f;
    float pos_end_y = 1.0f;
};

}  // namespace Kerfline
