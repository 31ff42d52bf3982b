/*
 * Filters a signal one sample at a time with a second-order recursive filter whose output depends
 * on the last two inputs and outputs. Setting the frequency recomputes the coefficients but leaves
 * that history alone, so a cutoff can be swept between samples without restarting the filter.
 * Resetting does the reverse: it clears the history and keeps the coefficients.
 */
#include "contentgen/Biquad.h"

#include <algorithm>
#include <cmath>

#include "contentgen/AudioClip.h"

namespace lather::contentgen {

Biquad::Biquad(Type type, double frequency, double q) : type_(type) {
    Set(frequency, q);
}

void Biquad::Set(double frequency, double q) {
    // The upper clamp keeps the frequency below half the sample rate and the lower one keeps it
    // off zero; the floor on q below prevents a division by zero.
    const double f = std::clamp(frequency, 10.0, AudioClip::kSampleRate * 0.45);
    const double w0 = 2.0 * M_PI * f / AudioClip::kSampleRate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type_) {
        case Type::LowPass:
            b0 = (1 - cosW) / 2;
            b1 = 1 - cosW;
            b2 = (1 - cosW) / 2;
            break;
        case Type::HighPass:
            b0 = (1 + cosW) / 2;
            b1 = -(1 + cosW);
            b2 = (1 + cosW) / 2;
            break;
        case Type::BandPass:  // constant 0 dB peak gain
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing everything by a0 here lets Process run without a division per sample.
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosW / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slot is filled first; the other order would overwrite the previous sample before
    // it is saved.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void Biquad::Reset() {
    x1_ = x2_ = y1_ = y2_ = 0;
}

}  // namespace lather::contentgen
