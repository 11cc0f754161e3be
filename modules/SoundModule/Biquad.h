// Second-order filter sections from the audio EQ cookbook (peaking, shelves, high-pass), designed on the
// control side and run on the audio thread. The design functions are pure; a section's state belongs to the
// one thread that runs it.
#pragma once

#include <cmath>
#include <numbers>

namespace soundmodule {

struct BiquadCoeffs {
    // Normalised so that a0 is 1; the default passes the signal unchanged.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static BiquadCoeffs Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }
    static BiquadCoeffs Peaking(double rate, double frequency, double q, double gainDb) {
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Normalised(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c,
                          1.0 - alpha / a);
    }
    // Shelf slope 1; the gain is half way at the frequency.
    static BiquadCoeffs LowShelf(double rate, double frequency, double gainDb) {
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);
        const double r = 2.0 * std::sqrt(a) * alpha;
        return Normalised(a * ((a + 1) - (a - 1) * c + r), 2 * a * ((a - 1) - (a + 1) * c),
                          a * ((a + 1) - (a - 1) * c - r), (a + 1) + (a - 1) * c + r,
                          -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - r);
    }
    static BiquadCoeffs HighPass(double rate, double frequency, double q) {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
};

// One section's memory (transposed direct form II).
struct BiquadState {
    double z1 = 0.0, z2 = 0.0;

    float Run(const BiquadCoeffs& k, float input) {
        const double x = input;
        const double y = k.b0 * x + z1;
        z1 = k.b1 * x - k.a1 * y + z2;
        z2 = k.b2 * x - k.a2 * y;
        return static_cast<float>(y);
    }
};

}  // namespace soundmodule
