// The exact script of every operation kind that is really carried out, built
// from the sample disks and kept under tests/exec/golden/, so any change to
// what a script does shows up as a diff of a readable file.
//
// File format: the script is one line; the file holds it with every "; "
// written as ";" and a line feed, and a line feed at the end. The scripts
// never contain a line feed, so joining the file's lines back with "; "
// gives the script byte for byte, and that is what the test compares.
//
// HV_UPDATE_GOLDEN=1 rewrites the files from the current scripts instead of
// comparing; review the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "exec/plan.h"
#include "ops/apply.h"
#include "ops/describe.h"

namespace halvorine {
namespace {

std::string golden_folder() {
    // HV_TEST_DATA_DIR is tests/data; the golden files sit beside it. Built
    // lexically, since tests/data itself need not exist.
    std::string path = HV_TEST_DATA_DIR;
    const std::size_t cut = path.find_last_of("/\\");
    path.erase(cut == std::string::npos ? 0 : cut + 1);
    return path + "exec/golden/";
}

bool updating_golden() {
    const char* value = std::getenv("HV_UPDATE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string to_golden_text(const std::string& script) { return replaced(script, "; ", ";\n") + "\n"; }

std::string from_golden_text(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return replaced(text, ";\n", "; ");
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Queues the operations the way the application does (each described and
// applied against the planned layout) and returns the script of the last step.
std::string last_step_script(const std::vector<Operation>& operations) {
    const std::vector<Disk> current = demo_disks();
    std::vector<Disk> planned = current;
    std::vector<QueuedOperation> queue;
    for (const Operation& op : operations) {
        queue.push_back({op, describe_operation(op, planned)});
        const auto refusal = apply_operation(op, planned);
        EXPECT_FALSE(refusal.has_value()) << *refusal;
    }
    const ExecutionPlan plan = build_execution_plan(current, queue, 'Z');
    if (const auto* refused = std::get_if<RefusedPlan>(&plan)) {
        for (const std::string& line : refused->lines) ADD_FAILURE() << line;
        return {};
    }
    const auto& steps = std::get<PlannedSteps>(plan).steps;
    EXPECT_EQ(steps.size(), operations.size());
    return steps.empty() ? std::string() : steps.back().script;
}

// The sample disks: disk 0 (60 GiB, GPT) holds a reserved partition (id 1)
// and K: "Dados" (id 2, NTFS, 40 GiB from 16 MiB), then free space; disk 1
// holds the running Windows and a recovery partition (id 6) without a letter.
constexpr std::uint64_t k_id = 2;
constexpr std::uint64_t recovery_id = 6;
constexpr std::uint64_t free_after_k = 16 * MiB + 40 * GiB;
constexpr std::uint64_t first_new = new_partition_id(1);

struct GoldenCase {
    const char* name;
    std::vector<Operation> operations;
};

std::vector<GoldenCase> golden_cases() {
    return {
        {"resize_partition", {ResizeMove{k_id, 16 * MiB, 50 * GiB, 0}}},
        {"create_partition",
         {CreatePartition{"Cópias", first_new, free_after_k, 10 * GiB, 'L', 0, false, FileSystemKind::Ntfs}}},
        {"create_partition_unformatted",
         {CreatePartition{"", first_new, free_after_k, 4 * GiB, std::nullopt, 0, false,
                          FileSystemKind::Unformatted}}},
        {"delete_partition", {DeletePartition{k_id, 0}}},
        {"delete_all_partitions", {DeleteAllPartitions{0}}},
        {"format_partition", {FormatPartition{"Arquivos", k_id, 0, 4096, FileSystemKind::ExFat}}},
        {"change_letter_set", {ChangeLetter{k_id, 0, 'M'}}},
        {"change_letter_remove", {ChangeLetter{k_id, 0, std::nullopt}}},
        {"change_letter_add", {ChangeLetter{recovery_id, 1, 'R'}}},
        {"change_label", {ChangeLabel{"Fotos 'Ação'; $x #`1 😀", k_id, 0}}},
        {"change_label_empty", {ChangeLabel{"", k_id, 0}}},
        {"split_partition", {SplitPartition{k_id, 30 * GiB, first_new, 0, 'L'}}},
        {"merge_with_free_area", {MergePartitions{k_id, free_area_id(0, free_after_k), 0}}},
        {"wipe_partition", {WipePartition{k_id, 0, WipeMethod::Zeros}}},
        {"wipe_disk", {WipeDisk{0, WipeMethod::Zeros}}},
        // Disk 0 keeps its reserved partition, so the set guard expects it.
        {"convert_disk", {DeletePartition{k_id, 0}, ConvertDisk{0, PartitionStyle::Mbr}}},
        {"set_hidden", {SetHidden{k_id, 0, true}}},
        // Only a primary partition of an MBR disk can be made active.
        {"set_active",
         {DeletePartition{k_id, 0}, ConvertDisk{0, PartitionStyle::Mbr},
          CreatePartition{"", first_new, MiB, 10 * GiB, std::nullopt, 0, false, FileSystemKind::Ntfs},
          SetActive{first_new, 0}}},
    };
}

TEST(ExecGolden, ScriptsMatchTheirFiles) {
    for (const GoldenCase& c : golden_cases()) {
        SCOPED_TRACE(c.name);
        const std::string script = last_step_script(c.operations);
        ASSERT_FALSE(script.empty());
        // The file format is only reversible for scripts of one line.
        ASSERT_EQ(script.find('\n'), std::string::npos);
        const std::string path = golden_folder() + c.name + ".txt";
        if (updating_golden()) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << to_golden_text(script);
            ASSERT_TRUE(out.good()) << "cannot write " << path;
            continue;
        }
        const std::optional<std::string> stored = read_file(path);
        ASSERT_TRUE(stored.has_value()) << "missing " << path << " (run with HV_UPDATE_GOLDEN=1 to create it)";
        EXPECT_EQ(from_golden_text(*stored), script) << "differs from " << path;
    }
}

}  // namespace
}  // namespace halvorine
