// The one door to the vector instructions. The show's loops are written with the x86 SSE2/AVX2
// intrinsics; on x86 (and on the page, whose compiler maps them to WebAssembly SIMD) they are the
// processor's own, elsewhere SIMDe's, which give the same bits through NEON or portable C. Setting
// TVK_PORTABLE_SIMD takes SIMDe's portable C on x86 too, so a test there keeps that path exact.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(TVK_PORTABLE_SIMD)
#define TVK_SIMD_NATIVE 1
#include <immintrin.h>
#else
#define TVK_SIMD_NATIVE 0
#if defined(TVK_PORTABLE_SIMD)
#define SIMDE_NO_NATIVE
#endif
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx2.h>
#endif

// The 256-bit operations compile: on a 64-bit x86 build or through SIMDe (the page's compiler
// translates only the 128-bit ones).
#if !TVK_SIMD_NATIVE || defined(__x86_64__)
#define TVK_SIMD_WIDE 1
#else
#define TVK_SIMD_WIDE 0
#endif

// A routine compiled for an x86 extension beyond the build's own; no attribute where the
// instructions are emulated or translated.
#if TVK_SIMD_NATIVE && (defined(__x86_64__) || defined(__i386__))
#define TVK_SIMD_TARGET(extension) __attribute__((target(extension)))
#else
#define TVK_SIMD_TARGET(extension)
#endif

// Whether the byte shuffle runs: an x86 processor is asked; WebAssembly SIMD, NEON and SIMDe's
// portable C always have it.
inline bool simd_has_shuffle() {
#if TVK_SIMD_NATIVE && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#else
    return true;
#endif
}

// Whether eight-lane gathers run in hardware: only an x86 processor with AVX2. Elsewhere a gather
// is one load a lane, and the two-pixel scalar loop is as quick.
inline bool simd_has_gather() {
#if TVK_SIMD_NATIVE && defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Whether four loads from a vector of indices beat the two-pixel scalar loop: on WebAssembly, where
// each scalar load's address takes its own 32-bit arithmetic and the vector does four lanes' at once.
inline bool simd_prefers_lane_loads() {
#if defined(__wasm_simd128__)
    return true;
#else
    return false;
#endif
}

// The 32-bit values at base[index] for the four lanes of index, one load a lane.
inline __m128i simd_load_lanes_epi32(const uint32_t* base, __m128i index) {
#if defined(__wasm_simd128__)
    return wasm_i32x4_make(base[wasm_i32x4_extract_lane(index, 0)], base[wasm_i32x4_extract_lane(index, 1)],
                           base[wasm_i32x4_extract_lane(index, 2)], base[wasm_i32x4_extract_lane(index, 3)]);
#else
    return _mm_setr_epi32(int32_t(base[_mm_cvtsi128_si32(index)]),
                          int32_t(base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))]),
                          int32_t(base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 2))]),
                          int32_t(base[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 3))]));
#endif
}

// (a * b + c * d) >> 16 in each unsigned 16-bit lane, for sums below 2^32. WebAssembly widens the
// products to 32 bits and narrows the sums once, where its translation of the SSE2 high multiply
// takes a two-vector shuffle; SSE2 adds the low and high halves and the low halves' carry.
inline __m128i simd_mul_sum_high_epu16(__m128i a, __m128i b, __m128i c, __m128i d) {
#if defined(__wasm_simd128__)
    const v128_t low = wasm_i32x4_add(wasm_u32x4_extmul_low_u16x8(a, b), wasm_u32x4_extmul_low_u16x8(c, d));
    const v128_t high =
        wasm_i32x4_add(wasm_u32x4_extmul_high_u16x8(a, b), wasm_u32x4_extmul_high_u16x8(c, d));
    return wasm_u16x8_narrow_i32x4(wasm_u32x4_shr(low, 16), wasm_u32x4_shr(high, 16));
#else
    const __m128i sign = _mm_set1_epi16(-0x8000);
    const __m128i ab_low = _mm_mullo_epi16(a, b), cd_low = _mm_mullo_epi16(c, d);
    const __m128i low = _mm_add_epi16(ab_low, cd_low);
    // -1 where the low halves carried (an unsigned compare, made signed by flipping the top bit).
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(ab_low, sign), _mm_xor_si128(low, sign));
    return _mm_sub_epi16(_mm_add_epi16(_mm_mulhi_epu16(a, b), _mm_mulhi_epu16(c, d)), carry);
#endif
}
