#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

// The off-screen frame the passes draw into, with several samples a pixel (smooth edges) when the
// driver offers them, resolved into the shown frame of the same format: OpenGL ES resolves only
// between equal formats, and the window's may lack alpha. Needs a current GL context for its whole life.
class FrameTarget {
public:
    // `requestedSamples`: samples a pixel (as many as the driver offers); 0 picks 4 on a GPU and 1 on
    // a software rasterizer.
    explicit FrameTarget(int requestedSamples) : requestedSamples_(requestedSamples) {}
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes the buffers for a frame of this size (at least 1 x 1); false with `error` saying why.
    bool Resize(int width, int height, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }

    void BindForDrawing() const;
    // Copies what was drawn into the shown frame.
    void Resolve() const;
    // The frame buffer that holds the finished picture.
    GLuint shown() const { return samples_ > 1 ? shownBuffer_ : frameBuffer_; }

private:
    int SamplesWanted() const;
    bool MakeDrawBuffer(int samples);
    bool MakeShownBuffer(std::string& error);

    int width_ = 0, height_ = 0;
    GLuint frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint shownBuffer_ = 0, shownColor_ = 0;
    int requestedSamples_ = 0, samples_ = 1;
};

}  // namespace engine
