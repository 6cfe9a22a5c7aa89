// The 3DS scene loader: walks the chunk tree, builds the meshes (made local and Y-up), the camera,
// the material name list and the keyframer tracks. Every count is checked against its chunk.
#include "player/engine3d/load_3ds.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/float_to_int.h"
#include "player/resources/names.h"
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
enum class NodeKind { none, mesh, camera, target, light };
enum class TrackKind { position, rotation, roll };

// The name fields of meshes and the camera keep 29 characters and their terminator; names are
// matched whole, as read into the name buffer (up to 79 characters).
constexpr int32_t STORED_NAME = 30;
constexpr int32_t WHOLE_NAME = 80;
// Containers nest at most this deep; deeper chunks are skipped (a real file nests 5 levels).
constexpr int32_t MAX_DEPTH = 32;

// One load, handed to every reader. It lives in static storage: its mesh names are too large for
// the stack, and a load cut short by a diverted fatal error leaves its file open for the next load
// to close.
struct Load3ds {
    MemberFile file;
    bool file_open;
    char label[64]; // the file's name, for messages
    Scene* scene;
    char name[WHOLE_NAME]; // the latest name read
    int32_t mesh_index;    // the slot the next mesh takes
    int32_t face_total;
    int32_t depth;
    NodeKind node_kind;       // the keyframer node being read
    MeshObject* owner_mesh;   // the mesh that node animates
    MeshObject* current_mesh; // the mesh whose chunks are being read
    bool overlong_warned;
    // The whole names of the scene's meshes by slot and of its camera, for the node headers.
    char mesh_names[SCENE_MAX_OBJECTS][WHOLE_NAME];
    char camera_name[WHOLE_NAME];
};
Load3ds current_load;

// Every material name of the process.
struct MaterialNames {
    char names[MATERIAL_ROOM][WHOLE_NAME];
    int32_t count;
};
MaterialNames materials;

} // namespace

int32_t material_name_count() {
    return materials.count;
}
const char* material_name(int32_t index) {
    return materials.names[index];
}
void material_names_clear() {
    materials.count = 0;
}

namespace {

[[noreturn]] void load_fail(const Load3ds& load, const char* text) {
    fatal_error("%s:%s%s", load.label, text[0] == ' ' ? "" : " ", text);
}

void bytes_read(Load3ds& load, uint8_t* out, int32_t n) {
    // A read past the end is short; the missing bytes read as zeros.
    memset(out, 0, size_t(n));
    member_read(&load.file, out, n);
}

uint16_t u16_read(Load3ds& load) {
    uint8_t b[2];
    bytes_read(load, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t u32_read(Load3ds& load) {
    uint8_t b[4];
    bytes_read(load, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Through memcpy: the web's standard library has no std::bit_cast yet.
float f32_read(Load3ds& load) {
    const uint32_t bits = u32_read(load);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bytes left in the chunk that ends at end.
int64_t room(Load3ds& load, int32_t end) {
    return int64_t(end) - member_tell(&load.file);
}

void name_read(Load3ds& load) {
    memset(load.name, 0, sizeof load.name);
    int32_t length = 0;
    for (;;) {
        int32_t c = member_getc(&load.file);
        if (c == 0 || c == -1) break;
        if (length < int32_t(sizeof load.name) - 1) load.name[length++] = char(c);
    }
}

// Copies the latest name into a field of size bytes, cut so that it stays terminated.
void name_store(const Load3ds& load, char* field, size_t size) {
    memcpy(field, load.name, size - 1);
    field[size - 1] = 0;
}

void chunks_read(Load3ds& load, int32_t end);

void vertices_read(Load3ds& load, int32_t end) {
    MeshObject* mesh = load.current_mesh;
    if (!mesh) return;
    int32_t count = u16_read(load);
    if (int64_t(count) * 12 > room(load, end))
        load_fail(load, "invalid 3DS file: vertex list longer than its chunk!\n");
    free(mesh->vertices);
    free(mesh->vertex_normals);
    free(mesh->rotated_normals);
    free(mesh->view_vertices);
    free(mesh->screen);
    free(mesh->mapping);
    size_t n = size_t(count);
    mesh->vertices = static_cast<float*>(engine_calloc(n * 3, sizeof(float)));
    mesh->vertex_normals = static_cast<float*>(engine_calloc(n * 3, sizeof(float)));
    mesh->rotated_normals = static_cast<float*>(engine_calloc(n * 3, sizeof(float)));
    mesh->view_vertices = static_cast<float*>(engine_calloc(n * 3, sizeof(float)));
    mesh->screen = static_cast<int32_t*>(engine_calloc(n * 2, sizeof(int32_t)));
    mesh->mapping = static_cast<int32_t*>(engine_calloc(n * 2, sizeof(int32_t)));
    mesh->vertex_count = count;
    for (int32_t i = 0; i < count * 3; i++) mesh->vertices[i] = f32_read(load);
}

void faces_read(Load3ds& load, int32_t end) {
    MeshObject* mesh = load.current_mesh;
    if (!mesh) return;
    int32_t count = u16_read(load);
    if (int64_t(count) * 8 > room(load, end))
        load_fail(load, "invalid 3DS file: face list longer than its chunk!\n");
    free(mesh->faces);
    free(mesh->face_normals);
    mesh->faces = static_cast<Face*>(engine_calloc(size_t(count), sizeof(Face)));
    mesh->face_normals = static_cast<float*>(engine_calloc(size_t(count) * 3, sizeof(float)));
    mesh->face_count = count;
    for (int32_t i = 0; i < count; i++) {
        Face& face = mesh->faces[i];
        face.a = u16_read(load);
        face.b = u16_read(load);
        face.c = u16_read(load);
        u16_read(load);
    }
    load.face_total += count;
    chunks_read(load, end);
}

// Mapping coordinates become texels: trunc(u * 255) rem 255, so 1.0 maps to 0.
int32_t texel_of(float coordinate) {
    return float_to_int(coordinate * 255.0f) % 255;
}

void mapping_read(Load3ds& load, int32_t end) {
    MeshObject* mesh = load.current_mesh;
    if (!mesh) return;
    int32_t count = u16_read(load);
    if (count > mesh->vertex_count)
        load_fail(load, "invalid 3DS file: more mapping coordinates than vertices!\n");
    if (int64_t(count) * 8 > room(load, end))
        load_fail(load, "invalid 3DS file: mapping list longer than its chunk!\n");
    for (int32_t i = 0; i < count; i++) {
        mesh->mapping[2 * i] = texel_of(f32_read(load));
        mesh->mapping[2 * i + 1] = texel_of(f32_read(load));
    }
}

void axes_read(Load3ds& load, int32_t) {
    MeshObject* mesh = load.current_mesh;
    if (!mesh) return;
    for (float& m : mesh->base) m = f32_read(load);
    for (float& p : mesh->position) p = f32_read(load);
}

// Makes the vertices local to the mesh's axes and Y-up, and brings the axes into the Y-up frame.
void mesh_convert(MeshObject* mesh) {
    const float* m = mesh->base;
    const float* t = mesh->position;
    for (int32_t i = 0; i < mesh->vertex_count; i++) {
        float* p = mesh->vertices + 3 * i;
        float dx = p[0] - t[0], dy = p[1] - t[1], dz = p[2] - t[2];
        p[0] = m[0] * dx + m[3] * dy + m[6] * dz;
        p[1] = m[2] * dx + m[5] * dy + m[8] * dz;
        p[2] = m[1] * dx + m[4] * dy + m[7] * dz;
    }
    float* b = mesh->base;
    std::swap(b[1], b[2]);
    std::swap(b[4], b[5]);
    std::swap(b[7], b[8]);
    std::swap(b[3], b[6]);
    std::swap(b[4], b[7]);
    std::swap(b[5], b[8]);
    std::swap(mesh->position[1], mesh->position[2]);
}

// Every face's corners must be vertices of the mesh; then each takes its corners' texels.
void faces_finish(const Load3ds& load, MeshObject* mesh) {
    for (int32_t i = 0; i < mesh->face_count; i++) {
        const Face& face = mesh->faces[i];
        if (face.a >= mesh->vertex_count || face.b >= mesh->vertex_count || face.c >= mesh->vertex_count)
            load_fail(load, "invalid 3DS file: a face uses a vertex beyond the vertex list!\n");
    }
    mesh_convert(mesh);
    mesh->render_mode = 1;
    object_set_rotation(mesh, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < mesh->face_count; i++) {
        Face& face = mesh->faces[i];
        face.u_a = mesh->mapping[2 * face.a];
        face.v_a = mesh->mapping[2 * face.a + 1];
        face.u_b = mesh->mapping[2 * face.b];
        face.v_b = mesh->mapping[2 * face.b + 1];
        face.u_c = mesh->mapping[2 * face.c];
        face.v_c = mesh->mapping[2 * face.c + 1];
    }
}

// A mesh inside a mesh is not a mesh of the scene.
void mesh_read(Load3ds& load, int32_t end) {
    if (load.current_mesh) return;
    if (load.mesh_index >= SCENE_MAX_OBJECTS) load_fail(load, "invalid 3DS file: more than 5000 meshes!\n");
    MeshObject* mesh = static_cast<MeshObject*>(engine_calloc(1, sizeof(MeshObject)));
    // In its slot from the start, so that releasing the scene after a failed load frees it.
    load.scene->objects[load.mesh_index] = mesh;
    name_store(load, mesh->name, STORED_NAME);
    name_store(load, load.mesh_names[load.mesh_index], WHOLE_NAME);
    matrix_set_identity(mesh->base);
    load.current_mesh = mesh;
    chunks_read(load, end);
    load.current_mesh = nullptr;
    faces_finish(load, mesh);
    load.mesh_index++;
    load.scene->object_count = load.mesh_index;
}

// A named object: its name, then what it is (a mesh, a camera, ...).
void object_read(Load3ds& load, int32_t end) {
    name_read(load);
    chunks_read(load, end);
}

void camera_read(Load3ds& load, int32_t) {
    float v[8];
    for (float& value : v) value = f32_read(load);
    Camera* camera = load.scene->camera;
    name_store(load, camera->name, STORED_NAME);
    name_store(load, load.camera_name, WHOLE_NAME);
    camera_set_position(camera, v[0], v[2], v[1]);
    camera_set_target(camera, v[3], v[5], v[4]);
    camera_set_roll(camera, v[6]);
    camera->lens = v[7];
}

void material_read(Load3ds& load, int32_t) {
    name_read(load);
    for (int32_t i = 0; i < materials.count; i++)
        if (names_equal(materials.names[i], load.name)) return;
    if (materials.count == MATERIAL_ROOM) load_fail(load, "invalid 3DS file: more than 2000 materials!\n");
    name_store(load, materials.names[materials.count++], WHOLE_NAME);
}

void frames_read(Load3ds& load, int32_t) {
    Scene* scene = load.scene;
    scene->key_start = int32_t(u32_read(load));
    scene->key_end = int32_t(u32_read(load));
    scene->key_length = int32_t(uint32_t(scene->key_end) - uint32_t(scene->key_start));
}

// Which object the node animates: a mesh by its whole name, or the camera.
void node_header_read(Load3ds& load, int32_t) {
    name_read(load);
    if (load.node_kind == NodeKind::mesh) {
        for (int32_t i = 0; i < load.scene->object_count; i++) {
            if (names_equal(load.mesh_names[i], load.name)) {
                load.owner_mesh = load.scene->objects[i];
                return;
            }
        }
    } else if (load.node_kind == NodeKind::camera || load.node_kind == NodeKind::target) {
        if (names_equal(load.camera_name, load.name)) return;
    }
    load_fail(load, "invalid 3ds file : keyframer data for non existing object found!\n");
}

// The values of one key: a position's three, a rotation's angle and axis, a roll's one.
int32_t track_values(TrackKind kind) {
    return kind == TrackKind::position ? 3 : kind == TrackKind::rotation ? 4 : 1;
}

void track_key_read(Load3ds& load, TrackKey& key, TrackKind kind, int32_t end) {
    key.frame = int32_t(u32_read(load) & 0xFFFF);
    uint32_t flags = u16_read(load);
    for (int bit = 0; bit < 16; bit++) {
        if (!(flags & (1u << bit))) continue;
        float value = f32_read(load);
        if (bit == 0) key.tension = value;
        if (bit == 1) key.continuity = value;
        if (bit == 2) key.bias = value;
    }
    float v[4];
    for (int32_t k = 0; k < track_values(kind); k++) v[k] = f32_read(load);
    if (room(load, end) < 0) load_fail(load, "invalid 3DS file: track longer than its chunk!\n");
    if (kind == TrackKind::position) {
        key.value_x = v[0];
        key.value_y = v[2];
        key.value_z = v[1];
    } else if (kind == TrackKind::rotation) {
        float s = float(std::sin(double(v[0] * 0.5f)));
        key.value_x = s * v[1] * 57.295776f;
        key.value_y = s * v[3] * 57.295776f;
        key.value_z = s * v[2] * 57.295776f;
    } else {
        key.value_x = key.value_y = key.value_z = v[0];
    }
}

void track_read(Load3ds& load, Track* track, TrackKind kind, int32_t end) {
    for (int i = 0; i < 5; i++) u16_read(load);
    int32_t count = int16_t(u32_read(load) & 0xFFFF);
    free(track->keys);
    track->keys = nullptr;
    track->count = count;
    if (count <= 0) return;
    if (int64_t(count) * (6 + 4 * track_values(kind)) > room(load, end))
        load_fail(load, "invalid 3DS file: track longer than its chunk!\n");
    track->keys = static_cast<TrackKey*>(engine_calloc(size_t(count), sizeof(TrackKey)));
    for (int32_t i = 0; i < count; i++) track_key_read(load, track->keys[i], kind, end);
}

void position_track_read(Load3ds& load, int32_t end) {
    Camera* camera = load.scene->camera;
    if (load.node_kind == NodeKind::mesh && load.owner_mesh)
        track_read(load, &load.owner_mesh->position_track, TrackKind::position, end);
    else if (load.node_kind == NodeKind::camera)
        track_read(load, &camera->position_track, TrackKind::position, end);
    else if (load.node_kind == NodeKind::target)
        track_read(load, &camera->target_track, TrackKind::position, end);
    else
        load_fail(load, "error in keyframer data!\n");
}

void rotation_track_read(Load3ds& load, int32_t end) {
    if (load.node_kind != NodeKind::mesh || !load.owner_mesh) load_fail(load, "error in keyframer data!\n");
    track_read(load, &load.owner_mesh->rotation_track, TrackKind::rotation, end);
}

void roll_track_read(Load3ds& load, int32_t end) {
    if (load.node_kind != NodeKind::camera) load_fail(load, "error in keyframer data!\n");
    track_read(load, &load.scene->camera->roll_track, TrackKind::roll, end);
}

void node_read(Load3ds& load, NodeKind kind, int32_t end) {
    NodeKind outer = load.node_kind;
    load.node_kind = kind;
    load.owner_mesh = nullptr;
    chunks_read(load, end);
    load.node_kind = outer;
}

void mesh_node_read(Load3ds& load, int32_t end) {
    node_read(load, NodeKind::mesh, end);
}
void camera_node_read(Load3ds& load, int32_t end) {
    node_read(load, NodeKind::camera, end);
}
void target_node_read(Load3ds& load, int32_t end) {
    node_read(load, NodeKind::target, end);
}
void light_node_read(Load3ds& load, int32_t end) {
    node_read(load, NodeKind::light, end);
}

// The chunks the loader reads, by id; every other chunk is skipped. Each reader is given the
// position where its chunk ends.
struct ChunkReader {
    uint16_t id;
    void (*read)(Load3ds& load, int32_t end);
};
constexpr ChunkReader chunk_readers[] = {
    {0x3D3D, chunks_read},         // the scene's objects and materials
    {0x4000, object_read},         //   a named object
    {0x4100, mesh_read},           //     a mesh
    {0x4110, vertices_read},       //       its vertices
    {0x4120, faces_read},          //       its faces
    {0x4140, mapping_read},        //       its mapping coordinates
    {0x4160, axes_read},           //       its axes and origin
    {0x4700, camera_read},         //     a camera
    {0xAFFF, chunks_read},         //   a material
    {0xA000, material_read},       //     its name
    {0xB000, chunks_read},         // the keyframer
    {0xB002, mesh_node_read},      //   a mesh's node
    {0xB003, camera_node_read},    //   the camera's node
    {0xB004, target_node_read},    //   the camera target's node
    {0xB005, light_node_read},     //   a light's node (no light is read: its header fails)
    {0xB008, frames_read},         //   the first and last frame
    {0xB010, node_header_read},    //     the name of the node's object
    {0xB020, position_track_read}, //     its positions
    {0xB021, rotation_track_read}, //     its rotations
    {0xB024, roll_track_read},     //     the camera's roll
};

void chunk_read(Load3ds& load, uint16_t id, int32_t end) {
    for (const ChunkReader& reader : chunk_readers)
        if (reader.id == id) return reader.read(load, end);
}

// Reads the chunks from the current position up to end. A chunk shorter than its header ends the
// loop; one longer than what holds it (a cut file) is read up to end, with one warning a load.
void chunks_read(Load3ds& load, int32_t end) {
    if (load.depth >= MAX_DEPTH) return;
    load.depth++;
    while (member_tell(&load.file) < end) {
        int32_t start = member_tell(&load.file);
        if (end - start < 6) break;
        uint16_t id = u16_read(load);
        uint32_t length = u32_read(load);
        if (length < 6) break;
        if (length > uint32_t(end - start)) {
            if (!load.overlong_warned) {
                printf(" - 3DS WARNING : %s: a chunk runs past the chunk that holds it; read up to its end\n",
                       load.label);
                fflush(stdout);
                load.overlong_warned = true;
            }
            length = uint32_t(end - start);
        }
        int32_t chunk_end = start + int32_t(length);
        chunk_read(load, id, chunk_end);
        member_seek(&load.file, chunk_end, 0);
    }
    load.depth--;
}

// Starts a load into target: the scene's meshes so far keep their slots and names.
void load_begin(Load3ds& load, const char* file_name, Scene* target) {
    if (load.file_open) member_close(&load.file);
    load.file_open = false;
    snprintf(load.label, sizeof load.label, "%s", file_name);
    load.scene = target;
    memset(load.name, 0, sizeof load.name);
    load.mesh_index = target->object_count;
    load.face_total = 0;
    load.depth = 0;
    load.node_kind = NodeKind::none;
    load.owner_mesh = nullptr;
    load.current_mesh = nullptr;
    load.overlong_warned = false;
    for (int32_t i = 0; i < load.mesh_index; i++)
        snprintf(load.mesh_names[i], WHOLE_NAME, "%s", target->objects[i]->name);
    snprintf(load.camera_name, WHOLE_NAME, "%s", target->camera->name);
}

// Room in the render lists for the faces just read.
void render_lists_grow(Scene* target, int32_t faces) {
    free(target->render_list);
    free(target->render_list_spare);
    target->render_capacity += faces;
    size_t capacity = size_t(target->render_capacity);
    target->render_list = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));
    target->render_list_spare = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));
}

} // namespace

void scene_load_3ds(const char* file_name, Scene* target) {
    Load3ds& load = current_load;
    load_begin(load, file_name, target);
    load.file = member_open(file_name);
    load.file_open = true;
    member_seek(&load.file, 0, 2);
    int32_t size = member_tell(&load.file);
    member_seek(&load.file, 0, 0);
    if (u16_read(load) != 0x4D4D) load_fail(load, " trying to load an invalid 3DS file!\n");
    u32_read(load);
    chunks_read(load, size);
    render_lists_grow(target, load.face_total);

    member_close(&load.file);
    load.file_open = false;
    if (materials.count == 0) {
        fputs(" - 3DS WARNING : No materials assigned to objects!\n", stdout);
        fflush(stdout);
    }
}
