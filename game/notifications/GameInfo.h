#pragma once

#include <string>

namespace lather {

// One reminder text pair, written in the editor.
struct GameInfo {
    std::string gameTitle;
    std::string gameInformation;
};

}  // namespace lather
