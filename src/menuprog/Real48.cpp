#include "menuprog/Real48.h"

#include <cmath>

namespace menuprog {
namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
} // namespace

Real48 ToReal48(long double value) {
    Real48 real{};
    if (value == 0.0L || std::isnan(value)) {
        return real;
    }
    const bool negative = value < 0.0L;
    int exponent = 0;
    // |value| = m * 2^exponent with m in [0.5, 1), that is (2m) * 2^(exponent - 1).
    const long double m = std::frexp(std::fabs(value), &exponent);
    long double fraction = std::nearbyint((2.0L * m - 1.0L) * std::ldexp(1.0L, kFractionBits));
    int biased = exponent - 1 + kBias;
    if (fraction >= std::ldexp(1.0L, kFractionBits)) {
        fraction = 0.0L;
        ++biased;
    }
    if (biased <= 0) {
        return real;
    }
    auto bits = static_cast<std::uint64_t>(fraction);
    if (biased > 255) {
        biased = 255;
        bits = (std::uint64_t{1} << kFractionBits) - 1;
    }
    if (negative) {
        bits |= std::uint64_t{1} << kFractionBits;
    }
    real[0] = static_cast<std::uint8_t>(biased);
    for (int i = 1; i <= 5; ++i) {
        real[i] = static_cast<std::uint8_t>(bits >> (8 * (i - 1)));
    }
    return real;
}

long double FromReal48(const Real48& real) {
    if (real[0] == 0) {
        return 0.0L;
    }
    std::uint64_t bits = 0;
    for (int i = 5; i >= 1; --i) {
        bits = (bits << 8) | real[i];
    }
    const bool negative = (bits >> kFractionBits) & 1u;
    bits &= (std::uint64_t{1} << kFractionBits) - 1;
    const long double magnitude = std::ldexp(
        1.0L + std::ldexp(static_cast<long double>(bits), -kFractionBits), real[0] - kBias);
    return negative ? -magnitude : magnitude;
}

} // namespace menuprog
