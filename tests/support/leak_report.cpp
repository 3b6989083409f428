// Reading the sanitizer's report: leak blocks, their frames, and whose they are.
#include "support/leak_report.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

namespace test_support {

namespace {

constexpr std::string_view leakReportStart = "ERROR: LeakSanitizer: detected memory leaks";
constexpr std::string_view leakHeadings[] = {"Direct leak of ", "Indirect leak of "};
constexpr std::string_view programBinaryName = "msaa-cube";
constexpr std::string_view allocatorLibraryName = "libasan";

// Any of these on standard error is a finding of its own, whatever the leaks.
constexpr std::string_view findingMarkers[] = {
    "ERROR: AddressSanitizer",
    "runtime error:",  // UndefinedBehaviorSanitizer
    "LeakSanitizer has encountered a fatal error",
    "LeakSanitizer does not work under ptrace",
};

enum class FrameKind { allocator, program, driver, other };

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "#3 0x55d0c1a2b3c4 ..." as the symbolizer prints a frame.
bool isFrameLine(std::string_view line) {
  return line.size() > 1 && line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1]));
}

std::string_view fileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path of the module a frame ends in, "(/usr/lib/libfoo.so.1+0x1f00)"; empty for code
// in no module, "(<unknown module>)" or "(<null>+0x0)". Function names may hold spaces and
// parentheses, and so may the path of the checkout: the module is the last " (/" on a
// line that ends in ")".
std::string_view moduleOf(std::string_view frame) {
  const std::size_t start = frame.rfind(" (/");
  if (start == std::string_view::npos || frame.back() != ')') return {};
  const std::string_view place = frame.substr(start + 2, frame.size() - start - 3);
  return place.substr(0, place.rfind("+0x"));
}

FrameKind kindOf(std::string_view frame, const std::vector<std::string>& lateLibraries) {
  const std::string_view module = moduleOf(frame);
  const std::string_view name = fileName(module);
  if (startsWith(name, allocatorLibraryName)) return FrameKind::allocator;
  if (name == programBinaryName || contains(frame, " " + programSourceFolder())) {
    return FrameKind::program;
  }
  const bool late =
      std::find(lateLibraries.begin(), lateLibraries.end(), module) != lateLibraries.end();
  return !module.empty() && late ? FrameKind::driver : FrameKind::other;
}

const char* ownerName(LeakOwner owner) {
  switch (owner) {
    case LeakOwner::program:
      return "a leak of the program's own";
    case LeakOwner::driver:
      return "a leak of the driver's";
    case LeakOwner::unexplained:
      break;
  }
  return "a leak whose stack shows neither the program nor the driver";
}

}  // namespace

std::string programSourceFolder() {
  // This file's own path, which the build gives in full, leads back to the repository.
  constexpr std::string_view thisFile = __FILE__;
  constexpr std::string_view inRepository = "tests/support/leak_report.cpp";
  const std::string_view root = thisFile.substr(0, thisFile.size() - inRepository.size());
  return std::string(root) + "src/";
}

std::vector<Leak> leaksIn(const std::string& text) {
  std::vector<Leak> leaks;
  std::istringstream lines(text);
  bool inReport = false;
  Leak* current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    const std::string_view content = trimmed(line);
    if (contains(content, leakReportStart)) {
      inReport = true;
      current = nullptr;
      continue;
    }
    if (!inReport) continue;
    if (startsWith(content, "SUMMARY:")) {
      inReport = false;
      current = nullptr;
    } else if (std::any_of(
                   std::begin(leakHeadings), std::end(leakHeadings),
                   [&](std::string_view heading) { return startsWith(content, heading); })) {
      leaks.push_back({std::string(content), {}});
      current = &leaks.back();
    } else if (current != nullptr && isFrameLine(content)) {
      current->frames.emplace_back(content);
    } else {
      current = nullptr;
    }
  }
  return leaks;
}

LeakOwner ownerOf(const Leak& leak, const std::vector<std::string>& lateLibraries) {
  const auto anyFrameIs = [&](FrameKind kind) {
    return std::any_of(leak.frames.begin(), leak.frames.end(), [&](const std::string& frame) {
      return kindOf(frame, lateLibraries) == kind;
    });
  };
  if (anyFrameIs(FrameKind::program)) return LeakOwner::program;
  // A stack of the allocator alone says nothing about whose the memory is.
  if (anyFrameIs(FrameKind::driver) && !anyFrameIs(FrameKind::other)) return LeakOwner::driver;
  return LeakOwner::unexplained;
}

::testing::AssertionResult hasNoSanitizerFinding(const std::string& stderrText,
                                                 const std::vector<std::string>& lateLibraries) {
  std::ostringstream findings;
  for (std::string_view marker : findingMarkers) {
    if (contains(stderrText, marker)) findings << "the sanitizer reported \"" << marker << "\"\n";
  }
  for (const Leak& leak : leaksIn(stderrText)) {
    const LeakOwner owner = ownerOf(leak, lateLibraries);
    if (owner == LeakOwner::driver) continue;
    findings << ownerName(owner) << ": " << leak.heading << "\n";
    for (const std::string& frame : leak.frames) findings << "    " << frame << "\n";
  }
  const std::string found = findings.str();
  if (found.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << found << "--- libraries loaded after start-up ---\n";
  for (const std::string& library : lateLibraries) failure << library << "\n";
  return failure << "--- standard error ---\n" << stderrText;
}

}  // namespace test_support
