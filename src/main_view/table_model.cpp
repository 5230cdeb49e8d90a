/*
 * Turns the planned disks into what the table shows, without drawing anything. table_rows stacks
 * the rows from top to bottom and records indices into the disk list, so its result fits only the
 * list it was built from. The text functions then fill the rows those indices name.
 */
#include "main_view/table_model.h"

#include "disks/names.h"

namespace halvorine {

float cell_anchor_x(const TableColumn& column) {
    switch (column.align) {
        case CellAlign::Left: return column.start + 4.0f;
        case CellAlign::Right: return column.end() - 3.0f;
        case CellAlign::Centre: return column.start + column.width * 0.5f;
    }
    return column.start;
}

TableRows table_rows(const std::vector<Disk>& disks) {
    TableRows result;
    std::size_t count = 0;
    for (const Disk& d : disks) count += 1 + d.partitions.size();
    result.rows.reserve(count);
    float y = table_header_height;
    for (std::size_t i = 0; i < disks.size(); ++i) {
        const float disk_height = i == 0 ? 39.0f : 40.0f;
        // With two partitions on the first disk, its row starts at 29, the entries at 71 and 101,
        // and the next disk at 136.
        result.rows.push_back({i, std::nullopt, y, disk_height});
        y += disk_height + space_after_disk_row;
        for (std::size_t e = 0; e < disks[i].partitions.size(); ++e) {
            result.rows.push_back({i, e, y, partition_row_height});
            y += partition_row_height;
        }
        y += space_after_partitions;
    }
    result.total_height = y;
    return result;
}

// Widened before adding one, so the largest 32-bit number does not wrap to 0.
std::string disk_row_title(const Disk& disk) { return "Disco " + std::to_string(std::uint64_t{disk.number} + 1); }

std::string disk_row_description(const Disk& disk) {
    std::string text = "(";
    text += disk_description(disk);
    text += ')';
    return text;
}

PartitionRowCells partition_row_cells(const Disk& disk, const Partition& e) {
    PartitionRowCells cells;
    auto& t = cells.texts;
    const bool free = is_free_area(e);
    const std::string dash = "—";

    if (free) {
        t[0] = "Não alocado";
    } else {
        t[0] = e.letter ? *e.letter : '*';
        t[0] += ':';
        t[0] += e.label;
    }
    t[1] = format_size(e.size);
    if (free) {
        t[2] = format_size(0);
        t[3] = format_size(e.size);
    } else if (e.used) {
        t[2] = format_size(*e.used);
        // Usage above the partition's size shows as 0 free instead of wrapping below zero.
        t[3] = format_size(*e.used > e.size ? 0 : e.size - *e.used);
    } else {
        t[2] = dash;
        t[3] = dash;
    }
    if (free) {
        t[4] = "Não alocado";
    } else if (!e.file_system.empty()) {
        // The order decides: a known name wins, and "Não lido" needs both name and usage to be
        // missing.
        t[4] = e.file_system;
    } else if (!e.used && e.kind != PartitionKind::MicrosoftReserved) {
        t[4] = "Não lido";
    } else {
        t[4] = "Outros";
    }
    t[5] = partition_kind_name(e, disk.style != PartitionStyle::Gpt);
    t[6] = partition_status_text(e);
    cells.swatch = free ? palette::free_area_grey : palette::used_space_blue;
    return cells;
}

}  // namespace halvorine
