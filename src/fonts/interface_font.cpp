/*
 * Opens the interface font through fontconfig and FreeType, and measures and renders its glyphs.
 * One face carries two sizes: the full size gives the advances that layouts use, and the shown
 * size follows the scale and gives the bitmaps. The shown size is the active one between calls;
 * advance() switches away for a measurement and back again, and render() relies on that.
 * inked_rect() joins both sides, laying text out and then rendering each placed glyph to find its
 * bounds.
 */
#include "fonts/interface_font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

namespace {

// The interface's font, and the metric-compatible stand-in where it is not installed.
constexpr const char* font_request = "Microsoft Sans Serif,Liberation Sans";
// Hinted in y only: shapes stay true to their outlines at every size.
constexpr FT_Int32 load_flags = FT_LOAD_TARGET_LIGHT;

bool find_font_file(std::string& path, int& index)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font_request));
    if (!pattern) {
        return false;
    }
    // Fontconfig expects both substitutions, the configured rules and then the defaults, before a
    // match is asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    FcChar8* file = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
            index = 0;
        }
    }
    FcPatternDestroy(match);
    return found;
}

// 26.6 values hold 64 units to the pixel: 1000 / 64 = 15.625, which rounds to 16.
float whole_pixels(FT_Pos value_26_6)
{
    return std::round(static_cast<float>(value_26_6) / 64.0f);
}

} // namespace

InterfaceFont::~InterfaceFont()
{
    release();
}

void InterfaceFont::release()
{
    // The advances were measured with the face about to go, so they must not survive it.
    full_advances.clear();
    if (face) {
        FT_Done_Face(face); // with its sizes
        face = nullptr;
        full_size = shown_size = nullptr;
    }
    if (library) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

bool InterfaceFont::load(std::string& error)
{
    // Allows loading again on the same object. After a failure further down, whatever was opened
    // stays until the next load() or the destructor releases it.
    release();
    if (const FT_Error code = FT_Init_FreeType(&library); code != 0) {
        error = "FreeType error " + std::to_string(code);
        return false;
    }
    int index = 0;
    if (!find_font_file(path, index)) {
        error = std::string("fontconfig has no match for ") + font_request;
        return false;
    }
    if (const FT_Error code = FT_New_Face(library, path.c_str(), index, &face); code != 0) {
        error = path + ": FreeType error " + std::to_string(code);
        return false;
    }
    // The size a new face comes with is kept for metrics; a second one is added below for drawing.
    full_size = face->size;
    FT_Error code = FT_Set_Pixel_Sizes(face, 0, full_pixels);
    if (code == 0) {
        full_line_height = whole_pixels(face->size->metrics.height);
        full_ascender = whole_pixels(face->size->metrics.ascender);
        code = FT_New_Size(face, &shown_size);
    }
    if (code == 0) {
        // FT_Set_Pixel_Sizes changes the active size, so the new one must be activated before it
        // is set.
        code = FT_Activate_Size(shown_size);
    }
    if (code == 0) {
        code = FT_Set_Pixel_Sizes(face, 0, full_pixels);
    }
    if (code != 0) {
        error = path + ": FreeType error " + std::to_string(code);
        return false;
    }
    scale = 1.0f;
    return true;
}

void InterfaceFont::set_scale(float new_scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!face || !(new_scale > 0.0f) || new_scale == scale) {
        return;
    }
    FT_Activate_Size(shown_size);
    // In 26.6 points at 72 dots per inch, which are pixels: fractional sizes render as such.
    const auto size = static_cast<FT_F26Dot6>(std::lround(static_cast<float>(full_pixels) * new_scale * 64.0f));
    // A scale of 0.75 gives 16 * 0.75 * 64 = 768, or 12 pixels; the floor of 64 is one pixel. The
    // scale is stored only on success, so layout and glyphs keep agreeing.
    if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(size, 64), 72, 72) == 0) {
        scale = new_scale;
    }
}

// Full-size advances are cached unscaled, so the cache outlives scale changes: 9 pixels at scale
// 0.5 give 4.5.
float InterfaceFont::advance(char32_t code) const
{
    const auto found = full_advances.find(code);
    if (found != full_advances.end()) {
        return found->second * scale;
    }
    float full = 0.0f;
    if (face && FT_Activate_Size(full_size) == 0) {
        if (FT_Load_Char(face, code, load_flags) == 0) {
            full = whole_pixels(face->glyph->advance.x);
        }
        // Without this, render() would draw full-size glyphs after a measurement.
        FT_Activate_Size(shown_size);
    }
    // A code that could not be loaded is cached too, with width 0, and is not tried again until
    // the next load().
    full_advances.emplace(code, full);
    return full * scale;
}

bool InterfaceFont::render(char32_t code, Bitmap& out)
{
    if (!face || FT_Load_Char(face, code, load_flags | FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    out.pitch = slot->bitmap.pitch;
    // Points into the face's single glyph slot, which the next glyph load overwrites, including
    // one made by advance() for a code not yet cached.
    out.pixels = slot->bitmap.buffer;
    return true;
}

TextRect inked_rect(InterfaceFont& font, std::string_view text, const TextRect& rect, int format)
{
    TextLayout layout;
    std::vector<PlacedGlyph> placed;
    layout.layout(text, rect, format, font, placed);
    TextRect ink{0.0f, 0.0f, -1.0f, -1.0f};
    bool any = false;
    for (const PlacedGlyph& glyph : placed) {
        InterfaceFont::Bitmap bitmap;
        // Glyphs without a bitmap, such as spaces, must not widen the rectangle.
        if (!font.render(glyph.code, bitmap) || bitmap.width == 0 || bitmap.height == 0) {
            continue;
        }
        // As the text renderer places them: pen and baseline on whole pixels.
        const float left = std::round(glyph.x) + static_cast<float>(bitmap.left);
        // Window y grows downwards while `top` counts up from the baseline: baseline 20 and top 12
        // put the upper edge at 8.
        const float top = std::round(glyph.baseline) - static_cast<float>(bitmap.top);
        const TextRect box{left, top, left + static_cast<float>(bitmap.width), top + static_cast<float>(bitmap.height)};
        ink = any ? TextRect{std::min(ink.left, box.left), std::min(ink.top, box.top), std::max(ink.right, box.right),
                             std::max(ink.bottom, box.bottom)}
                  : box;
        any = true;
    }
    return ink;
}
