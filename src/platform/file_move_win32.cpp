// Putting a finished file in place on Windows: a look at the name's attributes, then
// MoveFileExW, which may replace a file only when the look found one there: onto a name
// that was free it fails if something has appeared there since.
#include <windows.h>

#include <string>

#include "platform/file_move.h"

namespace platform {

namespace {

std::string systemMessage(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  // The system's messages end with a full stop and a line end.
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::string moveFileIntoPlace(const std::filesystem::path& finished,
                              const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool present = attributes != INVALID_FILE_ATTRIBUTES;
  if (!present) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return systemMessage(error);
  }
  constexpr DWORD notAFile =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (present && (attributes & notAFile) != 0) return "not a regular file";
  if (!MoveFileExW(finished.c_str(), target.c_str(), present ? MOVEFILE_REPLACE_EXISTING : 0)) {
    return systemMessage(GetLastError());
  }
  return "";
}

}  // namespace platform
