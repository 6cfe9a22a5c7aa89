// The sphere's shape and texture coordinates, the Light map and Highlight table, and how
// scenes grow their render lists.
#include "engine_test_util.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/engine_tables.h"
#include "player/engine3d/render_list.h"
#include "player/engine3d/scene.h"

#include <cmath>

// With 20 rings the sphere has 400 vertices and 722 = 2 × 19 × 19 faces, and the render capacity
// of a scene holding only this mesh matches its face total.
TEST(Sphere, TwentyRingsGiveFourHundredVerticesAndSevenHundredTwentyTwoFaces) {
    Scene scene;
    scene_init(&scene);
    MeshObject* sphere = scene_add_sphere(&scene, 20, 150.0f, 1, nullptr);
    EXPECT_EQ(sphere->vertex_count, 400);
    EXPECT_EQ(sphere->face_count, 722);
    EXPECT_EQ(scene.total_faces, 722);
    EXPECT_EQ(scene.total_vertices, 400);
    EXPECT_EQ(scene.render_capacity, 722);

    const Face& first = sphere->faces[0];
    // The first face joins vertex 0, vertex 20 (the same column one ring on) and vertex 1, so
    // consecutive rings lie 20 indices apart.
    EXPECT_EQ((std::vector<int32_t>{first.a, first.b, first.c}), (std::vector<int32_t>{0, 20, 1}));
    // Rows step v by 256 / 20, truncated to 12, and columns step u by 256 / 19, truncated to 13.
    EXPECT_EQ((std::vector<int32_t>{first.u_a, first.v_a, first.u_b, first.v_b, first.u_c, first.v_c}),
              (std::vector<int32_t>{0, 0, 0, 12, 13, 0}));
    const Face& second = sphere->faces[1];
    // The second face reuses the edge from vertex 1 to vertex 20, so the pair covers one quad.
    EXPECT_EQ((std::vector<int32_t>{second.a, second.b, second.c}), (std::vector<int32_t>{1, 20, 21}));

    // Column 18 closes the ring on column 0, with u reaching 256.
    const Face& closing = sphere->faces[2 * 18];
    EXPECT_EQ(closing.a, 18);
    EXPECT_EQ(closing.c, 0);
    EXPECT_EQ(closing.u_c, 256);
    // The last ring's rows stop at 19 * 256 / 20 = 243.
    const Face& last = sphere->faces[721];
    // Face 721 spans row 18 (v = 230) to row 19 (v = 243).
    EXPECT_EQ(last.v_a, 18 * 256 / 20);
    EXPECT_EQ(last.v_c, 243);

    // Poles and radius.
    const float* v = sphere->vertices;
    EXPECT_FLOAT_EQ(v[1], 150.0f);
    // The south pole is checked only to within 1e-3, since it comes from float trigonometry.
    EXPECT_NEAR(v[399 * 3 + 1], -150.0f, 1e-3);
    // Every vertex, poles included, must lie at the requested radius.
    for (int32_t i = 0; i < 400; i++)
        EXPECT_NEAR(
            std::sqrt(v[3 * i] * v[3 * i] + v[3 * i + 1] * v[3 * i + 1] + v[3 * i + 2] * v[3 * i + 2]),
            150.0f, 1e-3);
    scene_release(&scene);
}

TEST(EngineTables, LightMapAndHighlightSamples) {
    engine_tables_init();
    struct Sample {
        int r, c, value;
    };
    // light_map is indexed as r * 256 + c. It peaks at 255 at (128, 128), is 253 one step off,
    // falls to 127 at 64 away on either axis, and is 0 at the corners.
    for (Sample s : {Sample{128, 128, 255}, Sample{0, 0, 0}, Sample{128, 0, 0}, Sample{128, 64, 127},
                     Sample{64, 128, 127}, Sample{128, 129, 253}, Sample{255, 255, 0}})
        EXPECT_EQ(light_map[s.r * 256 + s.c], s.value) << s.r << "," << s.c;
    struct Lift {
        int level, channel, value;
    };
    // highlight_table is indexed as level * 256 + channel, and its results stop at 255.
    for (Lift s :
         {Lift{128, 0, 65}, Lift{128, 100, 165}, Lift{255, 0, 251}, Lift{255, 100, 255}, Lift{128, 200, 255}})
        EXPECT_EQ(highlight_table[s.level * 256 + s.channel], s.value) << s.level << "," << s.channel;
    // Level 0 leaves every channel value unchanged.
    for (int v = 0; v < 256; v++) EXPECT_EQ(highlight_table[v], v);
    // Each brighter level lifts a channel at least as far as the one below.
    for (int level = 1; level < 256; level++)
        EXPECT_GE(highlight_table[level * 256], highlight_table[(level - 1) * 256]) << level;
}

TEST(Scene, InitPlacesTheCameraAndReservesTracks) {
    Scene scene;
    scene_init(&scene);
    // scene_init leaves the engine tables ready, so later tests may read them without calling
    // engine_tables_init.
    EXPECT_TRUE(engine_tables_ready());
    EXPECT_EQ(scene.object_count, 0);
    EXPECT_EQ(scene.render_list, nullptr);
    EXPECT_FLOAT_EQ(scene.camera->position[2], 512.0f);
    // A view[8] of -1 means the camera looks down -z from z = 512.
    EXPECT_FLOAT_EQ(scene.camera->view[8], -1.0f);
    EXPECT_EQ(scene.camera->roll_track.count, 0);
    ASSERT_NE(scene.camera->roll_track.keys, nullptr);
    // Writing the last slot shows that the key buffer has room for TRACK_ROOM keys even while
    // count is 0.
    scene.camera->roll_track.keys[TRACK_ROOM - 1].frame = 7; // room for TRACK_ROOM keys
    scene_release(&scene);
}

TEST(Scene, EveryAddedMeshGrowsTheRenderLists) {
    Scene scene;
    scene_init(&scene);
    // render_capacity follows the total face count: 3 after the first mesh, then 3 + 4 = 7.
    MeshObject* a = scene_add_mesh(&scene, 3, 5, 7, nullptr);
    EXPECT_EQ(scene.render_capacity, 3);
    MeshObject* b = scene_add_mesh(&scene, 4, 6, 1, nullptr);
    EXPECT_EQ(scene.objects[0], a);
    EXPECT_EQ(scene.objects[1], b);
    EXPECT_EQ(scene.total_faces, 7);
    EXPECT_EQ(scene.total_vertices, 11);
    EXPECT_EQ(scene.render_capacity, 7);
    EXPECT_EQ(b->render_mode, 1);
    // Both matrices start with a diagonal summing to 3, as an identity's does.
    EXPECT_FLOAT_EQ(b->base[0] + b->base[4] + b->base[8], 3.0f);
    EXPECT_FLOAT_EQ(b->rotation_matrix[0] + b->rotation_matrix[4] + b->rotation_matrix[8], 3.0f);
    scene_release(&scene);
}

// The ring limit is the face limit: one ring more would need more faces than a mesh may hold.
TEST(Scene, ASphereBeyondTheFaceLimitIsAFatalError) {
    Scene scene;
    scene_init(&scene);
    // Too few rings (1) and one ring past SPHERE_MAX_RINGS both fail with the same message, which
    // names the allowed range.
    for (int32_t rings : {1, SPHERE_MAX_RINGS + 1}) {
        const std::string message =
            fatal_message_of([&] { scene_add_sphere(&scene, rings, 1.0f, 1, nullptr); });
        EXPECT_NE(message.find("2 to 2897 rings"), std::string::npos) << rings << ": " << message;
    }
    // A failed add leaves no object in the scene.
    EXPECT_EQ(scene.object_count, 0);
    scene_release(&scene);
}

TEST(Scene, TheFiveThousandAndFirstMeshIsAFatalError) {
    Scene scene;
    scene_init(&scene);
    // Empty meshes fill the scene up to SCENE_MAX_OBJECTS. The next add then fails and
    // object_count stays at the limit.
    for (int i = 0; i < SCENE_MAX_OBJECTS; i++) scene_add_mesh(&scene, 0, 0, 1, nullptr);
    std::string message = fatal_message_of([&] { scene_add_mesh(&scene, 1, 3, 1, nullptr); });
    EXPECT_NE(message.find("5000"), std::string::npos) << message;
    EXPECT_EQ(scene.object_count, SCENE_MAX_OBJECTS);
    scene_release(&scene);
}
