// libFuzzer target for the command line. The input is an argument vector, the arguments
// separated by NUL bytes (a C string cannot hold one), read as main reads it before the
// toolkit starts, output paths checked, and as the second reading after glutInit reads what
// the toolkit leaves. Whatever the bytes, the reading ends in one of its outcomes, a usage
// error with its line; and the working folder stays empty, although the output path check
// makes a file and removes it again.
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/command_line.h"

namespace {

std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t start = 0;
  for (std::size_t index = 0; index <= size; ++index) {
    if (index == size && start == size) break;
    if (index == size || text[index] == '\0') {
      arguments.emplace_back(text + start, index - start);
      start = index + 1;
    }
  }
  return arguments;
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "command-line fuzzer: %s\n", what);
  std::abort();
}

// Something in the working folder, or an empty string when it holds nothing.
std::string somethingInWorkingFolder() {
  DIR* folder = opendir(".");
  require(folder != nullptr, "the working folder cannot be read");
  std::string found;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(folder);
  return found;
}

void checkReading(const CommandLine& line) {
  const bool usageError = line.outcome == CommandLineOutcome::usageError;
  require(usageError == !line.error.empty(), "a usage error has a line, and nothing else has one");
  require(line.error.find_first_of("\n\r") == std::string::npos,
          "the usage error is more than one line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments = argumentsOf(data, size);
  std::string programName = "msaa-cube";
  std::vector<char*> argv{programName.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  checkReading(readCommandLine(argc, argv.data(), OtherArguments::passOver));
  checkReading(readCommandLine(argc, argv.data(), OtherArguments::refuse));

  const std::string left = somethingInWorkingFolder();
  if (!left.empty()) {
    std::fprintf(stderr, "command-line fuzzer: left in the working folder: %s\n", left.c_str());
    std::abort();
  }
  return 0;
}
