// Writes 3DS scene files: meshes (vertices, faces, mapping, local axes, material), a camera,
// material names and keyframer nodes with their tracks. Used by the scene generators and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint16_t MODEL3DS_MESH_NODE = 0xB002;
inline constexpr uint16_t MODEL3DS_CAMERA_NODE = 0xB003;
inline constexpr uint16_t MODEL3DS_TARGET_NODE = 0xB004;
inline constexpr uint16_t MODEL3DS_LIGHT_NODE = 0xB005;
inline constexpr uint16_t MODEL3DS_POSITION_TRACK = 0xB020;
inline constexpr uint16_t MODEL3DS_ROTATION_TRACK = 0xB021;
inline constexpr uint16_t MODEL3DS_ROLL_TRACK = 0xB024;

struct Model3dsMesh {
    std::string name;
    std::vector<float> vertices; // x, y, z per vertex, Z up as the file has it
    std::vector<uint16_t> faces; // a, b, c per face
    std::vector<float> mapping;  // u, v per vertex; empty for none
    bool has_axes = false;
    float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; // three axis rows, then the origin
    std::string material;                                  // names the material of every face; empty for none
};

struct Model3dsCamera {
    std::string name;
    float position[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    float roll = 0;
    float lens = 50;
};

// One key: its frame, spline values for the set bits of flags (bit k takes spline[k]), then the
// values: position x, y, z; rotation angle (radians) and axis x, y, z; roll angle.
struct Model3dsKey {
    uint32_t frame = 0;
    uint16_t flags = 0;
    float spline[16] = {};
    float values[4] = {};
};

struct Model3dsTrack {
    uint16_t id = MODEL3DS_POSITION_TRACK;
    std::vector<Model3dsKey> keys;
};

struct Model3dsNode {
    uint16_t kind = MODEL3DS_MESH_NODE;
    std::string name;
    uint16_t parent = 0xFFFF;
    std::vector<Model3dsTrack> tracks;
};

struct Model3dsMaterial {
    std::string name;
    std::string texture; // a texture map file name; empty for none
};

struct Model3ds {
    std::vector<Model3dsMaterial> materials;
    std::vector<Model3dsMesh> meshes;
    bool has_camera = false;
    Model3dsCamera camera;
    uint32_t first_frame = 0;
    uint32_t last_frame = 100;
    std::vector<Model3dsNode> nodes; // no keyframer section when empty
};

// The whole file. A mesh of more than 65535 vertices or faces cannot be written: the program
// stops with a message.
std::vector<uint8_t> model3ds_encode(const Model3ds& model);

// Writes the file; false (with a message on stderr) when it cannot be written.
bool model3ds_save(const Model3ds& model, const char* path);

// Building blocks for hand-made chunks, little-endian.
void model3ds_put_u16(std::vector<uint8_t>& out, uint16_t value);
void model3ds_put_u32(std::vector<uint8_t>& out, uint32_t value);
void model3ds_put_f32(std::vector<uint8_t>& out, float value);
void model3ds_put_name(std::vector<uint8_t>& out, const std::string& name); // with its zero byte

// Opens a chunk (id and a length to be patched) and returns where it starts.
size_t model3ds_chunk_begin(std::vector<uint8_t>& out, uint16_t id);
// Patches the length of the chunk that starts at start to reach the end of out.
void model3ds_chunk_end(std::vector<uint8_t>& out, size_t start);
