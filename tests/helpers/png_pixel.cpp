// Prints facts about a picture for the GUI checks:
//   png_pixel FILE size          -> "WIDTH HEIGHT"
//   png_pixel FILE X Y [X Y ...]  -> "R G B A" per point, one line each
// Exit code 2 for bad arguments, 1 when the file cannot be read or a point
// lies outside the picture.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool parse_int(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::string(argv[2]) != "size" && argc % 2 != 0)) {
        std::fprintf(stderr, "usage: %s FILE size | FILE X Y [X Y ...]\n", argv[0]);
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    int status = 0;
    if (std::string(argv[2]) == "size") {
        std::printf("%d %d\n", width, height);
    } else {
        for (int i = 2; i + 1 < argc; i += 2) {
            int x = 0, y = 0;
            if (!parse_int(argv[i], x) || !parse_int(argv[i + 1], y)) {
                std::fprintf(stderr, "bad point %s %s\n", argv[i], argv[i + 1]);
                status = 2;
                break;
            }
            if (x >= width || y >= height) {
                std::fprintf(stderr, "point %d %d outside %d x %d\n", x, y, width, height);
                status = 1;
                break;
            }
            const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
            std::printf("%d %d %d %d\n", p[0], p[1], p[2], p[3]);
        }
    }
    stbi_image_free(pixels);
    return status;
}
