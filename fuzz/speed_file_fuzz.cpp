// "Speed.txt": any bytes give the pairs or a refusal that leaves no pairs.
#include "path_testing/speed_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SpeedPair> pairs(1);
    if (!read_speed_file(write_fuzz_input(data, size), pairs) && !pairs.empty()) {
        fuzz_failure("a refused speed file left pairs behind");
    }
    return 0;
}
