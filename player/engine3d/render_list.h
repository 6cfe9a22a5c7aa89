// The frame pipeline: transform every mesh, list the visible faces, sort them far to near with a
// radix sort, and hand each to its triangle mapper.
#pragma once

#include "player/engine3d/camera.h"
#include "player/engine3d/float_to_int.h"
#include "player/engine3d/scene.h"

// Draws the scene over the Framebuffer's fb_width x fb_height pixels (no clearing). A mesh
// without a texture is transformed but not drawn.
void scene_render(Scene* scene, uint32_t* pixels);

// Lists the faces of the transformed meshes into render_list (at most render_capacity items) and
// sets render_count. Faces wholly off the fb_width x fb_height screen are left out.
void render_list_build(Scene* scene);

// Sorts render_list by depth_key, ascending, keeping the order of equal keys.
void render_list_sort(Scene* scene);

// The depth key of a face whose three camera-space z add up to z_sum. Farther faces (bigger
// sums) get more negative keys, which are smaller as unsigned numbers and so sort first; a sum
// below 1 gives 0, first of all.
inline uint32_t depth_key_of(float z_sum) {
    return uint32_t(float_to_int(-z_sum));
}
