/*
 * Checks the readers that turn asset files into shader source, RGBA pixels and triangle meshes,
 * using both the shipped assets and small inputs made on the spot. Broken inputs are built in
 * memory by make_dds() or written to the test temp directory. The shader and mesh readers report
 * failure by throwing, so their messages are caught through thrown_text(); the DDS functions
 * return false and fill an error string instead. The tests share only constants and helpers, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "rendering/agent_mesh.h"
#include "rendering/dds_image.h"
#include "rendering/shader_file.h"

namespace {

const std::string assets = std::string(TESSALY_CONTENT_DIR) + "/Assets/";

// Returns the message of the std::runtime_error that `action` throws, or an empty string when it
// returns normally, so comparing with "" tells whether it threw. An exception of another type
// passes through and fails the calling test.
std::string thrown_text(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// A DDS file of `width` x `height` with the given channel masks and 32-bit pixels.
std::vector<uint8_t> make_dds(uint32_t width, uint32_t height, uint32_t flags, uint32_t fourcc, uint32_t bits,
                              const uint32_t masks[4], const std::vector<uint32_t>& pixels)
{
    // 32 words make the 128 bytes ahead of the pixels: the 4-byte magic, then the 124-byte header.
    // Fields not set below stay zero.
    std::vector<uint32_t> words(32, 0);
    words[0] = 0x20534444;
    words[1] = 124;
    words[3] = height;
    words[4] = width;
    words[19] = 32;
    words[20] = flags;
    words[21] = fourcc;
    words[22] = bits;
    for (int i = 0; i < 4; ++i) {
        words[23 + i] = masks[i];
    }
    // The pixel count is not held to width x height, which lets a caller build a file that ends
    // too early.
    words.insert(words.end(), pixels.begin(), pixels.end());
    std::vector<uint8_t> bytes(words.size() * 4);
    // The words are copied in the machine's own byte order; on a little-endian one 0xFFFFA500 is
    // stored as 00 A5 FF FF, that is B, G, R, A.
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// In the order red, green, blue, alpha, as make_dds() writes them from word 23 on.
const uint32_t bgra_masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

} // namespace

TEST(ShaderFileTest, ReadsTheWholeFileAndNamesTheFailingStep)
{
    const std::vector<char> source = read_shader(assets + "GridCellVertexShader.glsl");
    // Binary mode keeps line endings untranslated, so the comparison is byte for byte.
    std::ifstream file(assets + "GridCellVertexShader.glsl", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(source.begin(), source.end()), expected);
    EXPECT_EQ(thrown_text([] { read_shader(assets + "NoSuchShader.glsl"); }), "read_shader: open");

    // The GLSL compiler refuses a source without a statement and gives no reason: the reader names it.
    const std::string empty = testing::TempDir() + "empty.glsl";
    // Opening the stream creates the file or cuts it to zero bytes; the temporary closes at the
    // end of the statement, before read_shader() opens the same path.
    std::ofstream(empty).flush();
    EXPECT_EQ(thrown_text([&] { read_shader(empty); }), "read_shader: the file is empty");
    std::ofstream(empty) << "\n  \r\n\t";
    EXPECT_EQ(thrown_text([&] { read_shader(empty); }), "read_shader: the file holds only white space");
    EXPECT_EQ(thrown_text([] { read_shader(TESSALY_CONTENT_DIR); }),
              "read_shader: open: it is a directory, not a regular file");
}

TEST(DdsImageTest, DecodesUncompressedPixelsByTheirMasks)
{
    // Two pixels stored B, G, R, A: opaque orange, then half-transparent blue.
    const auto bytes = make_dds(2, 1, 0x41, 0, 32, bgra_masks, {0xFFFFA500, 0x800000FF});
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(decode_dds(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // 0xFFFFA500 gives red FF = 255, green A5 = 165, blue 0, alpha 255; 0x800000FF gives blue 255
    // and alpha 80 = 128.
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 165, 0, 255, 0, 0, 255, 128}));

    // Without an alpha mask the image is opaque.
    const uint32_t rgbx[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
    ASSERT_TRUE(decode_dds(make_dds(1, 1, 0x40, 0, 32, rgbx, {0x00332211}), image, error)) << error;
    // `image` still held the two pixels from above, so exactly four bytes here also shows that
    // decoding replaces old content rather than appending to it.
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255}));
}

TEST(DdsImageTest, RejectsWhatItCannotRead)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // 4 x 4 needs 16 pixels; 15 leave the data one pixel short.
    auto truncated = make_dds(4, 4, 0x41, 0, 32, bgra_masks, std::vector<uint32_t>(15, 0));
    auto wrong_magic = make_dds(1, 1, 0x41, 0, 32, bgra_masks, {0});
    wrong_magic[0] = 'X';
    // The compressed and 24-bit entries carry enough data for their size (16 bytes where DXT1
    // needs 8, 4 where one pixel needs 3), so a length check alone would not refuse them.
    const Case cases[] = {
        {"empty", {}},
        {"wrong magic", wrong_magic},
        {"compressed", make_dds(4, 4, 0x4, 0x31545844 /* DXT1 */, 0, bgra_masks, std::vector<uint32_t>(4, 0))},
        {"24-bit", make_dds(1, 1, 0x40, 0, 24, bgra_masks, {0})},
        {"zero size", make_dds(0, 1, 0x41, 0, 32, bgra_masks, {})},
        {"truncated", truncated},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one's.
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(decode_dds(c.bytes, image, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(load_dds(assets + "missing.dds", image, error));
}

TEST(DdsImageTest, TheThreeInterfaceTexturesLoad)
{
    struct Texture {
        const char* file;
        int width;
        int height;
    };
    for (const Texture& t : {Texture{"button.dds", 64, 32}, Texture{"slider_bar.dds", 64, 8}, Texture{"slider_knob.dds", 16, 16}}) {
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(load_dds(assets + t.file, image, error)) << t.file << ": " << error;
        EXPECT_EQ(image.width, t.width) << t.file;
        EXPECT_EQ(image.height, t.height) << t.file;
        // Opaque in the middle, so the tint shows; see-through in the rounded corners.
        const size_t middle = (static_cast<size_t>(t.height / 2) * t.width + t.width / 2) * 4;
        // For the 64 x 32 button the middle pixel starts at byte (16 * 64 + 32) * 4 = 4224 and its
        // alpha lies three bytes on. Index 3 is the alpha of the first pixel, a corner.
        EXPECT_EQ(image.pixels[middle + 3], 255) << t.file;
        EXPECT_LT(image.pixels[3], 128) << t.file;
    }
}

TEST(AgentMeshTest, TheMannequinStandsOnTheGroundOneUnitTallFacingPlusZ)
{
    const MeshData mesh = load_obj_mesh(assets + "mannequin_rig.obj");
    const size_t triangles = mesh.vertices.size() / 3;
    EXPECT_EQ(mesh.vertices.size() % 3, 0u);
    EXPECT_GE(triangles, 200u);
    EXPECT_LE(triangles, 1000u);

    // Starting far outside the model on the wrong side makes the first vertex replace both bounds.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    EXPECT_NEAR(low.y, 0.0f, 1e-4f);
    EXPECT_NEAR(high.y, 1.0f, 0.05f);
    EXPECT_NEAR(low.x, -high.x, 1e-3f); // symmetric about the y axis
    EXPECT_GT(high.x - low.x, 2.0f * (high.z - low.z) - 0.1f); // shoulders across x, shallow along z

    // Toes and nose point toward +z.
    float toes_front = -1.0f, toes_back = 1.0f, head_front = -1.0f, head_back = 1.0f;
    // The start values also catch an empty height band: with no vertex below 0.05, toes_front
    // stays -1, which is not above -1 + 0.05, and the check fails.
    for (const MeshVertex& v : mesh.vertices) {
        if (v.position.y < 0.05f) {
            toes_front = std::max(toes_front, v.position.z);
            toes_back = std::min(toes_back, v.position.z);
        } else if (v.position.y > 0.85f) {
            head_front = std::max(head_front, v.position.z);
            head_back = std::min(head_back, v.position.z);
        }
    }
    EXPECT_GT(toes_front, -toes_back + 0.05f);
    EXPECT_GT(head_front, -head_back + 0.01f);

    // Every face's winding agrees with its normal (counter-clockwise seen from outside).
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[i].position;
        const glm::vec3 b = mesh.vertices[i + 1].position;
        const glm::vec3 c = mesh.vertices[i + 2].position;
        // The cross product points to the side from which a, b, c run counter-clockwise. A
        // triangle without area gives 0 and fails too.
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), mesh.vertices[i].normal), 0.0f) << "triangle " << i / 3;
        ASSERT_NEAR(glm::length(mesh.vertices[i].normal), 1.0f, 1e-3f);
    }
}

TEST(AgentMeshTest, AMissingOrEmptyFileIsAnErrorWithItsReason)
{
    EXPECT_NE(thrown_text([] { load_obj_mesh(assets + "no_such_model.obj"); }), "");

    const std::string empty = testing::TempDir() + "empty.obj";
    // A lone comment line is readable OBJ text without a face, so the failure comes from the
    // missing triangles, not from opening the file.
    std::ofstream(empty) << "# nothing here\n";
    EXPECT_NE(thrown_text([&] { load_obj_mesh(empty); }).find("no triangles"), std::string::npos);
}
