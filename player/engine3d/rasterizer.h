// Scanline triangle fillers in 16.16 fixed point: the affine texture mapper and the lit mapper,
// sharing one edge walker and one rule set for rows, spans and clipping.
#pragma once

#include <cstdint>

// Draws a triangle textured with affine texel coordinates (wrapping every 256 texels) into the
// Framebuffer of fb_width x fb_height pixels, rows found through row_offset.
void affine_triangle(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t ua,
                     int32_t va, int32_t ub, int32_t vb, int32_t uc, int32_t vc, const uint32_t* texture,
                     uint32_t* pixels);

// As affine_triangle, with every texel brightened through the Light map at (s, t).
void lit_triangle(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t ua,
                  int32_t va, int32_t ub, int32_t vb, int32_t uc, int32_t vc, int32_t sa, int32_t ta,
                  int32_t sb, int32_t tb, int32_t sc, int32_t tc, const uint32_t* texture, uint32_t* pixels);

// The inner loop of affine_triangle: count pixels from index first, u and v in 16.16 stepping by
// du and dv a pixel, texel coordinates wrapping every 256.
void texture_span(int32_t first, int32_t count, int32_t u, int32_t v, int32_t du, int32_t dv,
                  const uint32_t* texture, uint32_t* pixels);

// How affine spans are drawn: two pixels a turn, four a turn with the indices in vector lanes, or
// eight a turn with a gather.
enum class SpanRoutine { narrow, lanes, wide };

// The routine chosen at start-up (wide where the processor gathers in hardware, lanes on
// WebAssembly).
SpanRoutine span_routine();

// Draws every later span with this routine; false, changing nothing, where it cannot run here.
bool span_routine_force(SpanRoutine routine);
