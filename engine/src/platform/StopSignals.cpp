#include "engine/platform/StopSignals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void RememberStopSignal(int signal) {
    caught = signal;
}

}  // namespace

void CatchStopSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action = {};
    action.sa_handler = RememberStopSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, the default comes back: a game stuck on its way out still ends on the next one.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int StopSignal() {
    return caught;
}

void ClearStopSignal() {
    caught = 0;
}

}  // namespace engine
