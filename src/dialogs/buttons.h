// The button row that ends every dialog body, as plain values: which entries
// it shows and what a click on one of them means. Drawing is in chrome.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace halvorine {

struct ButtonEntry {
    std::string text;
    bool highlighted = false;
    bool enabled = true;
    bool operator==(const ButtonEntry&) const = default;
};

// The entry a click on `clicked` selects: none when nothing was clicked, the
// index is out of range or the entry is disabled.
std::optional<std::size_t> accepted_click(const std::vector<ButtonEntry>& entries,
                                          std::optional<std::size_t> clicked);

// "OK" (highlighted, enabled as asked) and "Cancelar".
std::vector<ButtonEntry> ok_cancel_entries(bool ok_enabled);
// true for "OK", false for "Cancelar", none when neither was clicked.
std::optional<bool> ok_cancel_choice(std::optional<std::size_t> entry);

}  // namespace halvorine
