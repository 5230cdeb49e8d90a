// What the properties window shows for a disk or one of its layout entries,
// as plain values: the heading, the key-value rows and the usage pie. Pure:
// it reads only the copies the host took from the planned list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/inputs.h"
#include "disks/model.h"

namespace halvorine {

struct PropertyRow {
    std::string key;
    std::string value;
    bool operator==(const PropertyRow&) const = default;
};

// The used share of a partition as the pie draws it. The whole numbers are
// worked out from the byte counts themselves, so a partition exactly 29 %
// full reads 29 % (a floating fraction would floor 28.999… to 28).
struct UsageShare {
    double fraction = 0.0;           // used ÷ size in [0, 1]; 0 for an empty size
    std::uint32_t slices = 0;        // ceil(fraction × 90): triangles of the used part
    std::uint32_t used_percent = 0;  // floor(fraction × 100)
    bool operator==(const UsageShare&) const = default;
};
// Used bytes above the size count as the whole size.
UsageShare usage_share(std::uint64_t used, std::uint64_t size);

// The legend texts: "Usado: {}%" and "Livre: {}%".
std::string used_legend(const UsageShare& share);
std::string free_legend(const UsageShare& share);

// Angle of the k-th corner of the used part, in radians, screen y down: the
// part starts at the top (−π/2) and runs clockwise over 2π × fraction.
double pie_corner_angle(const UsageShare& share, std::uint32_t k);

struct PropertiesView {
    std::string heading;
    std::optional<UsageShare> pie;  // only for a partition whose used bytes are known
    std::vector<PropertyRow> rows;
    std::vector<ButtonEntry> buttons;
};

// The disk's own view when there is no entry (or it has left the disk).
PropertiesView properties_view(const PropertiesInputs& inputs);
std::vector<PropertyRow> disk_property_rows(const Disk& disk);
std::vector<PropertyRow> entry_property_rows(const Disk& disk, const Partition& entry);

// "Fechar" closes; nothing else happens.
DialogOutcome properties_click(std::optional<std::size_t> button);

}  // namespace halvorine
