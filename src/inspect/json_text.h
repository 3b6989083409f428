// Writing JSON by hand: the program's reports are small, and a library would be one more
// dependency for every build (desktop, Windows, the page).
#pragma once

#include <string>
#include <vector>

// `text` as a JSON string, quotes and control characters escaped.
std::string jsonString(const std::string& text);

// The shortest decimal that reads back as the same value; "null" for an infinity or a
// NaN, which JSON cannot hold.
std::string jsonNumber(float value);
std::string jsonNumber(double value);

// Members of an object, one a line at the given indentation.
class JsonMembers {
 public:
  explicit JsonMembers(int indent) : indent(indent) {}
  // `value` is JSON already.
  void add(const std::string& key, const std::string& value);
  std::string object() const;

 private:
  int indent;
  std::string text;
};

// Elements of an array (JSON already), one a line.
std::string jsonLines(const std::vector<std::string>& elements, int indent);
