/*
 * Checks the model of the disk table: the seven cell texts and the colour swatch of an entry row,
 * the status text, and the vertical and horizontal layout. Cell tests hand a disk and one entry to
 * partition_row_cells, because the type text also depends on the disk's partition style. Layout
 * tests pass whole disk lists to table_rows, which yields one row per disk followed by one per
 * entry, free areas included.
 */
#include <gtest/gtest.h>

#include "disks/names.h"
#include "main_view/fixture.h"
#include "main_view/table_model.h"

namespace halvorine {
namespace {

using view_test::part;

struct RowCase {
    const char* what;
    Partition entry;
    std::array<const char*, 7> texts;  // the type column's text included
};

// Takes the partition by value, so the edit changes a copy and a table entry can be adjusted in
// the middle of an initialiser.
Partition with(Partition p, auto edit) {
    edit(p);
    return p;
}

TEST(DiskTable, CellsOfEntryRows) {
    const Disk gpt = view_test::disk(0, 100 * GiB, {});
    Partition free_area;
    free_area.kind = PartitionKind::Unallocated;
    free_area.size = 20 * GiB;
    free_area.id = free_area_id(0, 60 * GiB);

    // These strings must outlive the cases, which hold only the pointers returned by c_str().
    const std::string quarter = format_size(10 * GiB), three_quarters = format_size(30 * GiB);
    // An unknown use puts a dash in both the used and the free column. Without a file-system name
    // the text is "Não lido" if the use of a data partition is unknown too, but "Outros" if the
    // use is known or the partition is reserved. With 2 GiB used of 1 GiB the free space stops at
    // 0 B instead of wrapping.
    const RowCase cases[] = {
        {"partition with letter and label", part(1, MiB, 40 * GiB, 'D', "NTFS", "Dados"),
         {"D:Dados", "40.00 GB", quarter.c_str(), three_quarters.c_str(), "NTFS", "GPT (Partição de dados)", "Nenhum"}},
        {"free area", free_area,
         {"Não alocado", "20.00 GB", "0 B", "20.00 GB", "Não alocado", "Não alocado", "Nenhum"}},
        {"used unknown, no file system",
         with(part(2, MiB, 40 * GiB, std::nullopt, ""), [](Partition& p) { p.used.reset(); }),
         {"*:", "40.00 GB", "—", "—", "Não lido", "GPT (Partição de dados)", "Nenhum"}},
        {"reserved partition without a file system",
         with(part(3, MiB, 16 * MiB, std::nullopt, ""),
              [](Partition& p) {
                  p.used.reset();
                  p.kind = PartitionKind::MicrosoftReserved;
              }),
         {"*:", "16.00 MB", "—", "—", "Outros", "GPT (Partição reservada)", "Nenhum"}},
        {"used known, no file-system name", part(4, MiB, 40 * GiB, 'E', ""),
         {"E:", "40.00 GB", quarter.c_str(), three_quarters.c_str(), "Outros", "GPT (Partição de dados)", "Nenhum"}},
        {"more used than its size", with(part(5, MiB, 1 * GiB, 'F'), [](Partition& p) { p.used = 2 * GiB; }),
         {"F:", "1.00 GB", "2.00 GB", "0 B", "NTFS", "GPT (Partição de dados)", "Nenhum"}},
    };
    for (const RowCase& c : cases) {
        const PartitionRowCells cells = partition_row_cells(gpt, c.entry);
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(cells.texts[i], c.texts[i]) << c.what << ", column " << i;
        EXPECT_EQ(cells.swatch, is_free_area(c.entry) ? palette::free_area_grey : palette::used_space_blue) << c.what;
    }
}

TEST(DiskTable, KindIsPlainOnMbrDisks) {
    const Disk mbr = view_test::disk(1, 100 * GiB, {}, PartitionStyle::Mbr);
    EXPECT_EQ(partition_row_cells(mbr, part(1, MiB, GiB, 'D')).texts[5], "Partição de dados");
}

TEST(DiskTable, StatusTakesTheFirstRuleThatHolds) {
    struct Case {
        bool boot, system, active, hidden;
        const char* text;
    };
    // Most rows also set flags of lower rank, so they fix the order of the rules and not just the
    // texts. Hidden shows only when no other flag is set.
    const Case cases[] = {
        {true, true, true, true, "Inicialização e Sistema"},
        {true, false, true, true, "Inicialização"},
        {false, true, true, true, "Ativo e Sistema"},
        {false, true, false, true, "Sistema"},
        {false, false, true, true, "Ativo"},
        {false, false, false, true, "Oculto"},
        {false, false, false, false, "Nenhum"},
    };
    for (const Case& c : cases) {
        Partition p = part(1, MiB, GiB, 'D');
        p.is_boot_volume = c.boot;
        p.is_system_partition = c.system;
        p.active = c.active;
        p.hidden = c.hidden;
        EXPECT_EQ(partition_status_text(p), c.text);
    }
}

TEST(DiskTable, RowsAndSpacing) {
    const auto disks = view_test::sample_disks();  // 3 entries on disk 0 (with its free area), 2 on disk 1
    ASSERT_EQ(disks[0].partitions.size(), 3u);
    ASSERT_EQ(disks[1].partitions.size(), 2u);
    const TableRows rows = table_rows(disks);
    // Two disk rows plus 3 + 2 entry rows.
    ASSERT_EQ(rows.rows.size(), 7u);
    EXPECT_FLOAT_EQ(rows.rows[0].top, 29);  // under the header
    EXPECT_FLOAT_EQ(rows.rows[0].height, 39);
    EXPECT_FLOAT_EQ(rows.rows[1].top, 29 + 39 + 3);
    EXPECT_EQ(rows.rows[1].entry, std::optional<std::size_t>(0));
    // The first entry starts at 71 and three entries of 30 take 90, so with the closing space of 5
    // the second disk row starts at 166.
    EXPECT_FLOAT_EQ(rows.rows[4].top, 71 + 90 + 5);  // second disk row: 5 after the entries
    EXPECT_FLOAT_EQ(rows.rows[4].height, 40);
    EXPECT_FALSE(rows.rows[4].entry.has_value());
    // The second disk adds its row of 40, the space of 3, two entries of 30 and the closing 5, for
    // a total of 274.
    EXPECT_FLOAT_EQ(rows.total_height, 166 + 40 + 3 + 60 + 5);

    EXPECT_FLOAT_EQ(table_rows({}).total_height, 29);
    // A disk without entries still gets both spaces.
    EXPECT_FLOAT_EQ(table_rows({Disk{}}).total_height, 29 + 39 + 3 + 5);
}

TEST(DiskTable, ColumnsAndAnchors) {
    EXPECT_FLOAT_EQ(table_columns.back().end(), 1055);
    // Each column must start exactly where the one before it ends, so the widths add up to 1055
    // without gaps or overlaps.
    for (std::size_t i = 1; i < table_columns.size(); ++i)
        EXPECT_FLOAT_EQ(table_columns[i].start, table_columns[i - 1].end());
    EXPECT_FLOAT_EQ(cell_anchor_x(table_columns[0]), 4);
    EXPECT_FLOAT_EQ(cell_anchor_x(table_columns[1]), 270);
    EXPECT_FLOAT_EQ(cell_anchor_x(table_columns[4]), 553.5f);
    EXPECT_EQ(disk_row_title(view_test::disk(0, GiB, {})), "Disco 1");
}

}  // namespace
}  // namespace halvorine
