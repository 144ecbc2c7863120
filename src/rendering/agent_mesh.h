#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// A triangle list, three vertices per triangle, counter-clockwise seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
};

// Reads a Wavefront OBJ file; faces are triangulated and missing normals are
// replaced by face normals. Throws std::runtime_error with the reason.
MeshData load_obj_mesh(const std::string& path);
