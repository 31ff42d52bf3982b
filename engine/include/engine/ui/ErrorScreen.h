#pragma once

#include <string>

namespace engine {

// A screen over everything else that tells the player the game cannot go on, and why, in a few
// words; it stays across scene loads. For a failure the player can do nothing about in the game
// (its content files are broken).
void ShowErrorScreen(const std::string& title, const std::string& detail);

}  // namespace engine
