// The disk table without a window: its fixed columns, the rows it lists for a
// disk list (with their vertical positions, so only visible rows need be
// drawn) and the texts of each cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "disks/names.h"
#include "theme/palette.h"

namespace halvorine {

enum class CellAlign : std::uint8_t { Left, Right, Centre };

struct TableColumn {
    const char* header;
    float start;
    float width;
    float header_anchor;  // x of the header text, relative to the column start
    bool header_centred;  // the anchor is the header's centre, else its left edge
    CellAlign align;
    float end() const { return start + width; }
};

inline constexpr int table_column_count = 7;
inline constexpr std::array<TableColumn, table_column_count> table_columns = {{
    {"Partição", 0, 168, 4, false, CellAlign::Left},
    {"Capacidade", 168, 105, 12, false, CellAlign::Right},
    {"Usado", 273, 97, 52.5f, true, CellAlign::Right},
    {"Não usado", 370, 101, 12, false, CellAlign::Right},
    {"Sistema de arquivos", 471, 165, 12, false, CellAlign::Centre},
    {"Tipo", 636, 249, 4, false, CellAlign::Left},  // swatch and text, drawn apart
    {"Status", 885, 170, 4, false, CellAlign::Left},
}};

inline constexpr float table_header_height = 29.0f;
inline constexpr float partition_row_height = 30.0f;
inline constexpr float space_after_disk_row = 3.0f;
inline constexpr float space_after_partitions = 5.0f;
inline constexpr int type_column = 5;

// x of a cell text's anchor: left-aligned at start + 4, right-aligned ending
// at end − 3, centred on the column's middle.
float cell_anchor_x(const TableColumn& column);

struct TableRow {
    std::size_t disk = 0;                 // index in the disk list
    std::optional<std::size_t> entry;     // index in its partition list; none for the disk row
    float top = 0;                        // from the table's content top
    float height = 0;
};

// Every row below the header, in drawing order. The first disk row is 39
// high, later ones 40; entries 30; 3 points after each disk row and 5 after
// its entries. `total_height` includes the header.
struct TableRows {
    std::vector<TableRow> rows;
    float total_height = 0;
};
TableRows table_rows(const std::vector<Disk>& disks);

// "Disco {number + 1}" and "({disk_description})".
std::string disk_row_title(const Disk& disk);
std::string disk_row_description(const Disk& disk);

struct PartitionRowCells {
    std::array<std::string, table_column_count> texts;  // the type column's text is the kind name
    Rgb swatch;
};
PartitionRowCells partition_row_cells(const Disk& disk, const Partition& entry);

}  // namespace halvorine
