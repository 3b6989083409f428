// The probe's text report read back as the aligned tables a person reads.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using Cells = std::vector<std::string>;

// A block of consecutive lines indented by two spaces, split into cells at runs of two
// or more spaces, with the column at which each cell starts.
struct Table {
  std::vector<Cells> rows;
  std::vector<std::vector<std::size_t>> starts;

  // The first row whose first cell is `key` after the header.
  std::optional<Cells> row(const std::string& key) const;
};

std::vector<Table> tablesIn(const std::string& text);

// The table whose first row is `header`; null when there is none.
const Table* tableWithHeader(const std::vector<Table>& tables, const Cells& header);

// "(0.375, 0.125) (0.875, 0.375)" as numbers.
std::vector<std::pair<double, double>> parsePositions(const std::string& text);

}  // namespace test_support
