#pragma once
#include <string>
#include <vector>

// What the tree reloader has to say about the tree files of the running
// Project One, as plain data for whoever shows it.
struct TreeFileStatus {
    // One row for each tree file that does not read now, in file-name order,
    // the folder's own row first: "Water.txt, line 4: <problem>", or
    // "Water.txt cannot be read: <why>".
    std::vector<std::string> problems;
    // Tree files read again and taken since the run began.
    int rereads = 0;
};
