/*
 * Runs Dear ImGui for the inspector's window and the key list. initialize needs a current GL
 * context, and shutdown must run while that context exists. Events reach ImGui through on_event,
 * and draw builds and renders a complete ImGui frame when there is something to show. draw also
 * records where the windows lay, and covers and on_event use those rectangles to decide whether
 * the mouse wheel belongs to them.
 */
#include "imgui_windows.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/log.h"
#include "imgui_inspection.h"

namespace {

constexpr float font_pixels = 15.0f;

// Must come before the Begin it applies to. With now set the window is forced into the area;
// otherwise the area counts when the window appears, and the user may move it afterwards.
void place(const PixelRect& area, bool now)
{
    const ImGuiCond when = now ? ImGuiCond_Always : ImGuiCond_Appearing;
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(area.left), static_cast<float>(area.top)), when);
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top)), when);
}

} // namespace

ImGuiWindows::~ImGuiWindows()
{
    shutdown();
}

bool ImGuiWindows::initialize(SDL_Window* window, const std::string& font_file)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // window places are the program's, not a file's
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    if (font_file.empty() || !io.Fonts->AddFontFromFileTTF(font_file.c_str(), font_pixels)) {
        io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext())) {
        log_line("Failed to start the inspector's windows on SDL");
        // Each failure undoes what was set up before it, since started is still false and shutdown
        // would do nothing.
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        log_line("Failed to start the inspector's windows on OpenGL");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    started = true;
    return true;
}

void ImGuiWindows::shutdown()
{
    if (!started) {
        return;
    }
    // Cleared first, so the destructor's call after an explicit shutdown does nothing.
    started = false;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiWindows::on_event(const SDL_Event& event, bool shown)
{
    if (!started) {
        return false;
    }
    // ImGui sees events even while its windows are hidden, so its record of keys and buttons does
    // not go stale. Clicks and keys still go on to the program; just the wheel can be held back.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_MOUSEWHEEL && shown) {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        return covers(x, y);
    }
    return false;
}

bool ImGuiWindows::covers(int x, int y) const
{
    if (!drawn_last_frame) {
        return false;
    }
    const SDL_Point point{x, y};
    for (const SDL_Rect& rect : window_rects) {
        if (SDL_PointInRect(&point, &rect)) {
            return true;
        }
    }
    return false;
}

void ImGuiWindows::draw(const InspectorScreen& screen)
{
    // Forgetting the old rectangles before the early return keeps hidden windows from catching the
    // wheel.
    window_rects.clear();
    drawn_last_frame = false;
    if (!started || (!screen.view && !screen.show_keys)) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    auto keep_rect = [this] {
        const ImVec2 at = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        // The cast cuts fractions off, so one pixel is added: a width of 300.5 is stored as 301.
        window_rects.push_back({static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(size.x) + 1,
                                static_cast<int>(size.y) + 1});
    };
    if (screen.view) {
        place(screen.inspector_area, screen.place_inspector);
        if (ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_HorizontalScrollbar)) {
            show_inspection(*screen.view, *screen.history);
        }
        // Position and size belong to the current window, so this has to stand between Begin and
        // End. Both run for a collapsed window too, because End is due whatever Begin returned.
        keep_rect();
        ImGui::End();
    }
    if (screen.show_keys) {
        place(screen.keys_area, screen.place_keys);
        if (ImGui::Begin("Keys (K)")) {
            show_key_reference();
        }
        keep_rect();
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    drawn_last_frame = true;
}
