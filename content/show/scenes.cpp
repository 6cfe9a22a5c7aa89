// Builds the two 3D scenes: "19.3ds" (an extruded "19" floating over a tiled stage, seen by a
// camera in front of it) and "vlak.3ds" (a flat picture plane in a raised frame on a tiled
// floor, seen from straight above). Coordinates are the file's: x right, y away, z up.
#include "content/model3ds/model3ds.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Texel coordinates stay below 1: the loader turns 1.0 into texel 0.
float texel(float t) {
    return t < 0 ? 0 : t > 0.996f ? 0.996f : t;
}

// A mesh under construction; every triangle gets its own corners so each can carry its own
// mapping, and is wound so that it faces the camera when its outward side does.
struct MeshBuilder {
    Model3dsMesh mesh;

    void triangle(Vec3 a, Vec3 b, Vec3 c, float ua, float va, float ub, float vb, float uc, float vc,
                  Vec3 outward) {
        if (dot(cross(sub(b, a), sub(c, a)), outward) <
            0) { // keep the corners counter-clockwise seen from outside
            std::swap(b, c);
            std::swap(ub, uc);
            std::swap(vb, vc);
        }
        const Vec3 corners[3] = {a, b, c};
        const float uv[6] = {ua, va, ub, vb, uc, vc};
        for (int i = 0; i < 3; ++i) {
            mesh.faces.push_back(uint16_t(mesh.vertices.size() / 3));
            mesh.vertices.insert(mesh.vertices.end(), {corners[i].x, corners[i].y, corners[i].z});
            mesh.mapping.insert(mesh.mapping.end(), {texel(uv[i * 2]), texel(uv[i * 2 + 1])});
        }
    }

    // A quad p0 p1 p2 p3 around its rim, mapped (u0, v0) at p0 to (u1, v1) at p2.
    void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u0, float v0, float u1, float v1, Vec3 outward) {
        triangle(p0, p1, p2, u0, v0, u1, v0, u1, v1, outward);
        triangle(p0, p2, p3, u0, v0, u1, v1, u0, v1, outward);
    }
};

// One cross-section of a stroke: its two edges in the x-z plane.
struct Section {
    float ix, iz; // the inner edge
    float ox, oz; // the outer edge
};

// Extrudes a stroke given by its cross-sections between the depths y0 (front) and y1 (back):
// front and back faces, both walls, and end caps unless closed. Mapped by projecting onto the
// front: u across the digits' width, v down their height.
void stroke_extrude(MeshBuilder& b, const std::vector<Section>& sections, bool closed, float y0, float y1) {
    auto map = [](Vec3 p, float* u, float* v) {
        *u = (p.x + 72) / 144;
        *v = (50 - p.z) / 100;
    };
    auto quad = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 outward) {
        float u[4], v[4];
        const Vec3 p[4] = {p0, p1, p2, p3};
        for (int i = 0; i < 4; ++i) map(p[i], &u[i], &v[i]);
        b.triangle(p0, p1, p2, u[0], v[0], u[1], v[1], u[2], v[2], outward);
        b.triangle(p0, p2, p3, u[0], v[0], u[2], v[2], u[3], v[3], outward);
    };
    const size_t n = sections.size();
    const size_t steps = closed ? n : n - 1;
    for (size_t k = 0; k < steps; ++k) {
        const Section& s = sections[k];
        const Section& t = sections[(k + 1) % n];
        const Vec3 i0f{s.ix, y0, s.iz}, o0f{s.ox, y0, s.oz}, i1f{t.ix, y0, t.iz}, o1f{t.ox, y0, t.oz};
        const Vec3 i0b{s.ix, y1, s.iz}, o0b{s.ox, y1, s.oz}, i1b{t.ix, y1, t.iz}, o1b{t.ox, y1, t.oz};
        quad(i0f, o0f, o1f, i1f, {0, -1, 0});
        quad(i0b, o0b, o1b, i1b, {0, 1, 0});
        const Vec3 in{(s.ix - s.ox) + (t.ix - t.ox), 0, (s.iz - s.oz) + (t.iz - t.oz)};
        quad(i0f, i1f, i1b, i0b, in);
        quad(o0f, o1f, o1b, o0b, {-in.x, 0, -in.z});
    }
    if (!closed) {
        for (int end = 0; end < 2; ++end) {
            const Section& s = end == 0 ? sections[0] : sections[n - 1];
            const Section& t = end == 0 ? sections[1] : sections[n - 2];
            const Vec3 away{(s.ix + s.ox - t.ix - t.ox), 0, (s.iz + s.oz - t.iz - t.oz)};
            quad({s.ix, y0, s.iz}, {s.ox, y0, s.oz}, {s.ox, y1, s.oz}, {s.ix, y1, s.iz}, away);
        }
    }
}

std::vector<Section> arc(float cx, float cz, float inner, float outer, float from_degrees, float to_degrees,
                         int steps) {
    std::vector<Section> out;
    for (int k = 0; k <= steps; ++k) {
        const float a = (from_degrees + (to_degrees - from_degrees) * k / steps) * 3.14159265f / 180;
        out.push_back({cx + inner * std::cos(a), cz + inner * std::sin(a), cx + outer * std::cos(a),
                       cz + outer * std::sin(a)});
    }
    return out;
}

// The digits "19", 144 wide and 100 high around the origin, 26 deep.
Model3dsMesh nineteen_mesh(Vec3 origin) {
    MeshBuilder b;
    const float y0 = -13, y1 = 13;
    // the one: a stem, a flag and a foot
    stroke_extrude(b, {{-50, -50, -34, -50}, {-50, 50, -34, 50}}, false, y0, y1);
    stroke_extrude(b, {{-50, 50, -50, 35}, {-68, 38, -68, 24}}, false, y0, y1);
    stroke_extrude(b, {{-64, -50, -64, -38}, {-20, -50, -20, -38}}, false, y0, y1);
    // the nine: a closed ring, and a tail that runs down its right side and curls to the left
    stroke_extrude(b, arc(40, 22, 14, 28, 0, 360, 24), true, y0, y1);
    std::vector<Section> tail = {{54, 22, 68, 22}};
    for (const Section& s : arc(40, -20, 14, 28, 0, -150, 10)) tail.push_back(s);
    stroke_extrude(b, tail, false, y0, y1);
    Model3dsMesh mesh = b.mesh;
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) { // the file holds world positions
        mesh.vertices[i] += origin.x;
        mesh.vertices[i + 1] += origin.y;
        mesh.vertices[i + 2] += origin.z;
    }
    mesh.name = "nineteen";
    mesh.material = "zwart";
    mesh.has_axes = true;
    mesh.axes[9] = origin.x;
    mesh.axes[10] = origin.y;
    mesh.axes[11] = origin.z;
    return mesh;
}

// A floor and a back wall of tiles, each tile carrying the whole texture, large enough to fill
// the view wherever the swaying camera looks. The floor's tiles are cut into 4 x 4 pieces so the
// texture keeps its perspective (the mapper interpolates straight across each triangle).
Model3dsMesh stage_mesh() {
    MeshBuilder b;
    const float floor_z = -80, wall_y = 520, tile = 200, depth = 205;
    for (float y = -300; y < wall_y; y += depth)
        for (float x = -1000; x < 1000; x += tile)
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t i = 0; i < 4; ++i) {
                    const float x0 = x + tile * i / 4, x1 = x + tile * (i + 1) / 4;
                    const float y0 = y + depth * j / 4, y1 = y + depth * (j + 1) / 4;
                    b.quad({x0, y0, floor_z}, {x1, y0, floor_z}, {x1, y1, floor_z}, {x0, y1, floor_z},
                           i / 4.0f, j / 4.0f, (i + 1) / 4.0f, (j + 1) / 4.0f, {0, 0, 1});
                }
    // The wall's tiles are cut into four columns that meet the floor's pieces corner to corner:
    // an edge ending in the middle of another would leave cracks between the triangles.
    for (float z = floor_z; z < 900; z += tile)
        for (float x = -1000; x < 1000; x += tile)
            for (int32_t i = 0; i < 4; ++i) {
                const float x0 = x + tile * i / 4, x1 = x + tile * (i + 1) / 4;
                b.quad({x0, wall_y, z + tile}, {x1, wall_y, z + tile}, {x1, wall_y, z}, {x0, wall_y, z},
                       i / 4.0f, 0, (i + 1) / 4.0f, 1, {0, -1, 0});
            }
    b.mesh.name = "stage";
    b.mesh.material = "mooier";
    return b.mesh;
}

Model3ds pulse_model() {
    Model3ds model;
    model.materials = {{"zwart", "zwart.jpg"}, {"mooier", "mooier.jpg"}};
    model.meshes = {nineteen_mesh({0, 0, 30}), stage_mesh()};
    model.has_camera = true;
    model.camera.name = "camera";
    model.camera.position[0] = 0;
    model.camera.position[1] = -330;
    model.camera.position[2] = 60;
    model.camera.target[2] = 30;
    model.camera.lens = 35;
    return model;
}

// The picture plane, 256 x 160 (the frame's proportions), its texture upright seen from above.
Model3dsMesh plane_mesh() {
    MeshBuilder b;
    b.quad({-128, -80, 0}, {128, -80, 0}, {128, 80, 0}, {-128, 80, 0}, 0, 1, 1, 0, {0, 0, 1});
    b.mesh.name = "vlak";
    b.mesh.material = "beeld";
    return b.mesh;
}

// A raised frame around the plane, and tiles beneath everything out to where the rolling
// camera's view ends.
Model3dsMesh surround_mesh() {
    MeshBuilder b;
    const float inner_x = 128, inner_y = 80, ridge = 12, top = 10, outer = 26;
    const float rings[3][3] = {{inner_x, inner_y, 0},
                               {inner_x + ridge, inner_y + ridge, top},
                               {inner_x + outer, inner_y + outer, 0}};
    for (int band = 0; band < 2; ++band) {
        const float* a = rings[band];
        const float* c = rings[band + 1];
        const Vec3 corners_a[4] = {
            {-a[0], -a[1], a[2]}, {a[0], -a[1], a[2]}, {a[0], a[1], a[2]}, {-a[0], a[1], a[2]}};
        const Vec3 corners_c[4] = {
            {-c[0], -c[1], c[2]}, {c[0], -c[1], c[2]}, {c[0], c[1], c[2]}, {-c[0], c[1], c[2]}};
        for (int side = 0; side < 4; ++side) {
            const int next = (side + 1) % 4;
            b.quad(corners_a[side], corners_a[next], corners_c[next], corners_c[side], 0, band * 0.5f, 1,
                   band * 0.5f + 0.5f, {0, 0, 1});
        }
    }
    // Tiles about as large on screen as the texture is (256 units seen from 270 above), so the
    // pattern reads instead of breaking up into noise.
    const float tile = 256, floor_z = -6;
    for (float y = -512; y < 512; y += tile)
        for (float x = -512; x < 512; x += tile)
            b.quad({x, y, floor_z}, {x + tile, y, floor_z}, {x + tile, y + tile, floor_z},
                   {x, y + tile, floor_z}, 0, 0, 1, 1, {0, 0, 1});
    b.mesh.name = "lijst";
    b.mesh.material = "atg7";
    return b.mesh;
}

Model3ds plane_model() {
    Model3ds model;
    model.materials = {{"beeld", "atg7.jpg"}, {"atg7", "atg7.jpg"}};
    model.meshes = {plane_mesh(), surround_mesh()};
    model.has_camera = true;
    model.camera.name = "camera";
    model.camera.position[2] = 270;
    model.camera.lens = 35;
    return model;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: show_scenes OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = model3ds_save(pulse_model(), (folder + "/19.3ds").c_str());
    ok = model3ds_save(plane_model(), (folder + "/vlak.3ds").c_str()) && ok;
    return ok ? 0 : 1;
}
