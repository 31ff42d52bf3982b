#pragma once

#include <string>

namespace testkit {

// A private X server (Xvfb) for a test that opens windows: started on a free display number,
// named in DISPLAY while it lives, stopped when it goes.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 720, int height = 1280);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return error_.empty(); }
    // Why the server could not be started.
    const std::string& error() const { return error_; }
    // ":N"
    const std::string& name() const { return name_; }

private:
    int pid_ = -1;
    std::string name_;
    std::string error_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace testkit
