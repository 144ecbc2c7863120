// Checks a folder of behavior tree files without starting the window: prints
// each tree as an indented outline and every problem, and exits with 0 when
// the folder would start Project One without a problem, 1 otherwise.
#include <string>
#include <string_view>

#include "behavior/tree_folder_check.h"
#include "engine/log.h"

namespace {

constexpr std::string_view usage_text = R"(Usage: tessaly_check_trees FOLDER

Reads the behavior tree files of FOLDER (for the program's own trees,
content/Source/Student/Project_1/Trees) as Project One does, prints every
tree as an indented outline, one node per line (nodes below level 20 at the
indentation of level 20, with their depth in brackets), and reports every
problem with the file and line at fault.

Exit status: 0 when the folder holds the ten tree files and no problem was
found, 1 otherwise (also on bad usage).)";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
        log_line(usage_text);
        return argc == 2 ? 0 : 1;
    }
    return check_tree_folder(argv[1]) ? 0 : 1;
}
