/*
 * Runs the program headless at several window sizes, ticks the engine and checks where the
 * recorded frame put its buttons, sliders, texts and map. Each test starts the process, with hooks
 * that install a recording MIDI sink before the project is made, then ticks, and only then reads
 * the last frame. The different rectangle types of the frame are turned into one float rectangle
 * in window pixels, so that overlap and containment are judged the same way for all. One group of
 * tests uses the rectangles as laid out, another measures the ink of the texts with the interface
 * font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/process_context.h"
#include "fonts/interface_font.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/fake_mouse.h"
#include "support/recording_midi_sink.h"

namespace {

struct Rect {
    float left, top, right, bottom;
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 10 and one starting at x = 10 are apart. Top is the smaller y, as in window
    // coordinates.
    bool overlaps(const Rect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The screen rectangle covered by the frame's cells, from the view-projection and cell size it was drawn with.
Rect drawn_map(const RecordingRenderer& frames)
{
    const glm::mat4& view_projection = frames.last_view_projection();
    // Starts inside out so that the first corner replaces all four edges. With no cells it stays
    // that way and overlaps nothing in the window, so a caller must check that the frame has
    // cells.
    Rect map{1e9f, 1e9f, -1e9f, -1e9f};
    const float half_cell = frames.get_cell_size() * 0.5f;
    for (const CellInstance& cell : frames.last_frame().cells) {
        // A cell's position is its centre, so its four corners lie half a cell away along x and z.
        for (const float dx : {-half_cell, half_cell}) {
            for (const float dz : {-half_cell, half_cell}) {
                const glm::vec4 clip = view_projection * glm::vec4(cell.position + glm::vec3(dx, 0.0f, dz), 1.0f);
                // After the division by w, -1 to 1 maps to 0 to the window width: -1 gives 0, 0
                // gives the middle. The y axis is turned over on the next line because clip space
                // points up and window pixels count down.
                const float x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(frames.client_width());
                const float y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(frames.client_height());
                map = {std::min(map.left, x), std::min(map.top, y), std::max(map.right, x), std::max(map.bottom, y)};
            }
        }
    }
    return map;
}

Rect from(const PixelRect& r)
{
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
            static_cast<float>(r.bottom)};
}

Rect from(const TextRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Grown by `margin` on every side.
Rect grown(const Rect& r, float margin)
{
    return {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

// Edges may coincide, so a rectangle lies inside itself.
bool inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The interface font as the program draws it.
InterfaceFont& interface_font()
{
    // Loaded once and shared by the tests that run in the same program. A failed load is reported
    // only in the test that first asks for the font. The scale is shared as well, so a user has to
    // set it before measuring.
    static InterfaceFont font;
    static const bool loaded = [] {
        std::string error;
        const bool ok = font.load(error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)loaded;
    return font;
}

struct Size {
    int width;
    int height;
};

// A headless process per case, stopped quietly after it.
template <class Param>
class HeadlessSizeTest : public ::testing::TestWithParam<Param> {
protected:
    // Runs after a failed assertion too, while the derived fixture's members are still alive.
    // GoogleTest allows one stdout capture at a time, so a test must have ended its own capture by
    // now.
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }
    // Shared with the recording sink that the process comes to own, so the log lives as long as
    // either of them needs it.
    std::shared_ptr<MidiLog> midi = std::make_shared<MidiLog>();
    HeadlessProcess process;
};

class WindowSizeLayoutTest : public HeadlessSizeTest<std::tuple<Project::Type, Size>> {
protected:
    // The case's project in a window of the case's size, with a fake mouse.
    void start()
    {
        const auto [type, size] = GetParam();
        HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = type, .width = size.width,
                                  .height = size.height};
        // The hook runs inside process.start, so it has to be set before that call. It refers to
        // members of this fixture.
        settings.before_project = [this] {
            context().midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(midi));
            context().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
            context().input.set_pointer_source(&mouse);
        };
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        const std::string log = testing::internal::GetCapturedStdout();
        // A fatal assertion leaves only this function, not the test that called it, which is why
        // the callers wrap start() in ASSERT_NO_FATAL_FAILURE. The start-up output is shown only
        // on failure.
        ASSERT_TRUE(started) << log;
    }
    // The input keeps a pointer to this object, and it is destroyed before the process in the base
    // class; stopping the process in TearDown comes before both.
    FakeMouse mouse;
};

// Every button, slider and text of the interface lies inside the window and
// off the map at the small sizes; the full-width banners only need to stay off it.
TEST_P(WindowSizeLayoutTest, EveryControlIsInsideTheWindowAndOffTheMap)
{
    const Size size = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(start());
    process.engine().tick();
    process.engine().tick();

    const RecordingRenderer& frames = process.renderer();
    const Rect map = drawn_map(frames);
    // Without cells the map rectangle is inside out and every check against the map would pass for
    // nothing.
    ASSERT_FALSE(frames.last_frame().cells.empty());
    const Rect window{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    const auto check = [&](const Rect& r, const std::string& what) {
        EXPECT_TRUE(r.left >= window.left && r.top >= window.top && r.right <= window.right &&
                    r.bottom <= window.bottom)
            << what << " " << describe(r) << " leaves the window";
        EXPECT_FALSE(r.overlaps(map)) << what << " " << describe(r) << " covers the map " << describe(map);
    };
    for (const auto& sprite : frames.last_frame().sprites) {
        check(from(sprite.rect), "button");
    }
    for (const auto& slider : frames.last_frame().sliders) {
        // Only the track is checked here; that the knob stays within the track is checked by the
        // next test.
        check(from(slider.bar), "slider");
    }
    for (const auto& text : frames.last_frame().texts) {
        const Rect r{text.rect.left, text.rect.top, text.rect.right, text.rect.bottom};
        check(r, "text \"" + text.text + "\"");
    }
}

// Where the texts put ink, measured with the program's font: no text runs
// into another or over a control, a button's label keeps clear of its
// button's outline, and a slider's knob stays on its track. The Final Project
// shows its guide, its longest text.
TEST_P(WindowSizeLayoutTest, TextsKeepClearOfEachOtherAndOfTheControls)
{
    const Project::Type type = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(start());
    testing::internal::CaptureStdout(); // the planner's narration
    process.engine().tick();
    RecordingRenderer& frames = process.renderer();
    if (type == Project::PROJECT_FINAL) {
        const auto& texts = frames.last_frame().texts;
        // The button is found through its label, which is laid out in the button's own rectangle,
        // so the centre of the label is a point on the button.
        const auto label = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "SHOW GUIDE"; });
        if (label == texts.end()) {
            // The capture has to end before FAIL leaves the test, or the one in TearDown would be
            // a second capture and abort the run.
            testing::internal::GetCapturedStdout();
            FAIL() << "no SHOW GUIDE button";
        }
        // Both coordinates are taken before the next tick, because the label belongs to the last
        // frame and a tick draws a new one.
        mouse.x = static_cast<int>((label->rect.left + label->rect.right) / 2);
        mouse.y = static_cast<int>((label->rect.top + label->rect.bottom) / 2);
        // One tick per mouse state: two with the button up put the pointer in place before the
        // press, then come press and release.
        for (const bool down : {false, false, true, false}) {
            mouse.buttons[MOUSE_LEFT] = down;
            process.engine().tick();
        }
        mouse.x = mouse.y = 0; // off the interface
    }
    // Draws the frame that is measured, after the pointer has left the button.
    process.engine().tick();
    testing::internal::GetCapturedStdout();
    if (type == Project::PROJECT_FINAL) {
        // The changed label proves that the click worked; otherwise the test would measure a frame
        // without the guide.
        ASSERT_TRUE(std::any_of(frames.last_frame().texts.begin(), frames.last_frame().texts.end(),
                                [](const auto& t) { return t.text == "HIDE GUIDE"; }));
    }

    InterfaceFont& font = interface_font();
    // The font must have the scale the frame was drawn with, or the ink would be measured at the
    // wrong size.
    font.set_scale(frames.interface_scale());
    const RecordingRenderer::Frame& frame = frames.last_frame();
    // The laid-out rectangle is the box given to the text; the inked one is the part its glyphs
    // cover, which may be smaller or reach outside the box.
    struct Ink {
        std::string text;
        Rect laid_out;
        Rect inked;
    };
    std::vector<Ink> inks;
    for (const auto& text : frame.texts) {
        const Rect inked = from(inked_rect(font, text.text, text.rect, text.format));
        // A text that puts down no ink comes back with its right edge left of its left edge and is
        // dropped.
        if (inked.right >= inked.left) {
            inks.push_back({text.text, from(text.rect), inked});
        }
    }
    // Two texts side by side read as one below this many pixels apart.
    const float text_gap = 2.0f;
    // A label this close to its button's edge touches the outline: two
    // layout pixels, shrunk with the interface, at least one window pixel.
    const float label_margin = std::max(1.0f, std::round(2.0f * frames.interface_scale()));
    for (size_t i = 0; i < inks.size(); ++i) {
        const Ink& ink = inks[i];
        // Starting at i + 1 takes each pair once. Growing one of the two is enough: ink ending at
        // 100 and ink starting at 101 fail, since 102 is past 101, while a start at 102 passes.
        for (size_t j = i + 1; j < inks.size(); ++j) {
            EXPECT_FALSE(grown(ink.inked, text_gap).overlaps(inks[j].inked))
                << "\"" << ink.text << "\" " << describe(ink.inked) << " runs into \"" << inks[j].text << "\" "
                << describe(inks[j].inked);
        }
        for (const auto& sprite : frame.sprites) {
            const Rect button = from(sprite.rect);
            // A text is taken as the label of a button when it was laid out in exactly the
            // button's rectangle. It must then stay within the outline; for any other button its
            // ink may not overlap at all.
            if (ink.laid_out.left == button.left && ink.laid_out.top == button.top &&
                ink.laid_out.right == button.right && ink.laid_out.bottom == button.bottom) {
                EXPECT_TRUE(inside(grown(ink.inked, label_margin), button))
                    << "the label \"" << ink.text << "\" " << describe(ink.inked) << " touches the edge of its button "
                    << describe(button);
            } else {
                EXPECT_FALSE(ink.inked.overlaps(button))
                    << "\"" << ink.text << "\" " << describe(ink.inked) << " runs over the button " << describe(button);
            }
        }
        for (const auto& slider : frame.sliders) {
            EXPECT_FALSE(ink.inked.overlaps(from(slider.bar)) || ink.inked.overlaps(from(slider.knob)))
                << "\"" << ink.text << "\" " << describe(ink.inked) << " runs over the slider " << describe(from(slider.bar));
        }
    }
    for (const auto& slider : frame.sliders) {
        EXPECT_TRUE(inside(from(slider.knob), from(slider.bar)))
            << "the knob " << describe(from(slider.knob)) << " leaves its track " << describe(from(slider.bar));
    }
}

// Four projects times four sizes give 16 cases for each test above.
INSTANTIATE_TEST_SUITE_P(
    ProjectsAndSizes, WindowSizeLayoutTest,
    ::testing::Combine(::testing::Values(Project::PROJECT_ONE, Project::PROJECT_TWO, Project::PROJECT_THREE,
                                         Project::PROJECT_FINAL),
                       ::testing::Values(Size{640, 480}, Size{800, 600}, Size{1200, 700}, Size{1024, 768})));

// "Total Pathing Time:" is 139 pixels wide in the 16-pixel interface font:
// its field must hold it on one line, and the value keeps its own line below.
class TotalPathingTimeLabelTest : public HeadlessSizeTest<Size> {};

TEST_P(TotalPathingTimeLabelTest, FitsOnOneLineAboveItsValue)
{
    const Size size = GetParam();
    HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = Project::PROJECT_FINAL, .width = size.width,
                              .height = size.height};
    settings.before_project = [this] {
        context().midi_sequencer = std::make_unique<MidiSequencer>(std::make_unique<RecordingMidiSink>(midi));
        context().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
    };
    testing::internal::CaptureStdout();
    const bool started = process.start(settings);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << log;
    process.engine().tick();

    const auto& texts = process.renderer().last_frame().texts;
    const auto label = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
        return t.text == "Total Pathing Time:";
    });
    ASSERT_NE(label, texts.end());
    // Checked before label + 1 is read below, and only after the label itself was found, since
    // stepping past the end would be invalid.
    ASSERT_NE(label + 1, texts.end()); // the value field follows its label
    const float scale = process.renderer().interface_scale();
    // The width needed shrinks with the interface: at scale 0.5 the field must be at least 69.5
    // pixels wide.
    EXPECT_GE(label->rect.right - label->rect.left, 139.0f * scale) << "the label wraps";
    const auto& value = *(label + 1);
    EXPECT_GE(value.rect.top, label->rect.bottom) << "the value shares the label's line";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TotalPathingTimeLabelTest,
                         ::testing::Values(Size{640, 480}, Size{800, 600}, Size{1200, 700}, Size{1024, 768},
                                           Size{1600, 900}));

} // namespace
