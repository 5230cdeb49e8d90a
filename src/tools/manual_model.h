// The manual tab's eight fixed help sections.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace halvorine {

struct ManualSection {
    std::string_view title;
    std::string_view body;
};

inline constexpr std::size_t manual_section_count = 8;

// In the order the tab shows them.
const std::array<ManualSection, manual_section_count>& manual_sections();

}  // namespace halvorine
