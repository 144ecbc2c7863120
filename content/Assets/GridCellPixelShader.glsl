#version 330 core
in vec4 cell_color;
out vec4 frag_color;

void main()
{
    frag_color = cell_color;
}
