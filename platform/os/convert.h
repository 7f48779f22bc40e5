#pragma once
// Float-to-integer conversion of values that come from outside: files, mods, saves,
// peers and the console. A plain cast of NaN or of a value beyond the integer's range is
// undefined, so such values get one of two answers, and only these:
//   bl::ToInt(v, out)      false for NaN and for values whose whole part is outside the
//                          integer's range (out unchanged); else the value truncated
//                          toward zero, as a cast would give.
//   bl::ToIntClamped(v)    the same value in range; NaN gives 0, values beyond the range
//                          the nearest end of it.
// Readers refuse (keep their default) where a wrong number has no sensible nearest value,
// such as a kind or mode code, and clamp where the number is a measure.

#include <cmath>
#include <limits>
#include <type_traits>

namespace bl {

template <class Int = int, class Float>
bool ToInt(Float v, Int& out) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    // Both ends are exact in any floating type: the lowest is 0 or minus a power of two,
    // and the highest plus one is a power of two (compared exclusively).
    constexpr Float lowest = Float(std::numeric_limits<Int>::min());
    constexpr Float pastHighest = Float(std::numeric_limits<Int>::max() / 2 + 1) * Float(2);
    const Float whole = std::trunc(v);
    if (!(whole >= lowest && whole < pastHighest)) return false; // NaN fails both
    out = static_cast<Int>(whole);
    return true;
}

template <class Int = int, class Float>
Int ToIntClamped(Float v) {
    Int out{};
    if (ToInt(v, out)) return out;
    if (std::isnan(v)) return 0;
    return v < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

} // namespace bl
