// Fixtures for the 3D scenes: small 3DS scenes written by our own writer, JPEG pictures, a
// 320x200 runtime without a window, and a virtual show clock moved by whole counts.
#pragma once

#include "tests/scenes/scenes_2d_support.h"

#include <cstdint>
#include <string>

// A square of cells x cells squares of two double-sided triangles (four faces each) centred on
// (x, y, z) in the file's Z-up coordinates, lying in the plane of the two named axes ("xz" faces
// a camera on the y axis, "xy" one above it), mapped over the whole texture.
struct Model3dsMesh;
Model3dsMesh square_mesh(const std::string& name, float x, float y, float z, float half, const char* plane,
                         int cells = 1);

// "19.3ds" (a square 80 wide at the origin and a smaller one far to its right and behind, the
// camera 400 units in front), "zwart.jpg" and "mooier.jpg". meshes < 2 leaves out the second.
void pulse_files_write(int meshes = 2);
// "vlak.3ds" (a floor and a tile seen from above), "atg7.jpg" and a scroll picture of the given size.
void plane_files_write(int meshes = 2, int scroll_width = 2000, int scroll_height = 40);
// "marb2.jpg".
void marble_files_write();

// Tables, row offsets and a 320x200 Framebuffer; the show clock at 0 on virtual time.
void scenes3d_start(EffectRuntime* runtime);
void scenes3d_stop();
// Moves the show clock on by counts (a multiple of 4).
void clock_move(int32_t counts);

// Writes the frame as a binary PPM (for looking at it).
void frame_write_ppm(const uint32_t* pixels, const char* path);
