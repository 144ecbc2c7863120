/*
 * Turns the command line into ProgramOptions in one pass from left to right, stopping at the first
 * help request or bad argument. Project names, the usage text and the starting default all draw on
 * the project table, where an entry counts as available only if its `create` is set. The choice of
 * project for a map file waits until the pass is over.
 */
#include "program_options.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "project_table/project_table.h"

namespace {

void print_usage(std::FILE* stream)
{
    std::string text = "Usage: tessaly [--project " + project_options("|") + "] [--map FILE] [--trace] [--measure]\n"
                       "\n"
                       "Opens the Tessaly window in the working folders found in the current\n"
                       "directory or the nearest folder above it.\n"
                       "\n"
                       "  --project NAME  start in another project (default: the Final Project):\n";
    for (const ProjectEntry& entry : project_table()) {
        std::string option(entry.option);
        // Pads to 8 columns but keeps at least one space before the name: an option of 3
        // characters fills 8, one of 9 fills 10.
        option.resize(std::max<size_t>(option.size() + 1, 8), ' ');
        text += "                    " + option + std::string(entry.name) + "\n";
    }
    text += "  --map FILE      open a map file or a Moving AI .map in Project Two\n"
            "                  (which starts unless --project says otherwise)\n"
            "  --trace         log every key and mouse button press and release, and\n"
            "                  twice per simulated second the updates, the simulated\n"
            "                  time and the window size\n"
            "  --measure       time 600 frames after 120 of warm-up without pacing,\n"
            "                  log the figures, save a screenshot and quit\n"
            "  --help          show this text\n";
    std::fputs(text.c_str(), stream);
}

// The Final Project when it exists, else the first project that does.
Project::Type default_start_project()
{
    if (const ProjectEntry* final_project = find_project(Project::PROJECT_FINAL); final_project->create) {
        return Project::PROJECT_FINAL;
    }
    // Table order decides between the available projects.
    for (const ProjectEntry& entry : project_table()) {
        if (entry.create) {
            return entry.type;
        }
    }
    // Reached when no entry can be created, so the result alone does not prove that the project
    // exists.
    return Project::PROJECT_FINAL;
}

} // namespace

int parse_program_options(int argc, char** argv, ProgramOptions& options)
{
    // Overwrites whatever start project the caller had set; the other options keep their values
    // unless an argument changes them.
    options.start_project = default_start_project();
    // start_project already holds a default, so its value cannot show whether the user chose it.
    bool project_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            print_usage(stdout);
            return 0;
        }
        if (arg == "--measure") {
            options.measure = true;
            continue;
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        // As the last argument, without a name after it, this is not matched and ends as an
        // unexpected argument; --map behaves the same way.
        if (arg == "--project" && i + 1 < argc) {
            const ProjectEntry* entry = find_project(std::string_view(argv[++i]));
            if (!entry) {
                // argv[i] is the name by now, as the lookup above has moved `i` on.
                std::fprintf(stderr, "tessaly: unknown project \"%s\" (%s)\n", argv[i], project_options(", ").c_str());
                return 2;
            }
            options.start_project = entry->type;
            project_given = true;
            continue;
        }
        if (arg == "--map" && i + 1 < argc) {
            options.map_file = argv[++i];
            continue;
        }
        std::fprintf(stderr, "tessaly: unexpected argument \"%s\"\n", argv[i]);
        print_usage(stderr);
        return 2;
    }
    // Checked after the loop so that --map and --project may come in either order, and an explicit
    // project wins.
    if (!options.map_file.empty() && !project_given && find_project(Project::PROJECT_TWO)->create) {
        options.start_project = Project::PROJECT_TWO;
    }
    return -1;
}
