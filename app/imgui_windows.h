#pragma once
#include <string>
#include <vector>

#include <SDL.h>

#include "inspector/inspector_windows.h"

// The inspector's windows on Dear ImGui, with its SDL2 and OpenGL 3
// back-ends: created once the window and its GL context exist, ended while
// the context still does. A frame of ImGui runs only while a window shows.
class ImGuiWindows final : public InspectorWindows {
public:
    ImGuiWindows() = default;
    ImGuiWindows(const ImGuiWindows&) = delete;
    ImGuiWindows& operator=(const ImGuiWindows&) = delete;
    ~ImGuiWindows() override;

    bool initialize(SDL_Window* window, const std::string& font_file);
    void shutdown();

    // Every SDL event goes through here first; true when ImGui keeps it from
    // the program (the wheel over one of its windows while they show).
    bool on_event(const SDL_Event& event, bool shown);

    void draw(const InspectorScreen& screen) override;
    bool covers(int x, int y) const override;

private:
    bool started = false;
    bool drawn_last_frame = false;
    std::vector<SDL_Rect> window_rects; // of the last frame drawn
};
