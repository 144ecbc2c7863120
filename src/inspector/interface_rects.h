#pragma once
#include <vector>

#include "rendering/draw_types.h"

class Project;
class Renderer;
class UITextField;

// What an inspector window keeps clear of, in client pixels: every element
// of the project's interface but the window-wide banners, and the status line's place.
std::vector<PixelRect> interface_rects(Project* project, const Renderer& renderer);

// The project's text fields other than banners: the corner texts.
std::vector<UITextField*> corner_texts(Project* project);
