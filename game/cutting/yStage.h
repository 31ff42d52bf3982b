#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lather {

// The cells of one layer of a soap block.
class yStage {
public:
    std::vector<engine::Ref<engine::GameObject>> cells;

    void Add(engine::GameObject* cell) { cells.emplace_back(cell); }
    // Entries whose cell still exists.
    int GetCurrentActive() const {
        int alive = 0;
        for (const auto& cell : cells) {
            if (cell) ++alive;
        }
        return alive;
    }
};

}  // namespace lather
