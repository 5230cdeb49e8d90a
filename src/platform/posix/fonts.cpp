#include "platform/platform.h"

namespace halvorine::platform {

// Debian's fonts-open-sans stands in for the Windows faces, so Linux builds
// and screenshots show a real proportional font.
UiFontFiles ui_font_files() {
    return {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
            "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"};
}

}  // namespace halvorine::platform
