#version 330 core
// Glyph coverage from the one-channel atlas, in the brush colour.
in vec2 uv;
in vec4 tint;
out vec4 frag_color;

uniform sampler2D glyph_atlas;

void main()
{
    frag_color = vec4(tint.rgb, tint.a * texture(glyph_atlas, uv).r);
}
