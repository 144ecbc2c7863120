#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/process_context.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/recording_midi_sink.h"

namespace {

struct Rect {
    float left, top, right, bottom;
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
    Rect map{1e9f, 1e9f, -1e9f, -1e9f};
    const float half_cell = frames.get_cell_size() * 0.5f;
    for (const CellInstance& cell : frames.last_frame().cells) {
        for (const float dx : {-half_cell, half_cell}) {
            for (const float dz : {-half_cell, half_cell}) {
                const glm::vec4 clip = view_projection * glm::vec4(cell.position + glm::vec3(dx, 0.0f, dz), 1.0f);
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

struct Size {
    int width;
    int height;
};

// A headless process per case, stopped quietly after it.
template <class Param>
class HeadlessSizeTest : public ::testing::TestWithParam<Param> {
protected:
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }
    std::shared_ptr<MidiLog> midi = std::make_shared<MidiLog>();
    HeadlessProcess process;
};

class WindowSizeLayoutTest : public HeadlessSizeTest<std::tuple<Project::Type, Size>> {};

// Every button, slider and text of the interface lies inside the window and
// off the map at the small sizes; the full-width banners only need to stay off it.
TEST_P(WindowSizeLayoutTest, EveryControlIsInsideTheWindowAndOffTheMap)
{
    const auto [type, size] = GetParam();
    HeadlessSettings settings{.folder = TESSALY_CONTENT_DIR, .project = type, .width = size.width,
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
    process.engine().tick();

    const RecordingRenderer& frames = process.renderer();
    const Rect map = drawn_map(frames);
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
        check(from(slider.bar), "slider");
    }
    for (const auto& text : frames.last_frame().texts) {
        const Rect r{text.rect.left, text.rect.top, text.rect.right, text.rect.bottom};
        check(r, "text \"" + text.text + "\"");
    }
}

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
    ASSERT_NE(label + 1, texts.end()); // the value field follows its label
    const float scale = process.renderer().interface_scale();
    EXPECT_GE(label->rect.right - label->rect.left, 139.0f * scale) << "the label wraps";
    const auto& value = *(label + 1);
    EXPECT_GE(value.rect.top, label->rect.bottom) << "the value shares the label's line";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TotalPathingTimeLabelTest,
                         ::testing::Values(Size{640, 480}, Size{800, 600}, Size{1200, 700}, Size{1024, 768},
                                           Size{1600, 900}));

} // namespace
