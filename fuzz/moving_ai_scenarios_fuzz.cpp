// Moving AI scenario files, read for a 49 x 49 map: any bytes give scenarios
// whose cells all lie on that map, or a refusal that leaves the list as it was.
#include <cmath>
#include <string_view>
#include <vector>

#include "files/moving_ai_scenarios.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int32_t width = 49;
    constexpr int32_t height = 49;
    std::vector<MovingAiScenario> scenarios(1);
    const std::string problem =
        parse_moving_ai_scenarios(std::string_view(reinterpret_cast<const char*>(data), size), width, height, scenarios);
    if (!problem.empty()) {
        if (scenarios.size() != 1 || !problem.starts_with("line ")) {
            fuzz_failure("a refused scenario file changed the list or gave no line");
        }
        return 0;
    }
    for (const MovingAiScenario& s : scenarios) {
        if (s.start_x < 0 || s.start_x >= width || s.goal_x < 0 || s.goal_x >= width || s.start_y < 0 ||
            s.start_y >= height || s.goal_y < 0 || s.goal_y >= height || s.bucket < 0 || !std::isfinite(s.optimal) ||
            s.optimal < 0.0 || s.line < 2) {
            fuzz_failure("a scenario off the map or with an impossible length");
        }
        // A length is rounded to the file's decimals (two or more) or not at all.
        if (!(s.optimal_resolution == 0.0 || (s.optimal_resolution > 0.0 && s.optimal_resolution <= 0.01))) {
            fuzz_failure("a length with an impossible rounding step");
        }
    }
    return 0;
}
