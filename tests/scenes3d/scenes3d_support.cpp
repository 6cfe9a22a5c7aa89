// Fixtures for the 3D scenes.
#include "tests/scenes3d/scenes3d_support.h"

#include "content/model3ds/model3ds.h"
#include "platform/clock.h"
#include "player/runtime/display.h"
#include "player/runtime/music.h"

#include <cstdio>
#include <cstring>

// Lays out a (cells+1) by (cells+1) grid of vertices, x stepping with i and the plane's second
// axis with j; with cells = 1 and half = 40 the first vertex sits at x = -40, which the pulse
// test's factor() divides by.
Model3dsMesh square_mesh(const std::string& name, float x, float y, float z, float half, const char* plane,
                         int cells) {
    Model3dsMesh mesh;
    mesh.name = name;
    const int side = cells + 1;
    for (int j = 0; j < side; j++) {
        for (int i = 0; i < side; i++) {
            float p[3] = {x, y, z};
            p[0] += -half + 2 * half * float(i) / float(cells);
            // Any plane other than "xz" puts the second axis on y.
            p[std::strcmp(plane, "xz") == 0 ? 2 : 1] += -half + 2 * half * float(j) / float(cells);
            mesh.vertices.insert(mesh.vertices.end(), p, p + 3);
            // Texture coordinates run from 0 to 0.99, not to 1.
            mesh.mapping.push_back(0.99f * float(i) / float(cells));
            mesh.mapping.push_back(0.99f * float(j) / float(cells));
        }
    }
    for (int j = 0; j < cells; j++) {
        for (int i = 0; i < cells; i++) {
            // The four corners of cell (i, j); uint16_t indices hold only while side * side stays
            // at or below 65536.
            const uint16_t a = uint16_t(j * side + i), b = uint16_t(a + 1), c = uint16_t(a + side + 1),
                           d = uint16_t(a + side);
            // Each cell gets both windings of its two triangles, so the square shows from either
            // side.
            mesh.faces.insert(mesh.faces.end(), {a, b, c, a, c, d, a, c, b, a, d, c});
        }
    }
    return mesh;
}

namespace {

// Big soft checks in two colours.
void checks_write(const char* name, uint32_t light, uint32_t dark) {
    // Squares 32 pixels wide alternate, eight across and eight down.
    picture_write(name, 256, 256, [=](int x, int y) { return ((x / 32 + y / 32) & 1) ? light : dark; });
}

} // namespace

void pulse_files_write(int meshes) {
    Model3ds model;
    model.meshes.push_back(square_mesh("nineteen", 0, 0, 0, 40, "xz"));
    if (meshes >= 2) model.meshes.push_back(square_mesh("backdrop", 300, 300, 0, 30, "xz"));
    model.has_camera = true;
    model.camera.name = "camera";
    // Only y is set, so the camera stays at x = 0 and z = 0.
    model.camera.position[1] = -400;
    model3ds_save(model, "19.3ds");
    checks_write("zwart.jpg", 0xF0E020, 0x202020);
    checks_write("mooier.jpg", 0x3060C0, 0x102040);
}

void plane_files_write(int meshes, int scroll_width, int scroll_height) {
    Model3ds model;
    model.meshes.push_back(square_mesh("floor", 0, 0, 0, 200, "xy"));
    if (meshes >= 2) model.meshes.push_back(square_mesh("tile", 60, 40, 40, 40, "xy"));
    model.has_camera = true;
    model.camera.name = "camera";
    model.camera.position[2] = 270;
    model.camera.target[1] = 50;
    model3ds_save(model, "vlak.3ds");
    checks_write("atg7.jpg", 0xC04040, 0x4040C0);
    // Bars of letters' height on a dark ground, their brightness varying along the strip.
    picture_write("scroll.jpg", scroll_width, scroll_height, [](int x, int y) {
        // Ink fills rows 8 to 31, in 14 of every 24 columns.
        const bool ink = y >= 8 && y < 32 && (x % 24) < 14;
        // Ink grey runs from 120 to 249; the ground is 10.
        const uint32_t g = ink ? uint32_t(120 + (x * 7) % 130) : 10u;
        return (g << 16) | (g << 8) | g;
    });
}

void marble_files_write() {
    picture_write("marb2.jpg", 256, 256, [](int x, int y) {
        const uint32_t r = uint32_t(128 + 100 * ((x * 3 + y * 5) % 64) / 64);
        const uint32_t g = uint32_t(60 + (x ^ y) % 80);
        return (r << 16) | (g << 8) | 0xA0u;
    });
}

void scenes3d_start(EffectRuntime* runtime) {
    effect_runtime_start(runtime);
    // Each row offset is the start of row y in a framebuffer fb_width wide.
    for (int32_t y = 0; y < ROW_OFFSET_COUNT; y++) row_offset[y] = y * fb_width;
    // On virtual time the clock moves only through clock_move, so frames are repeatable.
    clock_use_virtual(true);
    show_clock_start();
    music_row = 0;
}

void scenes3d_stop() {
    clock_use_virtual(false);
}

void clock_move(int32_t counts) {
    // At 250 clock units per count, clock_move(1000) advances 250000 units, the quarter second the
    // pulse test relies on.
    clock_advance(uint64_t(counts) * 250);
}

// The header is always 320x200, so pixels must hold at least 64000 values; if the file cannot be
// opened, nothing is written.
void frame_write_ppm(const uint32_t* pixels, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6\n320 200\n255\n");
    for (int i = 0; i < 64000; i++) {
        // Pixels are 0xRRGGBB; the top byte is dropped.
        const uint8_t rgb[3] = {uint8_t(pixels[i] >> 16), uint8_t(pixels[i] >> 8), uint8_t(pixels[i])};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}
