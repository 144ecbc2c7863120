#pragma once

// Side of one cell in world units: 100 / width of the current map (1.0 before any map).
extern float cell_size;
