// Listing faces by render mode, the depth key, the stable radix sort, and whole frames drawn
// back to front.
#include "engine_test_util.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"

#include <algorithm>
#include <random>

namespace {

class RenderList : public testing::Test {
  protected:
    Scene scene;
    std::vector<uint32_t> texture = coordinate_texture();
    void SetUp() override {
        screen_set(320, 200);
        projection_set(320, 200);
        scene_init(&scene);
    }
    void TearDown() override { scene_release(&scene); }

    // A mesh of one face per triple of screen points, every vertex at view depth z.
    MeshObject* screen_mesh(std::vector<int32_t> points, int32_t mode, float z = 100.0f) {
        int32_t vertices = int32_t(points.size() / 2);
        MeshObject* mesh = scene_add_mesh(&scene, vertices / 3, vertices, mode, texture.data());
        for (int32_t i = 0; i < vertices; i++) {
            mesh->screen[2 * i] = points[2 * i];
            mesh->screen[2 * i + 1] = points[2 * i + 1];
            mesh->view_vertices[3 * i + 2] = z;
        }
        for (int32_t f = 0; f < vertices / 3; f++)
            mesh->faces[f] = Face{3 * f, 3 * f + 1, 3 * f + 2, 0, 0, 0, 0, 0, 0};
        return mesh;
    }
};

} // namespace

TEST(DepthKey, FartherFacesSortFirst) {
    EXPECT_EQ(depth_key_of(300.2f), uint32_t(-300));
    EXPECT_EQ(depth_key_of(299.9f), uint32_t(-299));
    EXPECT_LT(depth_key_of(300.2f), depth_key_of(299.9f));
    EXPECT_EQ(depth_key_of(0.9f), 0u);
    EXPECT_LT(depth_key_of(0.9f), depth_key_of(1e9f));
}

TEST_F(RenderList, CullingByModeAgainstTheCrossSign) {
    // Screen triangles with cross = +100, -100 and 0.
    const std::vector<int32_t> positive = {0, 0, 10, 0, 0, 10};
    const std::vector<int32_t> negative = {0, 0, 0, 10, 10, 0};
    const std::vector<int32_t> flat = {0, 0, 5, 5, 10, 10};
    struct Row {
        int mode;
        bool positive, negative, flat;
    };
    const Row table[] = {
        {0, false, false, false}, {1, false, true, false},   {2, true, false, false},
        {3, false, true, false},  {4, true, false, false},   {5, false, true, false},
        {6, true, false, false},  {7, true, true, true},     {8, true, true, true},
        {9, true, true, true},    {10, false, false, false}, {255, false, false, false},
    };
    for (const Row& row : table) {
        scene_release(&scene);
        scene_init(&scene);
        std::vector<int32_t> points = positive;
        points.insert(points.end(), negative.begin(), negative.end());
        points.insert(points.end(), flat.begin(), flat.end());
        screen_mesh(points, row.mode);
        render_list_build(&scene);
        std::vector<int32_t> listed;
        for (int32_t i = 0; i < scene.render_count; i++) {
            listed.push_back(scene.render_list[i].face_index);
            EXPECT_EQ(scene.render_list[i].kind, row.mode);
        }
        std::vector<int32_t> expected;
        if (row.positive) expected.push_back(0);
        if (row.negative) expected.push_back(1);
        if (row.flat) expected.push_back(2);
        EXPECT_EQ(listed, expected) << "mode " << row.mode;
    }
}

TEST_F(RenderList, FarOffPointsKeepTheirTrueOrientation) {
    // cross = 2^60, which a 32-bit product would wrap to 0.
    const int32_t far = 1 << 30;
    screen_mesh({0, 0, far, 0, 0, far}, 2);
    screen_mesh({0, 0, far, 0, 0, far}, 1);
    render_list_build(&scene);
    ASSERT_EQ(scene.render_count, 1);
    EXPECT_EQ(scene.render_list[0].object, scene.objects[0]);
}

TEST_F(RenderList, FacesBehindTheCameraOrOffTheScreenAreLeftOut) {
    MeshObject* mesh = screen_mesh({-30, 5,   -1,  40,  -20, 60,  // wholly left
                                    -30, 5,   10,  40,  -20, 60,  // straddles the left border
                                    320, 5,   330, 40,  400, 60,  // wholly right
                                    319, 5,   330, 40,  400, 60,  // touches the last column
                                    10,  -9,  40,  -1,  30,  -5,  // wholly above
                                    10,  200, 40,  300, 30,  250, // wholly below
                                    10,  10,  40,  90,  30,  50}, // on screen, but reaches z = 0
                                   7);
    mesh->view_vertices[3 * 20 + 2] = 0.0f;
    render_list_build(&scene);
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < scene.render_count; i++) listed.push_back(scene.render_list[i].face_index);
    EXPECT_EQ(listed, (std::vector<int32_t>{1, 3}));
}

TEST_F(RenderList, TheListNeverOutgrowsItsRoom) {
    screen_mesh({0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10}, 7);
    render_list_build(&scene);
    EXPECT_EQ(scene.render_count, 4);
    scene.render_capacity = 3;
    render_list_build(&scene);
    EXPECT_EQ(scene.render_count, 3);
}

TEST_F(RenderList, RadixSortIsAscendingAndStable) {
    const int32_t count = 3000;
    scene_add_mesh(&scene, count, 0, 1, nullptr);
    std::mt19937 random(5);
    // Keys with few values in every byte (ties in each pass), keys of real depths (the two high
    // bytes shared), and keys below 256 (only the low byte differs).
    auto spread = [&] {
        uint32_t key = 0;
        for (int b = 0; b < 4; b++) key |= uint32_t(random() % 3) * 0x55u << (8 * b);
        return key;
    };
    auto depth = [&] { return depth_key_of(float(random() % 20000) * 0.37f); };
    auto small = [&] { return uint32_t(random() % 200); };
    for (int kind = 0; kind < 3; kind++) {
        std::vector<RenderItem> items;
        for (int32_t i = 0; i < count; i++) {
            uint32_t key = kind == 0 ? spread() : kind == 1 ? depth() : small();
            items.push_back(RenderItem{1, key, i, nullptr});
        }
        std::copy(items.begin(), items.end(), scene.render_list);
        scene.render_count = count;
        render_list_sort(&scene);
        std::stable_sort(items.begin(), items.end(),
                         [](const RenderItem& a, const RenderItem& b) { return a.depth_key < b.depth_key; });
        for (int32_t i = 0; i < count; i++) {
            ASSERT_EQ(scene.render_list[i].depth_key, items[i].depth_key) << kind << ": " << i;
            ASSERT_EQ(scene.render_list[i].face_index, items[i].face_index) << kind << ": " << i;
        }
    }
}

TEST_F(RenderList, DepthSumsOrderTheFacesAndTiesKeepBuildOrder) {
    MeshObject* mesh =
        screen_mesh({0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10}, 7);
    // Sums 299.9, 300.2, 0.6 and 300.0 (which truncates to the same key as 300.2).
    const float z[4] = {99.9666f, 100.0666f, 0.2f, 100.0f};
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 3; k++) mesh->view_vertices[3 * (3 * f + k) + 2] = z[f];
    render_list_build(&scene);
    render_list_sort(&scene);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < scene.render_count; i++) order.push_back(scene.render_list[i].face_index);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 3, 0}));
}

TEST_F(RenderList, AnEmptySceneDrawsNothing) {
    std::vector<uint32_t> pixels(64000, 7);
    scene_render(&scene, pixels.data());
    EXPECT_EQ(scene.render_count, 0);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 7; }));
}

TEST_F(RenderList, NearerFacesCoverFartherOnesWhateverTheMeshOrder) {
    // Two squares facing the default camera (which looks down -z from z = 512): one at z = 0 with
    // texel row 10, one nearer at z = 100 with texel row 200. Each run adds them in another order.
    for (bool near_first : {false, true}) {
        scene_release(&scene);
        scene_init(&scene);
        MeshObject* meshes[2];
        for (int k = 0; k < 2; k++) {
            bool near = (k == 0) == near_first;
            MeshObject* mesh = scene_add_mesh(&scene, 2, 4, 1, texture.data());
            const float corners[12] = {-50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0};
            for (int i = 0; i < 12; i++) mesh->vertices[i] = corners[i];
            int32_t row = near ? 200 : 10;
            mesh->faces[0] = Face{0, 2, 1, 5, row, 5, row, 5, row};
            mesh->faces[1] = Face{0, 3, 2, 5, row, 5, row, 5, row};
            object_set_position(mesh, near ? 20.0f : 0.0f, 0.0f, near ? 100.0f : 0.0f);
            meshes[k] = mesh;
        }
        std::vector<uint32_t> pixels(64000, 0);
        scene_render(&scene, pixels.data());
        EXPECT_EQ(scene.render_count, 4);
        // Mid-screen both squares overlap: the near one shows.
        EXPECT_EQ(pixels[100 * 320 + 160], (200u << 8 | 5u)) << near_first;
        // The far square covers x 135..184; the near one, moved to world +x (screen left),
        // 117..178: the far one's right end still shows, and nothing beyond it.
        EXPECT_EQ(pixels[100 * 320 + 182], (10u << 8 | 5u)) << near_first;
        EXPECT_EQ(pixels[100 * 320 + 120], (200u << 8 | 5u)) << near_first;
        EXPECT_EQ(pixels[100 * 320 + 190], 0u) << near_first;
        EXPECT_EQ(meshes[0]->screen[1], meshes[0]->screen[3]);
    }
}

TEST_F(RenderList, ModesPickTheirMapperAndCoordinates) {
    // One square facing the camera; the face coordinates point at texel (40, 30), the
    // environment pairs of a face looking at the camera at (128, 128).
    for (int mode : {1, 3, 5}) {
        scene_release(&scene);
        scene_init(&scene);
        MeshObject* mesh = scene_add_mesh(&scene, 2, 4, mode, texture.data());
        const float corners[12] = {-50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0};
        for (int i = 0; i < 12; i++) mesh->vertices[i] = corners[i];
        mesh->faces[0] = Face{0, 2, 1, 40, 30, 40, 30, 40, 30};
        mesh->faces[1] = Face{0, 3, 2, 40, 30, 40, 30, 40, 30};
        std::vector<uint32_t> pixels(64000, 0);
        scene_render(&scene, pixels.data());
        uint32_t middle = pixels[100 * 320 + 160];
        // Affine: texel (40, 30). Lit: that texel lifted by the brightest level. Environment
        // mapped: the texel at the pair (128, 128).
        const uint32_t expected[] = {30u << 8 | 40u, 0xFFFFFFu, 128u << 8 | 128u};
        if (mode == 3) {
            EXPECT_GE(middle & 255, 251u);
            EXPECT_GE((middle >> 8) & 255, 251u);
        } else {
            EXPECT_EQ(middle, expected[mode / 2]) << mode;
        }
    }
}
