// The 3D engine's records (scene, meshes, faces, camera, keyframe tracks, render items) and the
// operations that create them: an empty scene, a mesh of given size, a textured UV sphere.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t SCENE_MAX_OBJECTS = 5000;
// The most faces, and the most vertices, one mesh may have.
inline constexpr int32_t MESH_MAX_ITEMS = 1 << 24;
// The most rings a sphere may have: its 2 * (n - 1)^2 faces stay within MESH_MAX_ITEMS.
inline constexpr int32_t SPHERE_MAX_RINGS = 2897;
static_assert(2 * (SPHERE_MAX_RINGS - 1) * (SPHERE_MAX_RINGS - 1) <= MESH_MAX_ITEMS &&
              2 * SPHERE_MAX_RINGS * SPHERE_MAX_RINGS > MESH_MAX_ITEMS);
inline constexpr int32_t TRACK_ROOM = 1000;

struct TrackKey {
    int32_t frame;
    float value_x, value_y, value_z;
    float tension, continuity, bias;
};

// count keys (count may be 0 or below: then there are none).
struct Track {
    int32_t count;
    TrackKey* keys;
};

// Vertex indices, then the texel coordinates of each corner (u column, v row of a 256 x 256 texture).
struct Face {
    int32_t a, b, c;
    int32_t u_a, v_a, u_b, v_b, u_c, v_c;
};

struct Camera {
    char name[52];
    float position[3];
    float target[3];
    float roll;    // degrees
    float lens;    // only stored
    float view[9]; // row-major, rebuilt by camera_update
    Track position_track;
    Track target_track;
    Track roll_track;
};

struct MeshObject {
    char name[52];
    float* vertices;         // vertex_count x 3, object space
    Face* faces;             // face_count
    float* face_normals;     // face_count x 3, unnormalised
    float* vertex_normals;   // vertex_count x 3
    float* rotated_normals;  // vertex_count x 3, camera space, per frame
    float* view_vertices;    // vertex_count x 3, camera space, per frame
    int32_t* screen;         // vertex_count x 2, pixel (x, y), per frame
    int32_t* mapping;        // vertex_count x 2: file mapping, then environment pairs per frame
    const uint32_t* texture; // 256 x 256 texels, set by the scene
    uint8_t render_mode;     // 0 and 10..255: not drawn
    uint8_t dynamic_normals;
    uint8_t normals_ready;
    float position[3];
    float view_position[3];
    int32_t vertex_count;
    int32_t face_count;
    float rotation[3]; // degrees about X, Y, Z
    float base[9];
    float rotation_matrix[9];
    float combined[9];
    Track position_track;
    Track rotation_track;
};

struct RenderItem {
    int32_t kind; // render mode 1..9
    uint32_t depth_key;
    int32_t face_index;
    MeshObject* object;
};

struct Scene {
    MeshObject** objects; // SCENE_MAX_OBJECTS slots
    Camera* camera;
    RenderItem* render_list;
    RenderItem* render_list_spare;
    int32_t key_start, key_end, key_length;
    int32_t render_count;
    int32_t object_count;
    int32_t total_vertices;
    int32_t total_faces;
    // Items each render list has room for: every face of every mesh, loaded or added.
    int32_t render_capacity;
};

// Prepares an empty scene with its camera at (0, 0, 512) looking at the origin. Builds the
// engine tables on the first call in the process.
void scene_init(Scene* scene);

// Adds a mesh of the given size in the next slot (contents left to the caller) and grows the
// render lists by its faces. More than SCENE_MAX_OBJECTS meshes is a fatal error.
MeshObject* scene_add_mesh(Scene* scene, int32_t face_count, int32_t vertex_count, int32_t render_mode,
                           const uint32_t* texture);

// Adds a UV sphere of n rings of n vertices: n * n vertices, 2 * (n - 1)^2 faces. n outside 2 to
// SPHERE_MAX_RINGS is a fatal error.
MeshObject* scene_add_sphere(Scene* scene, int32_t n, float radius, int32_t render_mode,
                             const uint32_t* texture);

// Sets a 3x3 matrix to the identity.
void matrix_set_identity(float* m);

// Frees everything the scene owns (tests and fuzzers; the show keeps its scenes to the end).
void scene_release(Scene* scene);

// Zeroed storage for count items of size bytes; running out of memory is a fatal error.
void* engine_calloc(size_t count, size_t size);

// Gives a track room for TRACK_ROOM keys and a count of 0.
void track_reserve(Track* track);
