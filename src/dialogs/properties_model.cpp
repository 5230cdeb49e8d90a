/*
 * Turns a disk or one of its entries into the texts and numbers the properties window draws.
 * properties_view picks the disk rows or the entry rows, and adds a pie when the entry is a
 * partition with known usage. usage_share works out the pie's slices and percentage by exact
 * integer division, and the legends and corner angles are derived from that one share.
 */
#include "dialogs/properties_model.h"

#include <algorithm>
#include <numbers>

#include "disks/names.h"

namespace halvorine {

namespace {

// Both compilers we build with are GCC, which has a 128-bit integer: the
// products below would overflow 64 bits on disks past 160 PB.
__extension__ using Wide = unsigned __int128;

// ceil or floor of used × scale ÷ size, exact for any 64-bit counts.
std::uint32_t scaled_share(std::uint64_t used, std::uint64_t size, std::uint32_t scale, bool round_up) {
    // Widened before multiplying, so the product can't wrap. usage_share rules out a zero size and
    // caps used at size, so the quotient is at most scale and fits 32 bits. With used 1 and size
    // 1000, scale 90 gives 0, rounded up to 1.
    const Wide product = Wide{used} * scale;
    Wide quotient = product / size;
    if (round_up && product % size != 0) ++quotient;
    return static_cast<std::uint32_t>(quotient);
}

std::string decimal(std::uint64_t value) { return std::to_string(value); }

std::uint64_t sectors(std::uint64_t bytes, std::uint32_t bytes_per_sector) {
    // A sector size of 0 is taken as 1, which avoids dividing by zero and gives the byte count
    // back.
    return bytes / std::max<std::uint64_t>(bytes_per_sector, 1);
}

std::string yes_no(bool value) { return value ? "Sim" : "Não"; }

// The order of the tests matters: a free area wins over any name, and a name over missing usage. A
// Microsoft reserved partition without a name reads "Outros" even when its usage is unknown.
std::string file_system_text(const Partition& entry) {
    if (is_free_area(entry)) return "Não alocado";
    if (!entry.file_system.empty()) return entry.file_system;
    if (!entry.used && entry.kind != PartitionKind::MicrosoftReserved) return "Não lido";
    return "Outros";
}

}  // namespace

UsageShare usage_share(std::uint64_t used, std::uint64_t size) {
    UsageShare share;
    if (size == 0) return share;
    used = std::min(used, size);
    share.fraction = static_cast<double>(used) / static_cast<double>(size);
    share.slices = scaled_share(used, size, 90, true);
    share.used_percent = scaled_share(used, size, 100, false);
    return share;
}

std::string used_legend(const UsageShare& share) { return "Usado: " + decimal(share.used_percent) + "%"; }

std::string free_legend(const UsageShare& share) {
    // The complement of the floored figure, so both legends add up to 100: 28.9 % used reads 28
    // and 72. The cap keeps the unsigned subtraction from wrapping.
    return "Livre: " + decimal(100 - std::min<std::uint32_t>(share.used_percent, 100)) + "%";
}

double pie_corner_angle(const UsageShare& share, std::uint32_t k) {
    const double start = -std::numbers::pi / 2;
    if (share.slices == 0) return start;
    // Corner 0 is the top and corner `slices` the end of the used part; a half-full partition
    // takes 45 steps of 4 degrees.
    return start + k * (2 * std::numbers::pi * share.fraction) / share.slices;
}

std::vector<PropertyRow> disk_property_rows(const Disk& disk) {
    const auto partitions = std::count_if(disk.partitions.begin(), disk.partitions.end(),
                                          [](const Partition& p) { return !is_free_area(p); });
    return {
        {"Modelo", disk.model},
        {"Conexão", disk.bus},
        {"Removível", yes_no(disk.removable)},
        {"Tabela de partições", style_name(disk.style)},
        {"Capacidade", format_size(disk.size)},
        {"Bytes por setor", decimal(disk.bytes_per_sector)},
        {"Total de setores", decimal(sectors(disk.size, disk.bytes_per_sector))},
        {"Partições", decimal(static_cast<std::uint64_t>(partitions))},
    };
}

std::vector<PropertyRow> entry_property_rows(const Disk& disk, const Partition& entry) {
    const bool known = entry.used.has_value() && !is_free_area(entry);
    // The 0 is never displayed: without a usage figure both rows read "Desconhecido". Usage above
    // the size is shown as it is, with 0 free, whereas the pie caps it.
    const std::uint64_t used = entry.used.value_or(0);
    return {
        {"Disco", disk_name(disk)},
        {"Sistema de arquivos", file_system_text(entry)},
        {"Tipo", partition_kind_name(entry, disk.style != PartitionStyle::Gpt)},
        {"Status", partition_status_text(entry)},
        {"Capacidade", format_size(entry.size)},
        {"Usado", known ? format_size(used) : "Desconhecido"},
        {"Livre", known ? format_size(entry.size > used ? entry.size - used : 0) : "Desconhecido"},
        {"Tamanho do cluster", entry.cluster_size ? decimal(*entry.cluster_size) + " bytes" : "—"},
        {"Primeiro setor", decimal(sectors(entry.offset, disk.bytes_per_sector))},
        {"Total de setores", decimal(sectors(entry.size, disk.bytes_per_sector))},
        {"Alinhada em 1 MB", yes_no(entry.offset % MiB == 0)},
    };
}

PropertiesView properties_view(const PropertiesInputs& inputs) {
    PropertiesView view;
    view.buttons = {{"Fechar", true, true}};
    if (!inputs.entry) {
        view.heading = disk_name(inputs.disk);
        view.rows = disk_property_rows(inputs.disk);
        return view;
    }
    const Partition& entry = *inputs.entry;
    view.heading = partition_short_name(entry);
    if (!is_free_area(entry) && entry.used) view.pie = usage_share(*entry.used, entry.size);
    view.rows = entry_property_rows(inputs.disk, entry);
    return view;
}

DialogOutcome properties_click(std::optional<std::size_t> button) {
    if (button) return DialogOutcome::Close{};
    return {};
}

}  // namespace halvorine
