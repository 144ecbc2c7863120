#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

// The readers take a path, as the program gives them; each input is written to
// one in-memory file of this process, and this is its path.
const std::filesystem::path& write_fuzz_input(const uint8_t* data, size_t size);

// Ends the run as a crash, so that libFuzzer keeps the input: for results that
// are wrong without being a memory error.
[[noreturn]] void fuzz_failure(const char* what);
