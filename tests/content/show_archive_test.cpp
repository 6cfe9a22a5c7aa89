// The show's archive as the player reads it: every picture decodes to the size its scene relies
// on and has the look the scene needs, both 3D scenes load and show their meshes through their
// cameras, the music loads on the music device, the generators give the same bytes on every run,
// and the pak tool lists every member.
#include "platform/music_device.h"
#include "player/engine3d/camera.h"
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"
#include "player/resources/pak.h"
#include "player/resources/texture.h"
#include "player/runtime/display.h"
#include "player/runtime/startup.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(part);
    return parts;
}

const std::vector<std::string> MEMBERS = split(SHOW_MEMBERS);

bool has_member(const std::string& name) {
    for (const std::string& m : MEMBERS)
        if (m == name) return true;
    return false;
}

jmp_buf fatal_jump;
std::string fatal_text;

void fatal_catch(const char* message) {
    fatal_text = message;
    longjmp(fatal_jump, 1);
}

// Runs call with fatal errors caught; the message, or "" when it returned.
template <typename Call> std::string fatal_of(Call call) {
    fatal_text.clear();
    fatal_error_set_hook(fatal_catch);
    if (setjmp(fatal_jump) == 0) call();
    fatal_error_set_hook(nullptr);
    return fatal_text;
}

// A working folder holding only a copy of the archive, so no plain file stands in for a member.
class ShowArchive : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(SHOW_ARCHIVE, folder.path / "part2.dat");
        ASSERT_EQ(fatal_of([] { pak_open("part2.dat"); }), "");
    }

    // The picture decoded by texture_load, checked to be width x height.
    std::vector<uint32_t> picture(const char* name, int32_t width, int32_t height) {
        uint32_t* pixels = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_EQ(fatal_of([&] { pixels = texture_load(name, &w, &h); }), "") << name;
        EXPECT_EQ(w, width) << name;
        EXPECT_EQ(h, height) << name;
        if (!pixels || w != width || h != height) return {};
        std::vector<uint32_t> copy(pixels, pixels + size_t(w) * h);
        free(pixels);
        return copy;
    }

    TempDir folder;
};

int red(uint32_t p) {
    return int(p >> 16 & 255);
}
int green(uint32_t p) {
    return int(p >> 8 & 255);
}
int blue(uint32_t p) {
    return int(p & 255);
}
int brightness(uint32_t p) {
    return (red(p) + green(p) + blue(p)) / 3;
}

double mean_brightness(const std::vector<uint32_t>& pixels, int32_t width, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1) {
    double sum = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) sum += brightness(pixels[size_t(y) * width + x]);
    return sum / double((x1 - x0) * (y1 - y0));
}

// Standard deviation of the brightness over a region: how much is going on there.
double detail(const std::vector<uint32_t>& pixels, int32_t width, int32_t x0, int32_t y0, int32_t x1,
              int32_t y1) {
    const double mean = mean_brightness(pixels, width, x0, y0, x1, y1);
    double sum = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            sum += std::pow(brightness(pixels[size_t(y) * width + x]) - mean, 2);
    return std::sqrt(sum / double((x1 - x0) * (y1 - y0)));
}

// Mean channel difference between two pixel runs (a seam against the picture's own neighbours).
double run_difference(const std::vector<uint32_t>& pixels, size_t a, size_t b, size_t step, int32_t count) {
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[a + i * step], q = pixels[b + i * step];
        sum += std::abs(red(p) - red(q)) + std::abs(green(p) - green(q)) + std::abs(blue(p) - blue(q));
    }
    return sum / count;
}

struct PictureCase {
    const char* name;
    int32_t width, height;
};

class Pictures : public ShowArchive, public testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, DecodeToTheirSizeAndAreNotBlank) {
    const PictureCase c = GetParam();
    std::vector<uint32_t> pixels = picture(c.name, c.width, c.height);
    ASSERT_FALSE(pixels.empty());
    for (uint32_t p : pixels) ASSERT_EQ(p >> 24, 0u) << c.name;
    EXPECT_GT(detail(pixels, c.width, 0, 0, c.width, c.height), 10.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Members, Pictures,
    testing::Values(PictureCase{"intro.jpg", 320, 200}, PictureCase{"reri.jpg", 320, 200},
                    PictureCase{"font.jpg", 32, 832}, PictureCase{"norm.jpg", 320, 200},
                    PictureCase{"norm2.jpg", 320, 200}, PictureCase{"heet.jpg", 320, 200},
                    PictureCase{"zwart.jpg", 256, 256}, PictureCase{"mooier.jpg", 256, 256},
                    PictureCase{"atg7.jpg", 256, 256}, PictureCase{"scroll.jpg", 2000, 40},
                    PictureCase{"marb2.jpg", 256, 256}, PictureCase{"mulmap.jpg", 320, 200}),
    [](const testing::TestParamInfo<PictureCase>& info) {
        std::string name = info.param.name;
        return name.substr(0, name.find('.'));
    });

TEST_F(ShowArchive, TitleCentreKeepsDetailAsItZoomsIn) {
    std::vector<uint32_t> intro = picture("intro.jpg", 320, 200);
    ASSERT_FALSE(intro.empty());
    EXPECT_GT(detail(intro, 320, 120, 70, 200, 130), 20.0);
    EXPECT_GT(detail(intro, 320, 150, 90, 170, 110), 8.0);
    EXPECT_GT(brightness(intro[100 * 320 + 160]), 200); // the white-hot core the zoom ends in
}

TEST_F(ShowArchive, GreetingKeepsTheCaptionRowsDark) {
    std::vector<uint32_t> reri = picture("reri.jpg", 320, 200);
    ASSERT_FALSE(reri.empty());
    EXPECT_LT(mean_brightness(reri, 320, 0, 164, 320, 196), 30.0);
    for (int32_t i = 164 * 320; i < 196 * 320; ++i)
        ASSERT_LT(brightness(reri[i]), 120) << i % 320 << "," << i / 320;
    EXPECT_GT(mean_brightness(reri, 320, 0, 0, 320, 130), 40.0);
}

TEST_F(ShowArchive, FontCellsHoldLightLettersOnBlackEdges) {
    std::vector<uint32_t> font = picture("font.jpg", 32, 832);
    ASSERT_FALSE(font.empty());
    for (int32_t letter = 0; letter < 26; ++letter) {
        int32_t lit = 0, edge = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const int b = brightness(font[size_t(letter * 32 + y) * 32 + x]);
                lit += b > 200;
                if (x == 0 || y == 0 || x == 31 || y == 31) edge = std::max(edge, b);
            }
        EXPECT_GT(lit, 90) << char('A' + letter);  // bold strokes
        EXPECT_LT(lit, 600) << char('A' + letter); // but a letter, not a block
        EXPECT_LT(edge, 16) << char('A' + letter); // no cell edge shows when added
    }
}

TEST_F(ShowArchive, HeatPictureIsExactlyBlackWhereItMustNotShow) {
    std::vector<uint32_t> heat = picture("heet.jpg", 320, 200);
    ASSERT_FALSE(heat.empty());
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(heat[y * 320 + x], 0u) << x << "," << y;
    int32_t masked = 0, bright = 0, dark = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 200; x < 320; ++x) {
            const uint32_t pixel = heat[y * 320 + x];
            masked += pixel == 0;
            bright += red(pixel) > 220;
            // The flicker lifts every shown pixel toward white: a dark one would show as a pale box.
            dark += pixel != 0 && red(pixel) < 96;
        }
    EXPECT_GT(masked, 2000); // the flames' outline masks part of the strip off
    EXPECT_GT(bright, 3000);
    EXPECT_EQ(dark, 0) << "pixels shown around the flames";
    // The strip is made of whole 8 x 8 blocks: either all of a block shows or none of it.
    for (int32_t by = 0; by < 200; by += 8)
        for (int32_t bx = 200; bx < 320; bx += 8) {
            int32_t zero = 0;
            for (int32_t y = by; y < by + 8; ++y)
                for (int32_t x = bx; x < bx + 8; ++x) zero += heat[y * 320 + x] == 0;
            EXPECT_TRUE(zero == 0 || zero == 64)
                << "block " << bx << "," << by << " has " << zero << " zero pixels";
        }
}

TEST_F(ShowArchive, ScrollerIsLightTextThatWrapsWithoutAJump) {
    std::vector<uint32_t> scroll = picture("scroll.jpg", 2000, 40);
    ASSERT_FALSE(scroll.empty());
    int32_t lit = 0;
    for (uint32_t p : scroll) lit += blue(p) > 200;
    EXPECT_GT(lit, 5000);
    EXPECT_LT(lit, 40000);
    // The strip's offset wraps from 1679 to 0: columns 1680-1999 repeat columns 0-319.
    double worst = 0;
    for (int32_t x = 0; x < 320; ++x) worst = std::max(worst, run_difference(scroll, x, 1680 + x, 2000, 40));
    EXPECT_LT(worst, 12.0);
}

TEST_F(ShowArchive, TilingTexturesHaveNoSeams) {
    struct Seam {
        const char* name;
        bool vertical; // also tiles top to bottom
    };
    for (Seam s : {Seam{"atg7.jpg", true}, Seam{"marb2.jpg", false}}) {
        std::vector<uint32_t> t = picture(s.name, 256, 256);
        ASSERT_FALSE(t.empty());
        // Across the wrap (column 255 to column 0) no bigger step than between columns 127 and 128.
        const double inside = run_difference(t, 127, 128, 256, 256);
        EXPECT_LT(run_difference(t, 255, 0, 256, 256), inside * 2 + 6) << s.name;
        if (s.vertical) {
            EXPECT_LT(run_difference(t, 255 * 256, 0, 1, 256),
                      run_difference(t, 127 * 256, 128 * 256, 1, 256) * 2 + 6);
        }
    }
}

TEST_F(ShowArchive, ShadeMapHasDarkAndBrightAreas) {
    std::vector<uint32_t> map = picture("mulmap.jpg", 320, 200);
    ASSERT_FALSE(map.empty());
    int32_t dark = 0, bright = 0;
    for (uint32_t p : map) {
        dark += red(p) < 70;
        bright += red(p) > 190;
    }
    EXPECT_GT(dark, 1000);
    EXPECT_GT(bright, 1000);
}

TEST_F(ShowArchive, DesertPicturesAreTwoLightsOfOnePlace) {
    std::vector<uint32_t> a = picture("norm.jpg", 320, 200), b = picture("norm2.jpg", 320, 200);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    double difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference += std::abs(red(a[i]) - red(b[i])) + std::abs(green(a[i]) - green(b[i])) +
                      std::abs(blue(a[i]) - blue(b[i]));
    difference /= double(a.size());
    EXPECT_GT(difference, 15.0); // the alternation shows
    EXPECT_LT(difference, 150.0);
}

// A scene rendered into a 320 x 200 Framebuffer that starts white, each mesh with a flat texture
// of its own colour (mesh k: k + 1 in every channel): the faces drawn per mesh, and the pixels.
struct Rendered {
    std::vector<int32_t> faces;
    std::vector<uint32_t> pixels;
};

constexpr uint32_t UNDRAWN = 0xFFFFFF;
uint32_t mesh_colour(int32_t k) {
    return uint32_t(k + 1) * 0x010101u;
}

Rendered render(Scene* scene) {
    static uint32_t pixels[64000 * 2];
    static std::vector<std::vector<uint32_t>> textures;
    fb = pixels;
    fb_width = 320;
    fb_height = 200;
    fb_pixel_count = 64000;
    for (int32_t y = 0; y < ROW_OFFSET_COUNT; ++y) row_offset[y] = y * 320;
    for (int32_t i = 0; i < 64000; ++i) pixels[i] = UNDRAWN;
    textures.resize(size_t(scene->object_count));
    for (int32_t k = 0; k < scene->object_count; ++k) {
        textures[size_t(k)].assign(65536, mesh_colour(k));
        scene->objects[k]->texture = textures[size_t(k)].data();
    }
    scene_render(scene, pixels);
    Rendered r{std::vector<int32_t>(size_t(scene->object_count), 0),
               std::vector<uint32_t>(pixels, pixels + 64000)};
    for (int32_t i = 0; i < scene->render_count; ++i)
        for (int32_t k = 0; k < scene->object_count; ++k)
            if (scene->render_list[i].object == scene->objects[k]) ++r.faces[size_t(k)];
    return r;
}

int32_t undrawn(const Rendered& r) {
    int32_t n = 0;
    for (uint32_t p : r.pixels) n += p == UNDRAWN;
    return n;
}

// The pulse scene never clears the Framebuffer: its stage must cover the screen wherever the
// camera sways (100 units around where the file puts it), with the digits at both sizes in view.
TEST_F(ShowArchive, PulseSceneShowsTheNineteenOnAStageThatFillsTheScreen) {
    Scene scene;
    scene_init(&scene);
    material_names_clear();
    ASSERT_EQ(fatal_of([&] { scene_load_3ds("19.3ds", &scene); }), "");
    ASSERT_GE(scene.object_count, 2);
    EXPECT_GE(material_name_count(), 2);
    MeshObject* nineteen = scene.objects[0];
    ASSERT_GT(nineteen->vertex_count, 0);
    // Its local axes put the origin inside the digits, so the pulse swells them in place.
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (int32_t v = 0; v < nineteen->vertex_count; ++v)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], nineteen->vertices[v * 3 + k]);
            high[k] = std::max(high[k], nineteen->vertices[v * 3 + k]);
        }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((low[k] + high[k]) / 2, 0.0f, 10.0f) << "axis " << k;
    EXPECT_GT(high[0] - low[0], high[2] - low[2]); // wider than deep: it faces the camera
    const float base[3] = {scene.camera->position[0], scene.camera->position[1], scene.camera->position[2]};
    for (float scale : {1.0f, 2.0f}) {
        for (int32_t v = 0; v < nineteen->vertex_count * 3; ++v) nineteen->vertices[v] *= scale;
        for (float dx : {-100.0f, 0.0f, 100.0f})
            for (float dy : {-100.0f, 0.0f, 100.0f}) {
                camera_set_position(scene.camera, base[0] + dx, base[1] + dy, base[2]);
                const Rendered r = render(&scene);
                EXPECT_GT(r.faces[0], 40) << scale << " " << dx << " " << dy;
                EXPECT_EQ(undrawn(r), 0) << scale << " " << dx << " " << dy;
            }
    }
    scene_release(&scene);
}

// The plane scene moves its camera to heights 240-300 straight above the plane and rolls it up
// to 70 degrees either way: the plane must fill the middle and its surround the rest.
TEST_F(ShowArchive, PlaneSceneCameraLooksDownOntoThePlaneAtEveryHeightAndRoll) {
    Scene scene;
    scene_init(&scene);
    ASSERT_EQ(fatal_of([&] { scene_load_3ds("vlak.3ds", &scene); }), "");
    ASSERT_GE(scene.object_count, 2);
    EXPECT_EQ(std::vector<float>(scene.camera->target, scene.camera->target + 3),
              (std::vector<float>{0, 0, 0}));
    EXPECT_NEAR(scene.camera->position[1], 270.0f, 1.0f);
    for (float height : {240.0f, 270.0f, 300.0f})
        for (float roll : {-70.0f, 0.0f, 35.0f, 70.0f}) {
            camera_set_position(scene.camera, 0, height, 0);
            camera_set_roll(scene.camera, roll);
            const Rendered r = render(&scene);
            EXPECT_EQ(r.faces[0], scene.objects[0]->face_count) << height << " " << roll;
            EXPECT_EQ(r.pixels[100 * 320 + 160], mesh_colour(0)) << height << " " << roll;
            EXPECT_EQ(r.pixels[0], mesh_colour(1)) << height << " " << roll;
            EXPECT_EQ(r.pixels[199 * 320 + 319], mesh_colour(1)) << height << " " << roll;
            EXPECT_EQ(undrawn(r), 0) << height << " " << roll;
        }
    scene_release(&scene);
}

TEST_F(ShowArchive, MusicPlaysOnTheMusicDevice) {
    if (!has_member("tovala.s3m")) GTEST_SKIP() << "the music is not part of this build";
    MemberFile module{};
    ASSERT_EQ(fatal_of([&] { module = member_open("tovala.s3m"); }), "");
    ASSERT_GT(module.size, 0x60);
    const int32_t orders = module.data[0x20] | module.data[0x21] << 8;
    EXPECT_GE(orders, 17);
    ASSERT_TRUE(music_device_init(MUSIC_DEVICE_NOSOUND, 44100));
    EXPECT_NE(music_device_load(module.data, module.size, MUSIC_RAMP | MUSIC_INTERPOLATE), 0u);
    music_device_free();
    member_close(&module);
}

TEST_F(ShowArchive, EveryMemberIsListedByThePakTool) {
    FILE* list = popen((std::string(PAK_TOOL) + " list part2.dat").c_str(), "r");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    char line[256];
    while (fgets(line, sizeof line, list)) {
        char name[64];
        unsigned packed, size;
        ASSERT_EQ(sscanf(line, "%63s %u %u", name, &packed, &size), 3) << line;
        names.push_back(name);
        EXPECT_GT(size, 0u) << name;
    }
    EXPECT_EQ(pclose(list), 0);
    EXPECT_EQ(names, MEMBERS);
}

TEST_F(ShowArchive, GeneratorsDrawTheSameBytesAsTheArchiveHolds) {
    const std::filesystem::path out = folder.path / "again";
    std::filesystem::create_directory(out);
    for (const std::string& tool : split(SHOW_GENERATORS))
        ASSERT_EQ(std::system((tool + " " + out.string()).c_str()), 0) << tool;
    for (const std::string& name : MEMBERS) {
        if (name == "tovala.s3m") continue; // the composer's own tests cover the music
        const std::string fresh = file_bytes(out / name);
        ASSERT_FALSE(fresh.empty()) << name;
        MemberFile member = pak_member_open(name.c_str());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(member.data), size_t(member.size)), fresh)
            << name;
        member_close(&member);
    }
}

} // namespace
