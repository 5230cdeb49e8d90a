#include <imgui_internal.h>  // ImFileLoadToMemory: UTF-8 paths on Windows too

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

constexpr std::array<float, 8> interface_base_sizes{10.0f, 10.5f, 11.0f, 11.5f,
                                                    12.0f, 13.0f, 16.0f, 18.0f};
// The toolkit's monospace style, and the apply confirmation's command preview.
constexpr std::array<float, 2> monospace_sizes{13.0f, 11.0f};

constexpr std::size_t baked_count = 2 * interface_base_sizes.size() + monospace_sizes.size();

constexpr std::array<FontSize, baked_count> make_baked_table() {
    std::array<FontSize, baked_count> table{};
    std::size_t i = 0;
    for (FontFamily family : {FontFamily::Proportional, FontFamily::Bold})
        for (float base : interface_base_sizes) table[i++] = {family, interface_size(base)};
    for (float size : monospace_sizes) table[i++] = {FontFamily::Monospace, size};
    return table;
}

constexpr std::array<FontSize, baked_count> baked_table = make_baked_table();

const ImWchar interface_glyph_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin and Latin-1: every Portuguese letter
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x2030, 0x203A,  // per mille, single angle quotes (the breadcrumb separator)
    0x2190, 0x2199,  // arrows
    0x2212, 0x2212,  // minus sign
    0xFFFD, 0xFFFD,  // what ImGui draws for a character no face has
    0,
};

// Fonts of the last install, valid while the same context and atlas live
// (tests create and destroy contexts).
struct Installed {
    ImGuiContext* context = nullptr;
    ImFontAtlas* atlas = nullptr;
    float scale = 1.0f;
    std::array<ImFont*, baked_count> fonts{};
};

Installed installed;

bool install_is_current() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    return context && context == installed.context && ImGui::GetIO().Fonts == installed.atlas;
}

// One face read into memory. The first font baked from it hands the buffer
// to the atlas, which frees it once; the other sizes borrow it.
struct Face {
    void* data = nullptr;
    int size = 0;
    bool handed_over = false;
    const char* name = "";
};

// ImGui parses faces with stb_truetype, which trusts a file's table
// directory: a file cut short keeps its signature and directory while the
// tables they point at are gone, and the atlas build then reads past the
// buffer or fails (which ImGui answers by aborting). A face is kept only when
// every table lies inside the data, the tables stb_truetype reads are there
// and long enough for the fields it reads at fixed places, and an atlas of
// that face alone builds.
bool face_is_usable(void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    const auto u16 = [p](std::size_t at) { return unsigned(p[at]) << 8 | p[at + 1]; };
    const auto u32 = [u16](std::size_t at) { return std::uint32_t(u16(at)) << 16 | u16(at + 2); };
    const auto tag_is = [p](std::size_t at, const char* tag) {
        return std::memcmp(p + at, tag, 4) == 0;
    };
    if (n < 16 || n > 0x7fffffff) return false;
    std::size_t start = 0;  // ImGui always takes face 0 of a collection
    if (tag_is(0, "ttcf")) {
        const std::uint32_t version = u32(4);
        const bool known = version == 0x00010000 || version == 0x00020000;
        if (!known || std::int32_t(u32(8)) < 1) return false;
        start = u32(12);
    }
    if (start > n - 12) return false;
    if (u32(start) != 0x00010000 && !tag_is(start, "true") && !tag_is(start, "OTTO")) return false;
    const std::size_t directory = start + 12;
    const std::size_t tables = u16(start + 4);
    if (tables > (n - directory) / 16) return false;
    for (std::size_t record = directory; record < directory + 16 * tables; record += 16)
        if (std::uint64_t(u32(record + 8)) + u32(record + 12) > n) return false;
    // Length of the first table of that name (the one stb_truetype uses), or -1.
    const auto length = [&](const char* tag) -> std::int64_t {
        for (std::size_t record = directory; record < directory + 16 * tables; record += 16)
            if (tag_is(record, tag)) return u32(record + 12);
        return -1;
    };
    const bool outlines = length("glyf") >= 0 ? length("loca") >= 0 : length("CFF ") >= 0;
    if (!outlines || length("cmap") < 4 || length("head") < 54 || length("hhea") < 36 ||
        length("hmtx") < 0 || length("maxp") < 6)
        return false;

    static const ImWchar space[] = {0x20, 0x20, 0};
    ImFontAtlas trial;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = config.OversampleV = 1;
    trial.AddFontFromMemoryTTF(data, static_cast<int>(n), 8.0f, &config, space);
    return trial.Build();
}

Face read_face(const std::string& path, const char* name) {
    Face face;
    face.name = name;
    if (path.empty()) return face;
    std::size_t size = 0;
    void* data = ImFileLoadToMemory(path.c_str(), "rb", &size, 0);
    if (!data) return face;
    if (!face_is_usable(data, size)) {
        IM_FREE(data);
        return face;
    }
    face.data = data;
    face.size = static_cast<int>(size);
    return face;
}

void release_unused(Face& face) {
    if (face.data && !face.handed_over) IM_FREE(face.data);
    face.data = nullptr;
}

// A family's priority list at one size: the first source makes the font, the
// others are merged behind it and only fill in glyphs it lacks (ImGui never
// overwrites a glyph already present). A null entry is ImGui's default font.
ImFont* bake_family(ImFontAtlas* atlas, const std::vector<Face*>& sources, float pixels) {
    ImFont* font = nullptr;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ImFontConfig config;
        config.MergeMode = i > 0;
        config.SizePixels = pixels;
        config.GlyphRanges = interface_glyph_ranges;
        Face* face = sources[i];
        ImFont* added = nullptr;
        if (!face) {
            // The default face is a pixel font: no oversampling, snapped.
            config.OversampleH = config.OversampleV = 1;
            config.PixelSnapH = true;
            added = atlas->AddFontDefault(&config);
        } else {
            // Horizontal oversampling of 2 keeps small text crisp at a third
            // less atlas than ImGui's default of 3.
            config.OversampleH = 2;
            config.OversampleV = 1;
            config.FontDataOwnedByAtlas = !face->handed_over;
            face->handed_over = true;
            std::snprintf(config.Name, sizeof config.Name, "%s, %.2fpx", face->name, pixels);
            added = atlas->AddFontFromMemoryTTF(face->data, face->size, pixels, &config,
                                                interface_glyph_ranges);
        }
        if (i == 0) font = added;
    }
    return font;
}

}  // namespace

std::span<const FontSize> baked_font_sizes() { return baked_table; }

FontFamily text_style_family(TextStyle style) {
    switch (style) {
        case TextStyle::Heading: return FontFamily::Bold;
        case TextStyle::Monospace: return FontFamily::Monospace;
        case TextStyle::Body:
        case TextStyle::Button:
        case TextStyle::Small: break;
    }
    return FontFamily::Proportional;
}

float text_style_size(TextStyle style) {
    switch (style) {
        case TextStyle::Heading: return interface_size(16.0f);
        case TextStyle::Body:
        case TextStyle::Button: return interface_size(12.0f);
        case TextStyle::Small: return interface_size(10.5f);
        case TextStyle::Monospace: break;
    }
    return 13.0f;
}

const ImWchar* glyph_ranges() { return interface_glyph_ranges; }

float ui_scale() { return install_is_current() ? installed.scale : 1.0f; }

FontChoice font_choice(FontFamily family, float size) {
    const bool current = install_is_current();
    FontChoice choice;
    choice.size = size * (current ? installed.scale : 1.0f);
    if (!current) return choice;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < baked_table.size(); ++i) {
        if (baked_table[i].family != family || !installed.fonts[i]) continue;
        const float distance = std::fabs(baked_table[i].size - size);
        if (!choice.font || distance < best_distance) {
            choice.font = installed.fonts[i];
            best_distance = distance;
        }
    }
    return choice;
}

FontChoice bold_font(float base_size) { return font_choice(FontFamily::Bold, interface_size(base_size)); }
FontChoice ui_font(float base_size) {
    return font_choice(FontFamily::Proportional, interface_size(base_size));
}
FontChoice font_for(TextStyle style) {
    return font_choice(text_style_family(style), text_style_size(style));
}

void push_font(const FontChoice& choice) { ImGui::PushFont(choice.font); }
void push_text_style(TextStyle style) { push_font(font_for(style)); }
void pop_font() { ImGui::PopFont(); }

InstalledFonts install_fonts(float scale) {
    const platform::UiFontFiles files = platform::ui_font_files();
    return install_fonts_from(files.regular, files.bold, scale);
}

InstalledFonts install_fonts_from(const std::string& regular_path, const std::string& bold_path,
                                  float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* atlas = io.Fonts;
    atlas->Clear();

    Face ui = read_face(regular_path, "ui");
    Face ui_bold = read_face(bold_path, "ui-bold");
    Face* regular = ui.data ? &ui : nullptr;
    Face* bold = ui_bold.data ? &ui_bold : nullptr;

    std::vector<Face*> proportional, bold_family, monospace;
    if (regular) proportional.push_back(regular);
    proportional.push_back(nullptr);
    if (bold) bold_family.push_back(bold);
    bold_family.push_back(nullptr);
    if (regular) bold_family.push_back(regular);
    monospace.push_back(nullptr);
    // ImGui's default face stops at Latin-1; without this the dashes and
    // ellipses of progress lines would show as "?" in monospace text.
    if (regular) monospace.push_back(regular);

    installed = Installed{};
    installed.context = ImGui::GetCurrentContext();
    installed.atlas = atlas;
    installed.scale = scale;
    for (std::size_t i = 0; i < baked_table.size(); ++i) {
        const FontFamily family = baked_table[i].family;
        const std::vector<Face*>& sources = family == FontFamily::Proportional ? proportional
                                            : family == FontFamily::Bold       ? bold_family
                                                                               : monospace;
        installed.fonts[i] = bake_family(atlas, sources, baked_table[i].size * scale);
    }
    release_unused(ui);
    release_unused(ui_bold);

    io.FontDefault = font_for(TextStyle::Body).font;

    ImGuiStyle& style = ImGui::GetStyle();
    apply_style(style);
    style.ScaleAllSizes(scale);

    return {regular != nullptr, bold != nullptr};
}

}  // namespace halvorine
