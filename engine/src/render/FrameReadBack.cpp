/*
 * Takes the finished picture out of a FrameTarget, either to the window or into a texture's
 * pixels. Both read the shown frame, so a multisampled frame must have been resolved first.
 */
#include "render/FrameReadBack.h"

#include <cstring>
#include <vector>

namespace engine {

void BlitShownFrame(const FrameTarget& frame) {
    const int w = frame.width(), h = frame.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.shown());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Copied one to one from the lower left corner, without scaling to the window's size.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReadShownFrame(const FrameTarget& frame, Texture& out) {
    const int width = frame.width(), height = frame.height();
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // GL's rows run from the bottom.
    std::vector<std::uint8_t> bottomUp(out.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.shown());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Turns the rows over: in a picture 3 high, row 0 comes from GL's row 2.
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    // What was drawn is opaque on screen, whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // Marks the pixels as changed for whoever compares versions.
    ++out.version;
}

}  // namespace engine
