// The field rows the operation dialogs share: a caption cell 190 × 24 on the
// left, the row's widget after it. Captions are the program's own texts; the
// widgets take their ids from fixed words ("letter", "fs", "cluster") or from
// the caption, never from a text of a disk or of the user. What the pickers
// list and how a typed size is held inside its limits are plain functions in
// partition_dialogs_model.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/operation.h"

namespace halvorine {

// A single-line text field 200 wide on `label`, taking no new character once
// it holds `limit` characters (a longer text already there stays).
void label_row(std::string_view caption, std::string& label, std::uint32_t limit);
// Two radio buttons on `logical`: "Primária" (off) and "Lógica" (on).
void create_as_row(std::string_view caption, bool& logical);
// Combo box "letter": "Nenhuma" and the letters given, in their order.
void letter_row(std::string_view caption, std::optional<char>& letter, const std::vector<char>& letters);
void file_system_row(std::string_view caption, FileSystemKind& file_system);
void cluster_row(std::string_view caption, std::uint32_t& cluster_size);
// A drag value in MiB (2 decimals, " MB", 64 MiB per point) on a byte count,
// held inside [lower, max(lower, upper)], with the count as text beside it in
// secondary grey. Sets `changed` when the user edited the value this frame;
// `value` is written only then.
void size_row(std::string_view caption, std::uint64_t& value, std::uint64_t lower, std::uint64_t upper,
              bool& changed);
// A plain label with a fixed text.
void value_row(std::string_view caption, std::string_view text);

// A refusal shown inside a body, in error red.
void error_label(std::string_view text);

}  // namespace halvorine
