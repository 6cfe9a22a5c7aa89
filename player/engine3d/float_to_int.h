// Float to integer conversion that stays defined whatever the value.
#pragma once

#include <cstdint>

// A float truncated toward zero into int32, clamped to +-FLOAT_TO_INT_LIMIT; NaN gives 0. Far
// beyond the screen the exact value no longer matters, but a conversion out of range is
// undefined, and sums of such values must not overflow either.
inline constexpr int32_t FLOAT_TO_INT_LIMIT = 1 << 30;
inline int32_t float_to_int(float value) {
    if (!(value == value)) return 0;
    if (value >= FLOAT_TO_INT_LIMIT) return FLOAT_TO_INT_LIMIT;
    if (value <= -FLOAT_TO_INT_LIMIT) return -FLOAT_TO_INT_LIMIT;
    return int32_t(value);
}
