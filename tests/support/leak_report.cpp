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
constexpr std::string_view unknownModule = "<unknown module>";
constexpr std::string_view programBinaryName = "msaa-cube";

// Any of these on standard error is a finding of its own, whatever the leaks.
constexpr std::string_view findingMarkers[] = {
    "ERROR: AddressSanitizer",
    "runtime error:",  // UndefinedBehaviorSanitizer
    "LeakSanitizer has encountered a fatal error",
    "LeakSanitizer does not work under ptrace",
};

// Libraries of the GL and X stack the driver brings in; a frame in one of them, like one
// in the unloaded driver, is not the program's. Matched against the start of the file
// name, but for the DRI drivers, whose names end alike.
constexpr std::string_view driverLibraryPrefixes[] = {
    "libGL",       // libGL, libGLX, libGLX_mesa, libGLdispatch (glvnd and Mesa)
    "libglapi",    // Mesa's dispatch
    "libgallium",  // Mesa's drivers, newer releases
    "libLLVM",     // llvmpipe's code generator
    "libdrm",      // Mesa's kernel interface, loaded even with software rendering
    "libexpat",    // Mesa's driver configuration files
    "libX",        // Xlib and its extensions
    "libxcb",      // the X protocol under Xlib and Mesa's presentation
    "libxshmfence",
};
constexpr std::string_view driverLibrarySuffix = "_dri.so";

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

bool isDriverLibrary(std::string_view module) {
  const std::string_view name = fileName(module);
  if (contains(name, driverLibrarySuffix)) return true;
  return std::any_of(std::begin(driverLibraryPrefixes), std::end(driverLibraryPrefixes),
                     [&](std::string_view prefix) { return startsWith(name, prefix); });
}

// A frame ends in its place: "(module+0x1f00)" or "(<unknown module>)" when it is not
// symbolized to a source line, else "file:line[:column]". Function names may hold spaces
// and parentheses, and so may the path of the checkout: a module's place is the last
// " (/" on a line that ends in ")", the program's sources are known by their folder.
FrameKind kindOf(std::string_view frame) {
  if (contains(frame, unknownModule)) return FrameKind::driver;
  const std::size_t moduleStart = frame.rfind(" (/");
  if (moduleStart != std::string_view::npos && frame.back() == ')') {
    std::string_view module = frame.substr(moduleStart + 2, frame.size() - moduleStart - 3);
    module = module.substr(0, module.rfind("+0x"));
    const std::string_view name = fileName(module);
    if (startsWith(name, "libasan")) return FrameKind::allocator;
    // The UndefinedBehaviorSanitizer runtime allocates through its own allocator, never
    // through these interceptors. Its name on the frame right after them is the report
    // placing code that is no longer loaded (the driver's, its offset changing from run to
    // run) in a module it still knows.
    if (startsWith(name, "libubsan")) return FrameKind::driver;
    if (name == programBinaryName) return FrameKind::program;
    return isDriverLibrary(module) ? FrameKind::driver : FrameKind::other;
  }
  if (contains(frame, "/libsanitizer/")) return FrameKind::allocator;
  if (contains(frame, " " + programSourceFolder())) return FrameKind::program;
  return FrameKind::other;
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

LeakOwner ownerOf(const Leak& leak) {
  const auto anyFrameIs = [&](FrameKind kind) {
    return std::any_of(leak.frames.begin(), leak.frames.end(),
                       [&](const std::string& frame) { return kindOf(frame) == kind; });
  };
  if (anyFrameIs(FrameKind::program)) return LeakOwner::program;
  // A stack of the allocator alone says nothing about whose the memory is.
  if (anyFrameIs(FrameKind::driver) && !anyFrameIs(FrameKind::other)) return LeakOwner::driver;
  return LeakOwner::unexplained;
}

::testing::AssertionResult hasNoSanitizerFinding(const std::string& stderrText) {
  std::ostringstream findings;
  for (std::string_view marker : findingMarkers) {
    if (contains(stderrText, marker)) findings << "the sanitizer reported \"" << marker << "\"\n";
  }
  for (const Leak& leak : leaksIn(stderrText)) {
    const LeakOwner owner = ownerOf(leak);
    if (owner == LeakOwner::driver) continue;
    findings << ownerName(owner) << ": " << leak.heading << "\n";
    for (const std::string& frame : leak.frames) findings << "    " << frame << "\n";
  }
  const std::string found = findings.str();
  if (found.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << found << "--- standard error ---\n" << stderrText;
}

}  // namespace test_support
