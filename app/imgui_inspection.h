#pragma once
#include "inspector/bar_history.h"
#include "scaffold/inspection.h"

// The inspection's sections as ImGui widgets, inside the current window:
// outlines as collapsible tree nodes coloured by status, "name: value" rows
// and numbered steps as tables, bars with their recent history as plot
// lines, a following-tail section as a child pane scrolled to its newest
// rows. Rows wrap; a row that cannot wrap (a tree node, a table cell too
// narrow) shows itself whole in a tooltip.
void show_inspection(const Inspection& view, const BarHistory& history);

void show_key_reference();
