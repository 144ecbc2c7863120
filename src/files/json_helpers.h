#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "rendering/regular_file.h"

enum class OpenMode { READ, WRITE };

// Opens a text file, for reading only when it is a regular file (see
// open_regular_file). On failure logs "Error opening file <path>: <errno>", or
// "... <path>: it is a directory, not a regular file" and the like, and returns null.
FileHandle open_text_file(const std::filesystem::path& path, OpenMode mode);
// The same for reading, with why it failed in `problem`.
FileHandle open_text_file(const std::filesystem::path& path, OpenProblem& problem);

// Writes `text` as the whole file; false after logging why ("Error opening
// file <path>: <errno>" or "Error writing file <path>").
bool write_text_file(const std::filesystem::path& path, std::string_view text);

// Reads and parses a JSON file into `document`. Open and parse errors are
// logged ("Error parsing document <path>: <reason>") and give false; a string
// that is not valid UTF-8 is a parse error ("Invalid encoding in string.").
bool parse_document(const std::filesystem::path& path, rapidjson::Document& document);

// The member `name` of `object`, or null when it is absent or `object` is not an object.
const rapidjson::Value* find_member(const rapidjson::Value& object, std::string_view name);

// Typed member readers. `member` is the result of find_member (null = absent).
// On failure they log label + object_name + " does not have " + name + " member",
// or label + object_name + " " + name + " member is not an integer" (a boolean,
// a string, a float), and leave `out` unchanged.
//   integer: written without fraction or exponent, fits 32 bits (3.0 is not an integer)
//   float:   written with a fraction or exponent, within float range (1 is not a float)
bool get_int_member(const rapidjson::Value* member, int32_t& out, std::string_view label, std::string_view name,
                    std::string_view object_name);
bool get_bool_member(const rapidjson::Value* member, bool& out, std::string_view label, std::string_view name,
                     std::string_view object_name);
bool get_string_member(const rapidjson::Value* member, std::string& out, std::string_view label,
                       std::string_view name, std::string_view object_name);
bool get_float_member(const rapidjson::Value* member, float& out, std::string_view label, std::string_view name,
                      std::string_view object_name);
