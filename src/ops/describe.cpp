/*
 * Builds the Portuguese texts that name file systems, wipe methods, partitions and whole
 * operations, and joins queued descriptions into the saved plan. describe_operation visits the
 * variant and fills each sentence from the operation's own fields plus a lookup of the partition
 * in the given disks. That lookup depends on the layout passed in, so the text has to be made
 * while the partition is still there. plan_text reads only the stored descriptions and needs no
 * disks. Nothing here changes a disk or an operation.
 */
#include "ops/describe.h"

#include <array>
#include <type_traits>

#include "disks/names.h"

namespace halvorine {
namespace {

// Inherits the call operator of every lambda given to it, so std::visit picks the one whose
// parameter type matches the alternative held. An alternative without a matching lambda stops the
// build.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Deduces the base list from the lambdas, whose types cannot be written out by hand.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Disk numbers are shown from 1; widened so the last 32-bit number cannot wrap to 0.
std::string shown_disk_number(std::uint32_t number) { return std::to_string(std::uint64_t{number} + 1); }

// Disk 0 becomes "Disco 1". Lookups must keep using the raw number, not the one shown.
std::string disk_word(std::uint32_t number) { return "Disco " + shown_disk_number(number); }

// Works on single bytes: anything outside A to Z, including the bytes of accented UTF-8 letters,
// comes back unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

}  // namespace

// parse_file_system and file_system_layout_name both build on these spellings, and
// minimum_partition_size compares the layout name with "NTFS", "Ext4" and "FAT32". A changed
// spelling here must be carried there too.
std::string file_system_display_name(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Ntfs: return "NTFS";
        case FileSystemKind::Fat32: return "FAT32";
        case FileSystemKind::ExFat: return "exFAT";
        case FileSystemKind::Ext4: return "Ext4";
        case FileSystemKind::Unformatted: return "Sem formatação";
    }
    // Reached only by a value outside the enumerators; the switch has no default so that the
    // compiler can warn about a missing case.
    return "Sem formatação";
}

std::string file_system_layout_name(FileSystemKind kind) {
    return kind == FileSystemKind::Unformatted ? "RAW" : file_system_display_name(kind);
}

std::string wipe_method_name(WipeMethod method) {
    switch (method) {
        case WipeMethod::Zeros: return "Preencher com zeros";
        case WipeMethod::Ones: return "Preencher com uns";
        case WipeMethod::ZerosThenOnes: return "Zeros e depois uns";
        case WipeMethod::Dod3Pass: return "DoD 5220.22-M (3 passagens)";
        case WipeMethod::Dod7Pass: return "DoD 5220.28-STD (7 passagens)";
    }
    return "Preencher com zeros";
}

// Accepts the display names, not the layout names: "ntfs" gives Ntfs, while "RAW" gives nullopt.
// Only ASCII case is ignored, so the accented letters of "Sem formatação" must match byte for
// byte.
std::optional<FileSystemKind> parse_file_system(const std::string& name) {
    static constexpr std::array kinds{FileSystemKind::Ntfs, FileSystemKind::Fat32, FileSystemKind::ExFat,
                                      FileSystemKind::Ext4, FileSystemKind::Unformatted};
    for (FileSystemKind kind : kinds)
        if (equal_ignoring_ascii_case(name, file_system_display_name(kind))) return kind;
    return std::nullopt;
}

// Looks only in the disk that operation_disk names, which for the copies is the source. A
// partition with letter C reads "C:"; one without a letter is told apart by its size instead.
std::string partition_reference(const std::vector<Disk>& disks, const Operation& operation, std::uint64_t id) {
    const std::uint32_t number = operation_disk(operation);
    for (const Disk& disk : disks) {
        if (disk.number != number) continue;
        for (const Partition& p : disk.partitions) {
            if (p.id != id) continue;
            if (p.letter) return std::string(1, *p.letter) + ":";
            return "*: (" + format_size_short(p.size) + ")";
        }
        break;  // only the first disk with the number is looked in
    }
    // An unknown disk or id still yields a usable word, so a description can be built for an
    // operation that would be refused.
    return "partição";
}

std::string describe_operation(const Operation& operation, const std::vector<Disk>& disks) {
    // Both partitions of a merge pass through this same lookup, so they are sought on one disk.
    const auto ref = [&](std::uint64_t id) { return partition_reference(disks, operation, id); };
    const std::string d = disk_word(operation_disk(operation));
    return std::visit(
        Overloaded{
            [&](const ResizeMove& o) { return "Mover/redimensionar " + ref(o.id) + " para " + format_size(o.new_size); },
            [&](const CreatePartition& o) {
                return "Criar partição " + file_system_display_name(o.file_system) + " de " + format_size(o.size) +
                       " no " + d;
            },
            [&](const DeletePartition& o) { return "Excluir " + ref(o.id) + " do " + d; },
            [&](const DeleteAllPartitions&) { return "Excluir todas as partições do " + d; },
            [&](const FormatPartition& o) {
                return "Formatar " + ref(o.id) + " como " + file_system_display_name(o.file_system);
            },
            [&](const ChangeLetter& o) {
                // The letter is read only after the test, since an absent one means removal and
                // has its own sentence.
                if (o.letter) return "Alterar letra de " + ref(o.id) + " para " + std::string(1, *o.letter) + ":";
                return "Remover letra de " + ref(o.id);
            },
            [&](const ChangeLabel& o) { return "Alterar rótulo de " + ref(o.id) + " para \"" + o.label + "\""; },
            [&](const SplitPartition& o) { return "Dividir " + ref(o.id) + " (manter " + format_size(o.kept_size) + ")"; },
            [&](const MergePartitions& o) { return "Mesclar " + ref(o.kept_id) + " com " + ref(o.absorbed_id); },
            [&](const WipePartition& o) { return "Limpar " + ref(o.id) + " (" + wipe_method_name(o.method) + ")"; },
            [&](const WipeDisk& o) { return "Limpar " + d + " (" + wipe_method_name(o.method) + ")"; },
            [&](const ConvertDisk& o) { return "Converter " + d + " em " + style_name(o.target_style); },
            [&](const ConvertToNtfs& o) { return "Converter " + ref(o.id) + " de FAT32 para NTFS"; },
            [&](const AlignPartitions&) { return "Alinhar as partições do " + d; },
            [&](const CopyPartition& o) {
                return "Copiar " + ref(o.source_id) + " para o Disco " + shown_disk_number(o.target_disk);
            },
            [&](const CopyDisk& o) {
                if (o.migrate_system) return "Migrar o sistema do " + d + " para o Disco " + shown_disk_number(o.target_disk);
                return "Copiar " + d + " para o Disco " + shown_disk_number(o.target_disk);
            },
            [&](const SetHidden& o) { return (o.hide ? "Ocultar " : "Reexibir ") + ref(o.id); },
            [&](const SetActive& o) { return "Definir " + ref(o.id) + " como ativa"; },
        },
        operation);
}

// Numbers the steps from 1 in queue order. An empty queue gives the heading alone.
std::string plan_text(const std::vector<QueuedOperation>& queue) {
    std::string text = "Halvorine - plano de operações pendentes (este arquivo não executa nada)\r\n\r\n";
    for (std::size_t i = 0; i < queue.size(); ++i)
        text += std::to_string(i + 1) + ". " + queue[i].description + "\r\n";
    return text;
}

}  // namespace halvorine
