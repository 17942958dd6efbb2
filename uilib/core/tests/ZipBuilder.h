#pragma once
// Builds a zip archive in memory for the tests (stored entries, so that their bytes can be
// found and damaged in the result).
#include <string>
#include <utility>
#include <vector>

namespace uilib::core::testing {

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace uilib::core::testing
