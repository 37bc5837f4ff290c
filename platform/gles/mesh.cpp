/*
 * Builds the basic solids as triangle lists, joins them into larger meshes and uploads the result.
 * Most solids come from a profile turned about y, with discs as lids; the others are put together
 * from single faces. The builders care little about the winding of their triangles because
 * OrientAway settles it at the end of each solid, given a centre on the inner side of the faces.
 * MeshData::Append then places a solid in another mesh with its own transform and colour, and
 * GpuMesh copies the finished data into GL buffers for drawing.
 */
#include "platform/gles/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace lapmon::gles {
namespace {

using engine::Vec3;

// `w` is 1 for positions, which the translation moves, and 0 for directions, which it must not.
Vec3 Transformed(const engine::Mat4& m, Vec3 p, float w) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3) * w,
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3) * w,
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3) * w};
}

std::uint32_t AddVertex(MeshData& mesh, Vec3 position, Vec3 normal) {
    // The colour stays at its default here; Append gives each vertex it copies the part's colour.
    mesh.vertices.push_back({position, normal.Normalized(), {}});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Winds each triangle so that it faces away from `centre`; right for convex solids.
void OrientAway(MeshData& mesh, Vec3 centre) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
             c = mesh.vertices[mesh.indices[i + 2]].position;
        Vec3 face = Vec3::Cross(b - a, c - a);
        Vec3 outward = (a + b + c) / 3.0f - centre;
        // Swapping two corners turns the triangle round without touching the vertices or their
        // normals.
        if (Vec3::Dot(face, outward) < 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

// The corners must go round the quad in order, as it is split along the line from `a` to `c`.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution about y through rings of (radius, height, normal angle) profiles.
struct ProfilePoint {
    float radius, y;
    // The normal in the profile's own plane: Revolve turns the radial part with the angle and
    // keeps the y part.
    float normalRadial, normalY;
};

// Each ring has `segments + 1` vertices, the last at the place of the first, so 24 segments make
// 25. `at` counts on that ring length. `segments` must be above zero, since the angle is divided
// by it.
MeshData Revolve(const std::vector<ProfilePoint>& profile, int segments) {
    MeshData mesh;
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float angle = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(angle), cz = std::sin(angle);
            AddVertex(mesh, {p.radius * cx, p.y, p.radius * cz}, {p.normalRadial * cx, p.normalY, p.normalRadial * cz});
        }
    auto at = [segments](size_t ring, int s) { return static_cast<std::uint32_t>(ring * (segments + 1) + s); };
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) AddQuad(mesh, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    // Degenerate triangles at the poles are harmless; drop those with no area to keep counts honest.
    MeshData clean;
    // All vertices are kept, even those that no triangle uses any more, so the indices need no
    // renumbering.
    clean.vertices = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
             c = mesh.vertices[mesh.indices[i + 2]].position;
        // On a ring of radius 0, such as a cone's tip, the corners coincide and one triangle of
        // each quad collapses to a line.
        if (Vec3::Cross(b - a, c - a).Length() > 1e-9f)
            clean.indices.insert(clean.indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    return clean;
}

// A fan round a middle vertex. It has vertices of its own even where it meets a side, so the flat
// lid and the round side keep separate normals and the rim looks sharp.
void AddDisc(MeshData& mesh, float y, float radius, float normalY, int segments) {
    std::uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, normalY, 0});
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, {radius * std::cos(angle), y, radius * std::sin(angle)}, {0, normalY, 0});
    }
    for (int s = 0; s < segments; ++s) mesh.indices.insert(mesh.indices.end(), {centre, first + s, first + s + 1});
}

}  // namespace

void MeshData::Append(const MeshData& part, const engine::Mat4& transform, engine::Color color) {
    // Normals need their own matrix, or an uneven scale would tilt them off the surface.
    engine::Mat4 normals = NormalMatrix(transform);
    bool mirrored = Determinant3(transform) < 0;
    // Taken before the new vertices go in: with 100 already there, the part's index 3 becomes 103.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : part.vertices)
        vertices.push_back(
            {Transformed(transform, v.position, 1), Transformed(normals, v.normal, 0).Normalized(), color});
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        std::uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        // A mirroring transform reverses the winding, and without this swap the part's front faces
        // would count as back faces.
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

// A sphere of diameter 1 about the origin, so a normal is just the position doubled. Both counts
// are divisors and must be above zero.
MeshData SphereMesh(int rings, int segments) {
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float phi = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        float radial = std::sin(phi), up = std::cos(phi);
        profile.push_back({0.5f * radial, 0.5f * up, radial, up});
    }
    MeshData mesh = Revolve(profile, segments);
    OrientAway(mesh, {});
    return mesh;
}

// Two half spheres of radius 0.5 centred at y = 0.5 and -0.5, so the capsule is 2 tall. The
// equator comes twice in the profile, once at each height, and the quads between those two rings
// are the straight side. `rings` must be at least 2, as half of it is a divisor; 16 gives 9
// profile points to each half.
MeshData CapsuleMesh(int rings, int segments) {
    std::vector<ProfilePoint> profile;
    int half = rings / 2;
    for (int r = 0; r <= half; ++r) {
        float phi = 0.5f * engine::kPi * static_cast<float>(r) / static_cast<float>(half);
        profile.push_back({0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    for (int r = 0; r <= half; ++r) {
        float phi = 0.5f * engine::kPi + 0.5f * engine::kPi * static_cast<float>(r) / static_cast<float>(half);
        profile.push_back({0.5f * std::sin(phi), -0.5f + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    MeshData mesh = Revolve(profile, segments);
    OrientAway(mesh, {});
    return mesh;
}

// Radius 0.5 and y from -1 to 1, so it is 2 tall like the capsule.
MeshData CylinderMesh(int segments) {
    MeshData mesh = Revolve({{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, segments);
    AddDisc(mesh, 1, 0.5f, 1, segments);
    AddDisc(mesh, -1, 0.5f, -1, segments);
    OrientAway(mesh, {});
    return mesh;
}

MeshData ConeMesh(int segments) {
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    float slope = std::atan2(0.5f, 1.0f);
    // The tip is a whole ring of radius 0, not one vertex, so that each segment has its own normal
    // there. The slope is about 26.6 degrees, which makes the normal about 0.894 outwards and
    // 0.447 up.
    MeshData mesh =
        Revolve({{0.0f, 1, std::cos(slope), std::sin(slope)}, {0.5f, 0, std::cos(slope), std::sin(slope)}}, segments);
    AddDisc(mesh, 0, 0.5f, -1, segments);
    // The centre must lie inside the solid. The origin is in the plane of the base, where the test
    // for the base triangles would come out as zero and leave their winding to chance.
    OrientAway(mesh, {0, 0.3f, 0});
    return mesh;
}

// Each face has four vertices of its own, 24 in all, since a corner needs a different normal for
// each of the three faces that meet there.
MeshData BoxMesh() {
    MeshData mesh;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // `u` must not be parallel to the normal, or the cross product below would be zero and the
        // face would collapse.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::Cross(n, u);
        Vec3 c = n * 0.5f;
        std::uint32_t a = AddVertex(mesh, c - u * 0.5f - v * 0.5f, n);
        std::uint32_t b = AddVertex(mesh, c + u * 0.5f - v * 0.5f, n);
        std::uint32_t d = AddVertex(mesh, c + u * 0.5f + v * 0.5f, n);
        std::uint32_t e = AddVertex(mesh, c - u * 0.5f + v * 0.5f, n);
        AddQuad(mesh, a, b, d, e);
    }
    OrientAway(mesh, {});
    return mesh;
}

// A unit box whose upright edges are rounded; the top is flat and the underside is left open.
// `cornerSegments` must be above zero.
MeshData RoundedBoxMesh(int cornerSegments) {
    MeshData mesh;
    constexpr float kRadius = 0.25f;
    std::vector<Vec3> rim, outward;
    // The corners follow the growing angle, so each arc ends facing the way the next begins. The
    // centres lie 0.25 out and the radius adds 0.25, which gives the half width of 0.5.
    const Vec3 corners[4] = {{0.25f, 0, 0.25f}, {-0.25f, 0, 0.25f}, {-0.25f, 0, -0.25f}, {0.25f, 0, -0.25f}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= cornerSegments; ++i) {
            float angle = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(cornerSegments)) *
                          engine::kPi / 2;
            Vec3 n{std::cos(angle), 0, std::sin(angle)};
            rim.push_back(corners[c] + n * kRadius);
            outward.push_back(n);
        }
    std::uint32_t top = AddVertex(mesh, {0, 0.5f, 0}, {0, 1, 0});
    std::vector<std::uint32_t> topRing, upper, lower;
    for (size_t i = 0; i < rim.size(); ++i) {
        // The top's border and the side's upper border share their positions but not their
        // normals, which keeps the edge between them sharp.
        topRing.push_back(AddVertex(mesh, rim[i] + Vec3{0, 0.5f, 0}, {0, 1, 0}));
        upper.push_back(AddVertex(mesh, rim[i] + Vec3{0, 0.5f, 0}, outward[i]));
        lower.push_back(AddVertex(mesh, rim[i] - Vec3{0, 0.5f, 0}, outward[i]));
    }
    for (size_t i = 0; i < rim.size(); ++i) {
        // The last rim point joins up with the first. Where one arc ends and the next begins, the
        // same step makes the straight side between them.
        size_t j = (i + 1) % rim.size();
        mesh.indices.insert(mesh.indices.end(), {top, topRing[i], topRing[j]});
        AddQuad(mesh, upper[i], upper[j], lower[j], lower[i]);
    }
    OrientAway(mesh, {});
    return mesh;
}

MeshData PlaneMesh() {
    MeshData mesh;
    std::uint32_t a = AddVertex(mesh, {-5, 0, -5}, {0, 1, 0});
    std::uint32_t b = AddVertex(mesh, {-5, 0, 5}, {0, 1, 0});
    std::uint32_t c = AddVertex(mesh, {5, 0, 5}, {0, 1, 0});
    std::uint32_t d = AddVertex(mesh, {5, 0, -5}, {0, 1, 0});
    AddQuad(mesh, a, b, c, d);
    // A flat sheet has no inside, so a centre below it is what makes it face up.
    OrientAway(mesh, {0, -1, 0});
    return mesh;
}

MeshData StockMesh(engine::MeshKind kind) {
    switch (kind) {
        case engine::MeshKind::Box: return BoxMesh();
        case engine::MeshKind::Sphere: return SphereMesh(16, 24);
        case engine::MeshKind::Cylinder: return CylinderMesh(24);
        case engine::MeshKind::Plane: return PlaneMesh();
        case engine::MeshKind::Capsule: return CapsuleMesh(16, 24);
        case engine::MeshKind::RoundedBox: return RoundedBoxMesh(5);
        // A creature has no stock shape; it gets the sphere after the switch.
        case engine::MeshKind::Creature: break;
    }
    return SphereMesh(16, 24);
}

// The inverse transpose of the upper 3 by 3 part. A scale of (2, 1, 1) gives (0.5, 1, 1), which
// keeps normals at right angles to the stretched surface; their length changes, so Append
// normalizes them.
engine::Mat4 NormalMatrix(const engine::Mat4& m) {
    engine::Mat4 linear = m;
    for (int i = 0; i < 3; ++i) linear.at(i, 3) = linear.at(3, i) = 0;
    linear.at(3, 3) = 1;
    engine::Mat4 inverse = linear.Inverse(), result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) result.at(r, c) = inverse.at(c, r);
    return result;
}

// Append needs just the sign: a scale of (-1, 1, 1) gives -1, a mirror image.
float Determinant3(const engine::Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

GpuMesh::GpuMesh(const MeshData& data) : count_(static_cast<GLsizei>(data.indices.size())) {
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it. An empty mesh leaves them at their initial values.
    if (!data.vertices.empty()) boundsMin_ = boundsMax_ = data.vertices.front().position;
    for (const MeshVertex& v : data.vertices) {
        boundsMin_ = {std::min(boundsMin_.x, v.position.x), std::min(boundsMin_.y, v.position.y),
                      std::min(boundsMin_.z, v.position.z)};
        boundsMax_ = {std::max(boundsMax_.x, v.position.x), std::max(boundsMax_.y, v.position.y),
                      std::max(boundsMax_.z, v.position.z)};
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array must be bound first, because it records the index buffer's binding and,
    // with each attribute pointer, the vertex buffer bound at that time.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Locations 0, 1 and 2 are position, normal and colour; a shader that draws these meshes must
    // use the same numbers.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Unbound so that a later index buffer binding elsewhere doesn't change this mesh.
    glBindVertexArray(0);
}

// The context that made the buffers must still be current here.
GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
    glBindVertexArray(vao_);
    // The null pointer is an offset of 0 into the index buffer that the vertex array recorded, and
    // the index type matches the 32-bit indices uploaded.
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace lapmon::gles
