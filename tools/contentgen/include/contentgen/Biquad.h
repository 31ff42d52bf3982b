#pragma once

namespace lather::contentgen {

// RBJ audio-EQ-cookbook biquad; the coefficients may be changed while it runs (filter sweeps).
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };

    Biquad(Type type, double frequency, double q);

    void Set(double frequency, double q);
    float Process(float x);
    void Reset();

private:
    Type type_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace lather::contentgen
