#pragma once

#include "engine/render/Texture.h"
#include "render/FrameTarget.h"

namespace engine {

// Copies the frame's finished picture into the window's own frame buffer.
void BlitShownFrame(const FrameTarget& frame);
// The frame's finished picture as opaque RGBA pixels, rows from the top.
void ReadShownFrame(const FrameTarget& frame, Texture& out);

}  // namespace engine
