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

// The load in progress. A load cut short by a diverted fatal error leaves its file open; the
// next load closes it.
MemberFile file;
bool file_open = false;
char file_label[64];
Scene* scene;
char name_buffer[WHOLE_NAME];
int32_t mesh_index;
int32_t face_total;
int32_t depth;
NodeKind node_kind;
MeshObject* owner_mesh;
MeshObject* current_mesh;
bool overlong_warned;

// The whole names of the scene's meshes by slot and of its camera, for the node headers.
char mesh_names[SCENE_MAX_OBJECTS][WHOLE_NAME];
char camera_name[WHOLE_NAME];

// Every material name of the process.
char material_names[MATERIAL_ROOM][WHOLE_NAME];
int32_t material_count = 0;

} // namespace

int32_t material_name_count() {
    return material_count;
}
const char* material_name(int32_t index) {
    return material_names[index];
}
void material_names_clear() {
    material_count = 0;
}

namespace {

[[noreturn]] void load_fail(const char* text) {
    fatal_error("%s:%s%s", file_label, text[0] == ' ' ? "" : " ", text);
}

void bytes_read(uint8_t* out, int32_t n) {
    // A read past the end is short; the missing bytes read as zeros.
    memset(out, 0, size_t(n));
    member_read(&file, out, n);
}

uint16_t u16_read() {
    uint8_t b[2];
    bytes_read(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t u32_read() {
    uint8_t b[4];
    bytes_read(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Through memcpy: the web's standard library has no std::bit_cast yet.
float f32_read() {
    const uint32_t bits = u32_read();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bytes left in the chunk that ends at end.
int64_t room(int32_t end) {
    return int64_t(end) - member_tell(&file);
}

void name_read() {
    memset(name_buffer, 0, sizeof name_buffer);
    int32_t length = 0;
    for (;;) {
        int32_t c = member_getc(&file);
        if (c == 0 || c == -1) break;
        if (length < int32_t(sizeof name_buffer) - 1) name_buffer[length++] = char(c);
    }
}

// Copies the name buffer into a field of size bytes, cut so that it stays terminated.
void name_store(char* field, size_t size) {
    memcpy(field, name_buffer, size - 1);
    field[size - 1] = 0;
}

void chunks_read(int32_t end);

void vertices_read(MeshObject* mesh, int32_t end) {
    int32_t count = u16_read();
    if (int64_t(count) * 12 > room(end)) load_fail("invalid 3DS file: vertex list longer than its chunk!\n");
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
    for (int32_t i = 0; i < count * 3; i++) mesh->vertices[i] = f32_read();
}

void faces_read(MeshObject* mesh, int32_t end) {
    int32_t count = u16_read();
    if (int64_t(count) * 8 > room(end)) load_fail("invalid 3DS file: face list longer than its chunk!\n");
    free(mesh->faces);
    free(mesh->face_normals);
    mesh->faces = static_cast<Face*>(engine_calloc(size_t(count), sizeof(Face)));
    mesh->face_normals = static_cast<float*>(engine_calloc(size_t(count) * 3, sizeof(float)));
    mesh->face_count = count;
    for (int32_t i = 0; i < count; i++) {
        Face& face = mesh->faces[i];
        face.a = u16_read();
        face.b = u16_read();
        face.c = u16_read();
        u16_read();
    }
    face_total += count;
    chunks_read(end);
}

// Mapping coordinates become texels: trunc(u * 255) rem 255, so 1.0 maps to 0.
int32_t texel_of(float coordinate) {
    return float_to_int(coordinate * 255.0f) % 255;
}

void mapping_read(MeshObject* mesh, int32_t end) {
    int32_t count = u16_read();
    if (count > mesh->vertex_count) load_fail("invalid 3DS file: more mapping coordinates than vertices!\n");
    if (int64_t(count) * 8 > room(end)) load_fail("invalid 3DS file: mapping list longer than its chunk!\n");
    for (int32_t i = 0; i < count; i++) {
        mesh->mapping[2 * i] = texel_of(f32_read());
        mesh->mapping[2 * i + 1] = texel_of(f32_read());
    }
}

void axes_read(MeshObject* mesh) {
    for (float& m : mesh->base) m = f32_read();
    for (float& p : mesh->position) p = f32_read();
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

void mesh_read(int32_t end) {
    if (mesh_index >= SCENE_MAX_OBJECTS) load_fail("invalid 3DS file: more than 5000 meshes!\n");
    MeshObject* mesh = static_cast<MeshObject*>(engine_calloc(1, sizeof(MeshObject)));
    // In its slot from the start, so that releasing the scene after a failed load frees it.
    scene->objects[mesh_index] = mesh;
    name_store(mesh->name, STORED_NAME);
    name_store(mesh_names[mesh_index], WHOLE_NAME);
    matrix_set_identity(mesh->base);
    current_mesh = mesh;
    chunks_read(end);
    current_mesh = nullptr;

    for (int32_t i = 0; i < mesh->face_count; i++) {
        const Face& face = mesh->faces[i];
        if (face.a >= mesh->vertex_count || face.b >= mesh->vertex_count || face.c >= mesh->vertex_count)
            load_fail("invalid 3DS file: a face uses a vertex beyond the vertex list!\n");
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
    mesh_index++;
    scene->object_count = mesh_index;
}

void camera_read() {
    float v[8];
    for (float& value : v) value = f32_read();
    Camera* camera = scene->camera;
    name_store(camera->name, STORED_NAME);
    name_store(camera_name, WHOLE_NAME);
    camera_set_position(camera, v[0], v[2], v[1]);
    camera_set_target(camera, v[3], v[5], v[4]);
    camera_set_roll(camera, v[6]);
    camera->lens = v[7];
}

void material_read() {
    name_read();
    for (int32_t i = 0; i < material_count; i++)
        if (names_equal(material_names[i], name_buffer)) return;
    if (material_count == MATERIAL_ROOM) load_fail("invalid 3DS file: more than 2000 materials!\n");
    name_store(material_names[material_count++], WHOLE_NAME);
}

void node_header_read() {
    name_read();
    if (node_kind == NodeKind::mesh) {
        for (int32_t i = 0; i < scene->object_count; i++) {
            if (names_equal(mesh_names[i], name_buffer)) {
                owner_mesh = scene->objects[i];
                return;
            }
        }
    } else if (node_kind == NodeKind::camera || node_kind == NodeKind::target) {
        if (names_equal(camera_name, name_buffer)) return;
    }
    load_fail("invalid 3ds file : keyframer data for non existing object found!\n");
}

void track_read(Track* track, TrackKind kind, int32_t end) {
    for (int i = 0; i < 5; i++) u16_read();
    int32_t count = int16_t(u32_read() & 0xFFFF);
    free(track->keys);
    track->keys = nullptr;
    track->count = count;
    if (count <= 0) return;
    int32_t values = kind == TrackKind::position ? 3 : kind == TrackKind::rotation ? 4 : 1;
    if (int64_t(count) * (6 + 4 * values) > room(end))
        load_fail("invalid 3DS file: track longer than its chunk!\n");
    track->keys = static_cast<TrackKey*>(engine_calloc(size_t(count), sizeof(TrackKey)));
    for (int32_t i = 0; i < count; i++) {
        TrackKey& key = track->keys[i];
        key.frame = int32_t(u32_read() & 0xFFFF);
        uint32_t flags = u16_read();
        for (int bit = 0; bit < 16; bit++) {
            if (!(flags & (1u << bit))) continue;
            float value = f32_read();
            if (bit == 0) key.tension = value;
            if (bit == 1) key.continuity = value;
            if (bit == 2) key.bias = value;
        }
        float v[4];
        for (int32_t k = 0; k < values; k++) v[k] = f32_read();
        if (room(end) < 0) load_fail("invalid 3DS file: track longer than its chunk!\n");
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
}

void position_track_read(int32_t end) {
    Camera* camera = scene->camera;
    if (node_kind == NodeKind::mesh && owner_mesh)
        track_read(&owner_mesh->position_track, TrackKind::position, end);
    else if (node_kind == NodeKind::camera)
        track_read(&camera->position_track, TrackKind::position, end);
    else if (node_kind == NodeKind::target)
        track_read(&camera->target_track, TrackKind::position, end);
    else
        load_fail("error in keyframer data!\n");
}

void node_read(NodeKind kind, int32_t end) {
    NodeKind outer = node_kind;
    node_kind = kind;
    owner_mesh = nullptr;
    chunks_read(end);
    node_kind = outer;
}

void chunk_act(uint16_t id, int32_t end) {
    MeshObject* mesh = current_mesh;
    switch (id) {
    case 0x3D3D:
    case 0xAFFF:
    case 0xB000:
        chunks_read(end);
        break;
    case 0x4000:
        name_read();
        chunks_read(end);
        break;
    // A mesh inside a mesh is not a mesh of the scene.
    case 0x4100:
        if (!mesh) mesh_read(end);
        break;
    case 0x4110:
        if (mesh) vertices_read(mesh, end);
        break;
    case 0x4120:
        if (mesh) faces_read(mesh, end);
        break;
    case 0x4140:
        if (mesh) mapping_read(mesh, end);
        break;
    case 0x4160:
        if (mesh) axes_read(mesh);
        break;
    case 0x4700:
        camera_read();
        break;
    case 0xA000:
        material_read();
        break;
    case 0xB002:
        node_read(NodeKind::mesh, end);
        break;
    case 0xB003:
        node_read(NodeKind::camera, end);
        break;
    case 0xB004:
        node_read(NodeKind::target, end);
        break;
    case 0xB005:
        node_read(NodeKind::light, end);
        break;
    case 0xB008:
        scene->key_start = int32_t(u32_read());
        scene->key_end = int32_t(u32_read());
        scene->key_length = int32_t(uint32_t(scene->key_end) - uint32_t(scene->key_start));
        break;
    case 0xB010:
        node_header_read();
        break;
    case 0xB020:
        position_track_read(end);
        break;
    case 0xB021:
        if (node_kind != NodeKind::mesh || !owner_mesh) load_fail("error in keyframer data!\n");
        track_read(&owner_mesh->rotation_track, TrackKind::rotation, end);
        break;
    case 0xB024:
        if (node_kind != NodeKind::camera) load_fail("error in keyframer data!\n");
        track_read(&scene->camera->roll_track, TrackKind::roll, end);
        break;
    default:
        break;
    }
}

// Reads the chunks from the current position up to end. A chunk shorter than its header ends the
// loop; one longer than what holds it (a cut file) is read up to end, with one warning a load.
void chunks_read(int32_t end) {
    if (depth >= MAX_DEPTH) return;
    depth++;
    while (member_tell(&file) < end) {
        int32_t start = member_tell(&file);
        if (end - start < 6) break;
        uint16_t id = u16_read();
        uint32_t length = u32_read();
        if (length < 6) break;
        if (length > uint32_t(end - start)) {
            if (!overlong_warned) {
                printf(" - 3DS WARNING : %s: a chunk runs past the chunk that holds it; read up to its end\n",
                       file_label);
                fflush(stdout);
                overlong_warned = true;
            }
            length = uint32_t(end - start);
        }
        int32_t chunk_end = start + int32_t(length);
        chunk_act(id, chunk_end);
        member_seek(&file, chunk_end, 0);
    }
    depth--;
}

} // namespace

void scene_load_3ds(const char* file_name, Scene* target) {
    if (file_open) member_close(&file);
    file_open = false;
    snprintf(file_label, sizeof file_label, "%s", file_name);
    scene = target;
    memset(name_buffer, 0, sizeof name_buffer);
    mesh_index = target->object_count;
    face_total = 0;
    depth = 0;
    node_kind = NodeKind::none;
    owner_mesh = nullptr;
    current_mesh = nullptr;
    overlong_warned = false;
    for (int32_t i = 0; i < mesh_index; i++)
        snprintf(mesh_names[i], WHOLE_NAME, "%s", target->objects[i]->name);
    snprintf(camera_name, WHOLE_NAME, "%s", target->camera->name);

    file = member_open(file_name);
    file_open = true;
    member_seek(&file, 0, 2);
    int32_t size = member_tell(&file);
    member_seek(&file, 0, 0);
    if (u16_read() != 0x4D4D) load_fail(" trying to load an invalid 3DS file!\n");
    u32_read();
    chunks_read(size);

    free(target->render_list);
    free(target->render_list_spare);
    target->render_capacity += face_total;
    size_t capacity = size_t(target->render_capacity);
    target->render_list = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));
    target->render_list_spare = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));

    member_close(&file);
    file_open = false;
    if (material_count == 0) {
        fputs(" - 3DS WARNING : No materials assigned to objects!\n", stdout);
        fflush(stdout);
    }
}
