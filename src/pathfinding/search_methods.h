#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pathfinding/search_method.h"

// The table of search methods: the only list of them. The pather, the method
// button, the test files, the speed test and the benchmarks all read it.
struct SearchMethodRow {
    int32_t index;         // the value of PathSettings::method
    std::string_view name; // on the method button, in test and results files
    std::function<std::unique_ptr<SearchMethod>()> make;
};

// "Invalid", the answer of a failed name lookup; no method has this index.
inline constexpr int32_t invalid_method_index = invalid_name_index;

// Every method in index order: 0 "A*", 1 "Floyd-Warshall", 2 "JPS+",
// 3 "Goal Bounding", 5 "JPS+ Goal Bounding", then any registered ones.
const std::vector<SearchMethodRow>& search_methods();

// The row of `index`; null when no method has it.
const SearchMethodRow* find_search_method(int32_t index);

// The method's name as it may stand in a file name: letters and digits, "+"
// spelled "Plus" and "*" spelled "Star" ("JPS+" gives "JPSPlus").
std::string method_file_tag(int32_t index);

// Adds a method to the table under the next free index for as long as the
// registration lives. Neither copied nor moved: the row reads its name.
class SearchMethodRegistration {
public:
    SearchMethodRegistration(std::string name, std::function<std::unique_ptr<SearchMethod>()> make);
    ~SearchMethodRegistration();
    SearchMethodRegistration(const SearchMethodRegistration&) = delete;
    SearchMethodRegistration& operator=(const SearchMethodRegistration&) = delete;

    int32_t index() const { return assigned; }

private:
    std::string name;
    int32_t assigned;
};
