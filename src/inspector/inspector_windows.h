#pragma once
#include "inspector/bar_history.h"
#include "rendering/draw_types.h"
#include "scaffold/inspection.h"

// What the inspector's windows show in one frame.
struct InspectorScreen {
    const Inspection* view = nullptr;   // null: the inspector is hidden
    const BarHistory* history = nullptr;
    bool show_keys = false;             // the key reference
    // Where the windows open, clear of the running project's interface, in
    // client pixels; a window is placed there on the first frame it shows and
    // whenever the areas changed (a resize, another project), else the user's
    // moves and sizes stay.
    PixelRect inspector_area;
    PixelRect keys_area;
    bool place_inspector = false;
    bool place_keys = false;
};

// The windows the inspector is drawn in, by a toolkit of the program's: they
// are drawn last, over the frame, and take the pointer only where they lie.
class InspectorWindows {
public:
    virtual ~InspectorWindows() = default;
    virtual void draw(const InspectorScreen& screen) = 0;
    // Whether client pixel (x, y) lies on one of the windows drawn last.
    virtual bool covers(int x, int y) const = 0;
};

// The key reference's rows: a key and what it does.
struct KeyReferenceRow {
    const char* key;
    const char* action;
};
inline constexpr KeyReferenceRow key_reference[] = {
    {"I", "show or hide the inspector"},
    {"K", "show or hide this key reference"},
    {"P", "pause or run the simulation"},
    {".", "one update while paused"},
    {"[", "half the speed (down to 0.25x)"},
    {"]", "double the speed (up to 4x)"},
    {"Wheel", "zoom at the pointer"},
    {"Middle button", "drag to pan the picture"},
    {"Home", "the picture as at start"},
    {"Click", "with the inspector shown: select what it reads out"},
};
