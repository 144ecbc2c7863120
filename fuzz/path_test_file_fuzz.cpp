// Path test files: any bytes give a refusal or a test file whose text goes
// into a results document that is valid UTF-8 JSON, under a name that stays in
// the output folder.
#include <rapidjson/document.h>

#include "path_testing/path_test_file.h"
#include "path_testing/results_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TestFile file;
    if (!read_test_file(write_fuzz_input(data, size), file)) {
        return 0;
    }

    TestResult result;
    result.name = file.name;
    result.settings = file.settings;
    for (TestCase test_case : file.cases) {
        test_case.status = "Passed: Path is equivalent to expected";
        result.passed.push_back(test_case);
    }
    const std::string text = format_results({result});
    rapidjson::Document check;
    check.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (check.HasParseError()) {
        fuzz_failure("the results document of an accepted test file is not valid UTF-8 JSON");
    }

    const std::filesystem::path folder = "/output";
    if (results_file_path(folder, file.name).parent_path() != folder) {
        fuzz_failure("the results file name leaves the output folder");
    }
    return 0;
}
