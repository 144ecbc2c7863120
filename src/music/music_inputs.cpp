/*
 * Translates the agent's position and plan into MIDI levels, volumes and pans. OnPrediction stores
 * the predicted cell in a shared record; UpdateMusicInputs adds the agent's cell and the map size,
 * selects the generator's variant and derives the channel settings from plan progress and from the
 * distances to the exit and the predicted cell.
 */
#include "music/music_inputs.h"

#include <algorithm>
#include <cmath>

#include "engine/process_context.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"


MusicInputs& GetMusicInputs()
{
    std::unique_ptr<MusicInputs>& music_inputs = context().music_inputs;
    if (!music_inputs) {
        music_inputs = std::make_unique<MusicInputs>();
    }
    return *music_inputs;
}

void OnPrediction(std::optional<MusicCell> cell)
{
    MusicInputs& inputs = GetMusicInputs();
    if (cell) {
        inputs.predictedCell = *cell;
    }
}

namespace {

// Towards a target on the right pans right, anything else left; the further
// across the map, the wider.
int PanTowards(float across, int mapCols)
{
    // With 40 columns, a target 3 to the right gives 0.1 * 3 + 0.2 = 0.5, an offset of 30 and a
    // pan of 94. From 8 columns on the cap holds the pan at 124 or 4.
    const float spread = std::min(4.0f / static_cast<float>(mapCols) * std::fabs(across) + 0.2f, 1.0f);
    const int offset = static_cast<int>(spread * 60.0f);
    return across > 0.0f ? 64 + offset : 64 - offset;
}

} // namespace

void UpdateMusicInputs(float x, float z, int mapRows, int mapCols, int planStepsLeft)
{
    MusicInputs& inputs = GetMusicInputs();
    MidiSequencer& sequencer = GetMidiSequencer();

    const float rows = static_cast<float>(mapRows);
    inputs.agentCell.row = static_cast<int>((x * 0.01f) * rows);
    inputs.agentCell.col = static_cast<int>((z * 0.01f) * rows);
    inputs.mapCols = mapCols;
    inputs.mapRows = mapRows;

    // The maximum only grows here, so progress is measured against the longest plan yet.
    inputs.maxPlanLength = std::max(inputs.maxPlanLength, planStepsLeft);
    GetMusicGenerator().variant = inputs.agentCell == inputs.exitCell ? 1 : 0;

    float progress = 0.1f;
    if (inputs.maxPlanLength != 0) {
        // With a longest plan of 20 steps, 5 left give 0.75; a plan as long as the longest gives
        // 0, raised to 0.1. The test above avoids dividing by zero before any plan exists.
        progress = std::max(1.0f - static_cast<float>(planStepsLeft) / static_cast<float>(inputs.maxPlanLength),
                            0.1f);
    }
    sequencer.SetLevel(2, progress);
    sequencer.SetLevel(3, progress);
    const float drums = 0.7f * progress;
    sequencer.SetLevel(9, drums <= 0.1f ? 0.1f : drums);

    sequencer.SetPan(2, 64);
    sequencer.SetPan(3, 64);
    sequencer.SetPan(9, 64);

    const float diagonal = std::sqrt(static_cast<float>(mapRows * mapRows + mapCols * mapCols));

    const float dx = static_cast<float>(inputs.exitCell.col - inputs.agentCell.col);
    const float dy = static_cast<float>(inputs.exitCell.row - inputs.agentCell.row);
    sequencer.SetPan(1, PanTowards(dx, mapCols));
    // On the exit the level is 0.9 and the volume 127; half a map diagonal away they are 0.4 and
    // 76.
    const float exit_closeness = 0.9f - std::sqrt(dx * dx + dy * dy) / diagonal;
    sequencer.SetLevel(1, exit_closeness);
    sequencer.SetVolume(1, static_cast<int>(std::min(exit_closeness + 0.2f, 1.0f) * 127.0f));

    const float pdx = static_cast<float>(inputs.predictedCell.col - inputs.agentCell.col);
    const float pdy = static_cast<float>(inputs.predictedCell.row - inputs.agentCell.row);
    sequencer.SetPan(0, PanTowards(pdx, mapCols));
    const float prediction_closeness = 1.0f - std::sqrt(pdx * pdx + pdy * pdy) / diagonal + 0.05f;
    sequencer.SetLevel(0, prediction_closeness);
    // Only the volume is bounded, to between 38 and 82; the level passed above may reach 1.05 when
    // the agent stands on the predicted cell.
    sequencer.SetVolume(0, static_cast<int>(std::max(std::min(prediction_closeness, 0.65f), 0.3f) * 127.0f));
}
