/*
 * Builds an item's store key by joining its three texts without separators and adding the suffix
 * word, so "Soap", "Shelf (Transform)", "Shop (Transform)" with Bought give "SoapShelf
 * (Transform)Shop (Transform)Bought".
 */
#include "game/state/ItemKey.h"

#include <fmt/format.h>

namespace lather {
namespace {

const char* Format(ItemKeySuffix suffix) {
    switch (suffix) {
        case ItemKeySuffix::Shop:
            return "{0}{1}{2}";
        case ItemKeySuffix::Bought:
            return "{0}{1}{2}Bought";
        case ItemKeySuffix::Unlocked:
            return "{0}{1}{2}Unlocked";
    }
    return "{0}{1}{2}";
}

}  // namespace

std::string ItemKey(std::string_view objectName, std::string_view parentTransformText,
                    std::string_view grandparentTransformText, ItemKeySuffix suffix) {
    // The pattern is chosen at run time, so it needs fmt::runtime to pass fmt's compile-time
    // check.
    return fmt::format(fmt::runtime(Format(suffix)), objectName, parentTransformText,
                       grandparentTransformText);
}

}  // namespace lather
