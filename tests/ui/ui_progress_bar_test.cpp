/*
 * Draws one progress bar again and again while the test changes the text and percentage it reads
 * through callbacks, then inspects the sprites and texts recorded for that frame. The bar is
 * created once, so the cases also show that it reads its sources at each drawing.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/ui_fixture.h"

// The progress bar draws nothing without work to show, a track and a part
// filled to the percentage while work runs, and its text alone afterwards.
namespace {

class UIProgressBarTest : public UiTest {};

TEST_F(UIProgressBarTest, DrawsOnlyWhatItsSourcesGive)
{
    std::string text;
    // -1 stands for no work running, which is distinct from 0, where the track is already drawn.
    int percent = -1;
    const UIProgressBar& bar =
        ui->create_progress_bar(UIPlacement::BOTTOM_LEFT, 110, -12, [&] { return text; }, [&] { return percent; });
    const PixelRect track = bar.get_rect();
    EXPECT_EQ(track.right - track.left, UIProgressBar::size.width);

    struct Case {
        std::string text;
        int percent;
        size_t sprites; // track and filled part
        int filled_width;
    };
    // At 0 percent the filled part is left out instead of drawn with no width, hence one sprite.
    const Case cases[] = {
        {"", -1, 0, 0},
        {"Building the Goal Bounding table: 0%", 0, 1, 0},
        {"Building the Goal Bounding table: 40%", 40, 2, UIProgressBar::size.width * 40 / 100},
        {"Building the Goal Bounding table: 100%", 100, 2, UIProgressBar::size.width},
        {"Built the Goal Bounding table in 412 ms", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.percent));
        text = c.text;
        percent = c.percent;
        recorder->clear_current();
        ui->draw_sprites();
        ui->draw_text();
        const RecordingRenderer::Frame& drawn = recorder->current();
        ASSERT_EQ(drawn.sprites.size(), c.sprites);
        // The track is recorded first and the filled part second, starting at the same left edge.
        if (c.sprites == 2) {
            EXPECT_EQ(drawn.sprites[1].rect.right - drawn.sprites[1].rect.left, c.filled_width);
            EXPECT_EQ(drawn.sprites[1].rect.left, drawn.sprites[0].rect.left);
        }
        ASSERT_EQ(drawn.texts.size(), c.text.empty() ? 0u : 1u);
        if (!c.text.empty()) {
            EXPECT_EQ(drawn.texts[0].text, c.text);
            EXPECT_LE(drawn.texts[0].rect.bottom, float(track.top)) << "the text stands above the bar";
        }
    }

    // Clicks pass through to the bindings.
    EXPECT_FALSE(bar.contains({(track.left + track.right) / 2, (track.top + track.bottom) / 2}));
}

} // namespace
