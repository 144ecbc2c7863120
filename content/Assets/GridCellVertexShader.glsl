#version 330 core
// One grid cell: the unit quad scaled to a cell and moved to the instance position.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 instance_position;
layout(location = 3) in vec4 instance_color;

layout(std140) uniform GridCellConstants {
    mat4 view;
    mat4 projection;
    float cell_size;
};

out vec4 cell_color;

void main()
{
    vec3 world = instance_position + vec3(position.x * cell_size, position.y, position.z * cell_size);
    gl_Position = projection * view * vec4(world, 1.0);
    cell_color = instance_color;
}
