// The 3DS loader against files written by our own writer: coordinates, mapping, local axes, the
// camera, keyframer tracks, skipped chunks, and every kind of bad file.
#include "engine_test_util.h"

#include "content/model3ds/model3ds.h"
#include "player/engine3d/load_3ds.h"
#include "player/engine3d/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One face over three vertices, with no mapping and no local axes. Every index is below the vertex
// count, so the loader accepts it, and tests change only the fields they check.
Model3dsMesh triangle_mesh(const std::string& name) {
    Model3dsMesh mesh;
    mesh.name = name;
    mesh.vertices = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    mesh.faces = {0, 1, 2};
    return mesh;
}

// The ASSERTs return from this helper only, so after a failed write the calling test goes on and
// loads whatever reached the disk.
void bytes_save(const std::vector<uint8_t>& bytes, const char* path) {
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

// Each test gets its own scratch folder and a fresh scene. The material name list lives for the
// whole process, so SetUp clears it; otherwise names from earlier tests would count against the
// material bound and the duplicate checks.
class Loader : public testing::Test {
  protected:
    Scene scene;
    void SetUp() override {
        scratch_folder_enter();
        scene_init(&scene);
        material_names_clear();
    }
    // The scene is released while the fixture files still exist, and only then is the scratch
    // folder removed.
    void TearDown() override {
        scene_release(&scene);
        scratch_folder_leave();
    }

    // Writes the model as scene.3ds and loads it; the fatal error's message, or "".
    std::string load(const Model3ds& model) {
        // The file lands in the scratch folder, because SetUp made it the working directory.
        model3ds_save(model, "scene.3ds");
        return load_file("scene.3ds");
    }
    std::string load_bytes(const std::vector<uint8_t>& bytes) {
        bytes_save(bytes, "raw.3ds");
        return load_file("raw.3ds");
    }
    // Warnings are captured and thrown away here; tests that check them capture stdout themselves.
    // After a fatal error the longjmp leaves scene_load_3ds part way, so the scene keeps whatever
    // it had loaded before the error.
    std::string load_file(const char* name) {
        testing::internal::CaptureStdout();
        std::string message = fatal_message_of([&] { scene_load_3ds(name, &scene); });
        // Ending the capture is needed even though the text is unused, since a capture still open
        // would swallow later output.
        testing::internal::GetCapturedStdout();
        return message;
    }
};

// A root with one scene-data chunk holding the given bytes (already chunked).
std::vector<uint8_t> file_of(const std::vector<uint8_t>& inside) {
    // Chunks are closed in reverse order of opening, the inner one first, so the outer chunk's end
    // takes in everything written inside it.
    std::vector<uint8_t> out;
    size_t root = model3ds_chunk_begin(out, 0x4D4D);
    size_t editor = model3ds_chunk_begin(out, 0x3D3D);
    out.insert(out.end(), inside.begin(), inside.end());
    model3ds_chunk_end(out, editor);
    model3ds_chunk_end(out, root);
    return out;
}

// The model is encoded whole, and the bytes from the mesh's named-object chunk to the end are cut
// out for splicing into hand-built files.
std::vector<uint8_t> mesh_bytes(const std::string& name) {
    Model3ds model;
    model.meshes.push_back(triangle_mesh(name));
    std::vector<uint8_t> whole = model3ds_encode(model);
    // The mesh's named-object chunk is the last child of the scene data.
    for (size_t i = 6; i + 6 <= whole.size(); i++)
        if (whole[i] == 0x00 && whole[i + 1] == 0x40)
            return std::vector<uint8_t>(whole.begin() + i, whole.end());
    // With no such chunk the result is empty, and a file built from it holds no mesh.
    return {};
}

} // namespace

// The expected texels fit keeping each coordinate's fraction, sign included, times 255 and cut
// toward zero: 0.5 and 1.5 give 127, 0.999 gives 254, -0.25 gives -63, and 1.0, 2.0 and -1.0 give
// 0.
TEST_F(Loader, MappingCoordinatesBecomeTexels) {
    Model3ds model;
    Model3dsMesh mesh;
    mesh.name = "plane";
    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.faces = {0, 1, 2, 3, 2, 1};
    mesh.mapping = {0.5f, 1.0f, 1.5f, -0.25f, 0.0f, 2.0f, 0.999f, -1.0f};
    model.meshes.push_back(mesh);
    ASSERT_EQ(load(model), "");
    ASSERT_EQ(scene.object_count, 1);
    const MeshObject* m = scene.objects[0];
    EXPECT_EQ((std::vector<int32_t>(m->mapping, m->mapping + 8)),
              (std::vector<int32_t>{127, 0, 127, -63, 0, 0, 254, 0}));
    // The second face runs through vertices 3, 2, 1, so its corners take those vertices' texels:
    // (254, 0), (0, 0), (127, -63).
    const Face& second = m->faces[1];
    EXPECT_EQ((std::vector<int32_t>{second.u_a, second.v_a, second.u_b, second.v_b, second.u_c, second.v_c}),
              (std::vector<int32_t>{254, 0, 0, 0, 127, -63}));
    EXPECT_EQ(m->render_mode, 1);
    // Two faces were loaded, so the render lists hold room for two.
    EXPECT_EQ(scene.render_capacity, 2);
    EXPECT_NE(scene.render_list, nullptr);
    EXPECT_NE(scene.render_list_spare, nullptr);
}

TEST_F(Loader, YAndZAreExchangedWithoutLocalAxes) {
    Model3ds model;
    Model3dsMesh mesh = triangle_mesh("a");
    mesh.vertices = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    model.meshes.push_back(mesh);
    ASSERT_EQ(load(model), "");
    const MeshObject* m = scene.objects[0];
    // The file's vertex (1, 2, 3) becomes (1, 3, 2) in the Y-up engine.
    EXPECT_EQ((std::vector<float>(m->vertices, m->vertices + 3)), (std::vector<float>{1, 3, 2}));
    EXPECT_EQ((std::vector<float>(m->position, m->position + 3)), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ((std::vector<float>(m->base, m->base + 9)), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // No mapping chunk: every texel coordinate is 0.
    EXPECT_EQ(m->faces[0].u_b, 0);
    EXPECT_EQ(m->faces[0].v_c, 0);
}

TEST_F(Loader, LocalAxesPutTheVerticesBackWhereTheFileHasThem) {
    // Axes turned about the file's Z by 90 degrees and about X by 30, origin (10, 20, 30).
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    const float axes[12] = {0, 1, 0, -c, 0, s, s, 0, c, 10, 20, 30};
    Model3ds model;
    Model3dsMesh mesh = triangle_mesh("turned");
    // The third vertex sits on the axes' origin, so it should come out at local (0, 0, 0).
    mesh.vertices = {11, 22, 33, -4, 7, 0.5f, 10, 20, 30};
    mesh.has_axes = true;
    std::copy(axes, axes + 12, mesh.axes);
    model.meshes.push_back(mesh);
    ASSERT_EQ(load(model), "");
    const MeshObject* m = scene.objects[0];
    // The origin (10, 20, 30) goes through the same Y/Z exchange as the vertices.
    EXPECT_EQ((std::vector<float>(m->position, m->position + 3)), (std::vector<float>{10, 30, 20}));
    // base * local + position is the file's vertex in the Y-up world.
    for (int i = 0; i < 3; i++) {
        const float* p = m->vertices + 3 * i;
        const float* b = m->base;
        float world[3];
        for (int r = 0; r < 3; r++)
            world[r] = b[3 * r] * p[0] + b[3 * r + 1] * p[1] + b[3 * r + 2] * p[2] + m->position[r];
        const float* file = mesh.vertices.data() + 3 * i;
        EXPECT_NEAR(world[0], file[0], 1e-4) << i;
        EXPECT_NEAR(world[1], file[2], 1e-4) << i;
        EXPECT_NEAR(world[2], file[1], 1e-4) << i;
    }
}

TEST_F(Loader, TheCameraChunkSetsTheSceneCamera) {
    Model3ds model;
    model.has_camera = true;
    model.camera = {"Camera01", {10, 20, 30}, {10, 20, -70}, 5, 35};
    ASSERT_EQ(load(model), "");
    const Camera* camera = scene.camera;
    EXPECT_STREQ(camera->name, "Camera01");
    // Position (10, 20, 30) becomes (10, 30, 20), and target (10, 20, -70) becomes (10, -70, 20).
    // The view direction is therefore (0, -100, 0).
    EXPECT_EQ((std::vector<float>(camera->position, camera->position + 3)), (std::vector<float>{10, 30, 20}));
    EXPECT_EQ((std::vector<float>(camera->target, camera->target + 3)), (std::vector<float>{10, -70, 20}));
    EXPECT_FLOAT_EQ(camera->roll, 5);
    EXPECT_FLOAT_EQ(camera->lens, 35);
    // Looking straight down the engine's -y.
    EXPECT_NEAR(camera->view[7], -1.0f, 1e-6);
    // A camera alone adds no mesh object.
    EXPECT_EQ(scene.object_count, 0);
}

TEST_F(Loader, KeyframerTracksAndNodeNamesInAnyCase) {
    Model3ds model;
    model.meshes = {triangle_mesh("Box01"), triangle_mesh("Box02")};
    model.has_camera = true;
    model.camera.name = "Cam";
    model.camera.target[1] = 100;
    // The first and last frames keep all 32 bits, unlike key frames; key_length is 0x10064 - 10 =
    // 0x1005A.
    model.first_frame = 10;
    model.last_frame = 0x10064;

    Model3dsKey rotation;
    rotation.frame = 0x10005; // only the low 16 bits count
    rotation.flags = 0x1F;    // tension, continuity, bias, then two values that are dropped
    // The spline values are 0.25, 0.5, 0.75, 1.0 and 1.25. With the flags set, the first three are
    // read as tension, continuity and bias, and the last two are dropped.
    for (int k = 0; k < 5; k++) rotation.spline[k] = 0.25f * float(k + 1);
    const float rotation_values[4] = {3.1415927f, 0, 0, 1};
    std::copy(rotation_values, rotation_values + 4, rotation.values);
    Model3dsKey place;
    place.frame = 3;
    // The fourth value stays 0, because only three are given.
    const float place_values[4] = {1, 2, 3};
    std::copy(place_values, place_values + 4, place.values);
    Model3dsKey roll;
    roll.values[0] = 45;

    // The node names differ from the object names only in letter case ("BOX02" for "Box02", "cam"
    // and "CAM" for "Cam"), so a match must ignore case.
    model.nodes = {
        {MODEL3DS_MESH_NODE,
         "BOX02",
         0xFFFF,
         {{MODEL3DS_POSITION_TRACK, {place, place}}, {MODEL3DS_ROTATION_TRACK, {rotation}}}},
        {MODEL3DS_CAMERA_NODE,
         "cam",
         0xFFFF,
         {{MODEL3DS_POSITION_TRACK, {place}}, {MODEL3DS_ROLL_TRACK, {roll, roll, roll}}}},
        {MODEL3DS_TARGET_NODE, "CAM", 0xFFFF, {{MODEL3DS_POSITION_TRACK, {}}}},
    };
    ASSERT_EQ(load(model), "");
    EXPECT_EQ(scene.key_start, 10);
    EXPECT_EQ(scene.key_end, 0x10064);
    EXPECT_EQ(scene.key_length, 0x1005A);

    const MeshObject* box1 = scene.objects[0];
    const MeshObject* box2 = scene.objects[1];
    EXPECT_EQ(box1->position_track.count, 0);
    ASSERT_EQ(box2->position_track.count, 2);
    // The second of the two identical keys is checked. Its file value (1, 2, 3) comes out as (1,
    // 3, 2).
    const TrackKey& p = box2->position_track.keys[1];
    EXPECT_EQ(p.frame, 3);
    EXPECT_EQ((std::vector<float>{p.value_x, p.value_y, p.value_z}), (std::vector<float>{1, 3, 2}));

    ASSERT_EQ(box2->rotation_track.count, 1);
    const TrackKey& r = box2->rotation_track.keys[0];
    EXPECT_EQ(r.frame, 5);
    EXPECT_FLOAT_EQ(r.tension, 0.25f);
    EXPECT_FLOAT_EQ(r.continuity, 0.5f);
    EXPECT_FLOAT_EQ(r.bias, 0.75f);
    // The file's rotation axis (0, 0, 1) comes out in value_y, following the same Y/Z exchange.
    EXPECT_NEAR(r.value_x, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(r.value_y, 57.295776f);
    EXPECT_NEAR(r.value_z, 0.0f, 1e-6);

    const Camera* camera = scene.camera;
    ASSERT_EQ(camera->position_track.count, 1);
    EXPECT_FLOAT_EQ(camera->position_track.keys[0].value_y, 3);
    ASSERT_EQ(camera->roll_track.count, 3);
    // A roll key has a single value, and the loader copies it into all three components.
    EXPECT_EQ((std::vector<float>{camera->roll_track.keys[2].value_x, camera->roll_track.keys[2].value_y,
                                  camera->roll_track.keys[2].value_z}),
              (std::vector<float>{45, 45, 45}));
    // A track of no keys keeps its count and has no key storage.
    EXPECT_EQ(camera->target_track.count, 0);
    EXPECT_EQ(camera->target_track.keys, nullptr);
}

TEST_F(Loader, LongNamesAreCutAndStillMatch) {
    // The name is 43 characters long. It is stored cut to its first 29, yet the node that names it
    // in full still finds the mesh without a fatal error.
    std::string name(40, 'n');
    name += "END";
    Model3ds model;
    model.meshes = {triangle_mesh(name)};
    model.nodes = {{MODEL3DS_MESH_NODE, name, 0xFFFF, {}}};
    ASSERT_EQ(load(model), "");
    EXPECT_EQ(std::string(scene.objects[0]->name), std::string(29, 'n'));
}

// Names alike in their first 29 characters (or more) are still different names; letter case
// alone does not make a difference.
TEST_F(Loader, LongNamesMatchWhole) {
    // All names share a 35-character stem, so names cut to 29 characters would all be equal. The
    // node's "TWO" must find only the mesh ending in "two", and the material ending in "WOOD" must
    // repeat the one ending in "wood" while the one ending in "stone" stays new.
    const std::string stem(35, 's');
    Model3dsKey place;
    place.values[0] = 7;
    Model3ds model;
    model.meshes = {triangle_mesh(stem + "one"), triangle_mesh(stem + "two")};
    model.has_camera = true;
    model.camera.name = stem + "camera";
    model.nodes = {{MODEL3DS_MESH_NODE, stem + "TWO", 0xFFFF, {{MODEL3DS_POSITION_TRACK, {place}}}},
                   {MODEL3DS_CAMERA_NODE, stem + "Camera", 0xFFFF, {{MODEL3DS_POSITION_TRACK, {place}}}}};
    model.materials = {{stem + "wood", ""}, {stem + "stone", ""}, {stem + "WOOD", ""}};
    ASSERT_EQ(load(model), "");
    EXPECT_EQ(scene.objects[0]->position_track.count, 0);
    ASSERT_EQ(scene.objects[1]->position_track.count, 1);
    EXPECT_EQ(scene.camera->position_track.count, 1);
    ASSERT_EQ(material_name_count(), 2);
    EXPECT_EQ(material_name(0), stem + "wood");
    EXPECT_EQ(material_name(1), stem + "stone");

    // A node naming a mesh by its first 29 characters only names nothing.
    scene_release(&scene);
    scene_init(&scene);
    // The mesh is stored under these 29 characters, but matching uses the whole name, so this node
    // finds no mesh and the load is fatal.
    model.nodes = {{MODEL3DS_MESH_NODE, stem.substr(0, 29), 0xFFFF, {}}};
    EXPECT_NE(load(model).find("keyframer data for non existing object"), std::string::npos);
}

TEST_F(Loader, UnknownChunksAreSkippedWithTheirChildren) {
    std::vector<uint8_t> inside;
    // The unknown chunk holds a complete mesh. That mesh must not appear, which shows children are
    // skipped together with their container.
    size_t unknown = model3ds_chunk_begin(inside, 0x1234);
    std::vector<uint8_t> hidden = mesh_bytes("hidden");
    inside.insert(inside.end(), hidden.begin(), hidden.end());
    model3ds_chunk_end(inside, unknown);
    std::vector<uint8_t> shown = mesh_bytes("shown");
    inside.insert(inside.end(), shown.begin(), shown.end());
    ASSERT_EQ(load_bytes(file_of(inside)), "");
    ASSERT_EQ(scene.object_count, 1);
    EXPECT_STREQ(scene.objects[0]->name, "shown");
}

TEST_F(Loader, ChunksTooShortEndTheirLoop) {
    // Both lengths are shorter than the 6-byte chunk header. Reading the scene data's children
    // must stop there, and the mesh named "after" is never reached.
    for (uint32_t length : {0u, 5u}) {
        scene_release(&scene);
        scene_init(&scene);
        std::vector<uint8_t> inside = mesh_bytes("first");
        model3ds_put_u16(inside, 0x4000);
        model3ds_put_u32(inside, length);
        std::vector<uint8_t> after = mesh_bytes("after");
        inside.insert(inside.end(), after.begin(), after.end());
        ASSERT_EQ(load_bytes(file_of(inside)), "") << length;
        ASSERT_EQ(scene.object_count, 1) << length;
        EXPECT_STREQ(scene.objects[0]->name, "first");
    }
    // A file that ends inside a header, and one that is only the root's id.
    ASSERT_EQ(load_bytes({0x4D, 0x4D, 6, 0, 0, 0, 0x3D, 0x3D, 9}), "");
    // A single byte cannot hold the root's id, and the load is fatal.
    EXPECT_NE(load_bytes({0x4D}).find("invalid 3DS file"), std::string::npos);
}

// A cut file whose chunks keep their old lengths: each chunk is read up to the end of the chunk
// that holds it, and the load warns once, naming the file.
TEST_F(Loader, ChunksLongerThanTheirContainerAreReadUpToItsEnd) {
    Model3ds model;
    model.meshes = {triangle_mesh("kept"), triangle_mesh("cut")};
    std::vector<uint8_t> whole = model3ds_encode(model);
    const uint8_t cut_name[] = {'c', 'u', 't', 0};
    auto at = std::search(whole.begin(), whole.end(), cut_name, cut_name + 4);
    ASSERT_NE(at, whole.end());
    // Cut inside the second mesh's vertex list's header: the scene data, its named object and
    // its mesh chunk all claim more than the file holds.
    std::vector<uint8_t> cut(whole.begin(), at + 4 + 6 + 3);
    // The cut leaves the name "cut", the mesh chunk's header, and three bytes of the vertex list's
    // header. So the second object keeps its name but gets no vertices.
    bytes_save(cut, "cut.3ds");
    testing::internal::CaptureStdout();
    std::string message = fatal_message_of([&] { scene_load_3ds("cut.3ds", &scene); });
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(message, "");
    // The warning about the cut comes once, even though three containers overrun. The material
    // warning follows because the model names no material.
    EXPECT_EQ(output,
              " - 3DS WARNING : cut.3ds: a chunk runs past the chunk that holds it; read up to its end\n"
              " - 3DS WARNING : No materials assigned to objects!\n");
    ASSERT_EQ(scene.object_count, 2);
    EXPECT_STREQ(scene.objects[0]->name, "kept");
    EXPECT_EQ(scene.objects[0]->face_count, 1);
    EXPECT_STREQ(scene.objects[1]->name, "cut");
    EXPECT_EQ(scene.objects[1]->vertex_count, 0);

    // A chunk inside the file that claims more than its container holds: the rest of the
    // container is read as its children.
    scene_release(&scene);
    scene_init(&scene);
    std::vector<uint8_t> inside;
    model3ds_put_u16(inside, 0x4000);
    // The named object claims 100000 bytes, far more than the scene data holds, so its children
    // are read up to the end of the scene data.
    model3ds_put_u32(inside, 100000);
    inside.insert(inside.end(), {'o', 'u', 't', 'e', 'r', 0});
    std::vector<uint8_t> mesh_chunk = mesh_bytes("inner");
    // This skips the inner named-object header and the 6 bytes of "inner" with its terminator,
    // leaving only the mesh chunk. The object is therefore named "outer".
    std::vector<uint8_t> mesh_only(mesh_chunk.begin() + 6 + 6, mesh_chunk.end());
    inside.insert(inside.end(), mesh_only.begin(), mesh_only.end());
    ASSERT_EQ(load_bytes(file_of(inside)), "");
    ASSERT_EQ(scene.object_count, 1);
    EXPECT_STREQ(scene.objects[0]->name, "outer");
}

TEST_F(Loader, BadFilesAreFatalErrorsNamingTheFile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each bad file starts from a valid mesh "Box" and camera "Cam", then has one change applied.
    auto model_bytes = [](auto change) {
        Model3ds model;
        model.meshes = {triangle_mesh("Box")};
        model.has_camera = true;
        model.camera.name = "Cam";
        change(model);
        return model3ds_encode(model);
    };
    // The change puts in a single node with one track holding one default key.
    auto node = [](uint16_t kind, const char* name, uint16_t track) {
        return [=](Model3ds& model) {
            Model3dsTrack t{track, {Model3dsKey{}}};
            model.nodes = {{kind, name, 0xFFFF, {t}}};
        };
    };
    std::vector<uint8_t> not_root = model3ds_encode(Model3ds{});
    // The first byte no longer matches the root's id, so the file is rejected as a whole.
    not_root[0] = 0x4C;
    // Index 3 lies beyond the three vertices.
    std::vector<uint8_t> bad_face = model_bytes([](Model3ds& m) { m.meshes[0].faces = {0, 1, 3}; });
    std::vector<uint8_t> long_mapping =
        model_bytes([](Model3ds& m) { m.meshes[0].mapping = std::vector<float>(8, 0.5f); });
    std::vector<uint8_t> many_vertices = model_bytes([](Model3ds&) {});
    // The vertex count claims 255 vertices in a chunk that holds 3.
    for (size_t i = 0; i + 8 < many_vertices.size(); i++)
        if (many_vertices[i] == 0x10 && many_vertices[i + 1] == 0x41) {
            // The vertex-list id is stored little-endian. Byte 6 is the low byte of the vertex
            // count, just past the 6-byte header.
            many_vertices[i + 6] = 255;
            break;
        }
    const Case cases[] = {
        {"not a 3DS file", not_root, " trying to load an invalid 3DS file!\n"},
        {"unknown mesh node", model_bytes(node(MODEL3DS_MESH_NODE, "Sphere", MODEL3DS_POSITION_TRACK)),
         "invalid 3ds file : keyframer data for non existing object found!\n"},
        {"unknown camera node", model_bytes(node(MODEL3DS_CAMERA_NODE, "Box", MODEL3DS_POSITION_TRACK)),
         "invalid 3ds file : keyframer data for non existing object found!\n"},
        {"light node", model_bytes(node(MODEL3DS_LIGHT_NODE, "Box", MODEL3DS_POSITION_TRACK)),
         "invalid 3ds file : keyframer data for non existing object found!\n"},
        {"rotation of the camera", model_bytes(node(MODEL3DS_CAMERA_NODE, "Cam", MODEL3DS_ROTATION_TRACK)),
         "error in keyframer data!\n"},
        {"roll of a mesh", model_bytes(node(MODEL3DS_MESH_NODE, "box", MODEL3DS_ROLL_TRACK)),
         "error in keyframer data!\n"},
        {"roll of the target", model_bytes(node(MODEL3DS_TARGET_NODE, "Cam", MODEL3DS_ROLL_TRACK)),
         "error in keyframer data!\n"},
        {"face beyond the vertices", bad_face, "a face uses a vertex beyond the vertex list"},
        {"mapping longer than the vertices", long_mapping, "more mapping coordinates than vertices"},
        {"vertex count beyond the chunk", many_vertices, "vertex list longer than its chunk"},
    };
    for (const Case& c : cases) {
        scene_release(&scene);
        scene_init(&scene);
        std::string message = load_bytes(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // rfind from position 0 checks that the message begins with the file name.
        EXPECT_EQ(message.rfind("raw.3ds:", 0), 0u) << c.what << ": " << message;
    }
    // A track outside any node, straight in the keyframer.
    std::vector<uint8_t> loose;
    size_t root = model3ds_chunk_begin(loose, 0x4D4D);
    size_t keyframer = model3ds_chunk_begin(loose, 0xB000);
    size_t track = model3ds_chunk_begin(loose, 0xB020);
    // The track holds 14 zero bytes of body. It sits directly in the keyframer, with no node to
    // own it.
    for (int i = 0; i < 7; i++) model3ds_put_u16(loose, 0);
    model3ds_chunk_end(loose, track);
    model3ds_chunk_end(loose, keyframer);
    model3ds_chunk_end(loose, root);
    EXPECT_NE(load_bytes(loose).find("error in keyframer data!"), std::string::npos);
}

TEST_F(Loader, KeyCountsBeyondTheChunkAreFatal) {
    Model3ds model;
    model.meshes = {triangle_mesh("Box")};
    model.nodes = {{MODEL3DS_MESH_NODE, "Box", 0xFFFF, {{MODEL3DS_POSITION_TRACK, {Model3dsKey{}}}}}};
    std::vector<uint8_t> bytes = model3ds_encode(model);
    // The track's key count sits 10 bytes after its header.
    for (size_t i = 0; i + 20 < bytes.size(); i++)
        if (bytes[i] == 0x20 && bytes[i + 1] == 0xB0) {
            // This byte is the low byte of the key count, 10 bytes past the 6-byte header. It
            // turns a count of one key into 64, in a chunk that holds one.
            bytes[i + 16] = 0x40;
            break;
        }
    EXPECT_NE(load_bytes(bytes).find("track longer than its chunk"), std::string::npos);
}

TEST_F(Loader, MeshAndMaterialCountsHaveTheirBounds) {
    std::vector<uint8_t> inside;
    // One named object more than the bound, each with an empty mesh chunk, so the last one
    // overflows.
    for (int i = 0; i <= SCENE_MAX_OBJECTS; i++) {
        size_t object = model3ds_chunk_begin(inside, 0x4000);
        model3ds_put_name(inside, "m");
        model3ds_chunk_end(inside, model3ds_chunk_begin(inside, 0x4100));
        model3ds_chunk_end(inside, object);
    }
    EXPECT_NE(load_bytes(file_of(inside)).find("more than 5000 meshes"), std::string::npos);
    // The objects up to the bound stay loaded after the fatal error.
    EXPECT_EQ(scene.object_count, SCENE_MAX_OBJECTS);

    scene_release(&scene);
    scene_init(&scene);
    Model3ds model;
    for (int i = 0; i < MATERIAL_ROOM; i++) model.materials.push_back({"mat" + std::to_string(i), ""});
    // "MAT7" matches "mat7" when letter case is ignored, so the list stays exactly full.
    model.materials.push_back({"MAT7", ""}); // a repeat in other capitals takes no room
    ASSERT_EQ(load(model), "");
    EXPECT_EQ(material_name_count(), MATERIAL_ROOM);
    model.materials = {{"one more", ""}};
    // The material list is not cleared between these two loads, so the next new name overflows it.
    EXPECT_NE(load(model).find("more than 2000 materials"), std::string::npos);
}

TEST_F(Loader, MeshesAddedAfterALoadGrowTheListsByTheLoadedFacesToo) {
    Model3ds model;
    model.meshes = {triangle_mesh("a"), triangle_mesh("b")};
    ASSERT_EQ(load(model), "");
    EXPECT_EQ(scene.render_capacity, 2);
    // Faces loaded from the file are not added to total_faces; they count only toward
    // render_capacity.
    EXPECT_EQ(scene.total_faces, 0);
    MeshObject* added = scene_add_mesh(&scene, 3, 3, 7, nullptr);
    EXPECT_EQ(scene.objects[2], added);
    // Capacity grows from 2 to 5, taking in the two loaded faces as well as the three added ones,
    // while total_faces counts only those three.
    EXPECT_EQ(scene.render_capacity, 5);
    EXPECT_EQ(scene.total_faces, 3);
}
