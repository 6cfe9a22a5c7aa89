// The 3DS writer: the chunk tree of a scene, written little-endian with patched lengths.
#include "content/model3ds/model3ds.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

// Low byte first, as every field of the file is stored.
void model3ds_put_u16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void model3ds_put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

// The float's bit pattern goes through put_u32, so the byte order comes from the shifts and not
// from the host.
void model3ds_put_f32(std::vector<uint8_t>& out, float value) {
    model3ds_put_u32(out, std::bit_cast<uint32_t>(value));
}

void model3ds_put_name(std::vector<uint8_t>& out, const std::string& name) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

// A chunk header is 6 bytes: a 2-byte id and a 4-byte length that counts the header itself. The
// length stays zero until model3ds_chunk_end fills it, so every begin needs its end after all the
// chunk's contents, with nested chunks closed first.
size_t model3ds_chunk_begin(std::vector<uint8_t>& out, uint16_t id) {
    size_t start = out.size();
    model3ds_put_u16(out, id);
    model3ds_put_u32(out, 0);
    return start;
}

void model3ds_chunk_end(std::vector<uint8_t>& out, size_t start) {
    // The length covers the header and all subchunks: a chunk begun at offset 10 that holds one
    // u32 ends at 20 and gets length 10.
    uint32_t length = uint32_t(out.size() - start);
    for (int i = 0; i < 4; i++) out[start + 2 + i] = uint8_t(length >> (8 * i));
}

namespace {

// Counts are written as u16 and would wrap above 65535, so the program stops rather than write a
// file whose counts do not match its data.
void count_check(size_t count, const std::string& mesh, const char* what) {
    if (count > 0xFFFF) {
        fprintf(stderr, "model3ds: mesh \"%s\" has %zu %s; a 3DS mesh holds at most 65535\n", mesh.c_str(),
                count, what);
        exit(1);
    }
}

void mesh_write(std::vector<uint8_t>& out, const Model3dsMesh& mesh) {
    // Trailing values that do not fill a whole vertex or face are dropped by the division.
    size_t vertex_count = mesh.vertices.size() / 3;
    size_t face_count = mesh.faces.size() / 3;
    count_check(vertex_count, mesh.name, "vertices");
    count_check(face_count, mesh.name, "faces");

    // A named object chunk holds a triangle-mesh chunk, and the vertex list, mapping, axes and
    // face chunks go inside that in this order.
    size_t object = model3ds_chunk_begin(out, 0x4000);
    model3ds_put_name(out, mesh.name);
    size_t trimesh = model3ds_chunk_begin(out, 0x4100);

    size_t list = model3ds_chunk_begin(out, 0x4110);
    model3ds_put_u16(out, uint16_t(vertex_count));
    for (size_t i = 0; i < vertex_count * 3; i++) model3ds_put_f32(out, mesh.vertices[i]);
    model3ds_chunk_end(out, list);

    // The mapping count comes from the mapping array itself, not from the vertex count.
    if (!mesh.mapping.empty()) {
        size_t mapping_count = mesh.mapping.size() / 2;
        count_check(mapping_count, mesh.name, "mapping coordinates");
        size_t mapping = model3ds_chunk_begin(out, 0x4140);
        model3ds_put_u16(out, uint16_t(mapping_count));
        for (size_t i = 0; i < mapping_count * 2; i++) model3ds_put_f32(out, mesh.mapping[i]);
        model3ds_chunk_end(out, mapping);
    }

    if (mesh.has_axes) {
        size_t axes = model3ds_chunk_begin(out, 0x4160);
        for (float value : mesh.axes) model3ds_put_f32(out, value);
        model3ds_chunk_end(out, axes);
    }

    size_t faces = model3ds_chunk_begin(out, 0x4120);
    model3ds_put_u16(out, uint16_t(face_count));
    for (size_t i = 0; i < face_count; i++) {
        model3ds_put_u16(out, mesh.faces[3 * i]);
        model3ds_put_u16(out, mesh.faces[3 * i + 1]);
        model3ds_put_u16(out, mesh.faces[3 * i + 2]);
        model3ds_put_u16(out, 7); // every edge visible
    }
    // The material group sits inside the face chunk and lists every face index from 0 to
    // face_count - 1, so one material covers the whole mesh.
    if (!mesh.material.empty()) {
        size_t group = model3ds_chunk_begin(out, 0x4130);
        model3ds_put_name(out, mesh.material);
        model3ds_put_u16(out, uint16_t(face_count));
        for (size_t i = 0; i < face_count; i++) model3ds_put_u16(out, uint16_t(i));
        model3ds_chunk_end(out, group);
    }
    // The face chunk is closed after its material subchunk so that its length covers it, then the
    // mesh and object chunks close from the inside out.
    model3ds_chunk_end(out, faces);

    model3ds_chunk_end(out, trimesh);
    model3ds_chunk_end(out, object);
}

// A camera is an object chunk like a mesh, holding eight floats: position, target, roll and lens.
void camera_write(std::vector<uint8_t>& out, const Model3dsCamera& camera) {
    size_t object = model3ds_chunk_begin(out, 0x4000);
    model3ds_put_name(out, camera.name);
    size_t chunk = model3ds_chunk_begin(out, 0x4700);
    for (float value : camera.position) model3ds_put_f32(out, value);
    for (float value : camera.target) model3ds_put_f32(out, value);
    model3ds_put_f32(out, camera.roll);
    model3ds_put_f32(out, camera.lens);
    model3ds_chunk_end(out, chunk);
    model3ds_chunk_end(out, object);
}

// Each material is its own block with a name subchunk and, only when a texture is named, a map
// chunk that holds the file name.
void material_write(std::vector<uint8_t>& out, const Model3dsMaterial& material) {
    size_t block = model3ds_chunk_begin(out, 0xAFFF);
    size_t name = model3ds_chunk_begin(out, 0xA000);
    model3ds_put_name(out, material.name);
    model3ds_chunk_end(out, name);
    if (!material.texture.empty()) {
        size_t map = model3ds_chunk_begin(out, 0xA200);
        size_t file = model3ds_chunk_begin(out, 0xA300);
        model3ds_put_name(out, material.texture);
        model3ds_chunk_end(out, file);
        model3ds_chunk_end(out, map);
    }
    model3ds_chunk_end(out, block);
}

// Floats per key: 4 for rotation (angle and axis), 1 for roll and 3 for any other track, such as
// position. A wrong count would shift every later key.
int track_value_count(uint16_t id) {
    if (id == MODEL3DS_ROTATION_TRACK) return 4;
    if (id == MODEL3DS_ROLL_TRACK) return 1;
    return 3;
}

// The index written here is the node's position in model.nodes, and parent is written as given, so
// a parent must use those positions.
void node_write(std::vector<uint8_t>& out, const Model3dsNode& node, uint16_t index) {
    size_t chunk = model3ds_chunk_begin(out, node.kind);
    size_t id = model3ds_chunk_begin(out, 0xB030);
    model3ds_put_u16(out, index);
    model3ds_chunk_end(out, id);
    size_t header = model3ds_chunk_begin(out, 0xB010);
    model3ds_put_name(out, node.name);
    model3ds_put_u16(out, 0);
    model3ds_put_u16(out, 0);
    model3ds_put_u16(out, node.parent);
    model3ds_chunk_end(out, header);
    for (const Model3dsTrack& track : node.tracks) {
        size_t block = model3ds_chunk_begin(out, track.id);
        // Five zero u16 fields make up the track header before the key count.
        for (int i = 0; i < 5; i++) model3ds_put_u16(out, 0);
        model3ds_put_u32(out, uint32_t(track.keys.size()));
        for (const Model3dsKey& key : track.keys) {
            model3ds_put_u32(out, key.frame);
            model3ds_put_u16(out, key.flags);
            // Spline values follow only for the set flag bits, lowest bit first: flags 0x5 writes
            // spline[0] and then spline[2].
            for (int bit = 0; bit < 16; bit++)
                if (key.flags & (1u << bit)) model3ds_put_f32(out, key.spline[bit]);
            for (int k = 0; k < track_value_count(track.id); k++) model3ds_put_f32(out, key.values[k]);
        }
        model3ds_chunk_end(out, block);
    }
    model3ds_chunk_end(out, chunk);
}

} // namespace

// File order: version, then the editor section (mesh version, materials, a master scale of 1.0,
// meshes, camera), then the optional keyframer. The root length is patched last so that it covers
// everything.
std::vector<uint8_t> model3ds_encode(const Model3ds& model) {
    std::vector<uint8_t> out;
    size_t root = model3ds_chunk_begin(out, 0x4D4D);
    size_t version = model3ds_chunk_begin(out, 0x0002);
    model3ds_put_u32(out, 3);
    model3ds_chunk_end(out, version);

    size_t editor = model3ds_chunk_begin(out, 0x3D3D);
    size_t mesh_version = model3ds_chunk_begin(out, 0x3D3E);
    model3ds_put_u32(out, 3);
    model3ds_chunk_end(out, mesh_version);
    for (const Model3dsMaterial& material : model.materials) material_write(out, material);
    size_t scale = model3ds_chunk_begin(out, 0x0100);
    model3ds_put_f32(out, 1.0f);
    model3ds_chunk_end(out, scale);
    for (const Model3dsMesh& mesh : model.meshes) mesh_write(out, mesh);
    if (model.has_camera) camera_write(out, model.camera);
    model3ds_chunk_end(out, editor);

    // The keyframer holds the frame segment first, then every node, numbered by its position.
    if (!model.nodes.empty()) {
        size_t keyframer = model3ds_chunk_begin(out, 0xB000);
        size_t segment = model3ds_chunk_begin(out, 0xB008);
        model3ds_put_u32(out, model.first_frame);
        model3ds_put_u32(out, model.last_frame);
        model3ds_chunk_end(out, segment);
        for (size_t i = 0; i < model.nodes.size(); i++) node_write(out, model.nodes[i], uint16_t(i));
        model3ds_chunk_end(out, keyframer);
    }
    model3ds_chunk_end(out, root);
    return out;
}

// The whole file is built in memory before the file is opened, so an encode that stops the program
// leaves no file behind.
bool model3ds_save(const Model3ds& model, const char* path) {
    std::vector<uint8_t> bytes = model3ds_encode(model);
    FILE* f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "model3ds: cannot write %s\n", path);
        return false;
    }
    bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked as well, since buffered bytes may fail to reach the file only when it is
    // closed.
    written = (fclose(f) == 0) && written;
    if (!written) fprintf(stderr, "model3ds: cannot write %s\n", path);
    return written;
}
