/*
 * Turns a queue of disk operations into PowerShell steps, or into a list of the reasons why it
 * cannot be carried out. build_execution_plan applies each operation to a scratch copy of the
 * disks and then lets std::visit pick the plan_variant overload that checks it and writes its
 * script lines. That scratch copy becomes the layout the next operation is judged against, so the
 * queue order matters. A single refusal discards all steps. Nothing is executed here: the scripts
 * are only text, with guard lines placed ahead of the commands that change a disk.
 */
#include "exec/plan.h"

#include <algorithm>
#include <utility>

#include "exec/scripts.h"
#include "ops/apply.h"
#include "ops/rules.h"
#include "platform/platform.h"

namespace halvorine {
namespace {

const char* const sentence_disk_missing = "Disco não encontrado.";
const char* const sentence_not_found = "Partição não encontrada.";
const char* const sentence_program_drive =
    "O Halvorine está sendo executado desta unidade. Copie o programa para outra unidade antes.";
const char* const sentence_move =
    "Mover o início de uma partição não é possível com as ferramentas do Windows. Só é possível aumentar ou "
    "diminuir pelo final.";
const char* const sentence_ntfs_only = "O Windows só redimensiona volumes NTFS.";
const char* const sentence_logical = "A criação de partição lógica não é suportada; o Windows escolhe o tipo.";
const char* const sentence_no_letter = "A partição já não tem letra.";
const char* const sentence_bad_letter = "Letra de unidade inválida.";
const char* const sentence_merge = "A mesclagem real só é feita com o espaço não alocado à direita.";
const char* const sentence_zeros_only = "Na execução real, só o método \"Preencher com zeros\" é suportado.";
const char* const sentence_not_initialised = "Inicialize o disco antes de limpá-lo.";
const char* const sentence_convert =
    "O Windows só converte um disco sem partições. Exclua as partições primeiro (isso apaga os dados).";
// Planning accepts a conversion to "not initialised", but Initialize-Disk
// knows only GPT and MBR; the interface never builds such an operation.
const char* const sentence_convert_target = "O Windows só converte um disco para GPT ou MBR.";
const char* const sentence_to_ntfs = "A conversão de FAT32 para NTFS ainda não é executada de verdade.";
const char* const sentence_align = "Alinhar exige mover partições, o que o Windows não faz.";
const char* const sentence_copy = "Copiar partições, discos ou migrar o sistema ainda não é executado de verdade.";

ScriptRefusal refuse(std::string sentence) { return ScriptRefusal{std::move(sentence)}; }

// Takes its second list by value and moves the strings out, so a caller that no longer needs its
// list can pass it with std::move.
void append(ScriptLines& lines, ScriptLines more) {
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// What a variant's rules see: the disk in the working copy as it is before
// the operation, the program's drive, and the scratch copy after it.
struct StepContext {
    // Refers into the working copy of build_execution_plan, so a context must not outlive the pass
    // that made it: the copy is replaced at the end of that pass.
    const Disk& disk;
    std::optional<char> program_letter;
    // Read only by the merge, which takes the final size of the kept partition from it.
    const std::vector<Disk>& after;
};

// An unknown program drive switches the check off. The explicit test is needed because two empty
// optionals compare equal, and each partition without a letter would then be refused.
std::optional<std::string> refuse_program_letter(const StepContext& c, const Partition& entry) {
    if (c.program_letter && entry.letter == c.program_letter) return sentence_program_drive;
    return std::nullopt;
}

// Goes at the head of a step that works on one existing partition. `protect` adds the stop on boot
// and system partitions: deleting, formatting, wiping, hiding and letter changes ask for it, while
// resizing, splitting, merging, relabelling and activating do not.
ScriptLines guards(const StepContext& c, const Partition& entry, bool protect) {
    ScriptLines lines = disk_guard_lines(c.disk, false);
    append(lines, partition_guard_lines(c.disk, entry, protect));
    return lines;
}

// For the steps that affect a whole disk. There is no single partition to check, so the guard
// covers the disk's set of partitions as the plan expects it at this point of the queue.
ScriptLines disk_wide_guards(const StepContext& c) {
    ScriptLines lines = disk_guard_lines(c.disk, true);
    lines.push_back(partition_set_guard(c.disk));
    return lines;
}

LinesOrRefusal plan_variant(const ResizeMove& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    const Partition& entry = *found.partition;
    // The operation carries both an offset and a size, but only the end can move. An entry at
    // offset 1000 with a requested offset of 1200 is refused, even if the size stays the same.
    if (op.new_offset != entry.offset) return refuse(sentence_move);
    if (entry.file_system != "NTFS") return refuse(sentence_ntfs_only);
    ScriptLines lines = guards(c, entry, false);
    append(lines, resize_partition_lines(c.disk.number, op.new_size));
    return lines;
}

LinesOrRefusal plan_variant(const CreatePartition& op, const StepContext& c) {
    if (op.logical) return refuse(sentence_logical);
    // Built before the guards because it can refuse by itself, and that refusal is handed on
    // unchanged.
    LinesOrRefusal create =
        create_partition_lines(c.disk.number, op.offset, op.size, op.file_system, op.label, op.letter);
    if (std::holds_alternative<ScriptRefusal>(create)) return create;
    // Only the disk is guarded, since the partition does not exist yet.
    ScriptLines lines = disk_guard_lines(c.disk, false);
    append(lines, std::get<ScriptLines>(std::move(create)));
    return lines;
}

LinesOrRefusal plan_variant(const DeletePartition& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    if (auto r = refuse_program_letter(c, *found.partition)) return refuse(*r);
    ScriptLines lines = guards(c, *found.partition, true);
    lines.push_back(remove_partition_line(c.disk.number));
    return lines;
}

LinesOrRefusal plan_variant(const DeleteAllPartitions&, const StepContext& c) {
    if (auto r = refuse_program_disk(c.program_letter, c.disk.partitions)) return refuse(*r);
    ScriptLines lines = disk_wide_guards(c);
    lines.push_back(remove_all_partitions_line(c.disk.number));
    return lines;
}

LinesOrRefusal plan_variant(const FormatPartition& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    const Partition& entry = *found.partition;
    if (auto r = refuse_program_letter(c, entry)) return refuse(*r);
    // The partition's size goes in along with the file system, so the same choice can be accepted
    // for one partition and refused for another.
    NameOrRefusal name = powershell_file_system(op.file_system, entry.size);
    if (auto* r = std::get_if<ScriptRefusal>(&name)) return std::move(*r);
    ScriptLines lines = guards(c, entry, true);
    lines.push_back(format_volume_line("$p", std::get<std::string>(name), op.label, op.cluster_size, false));
    return lines;
}

LinesOrRefusal plan_variant(const ChangeLetter& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    const Partition& entry = *found.partition;
    if (auto r = refuse_program_letter(c, entry)) return refuse(*r);
    // The step's guard with protection stops at run time on any partition
    // Windows calls boot or system; by then earlier steps would have changed
    // the disks, so such a step is refused before anything runs.
    if (auto r = check_not_windows_partition(entry.is_boot_volume, entry.is_system_partition)) return refuse(*r);
    const std::optional<char> old_letter = entry.letter;
    const std::optional<char> new_letter = op.letter;
    // Can happen when the partition had no letter to begin with or an earlier operation in the
    // queue took it away. Past this line at least one of the two letters is set, which the
    // dereferences below rely on.
    if (!old_letter && !new_letter) return refuse(sentence_no_letter);
    // Checks the letter that will appear in the command: the new one if there is one, else the old
    // one that is to be removed.
    const LetterOrRefusal checked = check_drive_letter(new_letter ? *new_letter : *old_letter);
    if (checked.refusal) return refuse(*checked.refusal);
    ScriptLines lines = guards(c, entry, true);
    // From none to E adds, from D to none removes, and from D to E sets the new letter.
    if (!old_letter)
        lines.push_back(add_letter_line(c.disk.number, *new_letter));
    else if (!new_letter)
        lines.push_back(remove_letter_line(c.disk.number, *old_letter));
    else
        lines.push_back(set_letter_line(c.disk.number, *new_letter));
    return lines;
}

LinesOrRefusal plan_variant(const ChangeLabel& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    // Neither the program's drive nor a boot or system partition is refused here, so those can be
    // relabelled.
    ScriptLines lines = guards(c, *found.partition, false);
    lines.push_back(label_line(op.label));
    return lines;
}

LinesOrRefusal plan_variant(const SplitPartition& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    const Partition& entry = *found.partition;
    if (entry.file_system != "NTFS") return refuse(sentence_ntfs_only);
    // Planning has accepted the split, so the kept part lies inside the entry.
    const std::uint64_t new_size = entry.size > op.kept_size ? entry.size - op.kept_size : 0;
    // An entry at offset 1000 with size 500 and a kept size of 300 gives a new partition at 1300
    // with size 200. It is prepared first so that a refusal returns before any lines are put
    // together.
    LinesOrRefusal create = create_partition_lines(c.disk.number, saturating_add(entry.offset, op.kept_size),
                                                   new_size, FileSystemKind::Ntfs, "", op.letter);
    if (std::holds_alternative<ScriptRefusal>(create)) return create;
    ScriptLines lines = guards(c, entry, false);
    // The shrink must come before the creation in the script, because it frees the space that the
    // new partition takes.
    append(lines, resize_partition_lines(c.disk.number, op.kept_size));
    append(lines, std::get<ScriptLines>(std::move(create)));
    return lines;
}

LinesOrRefusal plan_variant(const MergePartitions& op, const StepContext& c) {
    const PartitionOrRefusal kept = find_partition(c.disk.partitions, op.kept_id);
    if (kept.refusal) return refuse(*kept.refusal);
    const PartitionOrRefusal absorbed = find_partition(c.disk.partitions, op.absorbed_id);
    if (absorbed.refusal) return refuse(*absorbed.refusal);
    // Only growth into unallocated space can be done by a resize; absorbing a real partition would
    // need its files moved.
    if (!is_free_area(*absorbed.partition)) return refuse(sentence_merge);
    if (kept.partition->file_system != "NTFS") return refuse(sentence_ntfs_only);
    // The size is looked up in the copy where the merge has already been applied, so the script
    // resizes to the very size the plan arrived at instead of working it out again here.
    const PartitionOrRefusal merged = find_partition_on_disk(c.after, op.disk, op.kept_id);
    if (merged.refusal) return refuse(*merged.refusal);
    ScriptLines lines = guards(c, *kept.partition, false);
    append(lines, resize_partition_lines(c.disk.number, merged.partition->size));
    return lines;
}

LinesOrRefusal plan_variant(const WipePartition& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    if (auto r = refuse_program_letter(c, *found.partition)) return refuse(*r);
    if (op.method != WipeMethod::Zeros) return refuse(sentence_zeros_only);
    ScriptLines lines = guards(c, *found.partition, true);
    // Wiping is done as a format with the last flag set, which an ordinary format leaves false.
    // Whatever the partition held before, it ends as NTFS without a label.
    lines.push_back(format_volume_line("$p", "NTFS", "", 0, true));
    return lines;
}

LinesOrRefusal plan_variant(const WipeDisk& op, const StepContext& c) {
    if (auto r = refuse_program_disk(c.program_letter, c.disk.partitions)) return refuse(*r);
    if (op.method != WipeMethod::Zeros) return refuse(sentence_zeros_only);
    // The style is fetched before any lines are written because the disk is initialised again with
    // it after clearing. A disk without a style has nothing to go back to and is refused.
    const std::optional<std::string> style = powershell_partition_style(c.disk.style);
    if (!style) return refuse(sentence_not_initialised);
    ScriptLines lines = disk_wide_guards(c);
    // Clearing removes the partition table as well, so the initialisation has to follow it.
    lines.push_back(zero_clear_line(c.disk.number));
    lines.push_back(initialize_line(c.disk.number, *style));
    return lines;
}

LinesOrRefusal plan_variant(const ConvertDisk& op, const StepContext& c) {
    if (auto r = refuse_program_disk(c.program_letter, c.disk.partitions)) return refuse(*r);
    // The reserved partition is not counted, because Windows commonly creates one on a GPT disk by
    // itself, and an otherwise empty disk would then be refused.
    const bool holds_partitions = std::any_of(c.disk.partitions.begin(), c.disk.partitions.end(), [](const Partition& p) {
        return !is_free_area(p) && p.kind != PartitionKind::MicrosoftReserved;
    });
    if (holds_partitions) return refuse(sentence_convert);
    const std::optional<std::string> target = powershell_partition_style(op.target_style);
    if (!target) return refuse(sentence_convert_target);
    ScriptLines lines = disk_wide_guards(c);
    // Initialize-Disk works only on a disk without a partition style, so MBR to GPT needs the
    // clear first. A disk that is not initialised goes straight to the next line.
    if (c.disk.style != PartitionStyle::NotInitialized) lines.push_back(clear_line(c.disk.number));
    lines.push_back(initialize_line(c.disk.number, *target));
    return lines;
}

// These four overloads always refuse, yet they have to exist: std::visit needs a plan_variant for
// each alternative of Operation, and a new alternative needs one as well.
LinesOrRefusal plan_variant(const ConvertToNtfs&, const StepContext&) { return refuse(sentence_to_ntfs); }
LinesOrRefusal plan_variant(const AlignPartitions&, const StepContext&) { return refuse(sentence_align); }
LinesOrRefusal plan_variant(const CopyPartition&, const StepContext&) { return refuse(sentence_copy); }
LinesOrRefusal plan_variant(const CopyDisk&, const StepContext&) { return refuse(sentence_copy); }

LinesOrRefusal plan_variant(const SetHidden& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    if (auto r = refuse_program_letter(c, *found.partition)) return refuse(*r);
    ScriptLines lines = guards(c, *found.partition, true);
    lines.push_back(hidden_line(c.disk.number, op.hide));
    return lines;
}

LinesOrRefusal plan_variant(const SetActive& op, const StepContext& c) {
    const PartitionOrRefusal found = find_partition(c.disk.partitions, op.id);
    if (found.refusal) return refuse(*found.refusal);
    ScriptLines lines = guards(c, *found.partition, false);
    lines.push_back(active_line(c.disk.number));
    return lines;
}

// An operation not listed here counts as harmless, so a new destructive kind has to be added by
// hand. Resizing, splitting and merging are not flagged.
bool may_lose_data(const Operation& operation) {
    return std::holds_alternative<DeletePartition>(operation) ||
           std::holds_alternative<DeleteAllPartitions>(operation) ||
           std::holds_alternative<FormatPartition>(operation) || std::holds_alternative<WipePartition>(operation) ||
           std::holds_alternative<WipeDisk>(operation) || std::holds_alternative<ConvertDisk>(operation) ||
           std::holds_alternative<SetActive>(operation);
}

std::string refusal_line(std::size_t position, const std::string& description, const std::string& sentence) {
    return std::to_string(position) + ". " + description + ": " + sentence;
}

}  // namespace

ExecutionPlan build_execution_plan(const std::vector<Disk>& disks, const std::vector<QueuedOperation>& queue,
                                   std::optional<char> program_letter) {
    // The caller's list stays untouched; this copy moves forward with the queue.
    std::vector<Disk> working = disks;
    std::vector<ExecStep> steps;
    std::vector<std::string> refusals;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const QueuedOperation& queued = queue[i];
        const std::size_t position = i + 1;
        // A fresh copy for each operation, so whatever a refused apply_operation did to it is
        // dropped with it.
        std::vector<Disk> after = working;
        if (auto refusal = apply_operation(queued.operation, after)) {
            refusals.push_back(refusal_line(position, queued.description, *refusal));
            // Skips the hand-over at the end of the loop: an operation that could not be applied
            // leaves the layout as it was for the next one.
            continue;
        }
        const std::uint32_t number = operation_disk(queued.operation);
        // Searches the layout from before the operation, since the guards must describe what the
        // script will find when it starts.
        const auto disk = std::find_if(working.begin(), working.end(), [&](const Disk& d) { return d.number == number; });
        // Stands as the outcome when no disk has the number; otherwise the visit replaces it.
        LinesOrRefusal outcome = ScriptRefusal{sentence_disk_missing};
        if (disk != working.end()) {
            const StepContext context{*disk, program_letter, after};
            outcome = std::visit([&](const auto& op) { return plan_variant(op, context); }, queued.operation);
        }
        if (const auto* refusal = std::get_if<ScriptRefusal>(&outcome))
            refusals.push_back(refusal_line(position, queued.description, refusal->sentence));
        else
            steps.push_back(ExecStep{queued.description, wrap_step_script(std::get<ScriptLines>(outcome)),
                                     may_lose_data(queued.operation)});
        // Later operations are judged against a layout that holds this one,
        // also when its step was refused.
        working = std::move(after);
    }
    // All or nothing: steps that were planned are dropped if any operation was refused, but the
    // loop has run to the end, so each refused operation is listed. An empty queue gives a plan
    // with no steps.
    if (!refusals.empty()) return RefusedPlan{std::move(refusals)};
    return PlannedSteps{std::move(steps)};
}

bool any_step_may_lose_data(const std::vector<ExecStep>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const ExecStep& s) { return s.may_lose_data; });
}

std::optional<char> program_drive_letter() { return drive_letter_of_path(platform::own_executable_path()); }

std::optional<char> drive_letter_of_path(const std::optional<std::string>& executable_path) {
    if (!executable_path) return std::nullopt;
    std::string_view path = *executable_path;
    // Removes the extended-length prefix, so that \\?\C:\dir\app.exe is read as C:\dir\app.exe. A
    // network path in that form has no colon in second place and gives no letter.
    if (path.size() >= 4 && path.substr(0, 4) == "\\\\?\\") path.remove_prefix(4);
    // A drive is one character and a colon; a character outside ASCII cannot
    // be a drive letter, and no partition could carry it.
    if (path.size() < 2 || path[1] != ':' || static_cast<unsigned char>(path[0]) >= 0x80) return std::nullopt;
    const char first = path[0];
    // Upper-cased because the result is compared directly with the partitions' letters.
    if (first >= 'a' && first <= 'z') return static_cast<char>(first - 'a' + 'A');
    return first;
}

// Lower-case letters are refused, not converted, so callers must pass the letter already in upper
// case.
LetterOrRefusal check_drive_letter(char letter) {
    if (letter >= 'A' && letter <= 'Z') return {letter, std::nullopt};
    return {std::nullopt, sentence_bad_letter};
}

// Exactly one of the two members is set, so callers test the refusal before they touch the
// partition. If an id occurs twice, the first entry wins.
PartitionOrRefusal find_partition(const std::vector<Partition>& entries, std::uint64_t id) {
    for (const Partition& p : entries)
        if (p.id == id) return {p, std::nullopt};
    return {std::nullopt, sentence_not_found};
}

// A missing disk gives the same sentence as a missing partition.
PartitionOrRefusal find_partition_on_disk(const std::vector<Disk>& disks, std::uint32_t disk_number,
                                          std::uint64_t id) {
    for (const Disk& d : disks)
        if (d.number == disk_number) return find_partition(d.partitions, id);
    return {std::nullopt, sentence_not_found};
}

// One partition with the program's letter is enough to refuse the whole disk. Without a known
// letter nothing is refused.
std::optional<std::string> refuse_program_disk(std::optional<char> program_letter,
                                               const std::vector<Partition>& entries) {
    if (!program_letter) return std::nullopt;
    for (const Partition& p : entries)
        if (p.letter == program_letter) return sentence_program_drive;
    return std::nullopt;
}

}  // namespace halvorine
