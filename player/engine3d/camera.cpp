// Camera and object transforms: the look-at view matrix, Euler rotations, camera space,
// perspective projection, vertex normals and environment pairs. Single precision throughout.
#include "player/engine3d/camera.h"

#include <cmath>
#include <initializer_list>

namespace {

// Projection state shared by every mesh transform. These defaults equal projection_set(320, 200):
// 320 * 0.8 = 256, 200 * 1.0666667 ≈ 213.33, centre (160, 100).
float focal_x = 256.0f;
float focal_y = 213.33334f;
int32_t centre_x = 160;
int32_t centre_y = 100;

// Row-major 3x3 product, out = a * b. out must not be the same array as a or b, because it is
// written while they are still being read.
void multiply(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
}

// Row-major matrix times column vector. p is copied first, so out may be the same array as p.
void apply(const float* m, const float* p, float* out) {
    float x = p[0], y = p[1], z = p[2];
    out[0] = m[0] * x + m[1] * y + m[2] * z;
    out[1] = m[3] * x + m[4] * y + m[5] * z;
    out[2] = m[6] * x + m[7] * y + m[8] * z;
}

} // namespace

void camera_set_position(Camera* camera, float x, float y, float z) {
    camera->position[0] = x;
    camera->position[1] = y;
    camera->position[2] = z;
    // Every setter rebuilds the view matrix at once.
    camera_update(camera);
}

void camera_set_target(Camera* camera, float x, float y, float z) {
    camera->target[0] = x;
    camera->target[1] = y;
    camera->target[2] = z;
    camera_update(camera);
}

void camera_set_roll(Camera* camera, float degrees) {
    camera->roll = degrees;
    camera_update(camera);
}

void camera_update(Camera* camera) {
    float dx = camera->target[0] - camera->position[0];
    float dy = camera->target[1] - camera->position[1];
    float dz = camera->target[2] - camera->position[2];
    float length = sqrtf(dx * dx + dy * dy + dz * dz);
    // No direction to look along: the camera keeps its previous view.
    if (length == 0.0f) return;
    float a = dy / length;
    // Snaps a pitch sine below 0.0001 in size to exactly 0, so a nearly level camera gets pitch 0.
    if ((a > -0.0001f && a < 0.0f) || (a > 0.0f && a < 0.0001f)) a = 0.0f;
    float pitch = float(std::asin(double(a)));
    // Yaw is measured from +z. A target straight ahead on +z gives yaw 0; one on +x gives -pi/2.
    float yaw = -float(std::atan2(double(dx), double(dz)));
    // Degrees to radians (pi/180), negated.
    float roll = camera->roll * -0.017453292f;
    float cy = float(std::cos(double(yaw))), sy = float(std::sin(double(yaw)));
    float cp = float(std::cos(double(pitch))), sp = float(std::sin(double(pitch)));
    float cr = float(std::cos(double(roll))), sr = float(std::sin(double(roll)));
    float* v = camera->view;
    // Row three is the unit direction to the target: (-cp*sy, sp, cp*cy) equals (dx, dy, dz) /
    // length. Applying the view matrix to an offset therefore yields its depth in the third
    // component.
    v[0] = cr * cy + sy * sr * sp;
    v[1] = sr * cp;
    v[2] = cr * sy - cy * sr * sp;
    v[3] = sy * cr * sp - sr * cy;
    v[4] = cr * cp;
    v[5] = -cy * cr * sp - sr * sy;
    v[6] = -cp * sy;
    v[7] = sp;
    v[8] = cp * cy;
}

void object_set_rotation(MeshObject* mesh, float x, float y, float z) {
    mesh->rotation[0] = x;
    mesh->rotation[1] = y;
    mesh->rotation[2] = z;
    // Degrees to radians. The matrix is Rx * Ry * Rz, so on a vector the z rotation acts first,
    // then y, then x.
    float ax = x * 0.017453292f, ay = y * 0.017453292f, az = z * 0.017453292f;
    float cx = float(std::cos(double(ax))), sx = float(std::sin(double(ax)));
    float cy = float(std::cos(double(ay))), sy = float(std::sin(double(ay)));
    float cz = float(std::cos(double(az))), sz = float(std::sin(double(az)));
    const float rx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
    const float ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const float rz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
    float xy[9];
    multiply(rx, ry, xy);
    multiply(xy, rz, mesh->rotation_matrix);
}

void object_set_position(MeshObject* mesh, float x, float y, float z) {
    mesh->position[0] = x;
    mesh->position[1] = y;
    mesh->position[2] = z;
}

void projection_set(int32_t width, int32_t height) {
    focal_x = float(width) * 0.8f;
    focal_y = float(height) * 1.0666667f;
    // The screen centre is converted through float_to_int. Focal lengths scale with the screen,
    // keeping the same ratio to its size.
    centre_x = float_to_int(float(width) * 0.5f);
    centre_y = float_to_int(float(height) * 0.5f);
}

void object_compute_normals(MeshObject* mesh) {
    const float* v = mesh->vertices;
    int32_t vertex_count = mesh->vertex_count;
    float* sums = mesh->vertex_normals;
    for (int32_t i = 0; i < vertex_count * 3; i++) sums[i] = 0.0f;
    // Corner counts are kept in rotated_normals (rewritten right after by object_transform), so
    // that recomputing normals every frame allocates nothing.
    float* corners = mesh->rotated_normals;
    // Only the first slot of each triple holds a count.
    for (int32_t i = 0; i < vertex_count; i++) corners[i * 3] = 0.0f;
    for (int32_t f = 0; f < mesh->face_count; f++) {
        const Face& face = mesh->faces[f];
        const float* pa = v + 3 * face.a;
        const float* pb = v + 3 * face.b;
        const float* pc = v + 3 * face.c;
        // The unnormalised cross product of the two edges. Its length is twice the face's area, so
        // larger faces weigh more in the vertex average. The winding a, b, c sets its direction.
        float e1x = pb[0] - pa[0], e1y = pb[1] - pa[1], e1z = pb[2] - pa[2];
        float e2x = pc[0] - pa[0], e2y = pc[1] - pa[1], e2z = pc[2] - pa[2];
        float* n = mesh->face_normals + 3 * f;
        n[0] = e1y * e2z - e1z * e2y;
        n[1] = e1z * e2x - e1x * e2z;
        n[2] = e1x * e2y - e1y * e2x;
        for (int32_t corner : {face.a, face.b, face.c}) {
            sums[corner * 3] += n[0];
            sums[corner * 3 + 1] += n[1];
            sums[corner * 3 + 2] += n[2];
            corners[corner * 3] += 1.0f;
        }
    }
    // Each sum is divided by the number of faces that use the vertex. A vertex used by no face
    // keeps a zero normal.
    for (int32_t i = 0; i < vertex_count; i++) {
        float count = corners[i * 3];
        if (count > 0.0f) {
            sums[i * 3] /= count;
            sums[i * 3 + 1] /= count;
            sums[i * 3 + 2] /= count;
        }
    }
}

void object_transform(MeshObject* mesh, const Camera* camera) {
    float rotated[9];
    // combined = view * rotation * base. Vertices get base first, then the object's rotation, then
    // the camera's.
    multiply(camera->view, mesh->rotation_matrix, rotated);
    multiply(rotated, mesh->base, mesh->combined);
    // The object's offset from the camera, rotated into camera space, is added to every vertex.
    float offset[3] = {mesh->position[0] - camera->position[0], mesh->position[1] - camera->position[1],
                       mesh->position[2] - camera->position[2]};
    apply(camera->view, offset, mesh->view_position);

    const float* m = mesh->combined;
    const float* t = mesh->view_position;
    for (int32_t i = 0; i < mesh->vertex_count; i++) {
        float* q = mesh->view_vertices + 3 * i;
        apply(m, mesh->vertices + 3 * i, q);
        q[0] += t[0];
        q[1] += t[1];
        q[2] += t[2];
        // A vertex on or behind the camera plane keeps its previous screen point.
        if (q[2] > 0.0f) {
            // Example with the defaults: q = (1, 0.5, 2) gives x = float_to_int(128) + 160 and y =
            // 100 - float_to_int(53.33).
            mesh->screen[2 * i] = float_to_int(q[0] * focal_x / q[2]) + centre_x;
            mesh->screen[2 * i + 1] = centre_y - float_to_int(focal_y * q[1] / q[2]);
        }
    }

    // Mapping pairs are computed only for render modes 3 to 9; other modes stop after the screen
    // points.
    if (mesh->render_mode < 3 || mesh->render_mode > 9) return;
    // Normals are computed once, unless dynamic_normals asks for a recomputation every frame.
    if (mesh->dynamic_normals || !mesh->normals_ready) {
        object_compute_normals(mesh);
        mesh->normals_ready = 1;
    }
    for (int32_t i = 0; i < mesh->vertex_count; i++) {
        float* n = mesh->rotated_normals + 3 * i;
        // Normals are rotated by the combined matrix but not translated.
        apply(m, mesh->vertex_normals + 3 * i, n);
        float length = sqrtf(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A vertex without a normal looks straight at the camera: the middle of the maps.
        if (!(length > 0.0f)) {
            mesh->mapping[2 * i] = 128;
            mesh->mapping[2 * i + 1] = 128;
            continue;
        }
        // The unit normal is scaled to 126 either side of 128. For example, a normal along +x
        // gives a first coordinate of 128 - float_to_int(126).
        float k = 126.0f / length;
        mesh->mapping[2 * i] = 128 - float_to_int(n[0] * k);
        mesh->mapping[2 * i + 1] = 128 + float_to_int(n[1] * k);
    }
}
