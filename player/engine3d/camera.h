// The look-at camera, object rotation and placement, and the per-frame transform of a mesh into
// camera space with its perspective projection, normals and environment pairs.
#pragma once

#include "player/engine3d/float_to_int.h"
#include "player/engine3d/scene.h"

#include <cstdint>

// Store the value and rebuild the camera's view matrix.
void camera_set_position(Camera* camera, float x, float y, float z);
void camera_set_target(Camera* camera, float x, float y, float z);
void camera_set_roll(Camera* camera, float degrees);

// Rebuilds view from position, target and roll. A target on the position keeps the old view.
void camera_update(Camera* camera);

// Stores the angles (degrees about X, Y, Z) and rebuilds rotation_matrix = Rx * Ry * Rz.
void object_set_rotation(MeshObject* mesh, float x, float y, float z);

// Stores the world position of the mesh's origin.
void object_set_position(MeshObject* mesh, float x, float y, float z);

// Sets the projection for a width x height Framebuffer: fx = width * 0.8, fy = height * 1.0666667.
// scene_render calls it at the start of every frame.
void projection_set(int32_t width, int32_t height);

// The per-frame step: camera-space vertices, screen points, and for modes 3 to 9 the normals and
// the environment pairs in mapping.
void object_transform(MeshObject* mesh, const Camera* camera);

// Face normals and averaged vertex normals from the object-space vertices (overwrites
// rotated_normals, which object_transform rebuilds).
void object_compute_normals(MeshObject* mesh);
