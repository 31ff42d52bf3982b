#pragma once

#include <functional>
#include <vector>

#include "contentgen/Rng.h"

namespace lather::contentgen::synth {

// Building blocks of the sound effects. Every voice adds into a buffer of samples; with `wrap` set the
// buffer is a loop and whatever rings past its end continues at its start, so loops join seamlessly.
struct Target {
    std::vector<float>& samples;
    bool wrap = false;
};

int ToSamples(double seconds);

// A sine whose frequency glides exponentially from `freq` to `freqEnd` over `glideTime`, with a linear
// attack and an exponential decay of time constant `decay`, cut off after `length` seconds.
struct Tone {
    double start = 0, freq = 440, freqEnd = 0, glideTime = 0.05;
    double amp = 0.5, attack = 0.003, decay = 0.2, length = 1.0;
};
void AddTone(Target out, const Tone& tone);

// A tone with harmonics: amplitude of harmonic n is amp * rolloff^(n-1) for the listed harmonic
// numbers, each decaying faster (decay / n^decayTilt): plucks, marimbas, soft squares.
void AddHarmonicTone(Target out, const Tone& tone, const std::vector<int>& harmonics, double rolloff,
                     double decayTilt);

// Two-operator FM bell: the modulation index falls off with the amplitude, so the attack is bright and
// the tail pure.
struct Bell {
    double start = 0, freq = 880, amp = 0.3, ratio = 3.5, index = 2.0, decay = 0.6, length = 2.0;
};
void AddBell(Target out, const Bell& bell);

// White noise, periodic over its own length when used as a loop.
std::vector<float> Noise(Rng& rng, int count);

// Runs `filter` over the signal as a loop: the input is played three times and the last pass is kept,
// so the filter state at the end matches the start.
void ProcessLooped(std::vector<float>& samples, const std::function<float(float, int)>& filter);

// Multiplies the samples with a short-grained envelope: fade-in and fade-out in seconds.
void Fade(std::vector<float>& samples, double fadeIn, double fadeOut);

// A small Schroeder reverb mixed in with `wet`; as a loop when `wrap` is set.
void AddReverb(std::vector<float>& samples, double wet, double roomSize, bool wrap);

// Equal-weight mix `dst += gain * src`, starting at `start` seconds.
void Mix(Target out, const std::vector<float>& src, double start, double gain);

}  // namespace lather::contentgen::synth
