#pragma once
// The 6-byte real of the calibration results: byte 0 the exponent with bias 129 (0 means the
// value 0), bytes 1-5 a 39-bit fraction little-endian with an implied leading 1, and the sign in
// the top bit of byte 5. Values pass through this format wherever the loop counts are derived,
// so they round exactly as the stored calibration does.
#include <array>
#include <cstdint>

namespace menuprog {

using Real48 = std::array<std::uint8_t, 6>;

// Nearest 6-byte real (halves to even); values too small for it give 0, too large the largest.
Real48 ToReal48(long double value);
long double FromReal48(const Real48& real);
// The value rounded to the 6-byte real format and back.
inline long double RoundToReal48(long double value) {
    return FromReal48(ToReal48(value));
}

} // namespace menuprog
