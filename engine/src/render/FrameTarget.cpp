/*
 * Owns the off-screen buffers a frame is drawn into and the picture taken from them. With several
 * samples, drawing goes to one frame buffer and Resolve copies it to a second; with one sample the
 * same buffer serves for both, and no second is made. Resize must succeed before anything is
 * bound, and Resolve follows the drawing before the shown frame is read.
 */
#include "render/FrameTarget.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

FrameTarget::~FrameTarget() {
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (shownBuffer_) glDeleteFramebuffers(1, &shownBuffer_);
    if (shownColor_) glDeleteRenderbuffers(1, &shownColor_);
}

bool FrameTarget::Resize(int width, int height, std::string& error) {
    // A minimized window may report 0, and a frame buffer without area cannot be complete.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && frameBuffer_) return true;
    width_ = width;
    height_ = height;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The driver's limit wins over the wish: 8 wanted with a limit of 4 gives 4.
    samples_ = std::clamp(SamplesWanted(), 1, std::max(1, static_cast<int>(maxSamples)));
    // A driver that cannot draw with several samples still draws, with hard edges.
    if (samples_ > 1 && !MakeDrawBuffer(samples_)) samples_ = 1;
    if (samples_ == 1 && !MakeDrawBuffer(1)) {
        error = fmt::format("the {}x{} frame buffer is incomplete", width_, height_);
        return false;
    }
    return samples_ == 1 || MakeShownBuffer(error);
}

// Software rasterizers pay for every sample in time on the CPU.
int FrameTarget::SamplesWanted() const {
    // An explicit request skips the look at the renderer's name, even on a software rasterizer.
    if (requestedSamples_ > 0) return requestedSamples_;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    const bool software =
        name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
        name.find("SwiftShader") != std::string::npos || name.find("Software") != std::string::npos;
    return software ? 1 : 4;
}

// Names are generated once and only their storage is replaced, so a new size or sample count leaks
// nothing. Colour and depth must get the same sample count, or the frame buffer is incomplete; 0
// asks for plain storage.
bool FrameTarget::MakeDrawBuffer(int samples) {
    if (!frameBuffer_) glGenFramebuffers(1, &frameBuffer_);
    if (!colorBuffer_) glGenRenderbuffers(1, &colorBuffer_);
    if (!depthBuffer_) glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Has no depth buffer, as it only receives resolved colours.
bool FrameTarget::MakeShownBuffer(std::string& error) {
    if (!shownBuffer_) glGenFramebuffers(1, &shownBuffer_);
    if (!shownColor_) glGenRenderbuffers(1, &shownColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, shownColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, shownBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, shownColor_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("the {}x{} frame buffer is incomplete (status 0x{:x})", width_, height_, status);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void FrameTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, width_, height_);
}

// Leaves the read and draw bindings on these two frame buffers, so later code has to bind its own.
// Source and destination rectangles are equal because a multisample resolve cannot scale.
void FrameTarget::Resolve() const {
    if (samples_ <= 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shownBuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine
