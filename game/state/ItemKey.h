#pragma once

#include <string>
#include <string_view>

namespace lather {

// What an item key records about its item; each has its own key.
enum class ItemKeySuffix {
    Shop,      // "": bought in the shop
    Bought,    // "Bought": claimed from the unlock panel
    Unlocked,  // "Unlocked": unlocked by progress
};

// The store key of a lockable item: its object's name, then the text forms of its parent's and its
// grandparent's transforms ("<name> (Transform)", empty when there is none), then the suffix. Objects
// with the same name, parent name and grandparent name share one key, and so one state.
std::string ItemKey(std::string_view objectName, std::string_view parentTransformText,
                    std::string_view grandparentTransformText, ItemKeySuffix suffix);

}  // namespace lather
