/*
 * Builds JSON text by joining strings, with nothing parsed or checked on the way. Strings and
 * numbers become JSON first, and JsonMembers and jsonLines then wrap such finished pieces in
 * braces or brackets. Nesting works from the inside out: the finished text of an inner object is
 * handed to the outer one as a value, so each caller must pass the indentation that its piece will
 * have in the end.
 */
#include "inspect/json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Tries more digits until the text reads back as `value`: std::to_chars would say the
// same, but not every standard library has it for floating point.
template <typename Number, typename Read>
std::string shortestDecimal(Number value, int mostDigits, Read read) {
  if (!std::isfinite(value)) return "null";
  char text[40];
  // 0.375 becomes "0.4", then "0.38", then "0.375", which reads back equal and ends the loop at
  // three digits. Nine digits are enough to tell any two floats apart and seventeen any two
  // doubles, so the last try succeeds at the latest.
  for (int digits = 1; digits <= mostDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (read(text) == value) break;
  }
  return text;
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char character : text) {
    // Where char is signed, a UTF-8 byte from 0x80 up is negative and would pass the test for
    // control characters below; as unsigned it is copied unchanged.
    const auto code = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (code < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      out += escape;
    } else {
      out += character;
    }
  }
  return out + "\"";
}

std::string jsonNumber(float value) {
  return shortestDecimal(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

std::string jsonNumber(double value) {
  return shortestDecimal(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

void JsonMembers::add(const std::string& key, const std::string& value) {
  // The separator goes before each member but the first, since JSON allows no comma after the last
  // one.
  text += (text.empty() ? "" : ",\n") + std::string(indent + 2, ' ') + jsonString(key) + ": " +
          value;
}

std::string JsonMembers::object() const {
  // The opening brace is not indented because it follows a key or an indentation already written;
  // only the closing one needs its own.
  return text.empty() ? "{}" : "{\n" + text + "\n" + std::string(indent, ' ') + "}";
}

std::string jsonLines(const std::vector<std::string>& elements, int indent) {
  if (elements.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t index = 0; index < elements.size(); ++index) {
    out += std::string(indent + 2, ' ') + elements[index] +
           (index + 1 < elements.size() ? ",\n" : "\n");
  }
  return out + std::string(indent, ' ') + "]";
}
