/*
 * Synthesises the game's sound effects and music as sample buffers, with no recorded input. Each
 * recipe starts from silence or noise, layers tones, bells and noise bursts at times given in
 * seconds, may then filter, add reverb or fade, and ends in Finish, which sets the loudness.
 * Recipes that use randomness seed their own Rng with a fixed number, so changing one does not
 * disturb the draws of another. The two looping clips mix into a Target flagged as a loop and skip
 * the fades. BuildSounds runs every recipe and pairs the audio with its names, loop flag and
 * description.
 */
#include "contentgen/SoundLibrary.h"

#include <algorithm>
#include <cmath>

#include "contentgen/Biquad.h"
#include "contentgen/Synth.h"

namespace lather::contentgen {

namespace {

using synth::Bell;
using synth::Target;
using synth::Tone;

constexpr double kTwoPi = 2.0 * M_PI;
// Seconds per sample; sample index times kDt gives the time used by the envelopes.
constexpr double kDt = 1.0 / AudioClip::kSampleRate;

// Loudness targets: effects sit together, UI blips a little lower, loops under everything.
constexpr double kEffectRms = -17.0;
constexpr double kEffectPeak = -1.5;
constexpr double kUiRms = -19.0;
constexpr double kUiPeak = -3.0;
constexpr double kLoopRms = -21.0;
constexpr double kLoopPeak = -4.0;

// Equal temperament anchored at note 69 = 440 Hz. Twelve steps double the frequency, so 81 gives
// 880 Hz and 72 gives about 523 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(synth::ToSamples(seconds)), 0.0f);
}

// A burst of filtered noise with an exponential decay.
void AddNoiseBurst(Target out, Rng& rng, double start, double length, double centre, double q, double amp,
                   double attack, double decay) {
    // The filter is local, so each burst starts with clear filter state and bursts do not colour
    // one another.
    Biquad band(Biquad::Type::BandPass, centre, q);
    const int count = synth::ToSamples(length);
    std::vector<float> burst(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * kDt;
        // The level climbs linearly to 1 over attack, then falls by a factor of e every decay
        // seconds. With attack 0.002 and decay 0.03 it is about 0.37 at t = 0.032. An attack of 0
        // starts at full level, but decay must be above zero because it is a divisor.
        const double env =
            std::min(1.0, attack > 0 ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / decay);
        // One random value is drawn per sample, so changing a burst's length shifts every later
        // draw from the same Rng and alters the rest of that recipe.
        burst[static_cast<size_t>(i)] = static_cast<float>(amp * env * band.Process(rng.Signed()));
    }
    synth::Mix(out, burst, start, 1.0);
}

// Takes the buffer by value so callers can move it in. Since the whole clip is normalised here,
// amplitudes inside a recipe mainly set the balance between its layers, not the final loudness.
AudioClip Finish(std::vector<float> samples, double rms, double peak) {
    AudioClip clip(std::move(samples));
    clip.Normalize(rms, peak);
    return clip;
}

// Running water with bubbles; every modulation has whole periods over the loop.
AudioClip LiquidPour() {
    Rng rng(0x1001);
    const double length = 2.4;
    std::vector<float> stream = synth::Noise(rng, synth::ToSamples(length));
    const int n = static_cast<int>(stream.size());
    Biquad band(Biquad::Type::BandPass, 800, 0.7);
    Biquad low(Biquad::Type::LowPass, 3200, 0.7);
    synth::ProcessLooped(stream, [&](float x, int i) {
        // Phase runs from 0 to just under 1 over the buffer. The sines below use whole multiples
        // of it (3, 7 and 2 cycles), so each ends where it began; a fractional count would make a
        // jump at the seam.
        const double phase = static_cast<double>(i) / n;
        // Filter coefficients are refreshed every 32 samples rather than on each one, which saves
        // work while the centre moves slowly. The two sines keep it between 750 * 0.74 = 555 Hz
        // and 750 * 1.26 = 945 Hz.
        if (i % 32 == 0)
            band.Set(
                750.0 * (1.0 + 0.18 * std::sin(kTwoPi * 3 * phase) + 0.08 * std::sin(kTwoPi * 7 * phase)),
                0.7);
        const double swell = 1.0 + 0.22 * std::sin(kTwoPi * 2 * phase + 1.0);
        return static_cast<float>(low.Process(band.Process(x)) * swell);
    });
    std::vector<float> out(stream.size(), 0.0f);
    // The flag marks the buffer as a loop. A bubble starting at 2.35 s lasts until 2.47 s, past
    // the 2.4 s end, so its tail depends on this flag.
    Target loop{out, true};
    synth::Mix(loop, stream, 0.0, 1.0);
    const int bubbles = 34;
    for (int b = 0; b < bubbles; ++b) {
        Tone bubble;
        bubble.start = rng.Range(0.0f, static_cast<float>(length));
        bubble.freq = rng.Range(320.0f, 820.0f);
        // Each bubble glides upward: one starting at 500 Hz ends somewhere between 700 and 950 Hz.
        bubble.freqEnd = bubble.freq * rng.Range(1.4f, 1.9f);
        bubble.glideTime = rng.Range(0.03f, 0.06f);
        bubble.amp = rng.Range(0.08f, 0.22f);
        bubble.attack = 0.002;
        bubble.decay = rng.Range(0.015f, 0.035f);
        bubble.length = 0.12;
        synth::AddTone(loop, bubble);
    }
    return Finish(std::move(out), kLoopRms, kLoopPeak);
}

// Two events make the snap: a click with a low thump at time 0, then a quieter, higher click 32 ms
// later. The noise gives the clicks their edge and the short tones give the plastic its pitch.
AudioClip CapClose() {
    Rng rng(0x1002);
    std::vector<float> s = Silence(0.3);
    Target t{s};
    AddNoiseBurst(t, rng, 0.0, 0.05, 2600, 1.4, 1.0, 0.0005, 0.006);
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = 1150,
                           .freqEnd = 950,
                           .glideTime = 0.02,
                           .amp = 0.5,
                           .attack = 0.0008,
                           .decay = 0.012,
                           .length = 0.08});
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = 170,
                           .freqEnd = 120,
                           .glideTime = 0.05,
                           .amp = 0.6,
                           .attack = 0.002,
                           .decay = 0.035,
                           .length = 0.2});
    // The latch settling a moment later.
    AddNoiseBurst(t, rng, 0.032, 0.04, 3400, 2.0, 0.45, 0.0005, 0.004);
    synth::AddTone(
        t, Tone{.start = 0.032, .freq = 1700, .amp = 0.2, .attack = 0.0005, .decay = 0.008, .length = 0.05});
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// A rising tone makes the pop, placed 4 ms after a short click. A wide, quiet band of noise around
// 5000 Hz follows as a breath of escaping air.
AudioClip CapOpen() {
    Rng rng(0x1003);
    std::vector<float> s = Silence(0.35);
    Target t{s};
    AddNoiseBurst(t, rng, 0.0, 0.03, 2200, 1.5, 0.6, 0.0005, 0.005);
    synth::AddTone(t, Tone{.start = 0.004,
                           .freq = 330,
                           .freqEnd = 820,
                           .glideTime = 0.07,
                           .amp = 0.7,
                           .attack = 0.003,
                           .decay = 0.05,
                           .length = 0.25});
    // Start and end frequencies are exactly twice those of the tone above, and the glide time is
    // the same, so this stays an octave over it. Change both together.
    synth::AddTone(t, Tone{.start = 0.004,
                           .freq = 660,
                           .freqEnd = 1640,
                           .glideTime = 0.07,
                           .amp = 0.15,
                           .attack = 0.003,
                           .decay = 0.03,
                           .length = 0.2});
    AddNoiseBurst(t, rng, 0.01, 0.12, 5000, 0.8, 0.12, 0.01, 0.03);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

AudioClip Whoosh() {
    Rng rng(0x1004);
    const double length = 0.75;
    std::vector<float> s = synth::Noise(rng, synth::ToSamples(length));
    Biquad band(Biquad::Type::BandPass, 400, 1.1);
    Biquad body(Biquad::Type::LowPass, 450, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        // Here t is the fraction of the clip, not seconds; the peak of both pitch and level falls
        // at 0.4.
        const double t = i * kDt / length;
        // The centre rises from 300 to 2200 Hz and then drops to 650 Hz, moving by equal ratios so
        // the sweep sounds even. At t = 0.2 it is 300 * sqrt(2200 / 300), about 812 Hz. Both
        // branches give 2200 at t = 0.4, which avoids a jump.
        const double sweep = t < 0.4 ? std::pow(2200.0 / 300.0, t / 0.4) * 300.0
                                     : 2200.0 * std::pow(650.0 / 2200.0, (t - 0.4) / 0.6);
        // Sample 0 also passes this test, so the sweep's 300 Hz replaces the 400 Hz given to the
        // constructor before any sound is filtered.
        if (i % 32 == 0) band.Set(sweep, 1.1);
        // The level starts at zero, reaches 1 at t = 0.4 and returns to zero at the end, so no
        // separate fade is needed. The cosine stays non-negative for t up to 1; a negative base
        // with the exponent 1.5 would give NaN.
        const double env = t < 0.4 ? std::pow(std::sin(M_PI * 0.5 * t / 0.4), 2.0)
                                   : std::pow(std::cos(M_PI * 0.5 * (t - 0.4) / 0.6), 1.5);
        const float x = s[i];
        s[i] = static_cast<float>(env * (band.Process(x) + 0.5 * body.Process(x)));
    }
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// Gritty stick-slip grains over a bright band of noise.
AudioClip PeelingScrape() {
    Rng rng(0x1005);
    const double length = 0.9;
    std::vector<float> noise = synth::Noise(rng, synth::ToSamples(length));
    // This buffer is an envelope, not sound: it holds the strength of the grains at each sample
    // and later scales the noise.
    std::vector<float> grains(noise.size(), 0.0f);
    // Grains start 12 to 35 ms apart, about 38 over the clip. The uneven spacing keeps the scrape
    // from turning into a steady pitch.
    for (double t = 0.0; t < length; t += rng.Range(0.012f, 0.035f)) {
        const double amp = rng.Range(0.35f, 1.0f);
        const int start = synth::ToSamples(t);
        // A grain is cut after 30 ms, five decay times, when it is down to about 0.7% of its
        // start. The second test stops late grains at the end of the buffer.
        for (int i = 0; i < synth::ToSamples(0.03) && start + i < static_cast<int>(grains.size()); ++i) {
            // Adding rather than assigning lets a new grain sit on the tail of the previous one.
            // There is no attack, and that sudden edge gives the stick-slip character.
            grains[static_cast<size_t>(start + i)] += static_cast<float>(amp * std::exp(-i * kDt / 0.006));
        }
    }
    Biquad a(Biquad::Type::BandPass, 2300, 1.8), b(Biquad::Type::BandPass, 4600, 2.5),
        body(Biquad::Type::BandPass, 900, 1.0);
    std::vector<float> s(noise.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = noise[i];
        // The floor of 0.35 keeps some hiss between grains. Only the two bright bands follow this
        // gain; the 900 Hz body below runs at a constant level.
        const double g = 0.35 + grains[i];
        s[i] = static_cast<float>(g * (a.Process(x) + 0.6 * b.Process(x)) + 0.25 * body.Process(x));
    }
    synth::Fade(s, 0.05, 0.15);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

AudioClip NotEnoughCoins() {
    std::vector<float> s = Silence(0.5);
    Target t{s};
    const std::vector<int> harmonics = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int k = 0; k < 2; ++k) {
        // The second buzz starts at 0.2 s and the first lasts 0.16 s, which leaves a 40 ms gap so
        // they are heard as two notes. Each sags in pitch, and the second is lower than the first.
        Tone buzz{.start = k * 0.2,
                  .freq = k == 0 ? 196.0 : 174.6,
                  .freqEnd = k == 0 ? 190.0 : 165.0,
                  .glideTime = 0.15,
                  .amp = 0.35,
                  .attack = 0.006,
                  .decay = 0.25,
                  .length = 0.16};
        synth::AddHarmonicTone(t, buzz, harmonics, 0.72, 0.3);
    }
    // A soft tremolo turns the tone into a friendly buzz rather than an alarm.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] *= static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 28.0 * i * kDt));
    // Runs after the tremolo, over the whole mix, so both buzzes share one filter and its state
    // carries on from one to the next.
    Biquad soften(Biquad::Type::LowPass, 2400, 0.7);
    for (float& v : s) v = soften.Process(v);
    synth::Fade(s, 0.0, 0.03);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// A noise burst and a falling low tone form the pop, then bells and rustling paper scatter over
// it. All dry layers end by 1.44 s, leaving the rest of the 1.6 s buffer for the reverb tail.
AudioClip Confetti() {
    Rng rng(0x1007);
    std::vector<float> s = Silence(1.6);
    Target t{s};
    AddNoiseBurst(t, rng, 0.0, 0.12, 1300, 0.9, 1.0, 0.001, 0.018);
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = 110,
                           .freqEnd = 70,
                           .glideTime = 0.06,
                           .amp = 0.7,
                           .attack = 0.002,
                           .decay = 0.045,
                           .length = 0.2});
    const int pentatonic[] = {84, 86, 88, 91, 93, 96, 98, 100, 103};
    for (int k = 0; k < 22; ++k) {
        // The exponent crowds the bells toward the pop: a draw of 0.5 gives 0.04 + 0.9 * 0.379,
        // about 0.38 s, where an even spread would give 0.49 s.
        const double start = 0.04 + 0.9 * std::pow(rng.Next01(), 1.4);
        synth::AddBell(t, Bell{.start = start,
                               .freq = NoteHz(pentatonic[rng.RangeInt(0, 9)]),
                               .amp = 0.16 * (1.0 - start * 0.6),
                               .ratio = 2.0,
                               .index = 1.2,
                               .decay = 0.12,
                               .length = 0.5});
    }
    for (int k = 0; k < 40; ++k) {  // paper rustle
        AddNoiseBurst(t, rng, 0.03 + rng.Range(0.0f, 0.7f), 0.02, rng.Range(3500.0f, 7000.0f), 1.5, 0.18,
                      0.001, 0.004);
    }
    // Reverb comes after all layers are mixed so they share one space, and before the fade so that
    // its tail is faded too.
    synth::AddReverb(s, 0.25, 0.4, false);
    synth::Fade(s, 0.0, 0.3);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

AudioClip CloseClick() {
    Rng rng(0x1008);
    std::vector<float> s = Silence(0.15);
    Target t{s};
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = 950,
                           .freqEnd = 620,
                           .glideTime = 0.04,
                           .amp = 0.8,
                           .attack = 0.001,
                           .decay = 0.018,
                           .length = 0.12});
    AddNoiseBurst(t, rng, 0.0, 0.01, 4000, 1.0, 0.3, 0.0003, 0.0015);
    return Finish(std::move(s), kUiRms, kUiPeak);
}

// A tone sweeps up four semitones in 80 ms, and two bells a fifth apart answer at 90 ms, just as
// the sweep arrives. The longer bell ends at 0.79 s, so the 0.8 s buffer holds it whole.
AudioClip PlayButton() {
    std::vector<float> s = Silence(0.8);
    Target t{s};
    synth::AddHarmonicTone(t,
                           Tone{.start = 0.0,
                                .freq = NoteHz(72),
                                .freqEnd = NoteHz(76),
                                .glideTime = 0.08,
                                .amp = 0.5,
                                .attack = 0.004,
                                .decay = 0.09,
                                .length = 0.25},
                           {1, 3, 5}, 0.25, 0.5);
    synth::AddBell(t, Bell{.start = 0.09,
                           .freq = NoteHz(84),
                           .amp = 0.35,
                           .ratio = 2.0,
                           .index = 1.5,
                           .decay = 0.22,
                           .length = 0.7});
    synth::AddBell(t, Bell{.start = 0.09,
                           .freq = NoteHz(91),
                           .amp = 0.15,
                           .ratio = 2.0,
                           .index = 1.0,
                           .decay = 0.18,
                           .length = 0.6});
    synth::AddReverb(s, 0.18, 0.3, false);
    synth::Fade(s, 0.0, 0.1);
    return Finish(std::move(s), kUiRms, kUiPeak);
}

// Climbs a major chord, one note every 85 ms, with each bell still ringing under the next. The
// last starts at 0.255 s and lasts 1.5 s, so it ends at 1.755 s, inside the 1.9 s buffer; more
// notes or wider spacing would need a longer one.
AudioClip ItemFound() {
    std::vector<float> s = Silence(1.9);
    Target t{s};
    const int notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) {
        synth::AddBell(t, Bell{.start = k * 0.085,
                               .freq = NoteHz(notes[k]),
                               .amp = 0.3,
                               .ratio = 3.01,
                               .index = 1.6,
                               .decay = 0.45,
                               .length = 1.5});
        // A faint plain tone twelve semitones up doubles each bell an octave higher for extra
        // brightness.
        synth::AddTone(t, Tone{.start = k * 0.085,
                               .freq = NoteHz(notes[k] + 12),
                               .amp = 0.05,
                               .attack = 0.002,
                               .decay = 0.2,
                               .length = 0.8});
    }
    synth::AddReverb(s, 0.3, 0.6, false);
    synth::Fade(s, 0.0, 0.25);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// A short falling tone with an even shorter, higher one on top for the attack. Decays of 11 and 4
// ms make it a tick rather than a note.
AudioClip SelectionTick() {
    std::vector<float> s = Silence(0.1);
    Target t{s};
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = 1650,
                           .freqEnd = 1250,
                           .glideTime = 0.015,
                           .amp = 0.8,
                           .attack = 0.0006,
                           .decay = 0.011,
                           .length = 0.08});
    synth::AddTone(
        t, Tone{.start = 0.0, .freq = 4300, .amp = 0.15, .attack = 0.0004, .decay = 0.004, .length = 0.03});
    return Finish(std::move(s), kUiRms, kUiPeak);
}

// The short first chord is G major and the held one C major, so the ear hears a step from tension
// to rest. The sparkles come in once the second chord has begun.
AudioClip Unlock() {
    Rng rng(0x100C);
    std::vector<float> s = Silence(1.6);
    Target t{s};
    const int first[] = {79, 83, 86};
    for (int note : first) {
        synth::AddHarmonicTone(t,
                               Tone{.start = 0.0,
                                    .freq = NoteHz(note),
                                    .amp = 0.18,
                                    .attack = 0.004,
                                    .decay = 0.12,
                                    .length = 0.3},
                               {1, 2, 3}, 0.3, 0.7);
    }
    const int chord[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) {
        // The chord is strummed, each note 30 ms after the last: 0.16, 0.19, 0.22 and 0.25 s. The
        // final note ends at 1.55 s, just within the buffer.
        synth::AddBell(t, Bell{.start = 0.16 + 0.03 * k,
                               .freq = NoteHz(chord[k]),
                               .amp = 0.22,
                               .ratio = 2.0,
                               .index = 1.4,
                               .decay = 0.55,
                               .length = 1.3});
    }
    for (int k = 0; k < 10; ++k) {
        // Sparkles start between 0.2 and 0.8 s and step in whole tones up from note 96, the top of
        // the chord, so they stay at or above it.
        synth::AddBell(t, Bell{.start = 0.2 + rng.Range(0.0f, 0.6f),
                               .freq = NoteHz(96 + 2 * rng.RangeInt(0, 6)),
                               .amp = 0.06,
                               .ratio = 3.5,
                               .index = 1.0,
                               .decay = 0.1,
                               .length = 0.4});
    }
    synth::AddReverb(s, 0.25, 0.5, false);
    synth::Fade(s, 0.0, 0.25);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

AudioClip Coin() {
    std::vector<float> s = Silence(0.55);
    Target t{s};
    // Odd harmonics alone give the hollow, square-wave colour of old game consoles.
    const std::vector<int> square = {1, 3, 5, 7};
    // Length, not decay, ends this note: it stops at 75 ms while its decay is 200 ms. The second
    // note starts at 70 ms, so they overlap by 5 ms and no gap is heard.
    synth::AddHarmonicTone(
        t, Tone{.start = 0.0, .freq = NoteHz(83), .amp = 0.4, .attack = 0.002, .decay = 0.2, .length = 0.075},
        square, 0.3, 0.4);
    synth::AddHarmonicTone(
        t,
        Tone{.start = 0.07, .freq = NoteHz(88), .amp = 0.4, .attack = 0.002, .decay = 0.17, .length = 0.45},
        square, 0.3, 0.4);
    // Note 100 is an octave above the second note and starts with it, adding a metallic ring.
    synth::AddBell(t, Bell{.start = 0.07,
                           .freq = NoteHz(100),
                           .amp = 0.08,
                           .ratio = 2.0,
                           .index = 1.0,
                           .decay = 0.12,
                           .length = 0.4});
    Biquad soften(Biquad::Type::LowPass, 6500, 0.7);
    for (float& v : s) v = soften.Process(v);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// A soap cut: a cluster of crumbly crackles over a soft body thud.
struct CutStyle {
    uint64_t seed;
    // Number of crackles; each is a separate 20 ms noise burst.
    int grains;
    double spread;  // seconds over which the crackles fall
    // Range from which each crackle draws its centre frequency; higher values sound crisper.
    double lowHz, highHz;
    // Starting pitch of the thud, which drops to 70% of it. The noise under the thud is centred at
    // three times this value.
    double bodyHz;
    double bodyAmp;
    // Zero or less leaves the swipe out altogether.
    double swipe;  // amount of a short knife swipe
    // Clip length in seconds. It has to cover the 0.25 s body noise and the last crackle, which
    // can end at spread + 0.02.
    double length;
};

// Builds one clip from a style: scattered crackles, then the body, then the optional swipe. All
// draw from one Rng, so changing the grain count also changes the noise of the body and swipe,
// even with the same seed.
AudioClip SoapCut(const CutStyle& style) {
    Rng rng(style.seed);
    std::vector<float> s = Silence(style.length);
    Target t{s};
    for (int g = 0; g < style.grains; ++g) {
        // The exponent bunches crackles near the start of the cut. With a spread of 0.16 a draw of
        // 0.5 lands at about 0.046 s instead of 0.08 s.
        const double at = style.spread * std::pow(rng.Next01(), 1.8);
        // Loudness falls with time, down to 40% of the draw at the end of the spread. The lower
        // limit on the divisor avoids 0 / 0 when spread is zero.
        const double amp = rng.Range(0.25f, 1.0f) * (1.0 - 0.6 * at / std::max(style.spread, 1e-3));
        AddNoiseBurst(t, rng, at, 0.02,
                      rng.Range(static_cast<float>(style.lowHz), static_cast<float>(style.highHz)), 2.0,
                      amp * 0.6, 0.0003, rng.Range(0.0008f, 0.003f));
    }
    AddNoiseBurst(t, rng, 0.0, 0.25, style.bodyHz * 3.0, 0.8, style.bodyAmp * 0.6, 0.002, 0.03);
    synth::AddTone(t, Tone{.start = 0.0,
                           .freq = style.bodyHz,
                           .freqEnd = style.bodyHz * 0.7,
                           .glideTime = 0.06,
                           .amp = style.bodyAmp,
                           .attack = 0.003,
                           .decay = 0.035,
                           .length = 0.2});
    if (style.swipe > 0) {
        const int count = synth::ToSamples(0.09);
        Biquad band(Biquad::Type::BandPass, 3000, 1.5);
        std::vector<float> swipe(static_cast<size_t>(count));
        // The band climbs from 2500 toward 6000 Hz over 90 ms while a half sine swells and dies,
        // so the swipe begins and ends near silence without a click.
        for (int i = 0; i < count; ++i) {
            const double u = static_cast<double>(i) / count;
            if (i % 32 == 0) band.Set(2500 + 3500 * u, 1.5);
            swipe[static_cast<size_t>(i)] =
                static_cast<float>(style.swipe * std::sin(M_PI * u) * band.Process(rng.Signed()));
        }
        synth::Mix(t, swipe, 0.0, 1.0);
    }
    synth::Fade(s, 0.0, 0.05);
    return Finish(std::move(s), kEffectRms, kEffectPeak);
}

// Gentle music: I-vi-IV-V in C at 96 bpm, 8 bars, pad, bass, marimba melody and a soft shaker.
AudioClip MusicLoop() {
    Rng rng(0x2001);
    // At 96 bpm a beat is 0.625 s and a bar 2.5 s, so the eight bars fill exactly 20 s. The buffer
    // must be a whole number of bars or the loop would stumble at the seam.
    const double beat = 60.0 / 96.0;
    const double bar = 4 * beat;
    const int bars = 8;
    std::vector<float> out(static_cast<size_t>(synth::ToSamples(bars * bar)), 0.0f);
    Target loop{out, true};
    // In each row the first note is the bass and the other three are the pad and melody notes. The
    // upper notes move by two semitones at most between neighbouring chords, which keeps the pad
    // smooth. The four rows play twice in eight bars.
    const int chords[4][4] = {{48, 60, 64, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}, {43, 59, 62, 67}};
    for (int b = 0; b < bars; ++b) {
        const int* chord = chords[b % 4];
        const double start = b * bar;
        for (int k = 1; k < 4; ++k) {  // pad: detuned pairs, slow attack, long release
            // Two copies 0.25% above and below the note beat slowly against each other. At 440 Hz
            // they are 438.9 and 441.1 Hz, about 2.2 beats a second.
            for (double detune : {-0.0025, 0.0025}) {
                synth::AddHarmonicTone(loop,
                                       Tone{.start = start,
                                            .freq = NoteHz(chord[k]) * (1.0 + detune),
                                            .amp = 0.045,
                                            .attack = 0.5,
                                            .decay = 2.2,
                                            .length = bar + 1.2},
                                       {1, 2}, 0.25, 0.0);
            }
        }
        // Bass notes fall on beats one and three and last two beats each, so together they fill
        // the bar.
        for (int beatIndex : {0, 2}) {  // bass
            synth::AddHarmonicTone(loop,
                                   Tone{.start = start + beatIndex * beat,
                                        .freq = NoteHz(chord[0]),
                                        .amp = 0.16,
                                        .attack = 0.01,
                                        .decay = 0.5,
                                        .length = beat * 2},
                                   {1, 2, 3}, 0.35, 0.8);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {  // marimba melody on chord tones, with rests
            // Each eighth note has a 35% chance of being a rest, except the first, which marks the
            // bar. The random draw comes before the eighth != 0 test, so it happens for the first
            // note too; swapping the tests would change the whole melody.
            if (rng.Next01() < 0.35 && eighth != 0) continue;
            // Skips index 0, the bass, and plays an octave above the pad, or two octaves one time
            // in four.
            const int tone = chord[1 + rng.RangeInt(0, 3)] + 12 + (rng.Next01() < 0.25 ? 12 : 0);
            synth::AddHarmonicTone(loop,
                                   Tone{.start = start + eighth * beat * 0.5,
                                        .freq = NoteHz(tone),
                                        .amp = 0.09,
                                        .attack = 0.002,
                                        .decay = 0.35,
                                        .length = 1.0},
                                   {1, 4, 10}, 0.18, 1.2);
        }
        // Odd eighths fall halfway between beats, the first at 0.3125 s into the bar.
        for (int eighth = 1; eighth < 8; eighth += 2) {  // shaker on the off-beats
            AddNoiseBurst(loop, rng, start + eighth * beat * 0.5, 0.06, 7000, 1.2, 0.05, 0.004, 0.012);
        }
    }
    // The last argument is true here and false in the one-shot clips, because the tail has to
    // continue across the seam. There is no fade either, as it would leave a dip each time the
    // loop comes round.
    synth::AddReverb(out, 0.3, 0.7, true);
    return Finish(std::move(out), kLoopRms, kLoopPeak);
}

}  // namespace

// Renders every clip at call time and returns them in the order listed.
std::vector<SoundAsset> BuildSounds() {
    std::vector<SoundAsset> sounds;
    // The first name is different for every entry, but the clip name is not: the four soap cuts
    // share one, so it cannot serve as a unique key. The loop flag is set by hand and must agree
    // with how the recipe was built.
    auto add = [&](std::string name, std::string clip, bool loop, std::string description, AudioClip audio) {
        sounds.push_back({std::move(name), std::move(clip), loop, std::move(description), std::move(audio)});
    };
    add("liquid_pour_loop", "LiquidPour", true, "running liquid with bubbles, loops seamlessly",
        LiquidPour());
    add("cap_close", "CapClose", false, "plastic cap snapping shut", CapClose());
    add("cap_open", "CapOpen", false, "cap popping open", CapOpen());
    add("whoosh", "SeedMoldGoBackWoosh", false, "airy whoosh of the seed mold sliding away", Whoosh());
    add("peeling_scrape", "Peeling", false, "gritty soap peeling scrape, replayed while dragging",
        PeelingScrape());
    add("not_enough_coins", "InsufficientCash", false, "soft two-tone buzz", NotEnoughCoins());
    add("confetti", "confetti", false, "party pop with sparkles and paper rustle", Confetti());
    add("close_click", "CloseButton", false, "soft close click", CloseClick());
    add("play_button", "PlayButton", false, "bright rising bloop and bell", PlayButton());
    add("item_found", "itemfound", false, "four-note bell arpeggio", ItemFound());
    add("selection_tick", "SelectionSound", false, "short wooden tick", SelectionTick());
    add("unlock", "UnlockSound", false, "ta-da chord with sparkles", Unlock());
    add("coin", "CoinSound", false, "two-note coin pickup", Coin());
    add("soap_cut_crisp", "soapSounds", false, "crisp crackly soap cut",
        SoapCut({.seed = 0x3001,
                 .grains = 55,
                 .spread = 0.16,
                 .lowHz = 2500,
                 .highHz = 7500,
                 .bodyHz = 240,
                 .bodyAmp = 0.35,
                 .swipe = 0.0,
                 .length = 0.35}));
    add("soap_cut_soft", "soapSounds", false, "soft squishy soap cut",
        SoapCut({.seed = 0x3002,
                 .grains = 22,
                 .spread = 0.1,
                 .lowHz = 1500,
                 .highHz = 4000,
                 .bodyHz = 180,
                 .bodyAmp = 0.6,
                 .swipe = 0.0,
                 .length = 0.3}));
    add("soap_cut_crumbly", "soapSounds", false, "long crumbly soap cut",
        SoapCut({.seed = 0x3003,
                 .grains = 80,
                 .spread = 0.28,
                 .lowHz = 2000,
                 .highHz = 6500,
                 .bodyHz = 210,
                 .bodyAmp = 0.3,
                 .swipe = 0.0,
                 .length = 0.45}));
    // The only cut with a swipe; the others pass 0. It also has the highest crackle range and the
    // weakest body, so the blade stands out.
    add("soap_cut_slice", "soapSounds", false, "clean knife slice through soap",
        SoapCut({.seed = 0x3004,
                 .grains = 30,
                 .spread = 0.12,
                 .lowHz = 3000,
                 .highHz = 8000,
                 .bodyHz = 260,
                 .bodyAmp = 0.25,
                 .swipe = 0.5,
                 .length = 0.35}));
    add("music_loop", "BackgroundMusic", true, "gentle marimba and pad loop, 8 bars at 96 bpm", MusicLoop());
    return sounds;
}

}  // namespace lather::contentgen
