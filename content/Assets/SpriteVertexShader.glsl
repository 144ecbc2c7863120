#version 330 core
// Sprites and text glyphs: positions in client pixels, origin top-left, y downwards.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texture_coordinate;
layout(location = 2) in vec4 color;

uniform vec2 client_size;

out vec2 uv;
out vec4 tint;

void main()
{
    vec2 ndc = vec2(position.x / client_size.x * 2.0 - 1.0, 1.0 - position.y / client_size.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    uv = texture_coordinate;
    tint = color;
}
