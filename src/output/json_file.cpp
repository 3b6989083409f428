#include "output/json_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "output/whole_file.h"

std::string jsonText(const nlohmann::ordered_json& document) {
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

double jsonFloat(float value) {
  if (!std::isfinite(value)) return value;
  // More digits until the text reads back as `value`: std::to_chars would say the same,
  // but not every standard library of the three builds has it for floating point.
  char text[40];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return std::strtod(text, nullptr);
}

std::string writeJsonFile(const std::string& path, const nlohmann::ordered_json& document) {
  return writeWholeFile(path, jsonText(document));
}
