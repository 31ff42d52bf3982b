#pragma once

namespace engine {

// SIGINT and SIGTERM as a request to stop: the game loop finishes its frame and the game leaves the
// normal way (saves written, the reminder handed on), exiting with 128 + the signal (130, 143), as a
// shell reports a program the signal ended. A second signal of the same kind ends the process at once.
void CatchStopSignals();
// The signal that asked the game to stop, or 0.
int StopSignal();
// Forgets a caught signal (a test that raised one).
void ClearStopSignal();

}  // namespace engine
