#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace engine {

// How the content code reads a file's kind from its name: endings compared on the lower-cased name.
inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace engine
