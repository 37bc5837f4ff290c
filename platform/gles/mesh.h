#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "platform/gles/gl.h"

namespace lapmon::gles {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Color color;
};

// Triangles wound counter-clockwise seen from outside (right-hand rule on the coordinates).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    // Adds `part` moved by `transform` (normals follow) and painted `color`.
    void Append(const MeshData& part, const engine::Mat4& transform, engine::Color color);
};

// Unit primitives, white. Sizes follow the editor's stock meshes: a cube of side 1, a sphere of
// diameter 1, a cylinder and a capsule of diameter 1 and height 2, a 10 x 10 plane facing up.
MeshData SphereMesh(int rings, int segments);
MeshData CylinderMesh(int segments);
MeshData CapsuleMesh(int rings, int segments);
MeshData BoxMesh();
MeshData PlaneMesh();
// A unit box with its upright edges rounded by a quarter of its sides; no bottom face.
MeshData RoundedBoxMesh(int cornerSegments);
// Base of radius 0.5 at y = 0, apex at y = 1.
MeshData ConeMesh(int segments);
// The stock mesh of a kind; a creature has none of its own here.
MeshData StockMesh(engine::MeshKind kind);

// Normals under `m`: the inverse transpose of its upper 3 x 3.
engine::Mat4 NormalMatrix(const engine::Mat4& m);
float Determinant3(const engine::Mat4& m);

// A mesh in GPU buffers: position at attribute 0, normal at 1, colour at 2.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    int triangleCount() const { return count_ / 3; }
    // The box around its vertices, in the mesh's own space.
    engine::Vec3 boundsMin() const { return boundsMin_; }
    engine::Vec3 boundsMax() const { return boundsMax_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    engine::Vec3 boundsMin_, boundsMax_;
    GLsizei count_ = 0;
};

}  // namespace lapmon::gles
