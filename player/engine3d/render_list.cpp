// The frame pipeline: transform, list the visible faces by render mode, radix-sort them far to
// near, and draw each with the affine or the lit mapper. No depth buffer, no allocation.
#include "player/engine3d/render_list.h"

#include "player/engine3d/camera.h"
#include "player/engine3d/engine_tables.h"
#include "player/engine3d/rasterizer.h"
#include "player/runtime/framebuffer.h"

#include <cstring>

namespace {

// Which faces a mode lists, by the sign of the screen cross product.
bool mode_lists(int32_t mode, int32_t cross) {
    switch (mode) {
    case 1:
    case 3:
    case 5:
        return cross < 0;
    case 2:
    case 4:
    case 6:
        return cross > 0;
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

} // namespace

void render_list_build(Scene* scene) {
    int32_t count = 0;
    int32_t capacity = scene->render_list ? scene->render_capacity : 0;
    int32_t right = fb_width - 1;
    int32_t bottom = fb_height - 1;
    for (int32_t o = 0; o < scene->object_count; o++) {
        MeshObject* mesh = scene->objects[o];
        int32_t mode = mesh->render_mode;
        if (mode < 1 || mode > 9 || !mesh->texture) continue;
        const float* view = mesh->view_vertices;
        const int32_t* screen = mesh->screen;
        for (int32_t j = 0; j < mesh->face_count; j++) {
            const Face& face = mesh->faces[j];
            float za = view[3 * face.a + 2], zb = view[3 * face.b + 2], zc = view[3 * face.c + 2];
            // No near-plane clipping: a face reaching behind the camera is dropped whole.
            if (!(za > 0.0f && zb > 0.0f && zc > 0.0f)) continue;
            int32_t xa = screen[2 * face.a], ya = screen[2 * face.a + 1];
            int32_t xb = screen[2 * face.b], yb = screen[2 * face.b + 1];
            int32_t xc = screen[2 * face.c], yc = screen[2 * face.c + 1];
            if ((xa < 0 && xb < 0 && xc < 0) || (xa > right && xb > right && xc > right)) continue;
            if ((ya < 0 && yb < 0 && yc < 0) || (ya > bottom && yb > bottom && yc > bottom)) continue;
            // Only the sign counts. In 64 bits it stays true for the far-off points of vertices
            // near the camera plane, whose 32-bit products would overflow.
            int64_t cross = (int64_t(xa) - xc) * (int64_t(yb) - yc) - (int64_t(xb) - xc) * (int64_t(ya) - yc);
            if (!mode_lists(mode, (cross > 0) - (cross < 0))) continue;
            if (count == capacity) {
                scene->render_count = count;
                return;
            }
            scene->render_list[count++] = RenderItem{mode, depth_key_of(za + zb + zc), j, mesh};
        }
    }
    scene->render_count = count;
}

void render_list_sort(Scene* scene) {
    RenderItem* from = scene->render_list;
    RenderItem* to = scene->render_list_spare;
    int32_t count = scene->render_count;
    if (count == 0) return;
    // The counts of all four bytes come from one read of the keys.
    int32_t counters[4][256];
    memset(counters, 0, sizeof counters);
    for (int32_t i = 0; i < count; i++) {
        uint32_t key = from[i].depth_key;
        counters[0][key & 255]++;
        counters[1][(key >> 8) & 255]++;
        counters[2][(key >> 16) & 255]++;
        counters[3][key >> 24]++;
    }
    for (int pass = 0; pass < 4; pass++) {
        int32_t shift = 8 * pass;
        int32_t* counter = counters[pass];
        // A byte that every key shares would move the items without reordering them.
        if (counter[(from[0].depth_key >> shift) & 255] == count) continue;
        int32_t sum = 0;
        for (int32_t b = 0; b < 256; b++) {
            int32_t here = counter[b];
            counter[b] = sum;
            sum += here;
        }
        for (int32_t i = 0; i < count; i++) to[counter[(from[i].depth_key >> shift) & 255]++] = from[i];
        RenderItem* swap = from;
        from = to;
        to = swap;
    }
    if (from != scene->render_list) memcpy(scene->render_list, from, size_t(count) * sizeof(RenderItem));
}

void scene_render(Scene* scene, uint32_t* pixels) {
    if (!engine_tables_ready()) engine_tables_init();
    projection_set(fb_width, fb_height);
    for (int32_t o = 0; o < scene->object_count; o++) object_transform(scene->objects[o], scene->camera);
    render_list_build(scene);
    render_list_sort(scene);

    for (int32_t i = 0; i < scene->render_count; i++) {
        const RenderItem& item = scene->render_list[i];
        const MeshObject* mesh = item.object;
        const Face& f = mesh->faces[item.face_index];
        const int32_t* s = mesh->screen;
        const int32_t* e = mesh->mapping;
        int32_t xa = s[2 * f.a], ya = s[2 * f.a + 1];
        int32_t xb = s[2 * f.b], yb = s[2 * f.b + 1];
        int32_t xc = s[2 * f.c], yc = s[2 * f.c + 1];
        switch (item.kind) {
        case 1:
        case 2:
        case 7:
            affine_triangle(xa, ya, xb, yb, xc, yc, f.u_a, f.v_a, f.u_b, f.v_b, f.u_c, f.v_c, mesh->texture,
                            pixels);
            break;
        case 3:
        case 4:
        case 8:
            lit_triangle(xa, ya, xb, yb, xc, yc, f.u_a, f.v_a, f.u_b, f.v_b, f.u_c, f.v_c, e[2 * f.a],
                         e[2 * f.a + 1], e[2 * f.b], e[2 * f.b + 1], e[2 * f.c], e[2 * f.c + 1],
                         mesh->texture, pixels);
            break;
        default:
            affine_triangle(xa, ya, xb, yb, xc, yc, e[2 * f.a], e[2 * f.a + 1], e[2 * f.b], e[2 * f.b + 1],
                            e[2 * f.c], e[2 * f.c + 1], mesh->texture, pixels);
            break;
        }
    }
}
