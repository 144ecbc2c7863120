#version 330 core
// The agent mesh; lighting is computed per pixel in the pixel shader.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

uniform mat4 world;
uniform mat4 view_projection;
uniform mat3 normal_matrix; // inverse transpose of the world matrix

out vec3 world_normal;

void main()
{
    gl_Position = view_projection * world * vec4(position, 1.0);
    world_normal = normal_matrix * normal;
}
