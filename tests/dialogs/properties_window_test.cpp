// What the properties window shows for a disk and for its layout entries, and
// the usage pie's shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/properties_model.h"
#include "dialogs/state_fixture.h"
#include "disks/names.h"

namespace halvorine {
namespace {

using test::gpt_disk;
using test::ntfs;

// Looks up one row by its label. A missing key records a failure but does not stop the test, and
// the empty string it returns cannot hide that: a check that expects "" still fails because of the
// recorded failure.
std::string value_of(const std::vector<PropertyRow>& rows, const std::string& key) {
    for (const PropertyRow& row : rows)
        if (row.key == key) return row.value;
    ADD_FAILURE() << "no row " << key;
    return {};
}

struct ShareCase {
    std::uint64_t used;
    std::uint64_t size;
    std::uint32_t slices;
    const char* used_text;
    const char* free_text;
};

TEST(PropertiesPie, SharesAndLegendFollowTheByteCounts) {
    // Dividing this by 4 drops a remainder of 3, so top / 4 is slightly under a quarter. The
    // legend then falls to 24% while the slices still round up to 23.
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const ShareCase cases[] = {
        {25 * GiB, 100 * GiB, 23, "Usado: 25%", "Livre: 75%"},
        {999, 1000, 90, "Usado: 99%", "Livre: 1%"},  // the used share is rounded down
        {100 * GiB, 100 * GiB, 90, "Usado: 100%", "Livre: 0%"},
        {0, 100 * GiB, 0, "Usado: 0%", "Livre: 100%"},
        // 0.29 × 100 is 28.999… in floating point; the bytes say 29.
        {29 * GiB, 100 * GiB, 27, "Usado: 29%", "Livre: 71%"},
        // More used than the size (a stale reading) fills the pie, no more.
        {150 * GiB, 100 * GiB, 90, "Usado: 100%", "Livre: 0%"},
        {5, 0, 0, "Usado: 0%", "Livre: 100%"},
        // Byte counts whose products pass 64 bits.
        {std::uint64_t{1} << 61, std::uint64_t{1} << 63, 23, "Usado: 25%", "Livre: 75%"},
        {top / 4, top, 23, "Usado: 24%", "Livre: 76%"},  // a hair under a quarter
        {top, top, 90, "Usado: 100%", "Livre: 0%"},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + " of " + std::to_string(c.size));
        const UsageShare share = usage_share(c.used, c.size);
        EXPECT_EQ(share.slices, c.slices);
        // The fraction has to stay within 0 and 1 even for the rows with more used than the size
        // and with a size of zero, where a plain division would leave that range.
        EXPECT_GE(share.fraction, 0.0);
        EXPECT_LE(share.fraction, 1.0);
        EXPECT_EQ(used_legend(share), c.used_text);
        EXPECT_EQ(free_legend(share), c.free_text);
    }
}

// Corner k is the angle where slice k starts, so a share with n slices has corners 0 to n.
// Twenty-three full slices of 4 degrees would reach 92 degrees, yet the last corner must lie at
// exactly 90: the arc ends at the true fraction, not at the rounded slice count.
TEST(PropertiesPie, UsedPartStartsAtTheTopAndRunsClockwise) {
    const UsageShare quarter = usage_share(25, 100);
    // Must hold before the checks below, which use 23 as the index of the last corner.
    ASSERT_EQ(quarter.slices, 23u);
    EXPECT_DOUBLE_EQ(pie_corner_angle(quarter, 0), -std::numbers::pi / 2);
    // With y pointing down, a quarter clockwise from the top ends at the right.
    EXPECT_NEAR(pie_corner_angle(quarter, 23), 0.0, 1e-12);
    // Strictly growing angles mean that no slice is empty or runs backwards, including the last
    // one, which ends at corner 23.
    for (std::uint32_t k = 0; k < 23; ++k) EXPECT_LT(pie_corner_angle(quarter, k), pie_corner_angle(quarter, k + 1));

    const UsageShare full = usage_share(1, 1);
    EXPECT_NEAR(pie_corner_angle(full, full.slices) - pie_corner_angle(full, 0), 2 * std::numbers::pi, 1e-12);
}

// With no entry given, the view describes the disk itself. The heading counts from one, so disk
// number 2 reads "Disco 3".
TEST(PropertiesView, DiskShowsItsEightFacts) {
    Disk disk = gpt_disk(2, 100 * GiB, {ntfs(1, MiB, 10 * GiB, 'D'), ntfs(2, MiB + 10 * GiB, 10 * GiB, 'E')});
    disk.model = "Disco rápido NVMe";
    disk.bus = "NVMe";
    disk.removable = true;
    const PropertiesView view = properties_view({disk, std::nullopt});
    EXPECT_EQ(view.heading, "Disco 3");
    EXPECT_FALSE(view.pie);
    const std::vector<PropertyRow> want = {
        {"Modelo", "Disco rápido NVMe"},
        {"Conexão", "NVMe"},
        {"Removível", "Sim"},
        {"Tabela de partições", "GPT"},
        {"Capacidade", format_size(100 * GiB)},
        {"Bytes por setor", "512"},
        {"Total de setores", std::to_string(100 * GiB / 512)},
        {"Partições", "2"},  // the free areas around them do not count
    };
    // Comparing the whole list also pins the order of the rows and the absence of extra ones.
    EXPECT_EQ(view.rows, want);
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(view.buttons.size(), 1u);
    EXPECT_EQ(view.buttons[0], (ButtonEntry{"Fechar", true, true}));
}

// A sector size of 0 must not become a divisor. The total then falls back to the size in bytes,
// 4096 here, while the sector size row still shows the 0 as it was read.
TEST(PropertiesView, DiskWithoutSectorSizeCountsBytesAsSectors) {
    Disk disk = gpt_disk(0, 4096, {});
    disk.bytes_per_sector = 0;
    disk.bus.clear();  // the storage query failed
    disk.style = PartitionStyle::NotInitialized;
    const std::vector<PropertyRow> rows = disk_property_rows(disk);
    EXPECT_EQ(value_of(rows, "Bytes por setor"), "0");
    EXPECT_EQ(value_of(rows, "Total de setores"), "4096");
    EXPECT_EQ(value_of(rows, "Conexão"), "");
    EXPECT_EQ(value_of(rows, "Tabela de partições"), "Não inicializado");
    EXPECT_EQ(value_of(rows, "Removível"), "Não");
}

// The heading joins letter and label. The offset of 1 MiB divided by 512 gives first sector 2048,
// and 25 GiB used of 100 GiB gives both the 25 percent and the 75 GiB free.
TEST(PropertiesView, LetteredNtfsPartition) {
    Partition data = ntfs(5, MiB, 100 * GiB, 'K');
    data.label = "Dados";
    data.used = 25 * GiB;
    const Disk disk = gpt_disk(0, 200 * GiB, {data});
    const PropertiesView view = properties_view({disk, data});
    EXPECT_EQ(view.heading, "K:Dados");
    // The pie is optional, so its presence has to be settled before it is dereferenced below.
    ASSERT_TRUE(view.pie);
    EXPECT_EQ(view.pie->used_percent, 25u);
    const std::vector<PropertyRow> want = {
        {"Disco", "Disco 1"},
        {"Sistema de arquivos", "NTFS"},
        {"Tipo", "GPT (Partição de dados)"},
        {"Status", "Nenhum"},
        {"Capacidade", format_size(100 * GiB)},
        {"Usado", format_size(25 * GiB)},
        {"Livre", format_size(75 * GiB)},
        {"Tamanho do cluster", "4096 bytes"},
        {"Primeiro setor", "2048"},
        {"Total de setores", std::to_string(100 * GiB / 512)},
        {"Alinhada em 1 MB", "Sim"},
    };
    EXPECT_EQ(view.rows, want);
}

// A free area takes the same path as a partition but has no usage to report: both usage rows read
// "Desconhecido", the cluster size is a dash, and the file system row repeats the heading's text.
TEST(PropertiesView, FreeAreaHasNoPieAndNoUsage) {
    const std::vector<Disk> disks{gpt_disk(0, 10 * GiB, {ntfs(5, MiB, 2 * GiB, 'K')})};
    const Partition* area = test::first_free_area(disks, 0);
    // The fixture has to have produced a free area after the 2 GiB partition; without this check
    // the next line could dereference null.
    ASSERT_NE(area, nullptr);
    const PropertiesView view = properties_view({disks[0], *area});
    EXPECT_EQ(view.heading, "Não alocado");
    EXPECT_FALSE(view.pie);
    EXPECT_EQ(value_of(view.rows, "Sistema de arquivos"), "Não alocado");
    EXPECT_EQ(value_of(view.rows, "Usado"), "Desconhecido");
    EXPECT_EQ(value_of(view.rows, "Livre"), "Desconhecido");
    EXPECT_EQ(value_of(view.rows, "Tamanho do cluster"), "—");
}

// An entry without a letter gets "*" in its heading. The offset is 1000 × 512 = 512000 bytes, less
// than 1 MiB, so the first sector is 1000 and the entry counts as not aligned.
TEST(PropertiesView, EntryDetailsOnAnMbrDisk) {
    Partition p = ntfs(5, 1000 * 512, 4 * GiB, std::nullopt);
    p.label = "Backup";
    p.used.reset();
    p.cluster_size.reset();
    p.kind = PartitionKind::Primary;
    // Built only after the fields of p are set, so the disk's entry and the p passed beside it
    // agree.
    Disk disk = gpt_disk(0, 10 * GiB, {p});
    disk.style = PartitionStyle::Mbr;
    const PropertiesView view = properties_view({disk, p});
    EXPECT_EQ(view.heading, "*:Backup");
    EXPECT_FALSE(view.pie);  // usage unknown
    EXPECT_EQ(value_of(view.rows, "Tipo"), "Primária");
    EXPECT_EQ(value_of(view.rows, "Usado"), "Desconhecido");
    EXPECT_EQ(value_of(view.rows, "Tamanho do cluster"), "—");
    EXPECT_EQ(value_of(view.rows, "Primeiro setor"), "1000");
    EXPECT_EQ(value_of(view.rows, "Alinhada em 1 MB"), "Não");
}

// The sizes are unsigned, so 1 GiB minus 2 GiB would wrap to a huge number. The free row must stop
// at 0 and the percentage at 100.
TEST(PropertiesView, UsedAboveSizeLeavesNothingFree) {
    Partition p = ntfs(5, MiB, 1 * GiB, 'K');
    p.used = 2 * GiB;
    const PropertiesView view = properties_view({gpt_disk(0, 10 * GiB, {p}), p});
    EXPECT_EQ(value_of(view.rows, "Livre"), format_size(0));
    ASSERT_TRUE(view.pie);
    EXPECT_EQ(view.pie->used_percent, 100u);
}

// With an empty name the text depends on the other fields: a data partition whose usage is unknown
// reads as not read, while the reserved and recovery rows read "Outros", the latter even with used
// bytes known.
TEST(PropertiesView, FileSystemTextWhenTheNameIsMissing) {
    struct Case {
        PartitionKind kind;
        std::optional<std::uint64_t> used;
        const char* want;
    };
    const Case cases[] = {
        {PartitionKind::MicrosoftReserved, std::nullopt, "Outros"},
        {PartitionKind::BasicData, std::nullopt, "Não lido"},
        {PartitionKind::Recovery, 10 * MiB, "Outros"},
    };
    for (const Case& c : cases) {
        Partition p = ntfs(5, MiB, 16 * MiB, std::nullopt);
        p.file_system.clear();
        p.kind = c.kind;
        p.used = c.used;
        EXPECT_EQ(value_of(entry_property_rows(gpt_disk(0, GiB, {p}), p), "Sistema de arquivos"), c.want);
    }
}

// Each row leaves lower-ranked flags set to prove the order. Boot hides active in the second row,
// and hidden shows up just when the other three flags are off.
TEST(PropertiesView, StatusTakesTheFirstFlagThatApplies) {
    struct Case {
        bool boot, system, active, hidden;
        const char* want;
    };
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
        Partition p = ntfs(5, MiB, GiB, 'C');
        p.is_boot_volume = c.boot;
        p.is_system_partition = c.system;
        p.active = c.active;
        p.hidden = c.hidden;
        EXPECT_EQ(value_of(entry_property_rows(gpt_disk(0, 10 * GiB, {p}), p), "Status"), c.want);
    }
}

// Index 0 is the window's single button. No click yields the outcome that leaves the window open.
TEST(PropertiesView, OnlyFecharCloses) {
    EXPECT_TRUE(properties_click(0).is_close());
    EXPECT_TRUE(properties_click(std::nullopt).is_nothing());
}

}  // namespace
}  // namespace halvorine
