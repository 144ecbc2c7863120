#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGBA image, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4
};

// Reads an uncompressed 32-bit DDS file (any order of the four 8-bit channels,
// given by the header's bit masks; the first mip level only). On failure
// returns false and puts the reason in `error`.
bool load_dds(const std::string& path, RgbaImage& image, std::string& error);
bool decode_dds(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error);
