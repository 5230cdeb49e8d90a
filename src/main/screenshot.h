// Screenshot mode: the window renders on its own, a capture is requested at
// frame 120 (and again every 60 frames until one arrives), and the first
// capture that arrives is written to the given path as PNG or BMP, after
// which the process ends (0 on success, 1 with the reason on standard error).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

inline constexpr std::uint32_t first_capture_frame = 120;
inline constexpr std::uint32_t capture_retry_frames = 60;

// Frame 120, then 180, 240, ...
bool is_capture_frame(std::uint32_t frame_count);

enum class ImageFormat : std::uint8_t { Png, Bmp };

// By the path's extension, in any letter case; none for anything else.
std::optional<ImageFormat> image_format_for(const std::string& path);

// The same pixels with every alpha set to 255.
std::vector<std::uint8_t> opaque_rgba_bytes(const std::vector<std::uint8_t>& pixels);

// OpenGL reads rows from the bottom up; a CapturedFrame holds them top down.
CapturedFrame frame_from_bottom_up_rows(std::uint32_t width, std::uint32_t height,
                                        const std::vector<std::uint8_t>& pixels);

// Writes the frame, made opaque, to `path`. The format is settled and the
// picture encoded before the file is opened, so a wrong extension or a failed
// encoding leaves an existing file untouched. Returns the reason on failure.
std::optional<std::string> save_screenshot(const std::string& path, const CapturedFrame& frame);

// Where a capture request delivers its frame; a frame still waiting is dropped.
void store_captured_frame(const std::shared_ptr<ScreenshotSlot>& slot, CapturedFrame frame);

// The last step of every frame; does nothing outside screenshot mode.
void handle_screenshot(AppState& state, Viewport& viewport);

}  // namespace halvorine
