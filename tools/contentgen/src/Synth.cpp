/*
 * Synthesises sounds by adding samples into float buffers. The tone and bell generators and Mix
 * convert seconds to sample positions and write through Put, which decides what happens beyond the
 * buffer's end. Noise, ProcessLooped, Fade and AddReverb work on whole sample vectors instead.
 * Material that must loop without a seam is run through filter or reverb several times, keeping
 * the last pass.
 */
#include "contentgen/Synth.h"

#include <algorithm>
#include <cmath>

#include "contentgen/AudioClip.h"

namespace lather::contentgen::synth {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kDt = 1.0 / AudioClip::kSampleRate;

// Writes to the buffer, wrapping or dropping samples beyond its end.
void Put(Target& out, long index, double value) {
    const long n = static_cast<long>(out.samples.size());
    // An empty buffer must leave here, since the remainder by n below would divide by zero.
    if (n == 0) return;
    if (out.wrap) {
        index %= n;
        // The remainder keeps the sign of the index in C++, so negatives need a shift: with n =
        // 10, index -3 stays -3 and becomes 7.
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    out.samples[static_cast<size_t>(index)] += static_cast<float>(value);
}

// Glides by equal ratios, which the ear hears as a steady change of pitch: from 440 to 880,
// halfway is about 622. A freqEnd or glideTime of zero or less means no glide, and after glideTime
// the pitch stays at freqEnd.
double GlidedFrequency(const Tone& tone, double t) {
    if (tone.freqEnd <= 0 || tone.glideTime <= 0) return tone.freq;
    const double k = std::min(1.0, t / tone.glideTime);
    return tone.freq * std::pow(tone.freqEnd / tone.freq, k);
}

// Linear tail so that a cut never clicks.
double TailFade(double t, double length) {
    return std::clamp((length - t) / 0.01, 0.0, 1.0);
}

}  // namespace

int ToSamples(double seconds) {
    return static_cast<int>(std::lround(seconds * AudioClip::kSampleRate));
}

void AddTone(Target out, const Tone& tone) {
    AddHarmonicTone(out, tone, {1}, 1.0, 0.0);
}

void AddHarmonicTone(Target out, const Tone& tone, const std::vector<int>& harmonics, double rolloff,
                     double decayTilt) {
    const long first = ToSamples(tone.start);
    const int count = ToSamples(tone.length);
    // Per harmonic: gain, and the per-sample factor of its exponential decay after the attack.
    std::vector<double> gain, step, level;
    for (int h : harmonics) {
        gain.push_back(std::pow(rolloff, h - 1));
        // Harmonic h decays h^decayTilt times as fast as the first. With a tilt of 1 the second
        // dies twice as fast; with 0 all decay alike.
        step.push_back(std::exp(-kDt * std::pow(static_cast<double>(h), decayTilt) / tone.decay));
        level.push_back(1.0);
    }
    // Slightly below half the sample rate, above which a partial would fold back as a false lower
    // tone.
    const double nyquistGuard = AudioClip::kSampleRate * 0.45;
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i * kDt;
        const double f = GlidedFrequency(tone, t);
        const double rise = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
        double v = 0.0;
        for (size_t k = 0; k < harmonics.size(); ++k) {
            // Comes before the band check so that a harmonic skipped during a glide keeps decaying
            // and returns at the right level.
            if (t > tone.attack) level[k] *= step[k];
            if (f * harmonics[k] > nyquistGuard) continue;  // keep it band-limited
            v += gain[k] * level[k] * std::sin(phase * harmonics[k]);
        }
        Put(out, first + i, tone.amp * rise * v * TailFade(t, tone.length));
        // Adding up the phase step by step, rather than computing it from t, keeps the wave
        // continuous while the frequency changes.
        phase += kTwoPi * f * kDt;
        // Keeps the phase small for precision. Removing whole turns is inaudible because the
        // harmonics are integers.
        if (phase > kTwoPi * 64.0) phase = std::fmod(phase, kTwoPi);
    }
}

void AddBell(Target out, const Bell& bell) {
    const long first = ToSamples(bell.start);
    const int count = ToSamples(bell.length);
    const double step = std::exp(-kDt / bell.decay);
    // The modulation fades in about a third of the bell's decay time, so the strike starts bright
    // and settles towards a plain sine.
    const double modStep = std::exp(-kDt / (bell.decay * 0.35));
    double env = 1.0, modEnv = 1.0;
    for (int i = 0; i < count; ++i) {
        const double t = i * kDt;
        const double rise = std::min(1.0, t / 0.002);
        const double mod = bell.index * modEnv * std::sin(kTwoPi * bell.freq * bell.ratio * t);
        Put(out, first + i,
            bell.amp * rise * env * std::sin(kTwoPi * bell.freq * t + mod) * TailFade(t, bell.length));
        env *= step;
        modEnv *= modStep;
    }
}

std::vector<float> Noise(Rng& rng, int count) {
    std::vector<float> n(static_cast<size_t>(std::max(0, count)));
    for (float& v : n) v = rng.Signed();
    return n;
}

// Expects a filter that keeps state between calls. The first two passes settle that state, so in
// the third the filter enters sample 0 as if it had just played the end of the loop.
void ProcessLooped(std::vector<float>& samples, const std::function<float(float, int)>& filter) {
    const int n = static_cast<int>(samples.size());
    std::vector<float> out(samples.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < n; ++i) {
            const float y = filter(samples[static_cast<size_t>(i)], i);
            if (pass == 2) out[static_cast<size_t>(i)] = y;
        }
    }
    samples = std::move(out);
}

// Fades in linearly and out by a square, measured from the end: halfway through the fade-out the
// gain is 0.25. Lengths are capped at the buffer size, and a zero length skips its loop and so its
// division.
void Fade(std::vector<float>& samples, double fadeIn, double fadeOut) {
    const int n = static_cast<int>(samples.size());
    const int in = std::min(n, ToSamples(fadeIn));
    const int outLen = std::min(n, ToSamples(fadeOut));
    for (int i = 0; i < in; ++i) samples[static_cast<size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < outLen; ++i) {
        const double g = static_cast<double>(i) / outLen;
        samples[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(g * g);
    }
}

void AddReverb(std::vector<float>& samples, double wet, double roomSize, bool wrap) {
    // Four parallel combs and two allpasses (Schroeder), tuned by room size.
    const int combDelays[4] = {1116, 1188, 1277, 1356};
    const int allpassDelays[2] = {556, 441};
    // Room size changes just the feedback, from 0.70 to 0.95, and not the delays. Staying below 1
    // makes the echoes die away.
    const double feedback = 0.70 + 0.25 * std::clamp(roomSize, 0.0, 1.0);
    const int n = static_cast<int>(samples.size());
    if (n == 0) return;
    const std::vector<float> dry = samples;
    std::vector<std::vector<float>> combs(4), allpasses(2);
    for (int c = 0; c < 4; ++c) combs[c].assign(static_cast<size_t>(combDelays[c]), 0.0f);
    for (int a = 0; a < 2; ++a) allpasses[a].assign(static_cast<size_t>(allpassDelays[a]), 0.0f);
    int combPos[4] = {0, 0, 0, 0}, apPos[2] = {0, 0};
    float damp[4] = {0, 0, 0, 0};
    std::vector<float> wetOut(samples.size(), 0.0f);
    // The delay lines keep their contents between passes, so when wrapping, the tail from the end
    // of the buffer sounds over its start. Without wrapping, the tail is cut at the buffer's end.
    const int passes = wrap ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < n; ++i) {
            const float x = dry[static_cast<size_t>(i)] * 0.25f;
            float sum = 0.0f;
            for (int c = 0; c < 4; ++c) {
                std::vector<float>& buf = combs[c];
                const float y = buf[static_cast<size_t>(combPos[c])];
                // A low-pass in the feedback path, so high frequencies fade sooner than low ones.
                damp[c] = y * 0.6f + damp[c] * 0.4f;
                buf[static_cast<size_t>(combPos[c])] = x + damp[c] * static_cast<float>(feedback);
                combPos[c] = (combPos[c] + 1) % combDelays[c];
                sum += y;
            }
            for (int a = 0; a < 2; ++a) {
                std::vector<float>& buf = allpasses[a];
                const float b = buf[static_cast<size_t>(apPos[a])];
                buf[static_cast<size_t>(apPos[a])] = sum + b * 0.5f;
                sum = b - sum;
                apPos[a] = (apPos[a] + 1) % allpassDelays[a];
            }
            if (pass == passes - 1) wetOut[static_cast<size_t>(i)] = sum;
        }
    }
    for (int i = 0; i < n; ++i) {
        // The dry signal drops by just half the wet amount: wet 0.3 gives 0.85 dry plus 0.3
        // reverb.
        samples[static_cast<size_t>(i)] = static_cast<float>(dry[static_cast<size_t>(i)] * (1.0 - wet * 0.5) +
                                                             wetOut[static_cast<size_t>(i)] * wet);
    }
}

void Mix(Target out, const std::vector<float>& src, double start, double gain) {
    const long first = ToSamples(start);
    for (size_t i = 0; i < src.size(); ++i) Put(out, first + static_cast<long>(i), gain * src[i]);
}

}  // namespace lather::contentgen::synth
