/*
 * Takes one picture of the window and ends the process with the result. `handle_screenshot` counts
 * frames, asks the viewport for a capture on the chosen ones, and looks on each frame for a
 * delivered picture. The capture callback and the frame meet only in the shared slot, under its
 * mutex. A picture found there goes through `save_screenshot`, which checks, encodes and writes
 * it.
 */
#include "main/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>

#include <stb_image_write.h>

namespace halvorine {

bool is_capture_frame(std::uint32_t frame_count) {
    if (frame_count < first_capture_frame) return false;
    // With the present constants 120 and 180 pass while 119 and 150 do not. The equality keeps the
    // first capture frame valid even if it stops being a multiple of the retry interval.
    return frame_count == first_capture_frame || frame_count % capture_retry_frames == 0;
}

namespace {

std::filesystem::path path_from_utf8(const std::string& text) {
    // The `char8_t` string tells the path that the bytes are UTF-8; on Windows a plain `char`
    // string would be read in the system's code page and accented names would go wrong.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        // Only A to Z change, so the bytes of multi-byte UTF-8 characters pass untouched and the
        // locale plays no part.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The encoder may deliver a picture in many pieces, so each call appends.
    out->insert(out->end(), bytes, bytes + size);
}

std::string errno_text(int error) {
    // A stream can fail without setting `errno`, and the message for 0 would read like success.
    if (error == 0) return "erro desconhecido";
    return std::generic_category().message(error);
}

}  // namespace

std::optional<ImageFormat> image_format_for(const std::string& path) {
    const std::u8string extension = path_from_utf8(path).extension().u8string();
    const std::string lowered = lower_ascii(std::string(extension.begin(), extension.end()));
    if (lowered == ".png") return ImageFormat::Png;
    if (lowered == ".bmp") return ImageFormat::Bmp;
    return std::nullopt;
}

std::vector<std::uint8_t> opaque_rgba_bytes(const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out = pixels;
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

CapturedFrame frame_from_bottom_up_rows(std::uint32_t width, std::uint32_t height,
                                        const std::vector<std::uint8_t>& pixels) {
    CapturedFrame frame;
    frame.width = width;
    frame.height = height;
    const std::size_t row = std::size_t{width} * 4;
    // Too few bytes leave the frame with its size but no pixels, which `save_screenshot` then
    // refuses as incomplete.
    if (pixels.size() < row * height) return frame;
    frame.pixels.resize(row * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // With a height of 3, output row 0 is read from source row 2, and row 2 from row 0.
        const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y));
        std::copy(from, from + static_cast<std::ptrdiff_t>(row),
                  frame.pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return frame;
}

std::optional<std::string> save_screenshot(const std::string& path, const CapturedFrame& frame) {
    const auto format = image_format_for(path);
    if (!format) return "formato de imagem não reconhecido em \"" + path + "\" (use a extensão .png ou .bmp)";

    const std::size_t expected = std::size_t{frame.width} * frame.height * 4;
    // The limit of 32,768 per side also keeps the conversions to `int` and the row stride `w * 4`
    // in range.
    if (frame.width == 0 || frame.height == 0 || frame.pixels.size() != expected || frame.width > 1u << 15 ||
        frame.height > 1u << 15)
        return "a captura da janela veio vazia ou incompleta";

    const std::vector<std::uint8_t> rgba = opaque_rgba_bytes(frame.pixels);
    const int w = static_cast<int>(frame.width);
    const int h = static_cast<int>(frame.height);
    std::vector<std::uint8_t> encoded;
    const int ok = *format == ImageFormat::Png
                       ? stbi_write_png_to_func(append_bytes, &encoded, w, h, 4, rgba.data(), w * 4)
                       : stbi_write_bmp_to_func(append_bytes, &encoded, w, h, 4, rgba.data());
    if (!ok || encoded.empty()) return "o codificador de imagem não conseguiu gerar o arquivo";

    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    std::ofstream out(path_from_utf8(path), std::ios::binary | std::ios::trunc);
    if (!out) return "não foi possível criar \"" + path + "\": " + errno_text(errno);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    errno = 0;
    // Closing flushes the buffer, so a full disk may show only here. The stream keeps an earlier
    // write failure too, so one test afterwards covers both.
    out.close();
    if (out.fail()) return "não foi possível gravar \"" + path + "\": " + errno_text(errno);
    return std::nullopt;
}

void store_captured_frame(const std::shared_ptr<ScreenshotSlot>& slot, CapturedFrame frame) {
    std::lock_guard lock(slot->mutex);
    slot->frame = std::move(frame);
}

void handle_screenshot(AppState& state, Viewport& viewport) {
    if (!state.screenshot_path) return;
    ++state.frame_count;

    std::optional<CapturedFrame> captured;
    {
        // The lock covers only taking the frame; encoding and writing happen after it is released.
        std::lock_guard lock(state.screenshot_slot->mutex);
        captured = std::move(state.screenshot_slot->frame);
        // Moving from an optional leaves it engaged, so without the reset the slot would still
        // seem to hold a frame.
        state.screenshot_slot->frame.reset();
    }

    if (captured) {
        if (const auto error = save_screenshot(*state.screenshot_path, *captured)) {
            std::fprintf(stderr, "Falha ao salvar a imagem: %s\n", error->c_str());
            std::fflush(stderr);
            viewport.end_process(1);
        } else {
            viewport.end_process(0);
        }
        return;
    }

    if (is_capture_frame(state.frame_count)) {
        viewport.request_screenshot(
            [slot = state.screenshot_slot](CapturedFrame frame) { store_captured_frame(slot, std::move(frame)); });
    }
    // Keeps frames coming without input events; otherwise the count might never reach the next
    // capture frame.
    viewport.request_repaint();
}

}  // namespace halvorine
