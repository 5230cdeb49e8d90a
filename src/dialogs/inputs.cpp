/*
 * Reads the application state and hands dialog bodies plain values for one frame. Disks and
 * partitions are looked up again by number and id on each call, so a dialog whose target has gone
 * gets empty or fallback values. The functions that take a const state only read it; the other two
 * also draw partition ids from its counter.
 */
#include "dialogs/inputs.h"

#include <algorithm>

#include "disks/names.h"
#include "main/app_state.h"
#include "ops/describe.h"

namespace halvorine {

namespace {

// Null when either the disk or the partition is gone. The pointer is only for use within the call;
// callers copy what they need.
const Partition* planned_partition(const AppState& state, std::uint32_t disk_number, std::uint64_t id) {
    const Disk* disk = find_disk(state, disk_number);
    return disk ? partition_with_id(*disk, id) : nullptr;
}

}  // namespace

NewPartitionInputs new_partition_inputs(AppState& state) {
    NewPartitionInputs inputs;
    inputs.letters = assignable_drive_letters(state);
    inputs.new_id = take_new_id(state);
    return inputs;
}

LetterInputs letter_inputs(const AppState& state, const LetterDialog& dialog) {
    LetterInputs inputs;
    inputs.letters = assignable_drive_letters(state);
    if (const Partition* partition = planned_partition(state, dialog.disk, dialog.partition)) {
        inputs.current = partition->letter;
        // The own letter is added only if the assignable list lacks it, so it never shows twice.
        // With D and F assignable and E as the own letter, the result is D, E, F.
        if (partition->letter &&
            std::find(inputs.letters.begin(), inputs.letters.end(), *partition->letter) == inputs.letters.end()) {
            inputs.letters.push_back(*partition->letter);
            std::sort(inputs.letters.begin(), inputs.letters.end());
        }
    }
    return inputs;
}

FileSystemKind label_file_system(const AppState& state, const LabelDialog& dialog) {
    const Partition* partition = planned_partition(state, dialog.disk, dialog.partition);
    if (!partition) return FileSystemKind::Ntfs;
    return parse_file_system(partition->file_system).value_or(FileSystemKind::Ntfs);
}

std::optional<PropertiesInputs> properties_inputs(const AppState& state, const PropertiesDialog& dialog) {
    const Disk* disk = find_disk(state, dialog.disk_number);
    if (!disk) return std::nullopt;
    PropertiesInputs inputs{*disk, std::nullopt};
    // Without a partition id the dialog is about the disk itself. An id that is no longer found
    // also leaves the entry empty, but the disk is still returned.
    if (dialog.partition_id) {
        if (const Partition* entry = partition_with_id(*disk, *dialog.partition_id)) inputs.entry = *entry;
    }
    return inputs;
}

CopyWizardInputs copy_wizard_inputs(AppState& state, const CopyWizard& wizard) {
    CopyWizardInputs inputs;
    inputs.disks = state.planned;
    std::uint64_t block = copy_id_block;
    const CopyPick& source = wizard.source;
    if (source.kind != CopyPickKind::Nothing) {
        for (const Disk& disk : inputs.disks) {
            if (disk.number != source.disk) continue;
            if (source.kind == CopyPickKind::WholeDisk) {
                inputs.source_size = disk.size;
                // A disk copy numbers its copies on from the first id, one per
                // entry; an MBR disk may hold more logical drives than the usual
                // block has ids, and the next frame's block must not give them again.
                block = std::max<std::uint64_t>(block, disk.partitions.size());
            } else if (const Partition* entry = partition_with_id(disk, source.id)) {
                inputs.source_size = entry->size;
            }
            // Ends the search even when the partition was not found, which leaves the source size
            // empty.
            break;
        }
    }
    // The block is taken even with no source chosen. A whole disk of 230 entries takes 230 ids,
    // one of 12 takes 201.
    inputs.first_new_id = take_new_id_block(state, block);
    return inputs;
}

}  // namespace halvorine
