// The extension names that the current GL context advertises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class DriverCaps {
 public:
  // Appends the names of the current context's GL extension string (glGetString);
  // the window system's own list is not consulted. Needs a current context.
  void collect();

  // Appends the names the current context lists one by one (glGetStringi): a core
  // profile has no single extension string. Adds nothing where glGetStringi is missing.
  void collectIndexed();

  // Appends the names of a space-separated extension list: runs of spaces separate
  // names, nothing else does, and no empty name is produced. A null list adds nothing.
  void collectFrom(const char* extensionString);

  // Exact, case-sensitive, whole-name match.
  bool hasExtension(std::string_view name) const;

  const std::vector<std::string>& names() const { return extensionNames; }

 private:
  std::vector<std::string> extensionNames;
};
