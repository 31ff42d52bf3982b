/*
 * Starts an Xvfb server as a child process and points DISPLAY at it for this object's lifetime.
 * The constructor blocks until the server reports its display number through a pipe, so code that
 * opens a display must run afterwards. The destructor stops the server and puts the earlier
 * DISPLAY back.
 */
#include "testkit/VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace testkit {

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "cannot make a pipe for Xvfb";
        return;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Xvfb picks a free display itself and writes its number to the pipe once it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only if Xvfb could not be run; _exit skips the parent's exit handlers and
        // buffered output.
        _exit(127);
    }
    // Once this copy is closed, a dead Xvfb shows up as end of file instead of a full timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "cannot fork to start Xvfb";
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.empty() || number.back() != '\n') {
        // The 20 second limit applies to each byte.
        if (poll(&p, 1, 20000) <= 0) break;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        number += c;
    }
    close(fds[0]);
    // A number without its newline may be cut short, such as 1 from 12, so it is rejected.
    if (number.empty() || number.back() != '\n') {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    number.pop_back();
    name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = old;
    }
    setenv("DISPLAY", name_.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child so that no zombie remains.
        waitpid(pid_, nullptr, 0);
    }
    if (hadDisplay_)
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace testkit
