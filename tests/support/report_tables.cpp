/*
 * Parses report text in one pass into tables of string cells, which the lookups then compare
 * exactly, and separately pulls coordinate pairs out of a string.
 */
#include "support/report_tables.h"

#include <cstdio>

#include "support/child_process.h"

namespace test_support {

std::optional<Cells> Table::row(const std::string& key) const {
  // Starts past the header; front() needs non-empty rows, which tablesIn ensures.
  for (std::size_t index = 1; index < rows.size(); ++index) {
    if (rows[index].front() == key) return rows[index];
  }
  return std::nullopt;
}

std::vector<Table> tablesIn(const std::string& text) {
  std::vector<Table> tables;
  bool inTable = false;
  for (const std::string& line : completeLines(text)) {
    // A blank line or any other indent closes the table, so the next matching line opens a new
    // one.
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') {
      inTable = false;
      continue;
    }
    if (!inTable) tables.emplace_back();
    inTable = true;
    Cells cells;
    std::vector<std::size_t> starts;
    std::size_t position = 2;
    while (position < line.size()) {
      // A single space stays inside a cell: "  name  two words" gives "name" at column 2 and "two
      // words" at 8.
      std::size_t end = line.find("  ", position);
      if (end == std::string::npos) end = line.size();
      cells.push_back(line.substr(position, end - position));
      starts.push_back(position);
      position = line.find_first_not_of(' ', end);
      if (position == std::string::npos) break;
    }
    tables.back().rows.push_back(cells);
    tables.back().starts.push_back(starts);
  }
  return tables;
}

const Table* tableWithHeader(const std::vector<Table>& tables, const Cells& header) {
  for (const Table& table : tables) {
    // The pointer refers into the caller's vector and must not outlive it.
    if (!table.rows.empty() && table.rows.front() == header) return &table;
  }
  return nullptr;
}

std::vector<std::pair<double, double>> parsePositions(const std::string& text) {
  std::vector<std::pair<double, double>> positions;
  std::size_t start = 0;
  while ((start = text.find('(', start)) != std::string::npos) {
    double x = 0;
    double y = 0;
    if (std::sscanf(text.c_str() + start, "(%lf, %lf)", &x, &y) == 2) positions.push_back({x, y});
    // Moves past this parenthesis, parsed or not, so the search advances.
    ++start;
  }
  return positions;
}

}  // namespace test_support
