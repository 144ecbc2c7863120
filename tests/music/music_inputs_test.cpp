#include <gtest/gtest.h>

#include "music_fixture.h"

namespace {

class MusicInputsTest : public MusicFixture {
protected:
    void SetUp() override
    {
        MusicFixture::SetUp();
        context().music_generator = std::make_unique<MusicGenerator>(MusicLibrary{});
    }

    // World position of the centre of a cell of the 40 x 40 map (2.5 units per cell).
    static float Centre(int index) { return (static_cast<float>(index) + 0.5f) * 2.5f; }
};

TEST_F(MusicInputsTest, SendsPansAndVolumesInOrderFromTheExitAndThePrediction)
{
    OnPrediction(MusicCell{30, 20});
    OnPrediction(std::nullopt); // keeps the last prediction
    UpdateMusicInputs(Centre(8), Centre(30), 40, 40, 5);

    const MusicInputs& inputs = GetMusicInputs();
    EXPECT_EQ(inputs.agentCell, (MusicCell{30, 8}));
    EXPECT_EQ(inputs.predictedCell, (MusicCell{30, 20}));
    // Exit 9 columns to the right (pan 64 + 60), 9 cells away: level 0.9 - 9 / sqrt(3200) = 0.7409,
    // volume trunc(0.9409 * 127) = 119. The prediction is in the agent's column: pan 64 - 12, 12 cells
    // away: level 0.8379, volume trunc(0.65 * 127) = 82.
    EXPECT_EQ(*sent, (MidiLog{{0xB2, 10, 64}, {0xB3, 10, 64}, {0xB9, 10, 64}, {0xB1, 10, 124}, {0xB1, 7, 119},
                              {0xB0, 10, 52}, {0xB0, 7, 82}}));
    EXPECT_NEAR(sequencer().GetLevel(1), 0.7409f, 1e-4f);
    EXPECT_NEAR(sequencer().GetLevel(0), 0.8379f, 1e-4f);
    EXPECT_EQ(GetMusicGenerator().variant, 0);
}

TEST_F(MusicInputsTest, PlanProgressSetsThePianoAndDrumLevels)
{
    struct Step {
        int steps_left;
        float piano;
        float drums;
    };
    // The longest plan is 5 steps: its start is progress 0 (kept at 0.1), its end progress 1.
    for (const Step s : {Step{0, 0.1f, 0.1f}, Step{5, 0.1f, 0.1f}, Step{3, 0.4f, 0.28f}, Step{0, 1.0f, 0.7f},
                         Step{4, 0.2f, 0.14f}}) {
        UpdateMusicInputs(Centre(8), Centre(30), 40, 40, s.steps_left);
        EXPECT_FLOAT_EQ(sequencer().GetLevel(2), s.piano) << s.steps_left;
        EXPECT_FLOAT_EQ(sequencer().GetLevel(3), s.piano) << s.steps_left;
        EXPECT_FLOAT_EQ(sequencer().GetLevel(9), s.drums) << s.steps_left;
    }
    EXPECT_EQ(GetMusicInputs().maxPlanLength, 5);
}

TEST_F(MusicInputsTest, StandingOnTheExitSwitchesToTheExitVariantAndPansLeft)
{
    UpdateMusicInputs(Centre(8), Centre(39), 40, 40, 0);
    EXPECT_EQ(GetMusicGenerator().variant, 1);
    EXPECT_EQ(sent->at(3), (std::vector<uint8_t>{0xB1, 10, 52})); // dx = 0 counts as left
    EXPECT_FLOAT_EQ(sequencer().GetLevel(1), 0.9f);
    UpdateMusicInputs(Centre(9), Centre(39), 40, 40, 0);
    EXPECT_EQ(GetMusicGenerator().variant, 0);
}

} // namespace
