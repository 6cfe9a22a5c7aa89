// The one door to the vector instructions. The show's loops are written with the x86 SSE2/AVX2
// intrinsics; on x86 (and on the page, whose compiler maps them to WebAssembly SIMD) they are the
// processor's own, elsewhere SIMDe's, which give the same bits through NEON or portable C. Setting
// TVK_PORTABLE_SIMD takes SIMDe's portable C on x86 too, so a test there keeps that path exact.
#pragma once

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
