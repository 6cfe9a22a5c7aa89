// The look-at camera, object rotations, projection onto the screen, normals and environment pairs.
#include "engine_test_util.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/scene.h"

#include <cmath>

namespace {

struct View {
    float position[3], target[3], roll;
    float rows[9];
};

void expect_view(const Camera& camera, const float* rows) {
    for (int i = 0; i < 9; i++) EXPECT_NEAR(camera.view[i], rows[i], 1e-6) << "entry " << i;
}

Camera camera_at(float px, float py, float pz, float tx, float ty, float tz, float roll = 0.0f) {
    Camera camera{};
    camera.position[0] = px, camera.position[1] = py, camera.position[2] = pz;
    camera.target[0] = tx, camera.target[1] = ty, camera.target[2] = tz;
    camera.roll = roll;
    camera_update(&camera);
    return camera;
}

} // namespace

TEST(Camera, ViewsOfTheEdgeCases) {
    const View views[] = {
        {{0, 0, 512}, {0, 0, 0}, 0, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        // Straight up: pitch 90 degrees, and the viewing direction is +y.
        {{0, 0, 0}, {0, 5, 0}, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        // Looking along +x turns the yaw by -90 degrees.
        {{0, 0, 0}, {3, 0, 0}, 0, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        // A roll of 90 degrees about the +z view.
        {{0, 0, 0}, {0, 0, 1}, 90, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(testing::Message() << "target " << v.target[0] << "," << v.target[1] << ","
                                        << v.target[2] << " roll " << v.roll);
        Camera camera = camera_at(v.position[0], v.position[1], v.position[2], v.target[0], v.target[1],
                                  v.target[2], v.roll);
        expect_view(camera, v.rows);
    }
}

TEST(Camera, AlmostLevelDirectionsCountAsLevel) {
    Camera level = camera_at(0, 0, 0, 0, 0.00009f, 1);
    EXPECT_EQ(level.view[7], 0.0f);
    Camera tilted = camera_at(0, 0, 0, 0, 0.0002f, 1);
    EXPECT_GT(tilted.view[7], 0.0f);
    Camera down = camera_at(0, 0, 0, 0, -0.00009f, 1);
    EXPECT_EQ(down.view[7], 0.0f);
}

TEST(Camera, SettersRebuildTheViewAndATargetOnThePositionKeepsIt) {
    Camera camera{};
    camera_set_position(&camera, 0, 0, 512);
    camera_set_target(&camera, 0, 0, 0);
    camera_set_roll(&camera, 0);
    const float straight[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    expect_view(camera, straight);
    camera_set_target(&camera, 0, 0, 512);
    expect_view(camera, straight);
    for (float value : camera.view) EXPECT_FALSE(std::isnan(value));
    camera_set_target(&camera, 0, 0, 1000);
    const float turned[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    expect_view(camera, turned);
}

TEST(Rotation, AnglesApplyAsRxTimesRyTimesRz) {
    MeshObject mesh{};
    object_set_rotation(&mesh, 90, 90, 0);
    const float* m = mesh.rotation_matrix;
    // (0, 0, 1): Rz keeps it, Ry turns it to +x, Rx keeps +x.
    EXPECT_NEAR(m[2], 1.0f, 1e-6);
    EXPECT_NEAR(m[5], 0.0f, 1e-6);
    EXPECT_NEAR(m[8], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(mesh.rotation[0], 90.0f);
    object_set_rotation(&mesh, 0, 0, 90);
    // Rz by 90 degrees turns +x into +y.
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[3], 1.0f, 1e-6);
}

class Transform : public testing::Test {
  protected:
    Scene scene;
    void SetUp() override {
        screen_set(320, 200);
        projection_set(320, 200);
        scene_init(&scene);
    }
    void TearDown() override { scene_release(&scene); }
    MeshObject* mesh_of(std::vector<float> vertices, std::vector<int32_t> corners, int32_t mode) {
        int32_t faces = int32_t(corners.size() / 3);
        MeshObject* mesh = scene_add_mesh(&scene, faces, int32_t(vertices.size() / 3), mode, nullptr);
        for (size_t i = 0; i < vertices.size(); i++) mesh->vertices[i] = vertices[i];
        for (int32_t f = 0; f < faces; f++)
            mesh->faces[f] = Face{corners[3 * f], corners[3 * f + 1], corners[3 * f + 2], 0, 0, 0, 0, 0, 0};
        return mesh;
    }
};

TEST_F(Transform, TheOriginSeenFromTheDefaultCameraLandsMidScreen) {
    MeshObject* mesh = mesh_of({0, 0, 0, 10, 0, 0}, {}, 1);
    object_transform(mesh, scene.camera);
    EXPECT_NEAR(mesh->view_vertices[2], 512.0f, 1e-3);
    EXPECT_EQ(mesh->screen[0], 160);
    EXPECT_EQ(mesh->screen[1], 100);
    // World +x is to the camera's left when it looks down -z.
    EXPECT_EQ(mesh->screen[2], 160 - 5);
}

TEST_F(Transform, ProjectionTruncatesEachQuotient) {
    camera_set_position(scene.camera, 0, 0, 0);
    camera_set_target(scene.camera, 0, 0, 1);
    MeshObject* mesh = mesh_of({100, 50, 200, -100, -50, 200, 1, 1, 3}, {}, 1);
    object_transform(mesh, scene.camera);
    EXPECT_EQ(mesh->screen[0], 288);
    EXPECT_EQ(mesh->screen[1], 47);
    EXPECT_EQ(mesh->screen[2], 160 - 128);
    EXPECT_EQ(mesh->screen[3], 100 + 53);
    // 256 / 3 = 85.3 and 213.33 / 3 = 71.1.
    EXPECT_EQ(mesh->screen[4], 160 + 85);
    EXPECT_EQ(mesh->screen[5], 100 - 71);
}

TEST_F(Transform, PositionRotationAndBaseMoveTheVertices) {
    camera_set_position(scene.camera, 0, 0, 0);
    camera_set_target(scene.camera, 0, 0, 1);
    MeshObject* mesh = mesh_of({0, 0, 10}, {}, 1);
    object_set_position(mesh, 1, 2, 100);
    object_set_rotation(mesh, 0, 90, 0);
    object_transform(mesh, scene.camera);
    // Ry(90) turns +z into +x.
    EXPECT_NEAR(mesh->view_vertices[0], 11.0f, 1e-4);
    EXPECT_NEAR(mesh->view_vertices[1], 2.0f, 1e-4);
    EXPECT_NEAR(mesh->view_vertices[2], 100.0f, 1e-4);
    // combined = view * rotation * base: a base that swaps y and z acts before the rotation.
    const float swap[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 9; i++) mesh->base[i] = swap[i];
    mesh->vertices[0] = 0, mesh->vertices[1] = 10, mesh->vertices[2] = 0;
    object_transform(mesh, scene.camera);
    EXPECT_NEAR(mesh->view_vertices[0], 11.0f, 1e-4);
    EXPECT_NEAR(mesh->view_vertices[2], 100.0f, 1e-4);
}

TEST_F(Transform, AVertexOnOrBehindTheCameraPlaneKeepsItsScreenPoint) {
    camera_set_position(scene.camera, 0, 0, 0);
    camera_set_target(scene.camera, 0, 0, 1);
    MeshObject* mesh = mesh_of({10, 10, 0, 10, 10, -5, 10, 10, 1e-30f}, {}, 1);
    for (int i = 0; i < 6; i++) mesh->screen[i] = 7 + i;
    object_transform(mesh, scene.camera);
    EXPECT_EQ((std::vector<int32_t>(mesh->screen, mesh->screen + 4)), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_FLOAT_EQ(mesh->view_vertices[2], 0.0f);
    // A point just in front of the camera lands far off the screen, without overflowing.
    EXPECT_GT(mesh->screen[4], 1 << 29);
    EXPECT_LT(mesh->screen[5], -(1 << 29));
}

TEST_F(Transform, EnvironmentPairsFollowTheCameraSpaceNormal) {
    camera_set_position(scene.camera, 0, 0, 0);
    camera_set_target(scene.camera, 0, 0, 1);
    // A face facing the camera (normal -z), one facing right (+x) and one facing up (+y); vertex 9
    // belongs to no face.
    MeshObject* mesh = mesh_of({0,  0,  100, 0,  10, 100, 10, 0,  100, // normal (0, 0, -100)
                                50, 0,  100, 50, 10, 100, 50, 0,  110, // normal (+100, 0, 0)
                                0,  50, 100, 0,  50, 110, 10, 50, 100, // normal (0, +100, 0)
                                1,  1,  1},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3);
    object_transform(mesh, scene.camera);
    EXPECT_EQ(mesh->normals_ready, 1);
    const int32_t* e = mesh->mapping;
    EXPECT_EQ(e[0], 128);
    EXPECT_EQ(e[1], 128);
    EXPECT_EQ(e[6], 128 - 126);
    EXPECT_EQ(e[7], 128);
    EXPECT_EQ(e[12], 128);
    EXPECT_EQ(e[13], 128 + 126);
    EXPECT_EQ(e[18], 128);
    EXPECT_EQ(e[19], 128);
    EXPECT_FLOAT_EQ(mesh->face_normals[2], -100.0f);

    // Normals stay as first computed unless they are dynamic.
    mesh->vertices[6] = 0, mesh->vertices[7] = 0, mesh->vertices[8] = 90; // face 0 now faces along x
    object_transform(mesh, scene.camera);
    EXPECT_EQ(e[0], 128);
    mesh->dynamic_normals = 1;
    object_transform(mesh, scene.camera);
    EXPECT_NE(e[0], 128);
}

TEST_F(Transform, AVertexNormalIsTheMeanOverItsCorners) {
    // Vertex 0 is a corner of a face with normal (0, 0, 2) and of one with normal (0, 4, 0).
    MeshObject* mesh = mesh_of({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}, {0, 1, 2, 0, 3, 1}, 3);
    object_compute_normals(mesh);
    const float* n = mesh->vertex_normals;
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    EXPECT_FLOAT_EQ(n[1], 2.0f);
    EXPECT_FLOAT_EQ(n[2], 1.0f);
    EXPECT_FLOAT_EQ(n[3 * 2 + 2], 2.0f); // only in the first face
}

TEST(FloatToInt, TruncatesAndClampsWhatDoesNotFit) {
    EXPECT_EQ(float_to_int(2.9f), 2);
    EXPECT_EQ(float_to_int(-2.9f), -2);
    EXPECT_EQ(float_to_int(1e20f), FLOAT_TO_INT_LIMIT);
    EXPECT_EQ(float_to_int(-INFINITY), -FLOAT_TO_INT_LIMIT);
    EXPECT_EQ(float_to_int(NAN), 0);
}
