// Scene records: an empty scene, meshes added by size, the procedural UV sphere, and release.
#include "player/engine3d/scene.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/engine_tables.h"
#include "player/runtime/startup.h"

#include <cmath>
#include <cstdlib>

// Returns nullptr for a zero count without calling calloc. An empty array (face_count or
// vertex_count 0) is therefore null rather than a fatal error on a platform whose calloc gives
// null for zero bytes, and freeing it later does nothing.
void* engine_calloc(size_t count, size_t size) {
    if (count == 0) return nullptr;
    void* memory = calloc(count, size);
    // %llu rather than %zu: Windows' own printf, which the format check follows there, lacks %zu.
    if (!memory)
        fatal_error("out of memory for the 3D engine (%llu items of %llu bytes)", (unsigned long long)count,
                    (unsigned long long)size);
    return memory;
}

// The keys start zeroed and count starts at 0, with room for exactly TRACK_ROOM keys.
void track_reserve(Track* track) {
    track->count = 0;
    track->keys = static_cast<TrackKey*>(engine_calloc(TRACK_ROOM, sizeof(TrackKey)));
}

void matrix_set_identity(float* m) {
    // i % 4 == 0 picks indices 0, 4 and 8, the diagonal of a row-major 3x3.
    for (int i = 0; i < 9; i++) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

// The render lists stay null with capacity 0 until scene_add_mesh sizes them, so render_list_build
// lists nothing for an empty scene. engine_tables_init runs only while engine_tables_ready reports
// the tables missing, so later scenes reuse them.
void scene_init(Scene* scene) {
    *scene = Scene{};
    scene->camera = static_cast<Camera*>(engine_calloc(1, sizeof(Camera)));
    scene->objects = static_cast<MeshObject**>(engine_calloc(SCENE_MAX_OBJECTS, sizeof(MeshObject*)));
    camera_set_position(scene->camera, 0.0f, 0.0f, 512.0f);
    camera_set_target(scene->camera, 0.0f, 0.0f, 0.0f);
    camera_set_roll(scene->camera, 0.0f);
    track_reserve(&scene->camera->position_track);
    track_reserve(&scene->camera->target_track);
    track_reserve(&scene->camera->roll_track);
    if (!engine_tables_ready()) engine_tables_init();
}

MeshObject* scene_add_mesh(Scene* scene, int32_t face_count, int32_t vertex_count, int32_t render_mode,
                           const uint32_t* texture) {
    // Both limits are checked before anything is allocated for the mesh.
    if (scene->object_count >= SCENE_MAX_OBJECTS)
        fatal_error("a scene holds at most %d meshes", int(SCENE_MAX_OBJECTS));
    if (face_count < 0 || vertex_count < 0 || face_count > MESH_MAX_ITEMS || vertex_count > MESH_MAX_ITEMS)
        fatal_error("a mesh of %d faces and %d vertices cannot be built", int(face_count), int(vertex_count));
    MeshObject* mesh = static_cast<MeshObject*>(engine_calloc(1, sizeof(MeshObject)));
    // The counts become size_t before the multiplications, so vertices * 3 (up to 3 << 24) is
    // worked out in size_t rather than int32_t.
    size_t vertices = size_t(vertex_count);
    size_t faces = size_t(face_count);
    mesh->screen = static_cast<int32_t*>(engine_calloc(vertices * 2, sizeof(int32_t)));
    mesh->mapping = static_cast<int32_t*>(engine_calloc(vertices * 2, sizeof(int32_t)));
    mesh->vertices = static_cast<float*>(engine_calloc(vertices * 3, sizeof(float)));
    mesh->view_vertices = static_cast<float*>(engine_calloc(vertices * 3, sizeof(float)));
    mesh->vertex_normals = static_cast<float*>(engine_calloc(vertices * 3, sizeof(float)));
    mesh->rotated_normals = static_cast<float*>(engine_calloc(vertices * 3, sizeof(float)));
    mesh->face_normals = static_cast<float*>(engine_calloc(faces * 3, sizeof(float)));
    mesh->faces = static_cast<Face*>(engine_calloc(faces, sizeof(Face)));
    mesh->texture = texture;
    mesh->render_mode = uint8_t(render_mode);
    mesh->face_count = face_count;
    mesh->vertex_count = vertex_count;
    object_set_position(mesh, 0.0f, 0.0f, 0.0f);
    object_set_rotation(mesh, 0.0f, 0.0f, 0.0f);
    matrix_set_identity(mesh->base);
    track_reserve(&mesh->position_track);
    track_reserve(&mesh->rotation_track);

    // The render lists hold one item per face of every mesh, those of a loaded scene included.
    free(scene->render_list);
    // Both lists are freed and reallocated at the new capacity, which discards their items.
    // render_list_build refills them each frame, so only their size has to be kept.
    free(scene->render_list_spare);
    scene->objects[scene->object_count] = mesh;
    scene->total_faces += face_count;
    scene->total_vertices += vertex_count;
    scene->object_count++;
    // Example: meshes of 100 and 50 faces give a capacity of 150, one slot for each face a frame
    // could list.
    scene->render_capacity += face_count;
    size_t capacity = size_t(scene->render_capacity);
    scene->render_list = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));
    scene->render_list_spare = static_cast<RenderItem*>(engine_calloc(capacity, sizeof(RenderItem)));
    return mesh;
}

MeshObject* scene_add_sphere(Scene* scene, int32_t n, float radius, int32_t render_mode,
                             const uint32_t* texture) {
    if (n < 2 || n > SPHERE_MAX_RINGS)
        fatal_error("a sphere needs 2 to %d rings, not %d", int(SPHERE_MAX_RINGS), int(n));
    int32_t m = n - 1;
    MeshObject* mesh = scene_add_mesh(scene, 2 * m * m, n * n, render_mode, texture);
    // Ring i sits at polar angle i * pi / m and column j at azimuth j * 2pi / m. Ring 0 and ring m
    // are the poles, and column m lands on column 0's positions.
    float ring_step = 3.1415927f / float(m);
    float column_step = 6.2831855f / float(m);
    for (int32_t i = 0; i < n; i++) {
        float theta = float(i) * ring_step;
        for (int32_t j = 0; j < n; j++) {
            float phi = float(j) * column_step;
            float* p = mesh->vertices + 3 * (i * n + j);
            p[0] = float(std::cos(double(phi))) * float(std::sin(double(theta))) * radius;
            p[1] = float(std::cos(double(theta))) * radius;
            p[2] = float(std::sin(double(phi))) * float(std::sin(double(theta))) * radius;
        }
    }
    // Rows step by 256 / n (not / m), so v stops short of the texture's bottom; u spans 0..256.
    float du = 256.0f / float(m);
    Face* face = mesh->faces;
    for (int32_t i = 0; i < m; i++) {
        // Example n = 3 (m = 2): the rows get v 0..85 and 85..170, the columns u 0..128 and
        // 128..256, giving 8 faces over 9 vertices. Each quad becomes two faces that share the
        // edge from top + j1 to bottom + j0.
        int32_t vt = i * 256 / n;
        int32_t vb = (i + 1) * 256 / n;
        int32_t top = i * n;
        int32_t bottom = top + n;
        for (int32_t j = 0; j < m; j++) {
            int32_t ul = int32_t(float(j) * du);
            int32_t ur = int32_t(float(j + 1) * du);
            int32_t j0 = j % m;
            int32_t j1 = (j + 1) % m;
            *face++ = Face{top + j0, bottom + j0, top + j1, ul, vt, ul, vb, ur, vt};
            *face++ = Face{top + j1, bottom + j0, bottom + j1, ur, vt, ul, vb, ur, vb};
        }
    }
    return mesh;
}

namespace {

// Frees every array that scene_add_mesh allocates, together with the two key arrays that
// track_reserve gave the mesh.
void mesh_release(MeshObject* mesh) {
    free(mesh->vertices);
    free(mesh->faces);
    free(mesh->face_normals);
    free(mesh->vertex_normals);
    free(mesh->rotated_normals);
    free(mesh->view_vertices);
    free(mesh->screen);
    free(mesh->mapping);
    free(mesh->position_track.keys);
    free(mesh->rotation_track.keys);
    free(mesh);
}

} // namespace

// Ends by zeroing the record, so a second call frees only null pointers. The same holds for a
// scene whose objects or camera were never allocated.
void scene_release(Scene* scene) {
    // A null objects array, as in a zeroed scene, has no slots to walk.
    if (scene->objects) {
        // A load cut short by a fatal error may have left a mesh in the slot after the last.
        for (int32_t i = 0; i < SCENE_MAX_OBJECTS; i++)
            if (scene->objects[i]) mesh_release(scene->objects[i]);
    }
    if (scene->camera) {
        free(scene->camera->position_track.keys);
        free(scene->camera->target_track.keys);
        free(scene->camera->roll_track.keys);
    }
    free(scene->camera);
    free(scene->objects);
    free(scene->render_list);
    free(scene->render_list_spare);
    *scene = Scene{};
}
