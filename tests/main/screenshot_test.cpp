/*
 * Checks the screenshot mode from choosing the frame to writing the image and ending the program.
 * Small helpers are tested first: which frames are captured, which format a path asks for, and how
 * raw pixels become opaque rows in top-down order. The file tests then save a known 3 × 2 frame
 * into a temporary folder and read the bytes back. The step tests drive handle_screenshot one
 * frame at a time: it counts frames, asks for a capture through a delivery callback, and on a
 * later call saves the frame waiting in the shared slot and sets the exit code.
 */
#include "main/screenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace halvorine {
namespace {

// Being a multiple of 60 is not enough: frame 60 comes too early. From 120 on, every 60th frame
// qualifies, so a capture can be asked for again at 180, 240 and so on.
TEST(ScreenshotFrames, FirstAt120ThenEvery60) {
    const std::pair<std::uint32_t, bool> cases[] = {
        {0, false},   {1, false},   {60, false},  {119, false}, {120, true},  {121, false},
        {150, false}, {179, false}, {180, true},  {240, true},  {300, true},  {301, false},
    };
    for (const auto& [frame, capture] : cases) EXPECT_EQ(is_capture_frame(frame), capture) << frame;
}

TEST(ScreenshotFormat, ByExtensionInAnyCase) {
    // Just the last extension of the file name counts: a.png.bmp is a bitmap, and the dot in
    // dir.png/shot belongs to the folder. A path without a known extension gives std::nullopt, not
    // a default format.
    const std::pair<const char*, std::optional<ImageFormat>> cases[] = {
        {"shot.png", ImageFormat::Png},
        {"SHOT.PNG", ImageFormat::Png},
        {"dir/x.Png", ImageFormat::Png},
        {"a.bmp", ImageFormat::Bmp},
        {"a.BMP", ImageFormat::Bmp},
        {"a.png.bmp", ImageFormat::Bmp},
        {"a.jpg", std::nullopt},
        {"a", std::nullopt},
        {"a.", std::nullopt},
        {"png", std::nullopt},
        {".png", std::nullopt},  // a hidden file's name, not an extension
        {"a.pngx", std::nullopt},
        {"dir.png/shot", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(image_format_for(path), format) << path;
}

TEST(ScreenshotPixels, AlphaBecomesOpaqueAndRowsAreFlipped) {
    // Alpha is overwritten rather than blended: 0 and 128 both become 255 while the colour bytes
    // stay as they were.
    EXPECT_EQ(opaque_rgba_bytes({1, 2, 3, 0, 4, 5, 6, 128}), (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_TRUE(opaque_rgba_bytes({}).empty());

    // Two rows of one pixel each, as OpenGL hands them (bottom row first).
    const CapturedFrame frame = frame_from_bottom_up_rows(1, 2, {9, 9, 9, 9, 1, 1, 1, 1});
    EXPECT_EQ(frame.width, 1u);
    EXPECT_EQ(frame.height, 2u);
    EXPECT_EQ(frame.pixels, (std::vector<std::uint8_t>{1, 1, 1, 1, 9, 9, 9, 9}));
}

// Red holds ten times the pixel index, so a reader of the file can tell which pixel it found.
// Alpha is 0 throughout, which makes a missing opaque step show up in the saved file.
CapturedFrame sample_frame() {
    CapturedFrame frame;
    frame.width = 3;
    frame.height = 2;
    for (std::uint8_t i = 0; i < 6; ++i) {
        frame.pixels.insert(frame.pixels.end(), {static_cast<std::uint8_t>(10 * i), 20, 30, 0});
    }
    return frame;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts at the highest byte, so 03 00 00 00 gives 3. The cast to unsigned char matters: a plain
// char may be signed, and a byte above 127 would then spread its sign into the upper bits.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The mirror of le32 for PNG, which stores its numbers with the highest byte first: 00 00 00 03
// gives 3.
std::uint32_t be32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

class ScreenshotFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        // The counter outlives the single fixture objects, so tests in one process get different
        // folders.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("halvorine-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(counter++));
        // A folder of the same name may be left from an interrupted run, and its files would upset
        // the checks on existence.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string at(const char* name) const { return (dir / name).string(); }
};

TEST_F(ScreenshotFiles, WritesPngWithTheFrameSize) {
    const std::string path = at("shot.PNG");
    ASSERT_EQ(save_screenshot(path, sample_frame()), std::nullopt);
    const std::string bytes = read_file(path);
    // Keeps the reads below inside the string: the height field ends at byte 23.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The 8-byte signature and the 4-byte chunk length come first, so the chunk type is at 12, the
    // width at 16 and the height at 20.
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(bytes, 16), 3u);
    EXPECT_EQ(be32(bytes, 20), 2u);
}

TEST_F(ScreenshotFiles, WritesOpaqueBmpOverAnExistingFile) {
    // The old content of 5000 bytes is longer than the new image, so leftover bytes would show in
    // the file size. The temporary stream below is closed at the end of its statement, before the
    // save starts.
    const std::string path = at("shot.bmp");
    { std::ofstream(path, std::ios::binary) << std::string(5000, 'x'); }
    ASSERT_EQ(save_screenshot(path, sample_frame()), std::nullopt);
    const std::string bytes = read_file(path);
    // 54 bytes are the 14-byte file header plus the smallest 40-byte info header, enough for the
    // fields read below.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(bytes, 18), 3u);
    // A positive height in a BMP means that the rows are stored from the bottom up.
    EXPECT_EQ(le32(bytes, 22), 2u);
    // The pixel offset is read from the header instead of being assumed, so a longer info header
    // does not break the test.
    const std::size_t data = le32(bytes, 10);
    ASSERT_EQ(bytes.size(), data + 3 * 2 * 4);  // truncated, not overlaid
    // Rows bottom-up, pixels B G R A: the first stored pixel is the bottom-left one (index 3).
    EXPECT_EQ(static_cast<unsigned char>(bytes[data + 2]), 30u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(static_cast<unsigned char>(bytes[data + 4 * i + 3]), 255u) << i;
}

TEST_F(ScreenshotFiles, WrongExtensionLeavesAnExistingFileAlone) {
    for (const char* name : {"shot.jpg", "shot"}) {
        const std::string path = at(name);
        { std::ofstream(path, std::ios::binary) << "precious"; }
        // The format must be settled before the target is opened, because opening it for writing
        // would already have destroyed the old content.
        const auto error = save_screenshot(path, sample_frame());
        ASSERT_TRUE(error.has_value()) << name;
        EXPECT_FALSE(error->empty());
        EXPECT_EQ(read_file(path), "precious") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(at("never.gif")));
    EXPECT_TRUE(save_screenshot(at("never.gif"), sample_frame()).has_value());
    EXPECT_FALSE(std::filesystem::exists(at("never.gif")));
}

TEST_F(ScreenshotFiles, MissingFolderOrEmptyFrameIsAnError) {
    EXPECT_TRUE(save_screenshot((dir / "missing" / "shot.png").string(), sample_frame()).has_value());
    EXPECT_TRUE(save_screenshot(at("empty.png"), CapturedFrame{}).has_value());
    CapturedFrame short_frame = sample_frame();
    // Leaves 23 bytes where 3 × 2 × 4 = 24 are needed. The size must be checked before a file is
    // created, as the last line expects none.
    short_frame.pixels.pop_back();
    EXPECT_TRUE(save_screenshot(at("short.png"), short_frame).has_value());
    EXPECT_FALSE(std::filesystem::exists(at("short.png")));
}

TEST_F(ScreenshotFiles, StepRequestsThenSavesAndEnds) {
    AppState state = new_app_state(true, at("step.png"));
    // Each call counts one frame, so the loop uses up the frames before the first capture and the
    // next call lands exactly on it.
    for (std::uint32_t frame = 1; frame < first_capture_frame; ++frame) {
        Viewport viewport;
        handle_screenshot(state, viewport);
        ASSERT_FALSE(viewport.screenshot_delivery) << frame;
        ASSERT_EQ(viewport.repaint_delay, std::optional<double>(0.0)) << frame;  // continuous
    }
    Viewport request;
    handle_screenshot(state, request);
    EXPECT_EQ(state.frame_count, first_capture_frame);
    ASSERT_TRUE(request.screenshot_delivery);
    EXPECT_FALSE(request.exit_code.has_value());

    // The callback puts the frame into the slot shared with the state; it is the next
    // handle_screenshot call that finds it there and saves it.
    request.screenshot_delivery(sample_frame());  // what the window loop does after rendering
    Viewport save;
    handle_screenshot(state, save);
    EXPECT_EQ(save.exit_code, std::optional<int>(0));
    EXPECT_TRUE(std::filesystem::exists(at("step.png")));
    // The slot is guarded by its mutex. Saving takes the frame out, so it is empty afterwards.
    std::lock_guard lock(state.screenshot_slot->mutex);
    EXPECT_FALSE(state.screenshot_slot->frame.has_value());
}

TEST_F(ScreenshotFiles, StepReportsAFailedSaveWithExitCodeOne) {
    AppState state = new_app_state(true, at("step.jpg"));
    // Filling the slot directly skips the wait for the capture frame: a waiting frame is handled
    // even on the first call.
    store_captured_frame(state.screenshot_slot, sample_frame());
    Viewport viewport;
    ::testing::internal::CaptureStderr();
    handle_screenshot(state, viewport);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(viewport.exit_code, std::optional<int>(1));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("Falha ao salvar a imagem: ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
}

TEST(ScreenshotStep, DoesNothingOutsideScreenshotMode) {
    AppState state = new_app_state(true, std::nullopt);
    // The frame is waiting on purpose: without a screenshot path it must be neither saved nor
    // turned into an exit code, and no frame is counted.
    store_captured_frame(state.screenshot_slot, sample_frame());
    Viewport viewport;
    handle_screenshot(state, viewport);
    EXPECT_EQ(state.frame_count, 0u);
    EXPECT_FALSE(viewport.repaint_delay.has_value());
    EXPECT_FALSE(viewport.exit_code.has_value());
}

TEST(ScreenshotStep, ANewerCaptureReplacesAWaitingOne) {
    auto slot = std::make_shared<ScreenshotSlot>();
    store_captured_frame(slot, sample_frame());
    CapturedFrame newer;
    newer.width = 1;
    newer.height = 1;
    newer.pixels = {1, 2, 3, 4};
    // The slot holds one frame at most. The width tells them apart: 3 for the first, 1 for the
    // newer one.
    store_captured_frame(slot, newer);
    ASSERT_TRUE(slot->frame.has_value());
    EXPECT_EQ(slot->frame->width, 1u);
}

}  // namespace
}  // namespace halvorine
