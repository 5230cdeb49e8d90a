/*
 * Checks the theme's font tables and what installing fonts puts into an ImGui atlas. The table
 * tests need no ImGui context and compare glyph ranges, style sizes and the list of baked sizes.
 * The FontInstall tests each get a fresh context, install faces into it and look fonts up by
 * family, style or size; glyphs are read only after the atlas is built. Since a failed face still
 * yields a usable font, the tests tell faces apart by the name of a font's first source. Tests
 * that need real faces skip when the files cannot be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "theme/theme.h"

namespace halvorine {
namespace {

// Ranges are inclusive pairs ended by a zero, so the loop steps by two and tests only the first
// value of a pair for the end.
bool in_ranges(const ImWchar* ranges, unsigned codepoint) {
    for (; ranges[0]; ranges += 2)
        if (codepoint >= ranges[0] && codepoint <= ranges[1]) return true;
    return false;
}

TEST(GlyphRanges, CoverLatin1AndThePunctuationOfTheTexts) {
    const ImWchar* ranges = glyph_ranges();
    for (unsigned c = 0x20; c <= 0xFF; ++c) EXPECT_TRUE(in_ranges(ranges, c)) << std::hex << c;
    // — in progress lines, • between sizes, … while preparing, › between
    // breadcrumbs, arrows, and the fallback glyph.
    for (unsigned c : {0x2014u, 0x2022u, 0x2026u, 0x203Au, 0x2013u, 0x2192u, 0xFFFDu})
        EXPECT_TRUE(in_ranges(ranges, c)) << std::hex << c;
    // A reversed pair would match no codepoint at all in in_ranges.
    for (const ImWchar* r = ranges; r[0]; r += 2) EXPECT_LE(r[0], r[1]);
}

TEST(TextStyles, SizesAndFamilies) {
    struct Case {
        TextStyle style;
        float size;
        FontFamily family;
    };
    // The interface sizes are base sizes times 1.117: 16 gives 17.872, 12 gives 13.404 and 10.5
    // gives 11.7285. Monospace stays at a plain 13.
    const Case cases[] = {
        {TextStyle::Heading, 17.872f, FontFamily::Bold},
        {TextStyle::Body, 13.404f, FontFamily::Proportional},
        {TextStyle::Button, 13.404f, FontFamily::Proportional},
        {TextStyle::Small, 11.7285f, FontFamily::Proportional},
        {TextStyle::Monospace, 13.0f, FontFamily::Monospace},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(text_style_size(c.style), c.size) << int(c.style);
        EXPECT_EQ(text_style_family(c.style), c.family) << int(c.style);
    }
}

// The tolerance absorbs float rounding from scaling; the family must match as well as the size.
bool baked(FontFamily family, float size) {
    for (const FontSize& f : baked_font_sizes())
        if (f.family == family && std::fabs(f.size - size) < 1e-3f) return true;
    return false;
}

// A size left out of the list would still draw, but from the nearest baked font stretched to fit,
// so the gap would not show up as an error.
TEST(TextStyles, EveryUsedSizeIsBaked) {
    // Text styles plus the sizes the views draw at directly.
    for (float base : {10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 13.0f, 16.0f, 18.0f}) {
        EXPECT_TRUE(baked(FontFamily::Proportional, interface_size(base))) << base;
        EXPECT_TRUE(baked(FontFamily::Bold, interface_size(base))) << base;
    }
    EXPECT_TRUE(baked(FontFamily::Monospace, 13.0f));
    EXPECT_TRUE(baked(FontFamily::Monospace, 11.0f));  // command preview, not scaled by 1.117
    for (TextStyle s : {TextStyle::Heading, TextStyle::Body, TextStyle::Button, TextStyle::Small,
                        TextStyle::Monospace})
        EXPECT_TRUE(baked(text_style_family(s), text_style_size(s))) << int(s);
}

// Tells only that the file opens, not that it holds a usable font.
bool readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// The first source is the face the font was started with; merged faces come after it. A null font
// or one without sources gives an empty name, so a prefix check fails instead of crashing.
std::string first_source_name(const ImFont* font) {
    return font && font->ConfigData ? std::string(font->ConfigData[0].Name) : std::string();
}

// A text shorter than the prefix compares unequal without throwing. The comma in "ui," matters to
// callers: without it, "ui-bold," would match too.
bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A bare ImGui context: no window and no renderer; the atlas is built on the
// CPU only.
class FontInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // ImGui makes a new context current only when there is none, which holds here because
        // TearDown destroys the previous test's context.
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // NewFrame asserts on the default negative display size, so the test that draws a frame
        // relies on this.
        io.DisplaySize = ImVec2(1270, 890);
        // Keeps ImGui from reading or writing a settings file during the tests.
        io.IniFilename = nullptr;
        files = platform::ui_font_files();
#ifdef _WIN32
        // Wine ships no Segoe UI; its Z: drive reaches the Linux stand-ins,
        // so the Windows loader is still exercised there.
        if (!system_faces_present())
            files = {"Z:\\usr\\share\\fonts\\truetype\\open-sans\\OpenSans-Regular.ttf",
                     "Z:\\usr\\share\\fonts\\truetype\\open-sans\\OpenSans-Bold.ttf"};
#endif
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // Looks at the current value of files, so SetUp has to fill that in before calling this.
    bool system_faces_present() const { return readable(files.regular) && readable(files.bold); }

    ImGuiContext* context = nullptr;
    platform::UiFontFiles files;
    std::string missing = ::testing::TempDir() + "halvorine-no-such-font.ttf";
};

TEST_F(FontInstall, LoadsBothFacesAtEverySize) {
    if (!system_faces_present()) GTEST_SKIP() << "interface fonts not installed: " << files.regular;
    const InstalledFonts got = install_fonts_from(files.regular, files.bold);
    EXPECT_TRUE(got.regular_loaded);
    EXPECT_TRUE(got.bold_loaded);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);

    for (const FontSize& f : baked_font_sizes()) {
        const FontChoice choice = font_choice(f.family, f.size);
        ASSERT_NE(choice.font, nullptr) << f.size;
        // The font found must really be baked at this size, not merely be the nearest one.
        EXPECT_NEAR(choice.font->FontSize, f.size, 1e-3f);
        EXPECT_FLOAT_EQ(choice.size, f.size);
        const std::string name = first_source_name(choice.font);
        switch (f.family) {
            case FontFamily::Proportional: EXPECT_TRUE(starts_with(name, "ui,")) << name; break;
            case FontFamily::Bold: EXPECT_TRUE(starts_with(name, "ui-bold,")) << name; break;
            case FontFamily::Monospace: EXPECT_TRUE(starts_with(name, "ProggyClean")) << name; break;
        }
        // Portuguese letters and the punctuation of the texts, in every
        // family (monospace gets them from the merged regular face).
        for (ImWchar c : {ImWchar(0xE7), ImWchar(0xE3), ImWchar(0x2014), ImWchar(0x2026), ImWchar(0x2022)})
            EXPECT_NE(choice.font->FindGlyphNoFallback(c), nullptr) << name << " U+" << std::hex << c;
    }
    // ImGui draws with FontDefault when no font is pushed, so plain text must come out in the body
    // style.
    EXPECT_EQ(ImGui::GetIO().FontDefault, font_for(TextStyle::Body).font);
}

TEST_F(FontInstall, PlainInstallUsesThePlatformFaces) {
    // Asked for afresh, because SetUp may have replaced the fixture's files while install_fonts
    // takes no paths.
    const platform::UiFontFiles platform_files = platform::ui_font_files();
    const InstalledFonts got = install_fonts();
    EXPECT_EQ(got.regular_loaded, readable(platform_files.regular)) << platform_files.regular;
    EXPECT_EQ(got.bold_loaded, readable(platform_files.bold)) << platform_files.bold;
    EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
}

TEST_F(FontInstall, HeadingAndBoldLabelShareTheBoldFamily) {
    if (!system_faces_present()) GTEST_SKIP() << "interface fonts not installed: " << files.regular;
    install_fonts_from(files.regular, files.bold);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    const FontChoice heading = font_for(TextStyle::Heading);
    const FontChoice label = bold_font(12.0f);
    EXPECT_FLOAT_EQ(heading.size, 17.872f);
    EXPECT_FLOAT_EQ(label.size, 13.404f);
    // Heading is the bold face at base size 16, so both lookups must return the same font object.
    // Below, the label differs from it by size alone, and from ui_font(12) by family alone.
    EXPECT_EQ(heading.font, bold_font(16.0f).font);
    EXPECT_NE(label.font, heading.font);
    EXPECT_NE(label.font, ui_font(12.0f).font);
    EXPECT_TRUE(starts_with(first_source_name(label.font), "ui-bold,"));
}

TEST_F(FontInstall, MissingFilesFallBackToTheDefaultFont) {
    const InstalledFonts got = install_fonts_from(missing, missing);
    EXPECT_FALSE(got.regular_loaded);
    EXPECT_FALSE(got.bold_loaded);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    for (const FontSize& f : baked_font_sizes()) {
        const FontChoice choice = font_choice(f.family, f.size);
        ASSERT_NE(choice.font, nullptr);
        EXPECT_TRUE(starts_with(first_source_name(choice.font), "ProggyClean"));
        EXPECT_NE(choice.font->FindGlyphNoFallback(ImWchar(0xE7)), nullptr);
    }
    // The program still draws a frame.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    // Needs the atlas built above and the display size from SetUp. The pushed font must be popped
    // before the frame ends, as ImGui expects a balanced font stack.
    ImGui::NewFrame();
    push_text_style(TextStyle::Heading);
    ImGui::TextUnformatted("Operação — teste");
    pop_font();
    ImGui::Render();
}

TEST_F(FontInstall, OnlyRegularFaceMakesBoldTheDefaultFontThenRegular) {
    // Only the regular file matters here, since the bold one is missing on purpose.
    if (!readable(files.regular)) GTEST_SKIP() << "interface fonts not installed";
    const InstalledFonts got = install_fonts_from(files.regular, missing);
    EXPECT_TRUE(got.regular_loaded);
    EXPECT_FALSE(got.bold_loaded);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    const ImFont* bold = bold_font(12.0f).font;
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(starts_with(first_source_name(bold), "ProggyClean"));
    // Source 0 is the default face and source 1 the regular face merged into it, which fills in
    // glyphs the first one lacks.
    ASSERT_EQ(bold->ConfigDataCount, 2);
    EXPECT_TRUE(starts_with(bold->ConfigData[1].Name, "ui,"));
    // The default face stops at Latin-1; the dash comes from the regular face.
    EXPECT_NE(bold->FindGlyphNoFallback(ImWchar(0x2014)), nullptr);
    EXPECT_TRUE(starts_with(first_source_name(ui_font(12.0f).font), "ui,"));
}

TEST_F(FontInstall, FileThatIsNoFontIsLeftOut) {
    const std::string junk = ::testing::TempDir() + "halvorine-not-a-font.ttf";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the loader opens the file.
    std::ofstream(junk, std::ios::binary) << "this is not a TrueType file at all";
    const InstalledFonts got = install_fonts_from(junk, junk);
    EXPECT_FALSE(got.regular_loaded);
    EXPECT_FALSE(got.bold_loaded);
    // A rejected file must not stay in the atlas as a source, where it could make the build fail.
    EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
    std::remove(junk.c_str());
}

TEST_F(FontInstall, FaceCutShortIsLeftOutAndTheOtherStillLoads) {
    if (!system_faces_present()) GTEST_SKIP() << "interface fonts not installed: " << files.regular;
    // A valid signature and table directory whose tables lie past the end.
    std::string head(2000, '\0');
    std::ifstream(files.bold, std::ios::binary).read(head.data(), std::streamsize(head.size()));
    const std::string cut = ::testing::TempDir() + "halvorine-cut-short.ttf";
    std::ofstream(cut, std::ios::binary) << head;
    const InstalledFonts got = install_fonts_from(files.regular, cut);
    // The file can go before Build because the loader has already read and rejected it by the time
    // it returns.
    std::remove(cut.c_str());
    EXPECT_TRUE(got.regular_loaded);
    EXPECT_FALSE(got.bold_loaded);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    EXPECT_TRUE(starts_with(first_source_name(bold_font(12.0f).font), "ProggyClean"));
}

TEST_F(FontInstall, ScaleBakesLargerFontsAndScalesTheStyle) {
    install_fonts_from(missing, missing, 2.0f);
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    EXPECT_EQ(ui_scale(), 2.0f);
    const FontChoice body = font_for(TextStyle::Body);
    ASSERT_NE(body.font, nullptr);
    EXPECT_FLOAT_EQ(body.size, 2 * 13.404f);
    // The baked size doubles along with the requested one, from 13.404 to 26.808, so glyphs are
    // drawn sharp rather than stretched.
    EXPECT_NEAR(body.font->FontSize, 2 * 13.404f, 1e-3f);
    EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 16.0f);
    EXPECT_EQ(ImGui::GetStyle().ItemSpacing.y, 12.0f);
}

TEST_F(FontInstall, UnbakedSizeGetsTheNearestBakedFont) {
    install_fonts_from(missing, missing);
    // Base 11 bakes at 12.287, which is 0.113 away; base 11.5 gives 12.8455, which is 0.4455 away.
    const FontChoice choice = font_choice(FontFamily::Proportional, 12.4f);
    EXPECT_EQ(choice.font, ui_font(11.0f).font);  // 12.287 is nearest
    EXPECT_FLOAT_EQ(choice.size, 12.4f);         // drawn at the size asked for
}

TEST_F(FontInstall, FontsOfAnotherContextAreNeverHandedOut) {
    install_fonts_from(missing, missing, 2.0f);
    ImGuiContext* other = ImGui::CreateContext();
    // Needed because creating a context while another is current leaves the old one current.
    ImGui::SetCurrentContext(other);
    const FontChoice choice = bold_font(12.0f);
    EXPECT_EQ(choice.font, nullptr);
    // The size is still worked out, but at scale 1: 13.404 and not the 26.808 of the installed
    // context.
    EXPECT_FLOAT_EQ(choice.size, 13.404f);
    EXPECT_EQ(ui_scale(), 1.0f);
    ImGui::DestroyContext(other);
    // Destroying the current context leaves none current, so the fixture's must be set again
    // before the next lookup. Its fonts are then found without a second install.
    ImGui::SetCurrentContext(context);
    EXPECT_NE(bold_font(12.0f).font, nullptr);
}

}  // namespace
}  // namespace halvorine
