/*
 * Checks how a queue of disk operations becomes either a list of scripts to run or a list of
 * refusals, without running any script. The helpers build a fixed set of five disks, name the
 * operations by position, call the planner and unpack the one alternative a test expects,
 * reporting the other as a failure. Most script checks look for a telling fragment, such as a
 * cmdlet or a guard with its offsets, so unrelated parts of a script can change freely. The last
 * tests cover the small letter and lookup functions directly.
 */
#include "exec/plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disks/free_areas.h"
#include "ops/apply.h"

#ifdef _WIN32
#include "platform/win32/text.h"
#endif

namespace halvorine {
namespace {

Partition entry(std::uint64_t id, std::uint64_t offset, std::uint64_t size, const char* file_system,
                std::optional<char> letter, PartitionKind kind = PartitionKind::BasicData) {
    Partition p;
    p.id = id;
    p.offset = offset;
    p.size = size;
    p.file_system = file_system;
    p.letter = letter;
    p.kind = kind;
    // Usage is 1 GiB, or the whole partition if it is smaller, so E: with its 20 GiB can shrink to
    // 19 GiB or be split at 10 GiB without cutting into used space.
    p.used = size < GiB ? size : GiB;
    p.cluster_size = 4096;
    return p;
}

Disk disk(std::uint32_t number, std::uint64_t size, PartitionStyle style, std::vector<Partition> partitions) {
    Disk d;
    d.model = "Disco de teste";
    d.number = number;
    d.size = size;
    d.bytes_per_sector = 512;
    d.style = style;
    d.partitions = std::move(partitions);
    // Callers list only real partitions and the gaps are filled in here, so the free areas always
    // fit the sizes given. This has to come after the size, style and partitions are set.
    add_unallocated_areas(d);
    return d;
}

// disk 0, GPT 100 GiB: 10 E: NTFS 20 GiB, 11 F: FAT32 of exactly 32 GiB,
//   12 G: FAT32 one byte larger, free, 13 NTFS 4 GiB without letter, free.
// disk 1, MBR: 20 S: the system partition, 21 C: the running Windows.
// disk 2, GPT 10 GiB: only a Microsoft reserved partition.
// disk 3, not initialised, empty.
// disk 4, MBR 10 GiB: 40 P: a primary NTFS partition, free.
constexpr std::uint64_t at_13 = 90 * GiB;
// One id is enough for all tests, since no queue here creates more than one partition.
constexpr std::uint64_t new_id = new_partition_id(7);

// On disk 0, 12 ends one byte past 84 GiB + 1 MiB and 13 runs from 90 to 94 GiB. That leaves a gap
// before 13 and a tail from 94 GiB on, where most of the tests create their partitions. Several
// expected values below are worked out from these numbers.
std::vector<Disk> lab() {
    using K = PartitionKind;
    using S = PartitionStyle;
    Partition system = entry(20, MiB, 100 * MiB, "NTFS", 'S', K::Primary);
    // These flags, not the letter, mark the partition as in use by Windows; the refused letter
    // change of partition 20 depends on them.
    system.is_system_partition = system.active = true;
    Partition windows = entry(21, 101 * MiB, 30 * GiB, "NTFS", 'C', K::Primary);
    windows.is_boot_volume = true;
    return {
        disk(0, 100 * GiB, S::Gpt,
             {entry(10, MiB, 20 * GiB, "NTFS", 'E'), entry(11, MiB + 20 * GiB, 32 * GiB, "FAT32", 'F'),
              entry(12, MiB + 52 * GiB, 32 * GiB + 1, "FAT32", 'G'), entry(13, at_13, 4 * GiB, "NTFS", std::nullopt)}),
        disk(1, 50 * GiB, S::Mbr, {system, windows}),
        disk(2, 10 * GiB, S::Gpt, {entry(30, MiB, 16 * MiB, "", std::nullopt, K::MicrosoftReserved)}),
        disk(3, 10 * GiB, S::NotInitialized, {}),
        disk(4, 10 * GiB, S::Mbr, {entry(40, MiB, 2 * GiB, "NTFS", 'P', K::Primary)}),
    };
}

// Each operation is named "op 1", "op 2", ... so refusal lines are easy to read.
std::vector<QueuedOperation> queue_of(const std::vector<Operation>& operations) {
    // The number is taken before the element is added, so the first operation is "op 1", in line
    // with the planner's own numbering from one.
    std::vector<QueuedOperation> queue;
    for (const Operation& op : operations) queue.push_back({op, "op " + std::to_string(queue.size() + 1)});
    return queue;
}

// The disks are built anew for each plan, so nothing carries over from one call to the next.
// Without a program letter no drive counts as the program's own.
ExecutionPlan plan_of(const std::vector<Operation>& operations, std::optional<char> program_letter = std::nullopt) {
    return build_execution_plan(lab(), queue_of(operations), program_letter);
}

// A refusal is reported line by line as a test failure and gives an empty list, so callers check
// the size before they index into the result.
std::vector<ExecStep> steps_of(const ExecutionPlan& plan) {
    if (const auto* refused = std::get_if<RefusedPlan>(&plan)) {
        for (const std::string& line : refused->lines) ADD_FAILURE() << "refused: " << line;
        return {};
    }
    return std::get<PlannedSteps>(plan).steps;
}

// Gives the script of the last operation; those before it only prepare the layout. A refused plan
// gives an empty string, in which no fragment is found, so a check that something is absent needs
// a second one that something is present.
std::string script_of(const std::vector<Operation>& operations) {
    const std::vector<ExecStep> steps = steps_of(plan_of(operations));
    return steps.empty() ? std::string() : steps.back().script;
}

// The sentence of a single refused operation ("1. op 1: " cut off).
std::string refusal_of(const Operation& operation, std::optional<char> program_letter = std::nullopt) {
    const ExecutionPlan plan = plan_of({operation}, program_letter);
    const auto* refused = std::get_if<RefusedPlan>(&plan);
    // More than one line would mean that a single operation was refused twice, so that counts as a
    // failure too.
    if (refused == nullptr || refused->lines.size() != 1) {
        ADD_FAILURE() << "expected one refusal line";
        return {};
    }
    const std::string prefix = "1. op 1: ";
    EXPECT_EQ(refused->lines[0].compare(0, prefix.size(), prefix), 0) << refused->lines[0];
    return refused->lines[0].substr(prefix.size());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The expected sentence for an operation that would pull the drive away from under the running
// program.
const std::string program_drive =
    "O Halvorine está sendo executado desta unidade. Copie o programa para outra unidade antes.";

// An empty queue is a valid plan with no steps, not a refusal.
TEST(ExecutionPlan, EmptyQueueGivesAnEmptyStepList) {
    EXPECT_EQ(build_execution_plan(lab(), {}, std::nullopt), ExecutionPlan(PlannedSteps{}));
}

TEST(ExecutionPlan, StepsCarryTheQueuedDescriptionAndOneScriptEach) {
    const std::vector<ExecStep> steps = steps_of(plan_of({ChangeLabel{"Novo", 10, 0}, DeletePartition{13, 0}}));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].description, "op 1");
    EXPECT_EQ(steps[1].description, "op 2");
    // The label travels as character codes instead of quoted text: N, o, v, o are 78, 111, 118,
    // 111. A quote or a dollar sign in a label therefore cannot change the script.
    EXPECT_TRUE(contains(steps[0].script, "Set-Volume -NewFileSystemLabel (-join [char[]]@(78,111,118,111))"));
    EXPECT_TRUE(contains(steps[1].script, "Remove-Partition -DiskNumber 0"));
}

// Plans are all or nothing. The operations around the copy would be fine on their own, yet the
// result holds just the one refusal, numbered by its place in the queue.
TEST(ExecutionPlan, OneUnsupportedOperationDropsEveryStep) {
    // 17 MiB is the first offset after the reserved partition of disk 2, which starts at 1 MiB and
    // is 16 MiB long, so the copy has a valid target and is refused only for being a copy.
    const CopyPartition copy{13, new_id, 17 * MiB, 4 * GiB, 0, 2};
    const ExecutionPlan plan = plan_of({ChangeLabel{"A", 10, 0}, copy, SetHidden{11, 0, true}});
    EXPECT_EQ(plan, ExecutionPlan(RefusedPlan{{"2. op 2: Copiar partições, discos ou migrar o sistema ainda não é "
                                               "executado de verdade."}}));
}

TEST(ExecutionPlan, EveryRefusedOperationHasItsOwnNumberedLine) {
    const ExecutionPlan plan =
        plan_of({DeletePartition{999, 0}, ChangeLabel{"A", 10, 0}, ChangeLabel{"B", 10, 0}, ConvertToNtfs{11, 0}});
    const auto* refused = std::get_if<RefusedPlan>(&plan);
    ASSERT_NE(refused, nullptr);
    ASSERT_EQ(refused->lines.size(), 2u);
    // Refused while planning: the sentence is the planning rule's own.
    EXPECT_EQ(refused->lines[0], "1. op 1: Partição não encontrada.");
    EXPECT_EQ(refused->lines[1], "4. op 4: A conversão de FAT32 para NTFS ainda não é executada de verdade.");
}

TEST(ExecutionPlan, LaterOperationsSeeTheEffectOfEarlierOnes) {
    // Created, then formatted: the second step finds the new partition by its planned offset.
    const std::uint64_t tail = at_13 + 4 * GiB;
    const std::vector<ExecStep> steps = steps_of(
        plan_of({CreatePartition{"", new_id, tail, 2 * GiB, std::nullopt, 0, false, FileSystemKind::Ntfs},
                 FormatPartition{"", new_id, 0, 0, FileSystemKind::ExFat}}));
    ASSERT_EQ(steps.size(), 2u);
    // The tail starts at 90 + 4 = 94 GiB, which is 100931731456 bytes. The new partition is not in
    // the current layout, so this offset can only come from the planned one.
    EXPECT_TRUE(contains(steps[1].script, "[int64]$_.Offset -eq " + std::to_string(tail) + " }"));

    // Deleted, then the rest removed: the set guard no longer expects it.
    const std::string all = script_of({DeletePartition{13, 0}, DeleteAllPartitions{0}});
    // The three offsets are those of 10, 11 and 12: 1 MiB, 1 MiB + 20 GiB and 1 MiB + 52 GiB. With
    // 13 still expected, 96636764160 would follow as a fourth and the guard would stop the script.
    EXPECT_TRUE(contains(all, "if ($agora -ne '1048576,21475885056,55835623424') "));
}

// Were the layout left as it was, the delete would look for an id that does not exist and add a
// second line, "not found", that hides the real cause.
TEST(ExecutionPlan, AnOperationRefusedAsAStepStillShapesTheLayoutAfterIt) {
    // The copy cannot run, but the delete of the copy is judged against a
    // layout that holds it, so only the copy is named.
    const ExecutionPlan plan =
        plan_of({CopyPartition{13, new_id, 17 * MiB, 4 * GiB, 0, 2}, DeletePartition{new_id, 2}});
    const auto* refused = std::get_if<RefusedPlan>(&plan);
    ASSERT_NE(refused, nullptr);
    ASSERT_EQ(refused->lines.size(), 1u);
    EXPECT_EQ(refused->lines[0].compare(0, 3, "1. "), 0);
}

// Covers operations that planning accepts but that cannot be turned into a step. Each row is
// planned alone, on fresh disks.
TEST(ExecutionPlan, RefusalsOfTheStepRules) {
    struct Row {
        const char* name;
        Operation operation;
        std::string sentence;
    };
    const std::string ntfs_only = "O Windows só redimensiona volumes NTFS.";
    const std::string bad_letter = "Letra de unidade inválida.";
    // The values are chosen so that one rule alone is broken. Partition 12 is one byte over the
    // FAT32 limit, and the logical partition at 3 GiB lies in the free space of disk 4, whose only
    // partition ends at 2 GiB + 1 MiB.
    const std::vector<Row> rows = {
        {"move the start", ResizeMove{13, at_13 + MiB, 4 * GiB, 0},
         "Mover o início de uma partição não é possível com as ferramentas do Windows. Só é possível aumentar ou "
         "diminuir pelo final."},
        {"resize FAT32", ResizeMove{11, MiB + 20 * GiB, 31 * GiB, 0}, ntfs_only},
        {"split FAT32", SplitPartition{11, 16 * GiB, new_id, 0, std::nullopt}, ntfs_only},
        {"logical", CreatePartition{"", new_id, 3 * GiB, GiB, std::nullopt, 4, true, FileSystemKind::Ntfs},
         "A criação de partição lógica não é suportada; o Windows escolhe o tipo."},
        {"create Ext4", CreatePartition{"", new_id, at_13 + 4 * GiB, GiB, std::nullopt, 0, false, FileSystemKind::Ext4},
         "O Windows não formata em Ext4."},
        {"format FAT32 over 32 GiB", FormatPartition{"", 12, 0, 0, FileSystemKind::Fat32},
         "O Windows só formata FAT32 em volumes de até 32 GB."},
        {"format without file system", FormatPartition{"", 10, 0, 0, FileSystemKind::Unformatted},
         "A formatação \"sem sistema de arquivos\" não é suportada."},
        {"no letter to none", ChangeLetter{13, 0, std::nullopt}, "A partição já não tem letra."},
        {"lower-case letter", ChangeLetter{10, 0, 'x'}, bad_letter},
        {"merge with a partition", MergePartitions{10, 11, 0},
         "A mesclagem real só é feita com o espaço não alocado à direita."},
        {"wipe with ones", WipePartition{10, 0, WipeMethod::Ones},
         "Na execução real, só o método \"Preencher com zeros\" é suportado."},
        {"wipe disk with DoD", WipeDisk{4, WipeMethod::Dod3Pass},
         "Na execução real, só o método \"Preencher com zeros\" é suportado."},
        {"wipe a disk not initialised", WipeDisk{3, WipeMethod::Zeros}, "Inicialize o disco antes de limpá-lo."},
        {"convert a disk with data", ConvertDisk{4, PartitionStyle::Gpt},
         "O Windows só converte um disco sem partições. Exclua as partições primeiro (isso apaga os dados)."},
        {"convert to not initialised", ConvertDisk{2, PartitionStyle::NotInitialized},
         "O Windows só converte um disco para GPT ou MBR."},
        // Windows' own guard would stop this step only after the earlier ones ran.
        {"letter of the system partition", ChangeLetter{20, 1, 'T'},
         "Esta partição é usada pelo Windows em execução e não pode ser alterada assim."},
    };
    for (const Row& r : rows) {
        std::vector<Disk> planned = lab();
        // Shows that the refusal comes from the step rules. If planning itself turned the
        // operation down, the sentence below would be that of another rule.
        ASSERT_EQ(apply_operation(r.operation, planned), std::nullopt) << r.name << ": planning must accept it";
        EXPECT_EQ(refusal_of(r.operation), r.sentence) << r.name;
    }
}

TEST(ExecutionPlan, ALetterOutsideAToZIsNotRemovedBlindly) {
    std::vector<Disk> disks = lab();
    // Removing a letter names the current one in the script, so the letter found on the disk is
    // checked as well, although the operation itself carries none.
    disks[0].partitions[0].letter = '#';
    const ExecutionPlan plan = build_execution_plan(disks, queue_of({ChangeLetter{10, 0, std::nullopt}}), std::nullopt);
    EXPECT_EQ(plan, ExecutionPlan(RefusedPlan{{"1. op 1: Letra de unidade inválida."}}));
}

// The cmdlet depends on the letter before and after: none to K adds an access path, E to none
// removes the path of the old letter, and E to K sets the new letter in one go.
TEST(ExecutionPlan, LetterChangesPickTheirCmdlet) {
    EXPECT_TRUE(contains(script_of({ChangeLetter{13, 0, 'K'}}),
                         "Add-PartitionAccessPath -DiskNumber 0 -PartitionNumber $p.PartitionNumber -AccessPath 'K:\\'"));
    EXPECT_TRUE(contains(script_of({ChangeLetter{10, 0, std::nullopt}}),
                         "Remove-PartitionAccessPath -DiskNumber 0 -PartitionNumber $p.PartitionNumber -AccessPath 'E:\\'"));
    EXPECT_TRUE(contains(script_of({ChangeLetter{10, 0, 'K'}}),
                         "Set-Partition -DiskNumber 0 -PartitionNumber $p.PartitionNumber -NewDriveLetter K"));
}

// Partition 11 is exactly 32 GiB and must be accepted, while 12, one byte larger, is refused in
// RefusalsOfTheStepRules. Together they fix the limit as inclusive.
TEST(ExecutionPlan, Fat32FormatUpToExactly32GiB) {
    EXPECT_TRUE(contains(script_of({FormatPartition{"", 11, 0, 0, FileSystemKind::Fat32}}),
                         "$p | Format-Volume -FileSystem FAT32 "));
}

TEST(ExecutionPlan, CreateWithoutFileSystemIsPlannedWithoutFormatting) {
    const std::string script = script_of(
        {CreatePartition{"", new_id, at_13 + 4 * GiB, GiB, std::nullopt, 0, false, FileSystemKind::Unformatted}});
    // This check makes the next one meaningful: a refused plan would give an empty script, which
    // has no Format-Volume either.
    EXPECT_TRUE(contains(script, "New-Partition -DiskNumber 0"));
    EXPECT_FALSE(contains(script, "Format-Volume"));
}

// The start stays at 1 MiB, so this counts as a plain resize. The target is in bytes: 19 ×
// 1073741824 = 20401094656.
TEST(ExecutionPlan, ResizeKeepingTheStartIsPlanned) {
    EXPECT_TRUE(contains(script_of({ResizeMove{10, MiB, 19 * GiB, 0}}), "$alvo = [int64]20401094656"));
}

TEST(ExecutionPlan, MergeWithTheFreeAreaResizesToTheMergedSize) {
    // The id of a free area is derived from its disk and its start, here 94 GiB, where partition
    // 13 ends.
    const std::uint64_t free_id = free_area_id(0, at_13 + 4 * GiB);
    const std::string script = script_of({MergePartitions{13, free_id, 0}});
    // The free area stops 1 MiB before the end of the disk, so the merged partition runs from 90
    // GiB to 100 GiB − 1 MiB: 10736369664 bytes, and not a full 10 GiB.
    EXPECT_TRUE(contains(script, "$alvo = [int64]" + std::to_string(100 * GiB - MiB - at_13)));
}

// E: is partition 10, so the refusal applies to operations on that partition and also to those
// that empty disk 0 as a whole.
TEST(ExecutionPlan, TheProgramDriveIsLeftAlone) {
    EXPECT_EQ(refusal_of(DeletePartition{10, 0}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(FormatPartition{"", 10, 0, 0, FileSystemKind::Ntfs}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(ChangeLetter{10, 0, 'K'}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(WipePartition{10, 0, WipeMethod::Zeros}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(SetHidden{10, 0, true}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(DeleteAllPartitions{0}, 'E'), program_drive);
    EXPECT_EQ(refusal_of(WipeDisk{0, WipeMethod::Zeros}, 'E'), program_drive);
    // Growing, relabelling or formatting a neighbour do not touch the drive itself.
    EXPECT_EQ(steps_of(plan_of({ResizeMove{10, MiB, 19 * GiB, 0}, ChangeLabel{"A", 10, 0},
                                FormatPartition{"", 13, 0, 0, FileSystemKind::Ntfs}},
                               'E'))
                  .size(),
              3u);
}

// A wiped disk is initialised again in the style it had, GPT for disk 0 and MBR for disk 4, while
// a conversion writes the requested style.
TEST(ExecutionPlan, DiskStylesAreWrittenAsFixedWords) {
    EXPECT_TRUE(contains(script_of({WipeDisk{0, WipeMethod::Zeros}}), "Initialize-Disk -Number 0 -PartitionStyle GPT"));
    EXPECT_TRUE(contains(script_of({WipeDisk{4, WipeMethod::Zeros}}), "Initialize-Disk -Number 4 -PartitionStyle MBR"));

    const std::string to_mbr = script_of({ConvertDisk{2, PartitionStyle::Mbr}});
    // Disk 2 can be converted because its only partition is a reserved one. That partition still
    // counts for the guard, which expects its offset of 1 MiB, and Clear-Disk removes it before
    // the new style is written.
    EXPECT_TRUE(contains(to_mbr, "if ($agora -ne '1048576') "));
    EXPECT_TRUE(contains(to_mbr, "Clear-Disk -Number 2 -RemoveData -RemoveOEM -Confirm:$false; "
                                 "Initialize-Disk -Number 2 -PartitionStyle MBR; "));

    // A disk that was never initialised has nothing to clear.
    const std::string fresh = script_of({ConvertDisk{3, PartitionStyle::Gpt}});
    EXPECT_FALSE(contains(fresh, "Clear-Disk"));
    // Without partitions the list of expected offsets is empty, so the guard stops the script if
    // any partition has turned up since planning.
    EXPECT_TRUE(contains(fresh, "if ($agora -ne '') { throw 'HLV:PARTICAO-MUDOU' }; "
                                "Initialize-Disk -Number 3 -PartitionStyle GPT; "));
}

// The flag belongs to the kind of operation, not to what the partition holds: converting counts as
// a loss although only disks without data partitions get that far, and resizing or splitting does
// not.
TEST(ExecutionPlan, DataLossFlags) {
    struct Row {
        const char* name;
        Operation operation;
        bool may_lose_data;
    };
    const std::vector<Row> rows = {
        {"resize", ResizeMove{10, MiB, 19 * GiB, 0}, false},
        {"create", CreatePartition{"", new_id, at_13 + 4 * GiB, GiB, 'K', 0, false, FileSystemKind::Ntfs}, false},
        {"delete", DeletePartition{13, 0}, true},
        {"delete all", DeleteAllPartitions{4}, true},
        {"format", FormatPartition{"", 13, 0, 0, FileSystemKind::Ntfs}, true},
        {"letter", ChangeLetter{13, 0, 'K'}, false},
        {"label", ChangeLabel{"A", 13, 0}, false},
        {"split", SplitPartition{10, 10 * GiB, new_id, 0, std::nullopt}, false},
        {"merge", MergePartitions{13, free_area_id(0, at_13 + 4 * GiB), 0}, false},
        {"wipe", WipePartition{13, 0, WipeMethod::Zeros}, true},
        {"wipe disk", WipeDisk{4, WipeMethod::Zeros}, true},
        {"convert", ConvertDisk{2, PartitionStyle::Mbr}, true},
        {"hide", SetHidden{13, 0, true}, false},
        {"active", SetActive{40, 4}, true},
    };
    for (const Row& r : rows) {
        const std::vector<ExecStep> steps = steps_of(plan_of({r.operation}));
        ASSERT_EQ(steps.size(), 1u) << r.name;
        EXPECT_EQ(steps[0].may_lose_data, r.may_lose_data) << r.name;
        // With a single step, the answer for the whole list must equal that of the step, so both
        // outcomes of the list function are covered.
        EXPECT_EQ(any_step_may_lose_data(steps), r.may_lose_data) << r.name;
    }
}

// The planner has to follow the layout from one operation to the next. Both operations here remove
// partitions, so if it worked on the caller's disks, the comparison would find them missing.
TEST(ExecutionPlan, TheInputsAreOnlyRead) {
    const std::vector<Disk> disks = lab();
    const std::vector<QueuedOperation> queue = queue_of({DeletePartition{10, 0}, DeleteAllPartitions{0}});
    std::vector<Disk> disks_copy = disks;
    (void)build_execution_plan(disks_copy, queue, std::nullopt);
    EXPECT_EQ(disks_copy, disks);
}

TEST(ExecutionPlanLetters, DriveOfTheProgramPath) {
    // No path stands for a program location that could not be determined, and no letter for a path
    // that does not begin with a drive. The long-path prefix is skipped before the letter is read,
    // a small letter becomes a capital, and network paths have no drive in either spelling.
    struct Row {
        std::optional<std::string> path;
        std::optional<char> letter;
    };
    const std::vector<Row> rows = {
        {"C:\\Programas\\Halvorine.exe", 'C'},
        {"\\\\?\\D:\\ferramentas\\Halvorine.exe", 'D'},
        {"e:\\Halvorine.exe", 'E'},
        {"D:\\pasta\xEF\xBF\xBD\\Halvorine.exe", 'D'},  // a name that was not valid UTF-16
        {"\\\\servidor\\pasta\\Halvorine.exe", std::nullopt},
        {"\\\\?\\UNC\\servidor\\pasta\\Halvorine.exe", std::nullopt},
        {"", std::nullopt},
        {"C", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(drive_letter_of_path(r.path), r.letter) << r.path.value_or("(none)");
}

#ifdef _WIN32
// A file name may hold an unpaired surrogate; the program's own drive must
// still be known, or nothing protects it.
TEST(ExecutionPlanLetters, DriveOfAPathThatIsNotValidUtf16) {
    // 0xD800 is the first half of a surrogate pair, here without its second half. It is added as a
    // number because a string literal may not name a surrogate by its code.
    const std::wstring path = std::wstring(L"D:\\pasta") + wchar_t(0xD800) + L"\\Halvorine.exe";
    EXPECT_EQ(drive_letter_of_path(platform::win32::executable_path_text(path)), 'D');
}
#endif

TEST(ExecutionPlanLetters, ChecksAndLookups) {
    EXPECT_EQ(check_drive_letter('A').letter, 'A');
    EXPECT_EQ(check_drive_letter('Z').refusal, std::nullopt);
    // '@' and '[' are the characters right before 'A' and right after 'Z', so they test both ends
    // of the range. Small letters are refused rather than converted, and so is the quote, which
    // would end the quoted path in a script.
    for (char c : {'a', '@', '[', '1', '\''}) EXPECT_EQ(check_drive_letter(c).refusal, "Letra de unidade inválida.");

    const std::vector<Disk> disks = lab();
    EXPECT_EQ(find_partition_on_disk(disks, 4, 40).partition->letter, 'P');
    // Partition 10 exists, but on disk 0: the disk number has to fit as well as the id. An unknown
    // disk gives the same sentence as an unknown partition.
    EXPECT_EQ(find_partition_on_disk(disks, 4, 10).refusal, "Partição não encontrada.");
    EXPECT_EQ(find_partition_on_disk(disks, 9, 40).refusal, "Partição não encontrada.");

    // Disk 4 holds P:, so it is refused for a program running from P: but not for one on Q:. An
    // unknown program letter refuses nothing.
    EXPECT_EQ(refuse_program_disk('P', disks[4].partitions), program_drive);
    EXPECT_EQ(refuse_program_disk('Q', disks[4].partitions), std::nullopt);
    EXPECT_EQ(refuse_program_disk(std::nullopt, disks[4].partitions), std::nullopt);
}

}  // namespace
}  // namespace halvorine
