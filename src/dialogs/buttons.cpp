/*
 * Checks raw clicks against a button row's entries, and builds and reads the OK/cancel pair.
 */
#include "dialogs/buttons.h"

namespace halvorine {

std::optional<std::size_t> accepted_click(const std::vector<ButtonEntry>& entries,
                                          std::optional<std::size_t> clicked) {
    if (!clicked || *clicked >= entries.size() || !entries[*clicked].enabled) return std::nullopt;
    return clicked;
}

std::vector<ButtonEntry> ok_cancel_entries(bool ok_enabled) {
    return {{"OK", true, ok_enabled}, {"Cancelar", false, true}};
}

std::optional<bool> ok_cancel_choice(std::optional<std::size_t> entry) {
    if (!entry) return std::nullopt;
    // Relies on ok_cancel_entries putting "OK" at index 0.
    return *entry == 0;
}

}  // namespace halvorine
