/*
 * Holds the shared cell side, which Terrain::load_map rewrites for each map.
 */
#include "world/cell_size.h"

float cell_size = 1.0f;
