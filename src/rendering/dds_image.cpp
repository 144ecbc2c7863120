/*
 * Decodes an uncompressed 32-bit DDS image from memory into RGBA bytes; load_dds adds only the
 * reading of the file. The checks on header and length all come before the first write to the
 * image, so a refused file leaves the caller's image as it was. Each pixel is then read as one
 * 32-bit word and split by the header's masks.
 */
#include "rendering/dds_image.h"

#include <cstring>

#include "rendering/regular_file.h"

namespace {

constexpr uint32_t dds_magic = 0x20534444;     // "DDS "
constexpr size_t header_size = 4 + 124;        // magic + DDS_HEADER
constexpr uint32_t pixel_format_rgb = 0x40;    // DDPF_RGB
constexpr uint32_t pixel_format_fourcc = 0x4;  // DDPF_FOURCC
constexpr uint32_t max_side = 16384;

// memcpy allows any alignment. Nothing checks the offset here, so callers must test the size
// first.
uint32_t read_u32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Counts the zero bits below the mask: 0x00FF0000 gives 16. The bound of 32 ends the loop for an
// empty mask.
int mask_shift(uint32_t mask)
{
    int shift = 0;
    while (shift < 32 && ((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    return shift;
}

// Pixel 0x80402010 with mask 0x00FF0000 gives 0x40. An empty mask has to return early, as shifting
// a 32-bit value by 32 is undefined.
uint8_t channel(uint32_t pixel, uint32_t mask, uint8_t absent)
{
    if (mask == 0) {
        return absent;
    }
    return static_cast<uint8_t>((pixel & mask) >> mask_shift(mask));
}

} // namespace

bool decode_dds(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error)
{
    if (bytes.size() < header_size || read_u32(bytes, 0) != dds_magic) {
        error = "not a DDS file";
        return false;
    }
    // DDS_HEADER starts at 4; DDS_PIXELFORMAT at 4 + 72.
    const uint32_t height = read_u32(bytes, 4 + 8);
    const uint32_t width = read_u32(bytes, 4 + 12);
    const uint32_t format_flags = read_u32(bytes, 4 + 76);
    const uint32_t bit_count = read_u32(bytes, 4 + 84);
    const uint32_t r_mask = read_u32(bytes, 4 + 88);
    const uint32_t g_mask = read_u32(bytes, 4 + 92);
    const uint32_t b_mask = read_u32(bytes, 4 + 96);
    const uint32_t a_mask = read_u32(bytes, 4 + 100);

    // The limit also bounds the allocation below: 16384 * 16384 * 4 bytes is 1 GiB.
    if (width == 0 || height == 0 || width > max_side || height > max_side) {
        error = "unsupported DDS size";
        return false;
    }
    if ((format_flags & pixel_format_fourcc) != 0 || (format_flags & pixel_format_rgb) == 0 || bit_count != 32) {
        error = "unsupported DDS pixel format (only uncompressed 32-bit images are read)";
        return false;
    }
    const size_t pixel_count = static_cast<size_t>(width) * height;
    // Only too few bytes are refused; further mip levels may follow the first and are left unread.
    if (bytes.size() < header_size + pixel_count * 4) {
        error = "DDS file is truncated";
        return false;
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(pixel_count * 4);
    for (size_t i = 0; i < pixel_count; ++i) {
        const uint32_t pixel = read_u32(bytes, header_size + i * 4);
        image.pixels[i * 4 + 0] = channel(pixel, r_mask, 0);
        image.pixels[i * 4 + 1] = channel(pixel, g_mask, 0);
        image.pixels[i * 4 + 2] = channel(pixel, b_mask, 0);
        // An image without an alpha mask comes out opaque.
        image.pixels[i * 4 + 3] = channel(pixel, a_mask, 255);
    }
    return true;
}

bool load_dds(const std::string& path, RgbaImage& image, std::string& error)
{
    std::string content;
    OpenProblem problem;
    if (!read_regular_file(path, content, problem)) {
        error = "cannot open file: " + problem.reason;
        return false;
    }
    return decode_dds(std::vector<uint8_t>(content.begin(), content.end()), image, error);
}
