#version 330 core
// One white directional light from above plus a little ambient light.
in vec3 world_normal;
out vec4 frag_color;

uniform vec3 diffuse_color;
uniform vec3 light_direction; // direction the light travels, normalised

const float ambient = 0.25;

void main()
{
    vec3 n = normalize(world_normal);
    float lambert = max(dot(n, -light_direction), 0.0);
    frag_color = vec4(min(diffuse_color * (ambient + lambert), vec3(1.0)), 1.0);
}
