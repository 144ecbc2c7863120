#pragma once
#include <vector>

#include "rendering/draw_types.h"

// Where a window opens so that it covers none of `obstacles` (client pixels,
// each kept `gap` pixels clear): a large free rectangle, counting at most
// `max_width` of its width, and at its right end when it is wider; of those
// at least nine tenths as large as the largest, the one furthest right. An
// empty rectangle when nothing is free.
PixelRect free_area(int client_width, int client_height, const std::vector<PixelRect>& obstacles, int max_width,
                    int gap);

bool overlaps(const PixelRect& a, const PixelRect& b);
