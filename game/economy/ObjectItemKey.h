#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/state/ItemKey.h"

namespace lather {

// The item key of a scene object: its name and its parent's and grandparent's transform texts.
inline std::string ObjectItemKey(const engine::GameObject& object, ItemKeySuffix suffix) {
    const engine::Transform* parent = object.transform().parent();
    const engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    return ItemKey(object.name(), engine::TransformText(parent), engine::TransformText(grandparent), suffix);
}

}  // namespace lather
