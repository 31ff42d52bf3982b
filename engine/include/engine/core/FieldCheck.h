#pragma once

#include <functional>
#include <string>

namespace engine {

// What a value read from content must also satisfy, beyond having the right type: returns "" when
// the value is fine, else what it should have been ("0 or more"), which the reader turns into
// "expected 0 or more, got the number -3".
template <typename F>
using FieldCheck = std::function<std::string(const F&)>;

template <typename N>
FieldCheck<N> AtLeast(N lowest, std::string requirement) {
    return [lowest, requirement](const N& value) { return value >= lowest ? std::string() : requirement; };
}

template <typename N>
FieldCheck<N> Above(N bound, std::string requirement) {
    return [bound, requirement](const N& value) { return value > bound ? std::string() : requirement; };
}

template <typename N>
FieldCheck<N> Between(N lowest, N highest, std::string requirement) {
    return [lowest, highest, requirement](const N& value) {
        return value >= lowest && value <= highest ? std::string() : requirement;
    };
}

// A vector whose every axis lies from `lowest` to `highest` (a glm vector, or anything with length() and []).
template <typename V>
FieldCheck<V> EachAxisBetween(float lowest, float highest, std::string requirement) {
    return [lowest, highest, requirement](const V& value) {
        for (int i = 0; i < static_cast<int>(V::length()); ++i) {
            if (!(value[i] >= lowest && value[i] <= highest)) return requirement;
        }
        return std::string();
    };
}

inline FieldCheck<int> NotNegative() {
    return AtLeast<int>(0, "a whole number, 0 or more");
}
inline FieldCheck<float> NotNegativeNumber() {
    return AtLeast<float>(0.0f, "a number, 0 or more");
}
inline FieldCheck<float> Positive() {
    return Above<float>(0.0f, "a number above 0");
}

}  // namespace engine
