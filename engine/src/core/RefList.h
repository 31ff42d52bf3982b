#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// The registration lists of the engine's systems (cameras, canvases, buttons...): each item once,
// and gone ones dropped whenever an item leaves.
template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    for (const auto& r : list) {
        if (r.Get() == item) return;
    }
    list.emplace_back(item);
}

template <typename T>
void RemoveGone(std::vector<Ref<T>>& list, T* item) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.Get() == item; }),
        list.end());
}

}  // namespace engine
