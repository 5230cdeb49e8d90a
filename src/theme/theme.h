// Fonts, text styles and the widget style of the whole interface. Installed
// once, before the application state is built; the style never changes after.
//
// Sizes are logical points as the rest of the program uses them. ImGui bakes a
// TTF per pixel size, so every size the interface uses is baked up front, at
// size × the window's content scale; a FontChoice carries the pixel size to
// hand to ImDrawList::AddText. Interface sizes are a base size × 1.117
// (`interface_size`); only monospace text is exempt.
#pragma once

#include <imgui.h>

#include <span>
#include <string>

#include "theme/palette.h"

namespace halvorine {

inline constexpr float font_size_factor = 1.117f;

// The size ImGui actually uses for a base size, e.g. 12 → 13.404.
constexpr float interface_size(float base_size) { return base_size * font_size_factor; }

// Font families. Proportional: "ui" (regular face) then ImGui's default font;
// Bold: "ui-bold", then the default font, then "ui"; Monospace: the default
// font (a fixed-width face) with "ui" merged in behind it for the punctuation
// it lacks. A face whose file could not be read is simply not in its list.
enum class FontFamily { Proportional, Bold, Monospace };

// The toolkit's named text styles.
enum class TextStyle {
    Heading,    // 17.872, bold
    Body,       // 13.404, proportional (ImGui's default font after install)
    Button,     // 13.404, proportional
    Small,      // 11.7285, proportional
    Monospace,  // 13, monospace
};

// One baked size of a family, in logical points.
struct FontSize {
    FontFamily family;
    float size;
};

// Every (family, size) that `install_fonts` bakes: both proportional families
// at base sizes 10, 10.5, 11, 11.5, 12, 13, 16 and 18 (× 1.117), monospace at
// 13 and 11 (the command preview).
std::span<const FontSize> baked_font_sizes();

FontFamily text_style_family(TextStyle style);
float text_style_size(TextStyle style);  // logical points

// Zero-terminated ImGui glyph range pairs baked into every face: Latin-1, the
// general punctuation the texts use (— • … › and their neighbours), arrows,
// the minus sign and U+FFFD (ImGui's fallback glyph).
const ImWchar* glyph_ranges();

// A font to draw with. `font` is null before `install_fonts` (ImGui then uses
// the current font); `size` is in pixels (logical size × scale), ready for
// ImDrawList::AddText.
struct FontChoice {
    ImFont* font = nullptr;
    float size = 13.0f;
};

// The baked font of the family nearest to `size` (logical points, e.g. 13.404).
FontChoice font_choice(FontFamily family, float size);
// The family "bold" at base size × 1.117; bold text everywhere goes through it.
FontChoice bold_font(float base_size);
// The proportional family at base size × 1.117.
FontChoice ui_font(float base_size);
FontChoice font_for(TextStyle style);

// PushFont/PopFont for labels and widgets drawn by ImGui itself.
void push_font(const FontChoice& choice);
void push_text_style(TextStyle style);
void pop_font();  // pops either of the two above

// What `install_fonts_from` managed to load; a face left out falls back to
// ImGui's default font without a message.
struct InstalledFonts {
    bool regular_loaded = false;
    bool bold_loaded = false;
};

// The faces named by the platform (platform::ui_font_files), baked at
// `scale`; sets the light style through `apply_style` and then scales it.
// Needs a current ImGui context; builds no texture (the renderer backend
// does). Leaves io.IniFilename alone.
InstalledFonts install_fonts(float scale = 1.0f);
// The same with explicit files (tests, or a caller that knows better).
InstalledFonts install_fonts_from(const std::string& regular_path, const std::string& bold_path,
                                  float scale = 1.0f);
// Shorthand the shell may call: install_fonts.
inline InstalledFonts install_theme(float scale = 1.0f) { return install_fonts(scale); }

// The content scale the fonts were installed with (1 before install).
float ui_scale();

// Light colours, spacing, frames and scroll bars on one style, at scale 1.
// Needs no ImGui context.
void apply_style(ImGuiStyle& style);

// An opaque palette colour as ImGui wants it.
inline ImU32 im_col(Rgb c, std::uint8_t alpha = 255) { return to_im_col32(c, alpha); }
inline ImVec4 im_vec4(Rgb c, float alpha = 1.0f) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha);
}

}  // namespace halvorine
