/*
 * Turns a Wavefront OBJ file into a flat triangle list without indices, where each corner carries
 * its own position and normal. The whole text is read into memory, parsed by tinyobjloader and
 * then walked shape by shape. A file that cannot be read, parsed or turned into triangles ends in
 * an exception, so a returned mesh has at least one triangle.
 */
#include "rendering/agent_mesh.h"

#include <stdexcept>

#include <glm/geometric.hpp>
#include <tiny_obj_loader.h>

#include "rendering/regular_file.h"

MeshData load_obj_mesh(const std::string& path)
{
    tinyobj::ObjReaderConfig config;
    // The loop over the indices steps by three and relies on the parser having split larger faces.
    config.triangulate = true;
    config.vertex_color = false;
    std::string text;
    OpenProblem problem;
    if (!read_regular_file(path, text, problem)) {
        throw std::runtime_error("cannot read " + path + ": " + problem.reason);
    }
    tinyobj::ObjReader reader;
    // No material text: agents take their colour from the agent.
    if (!reader.ParseFromString(text, "", config)) {
        std::string reason = reader.Error();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
            reason.pop_back();
        }
        throw std::runtime_error(reason.empty() ? "cannot read " + path : reason);
    }

    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const auto position_of = [&](int index) {
        // For 4 vertices, 12 floats, index 3 needs element 11 and passes; index 4 would need
        // element 14 and throws.
        if (index < 0 || static_cast<size_t>(index) * 3 + 2 >= attrib.vertices.size()) {
            throw std::runtime_error("vertex index out of range in " + path);
        }
        const size_t i = static_cast<size_t>(index) * 3;
        return glm::vec3(attrib.vertices[i], attrib.vertices[i + 1], attrib.vertices[i + 2]);
    };

    MeshData mesh;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const auto& indices = shape.mesh.indices;
        for (size_t first = 0; first + 2 < indices.size(); first += 3) {
            glm::vec3 corners[3];
            for (int k = 0; k < 3; ++k) {
                corners[k] = position_of(indices[first + k].vertex_index);
            }
            glm::vec3 face_normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
            const float length = glm::length(face_normal);
            // A triangle without area has a zero cross product, and dividing by its length would
            // give NaN, so its normal points straight up.
            face_normal = length > 0.0f ? face_normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
            for (int k = 0; k < 3; ++k) {
                glm::vec3 normal = face_normal;
                const int n = indices[first + k].normal_index;
                // Decided for each corner: one without a usable normal keeps the face normal,
                // whereas a bad position index throws.
                if (n >= 0 && static_cast<size_t>(n) * 3 + 2 < attrib.normals.size()) {
                    const size_t i = static_cast<size_t>(n) * 3;
                    normal = glm::vec3(attrib.normals[i], attrib.normals[i + 1], attrib.normals[i + 2]);
                }
                mesh.vertices.push_back({corners[k], normal});
            }
        }
    }
    if (mesh.vertices.empty()) {
        throw std::runtime_error("no triangles in " + path);
    }
    return mesh;
}
