// The single entry that decides what the user may plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

// Checks `operation` against `disks`. On acceptance the list is replaced by its
// edited copy with every disk's free areas derived anew and none is returned;
// on refusal the first failing rule's sentence is returned and the list is
// left exactly as it was.
std::optional<std::string> apply_operation(const Operation& operation, std::vector<Disk>& disks);

// Checks and edits in place, without deriving the free areas again; callers
// use apply_operation. Every variant finishes its checks before its first
// edit, so a refusal leaves the list as it was (apply_operation relies on it).
std::optional<std::string> apply_operation_to_layout(const Operation& operation, std::vector<Disk>& disks);

}  // namespace halvorine
