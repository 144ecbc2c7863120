#pragma once
#include <memory>
#include <optional>

// A grid cell as the music sees it.
struct MusicCell {
    int col = 0;
    int row = 0;
    bool operator==(const MusicCell&) const = default;
};

// What the game tells the music: the planner's predicted destination, the
// exit, where the agent is, the map size and the longest plan seen so far.
struct MusicInputs {
    MusicCell predictedCell;
    MusicCell exitCell{39, 8};
    MusicCell agentCell;
    int mapRows = 0;
    int mapCols = 0;
    int maxPlanLength = 0;
};

// The process context's record, created on first use.
MusicInputs& GetMusicInputs();

// The planner's prediction listener: a cell becomes the predicted destination;
// no cell leaves the last prediction in effect.
void OnPrediction(std::optional<MusicCell> cell);

// Turns the game state into expression, once per Final Project update before
// the generator's: `x` and `z` are the agent's world position, `planStepsLeft`
// the number of steps left in the planner's plan. Sets the variant (1 on the
// exit cell), the piano and drum levels from the plan's progress, and the
// bass and synth levels, volumes and pans from the distance and direction to
// the exit and to the prediction. MIDI order: pan 2, pan 3, pan 9, pan 1,
// volume 1, pan 0, volume 0.
void UpdateMusicInputs(float x, float z, int mapRows, int mapCols, int planStepsLeft);
