// One step of a real run: one queued operation as one PowerShell script.
#pragma once

#include <string>

namespace halvorine {

struct ExecStep {
    std::string description;  // the queued description, unchanged
    std::string script;       // the whole wrapped script; plain ASCII
    bool may_lose_data = false;
    bool operator==(const ExecStep&) const = default;
};

}  // namespace halvorine
