// Bodies whose screens are not built yet. Each shows only the button that
// leaves the window, so every kind can already be opened, hosted and closed;
// each function is replaced whole by the kind's own screen.
#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "main/app_state.h"
#include "main/viewport.h"

namespace halvorine {

}  // namespace halvorine
