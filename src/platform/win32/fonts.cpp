/*
 * Chooses the interface font files from WINDIR, set or not.
 */
#include "platform/platform.h"

namespace halvorine::platform {

UiFontFiles ui_font_files() { return windows_ui_font_files(get_env("WINDIR")); }

}  // namespace halvorine::platform
