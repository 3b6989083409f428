// The sanitizer's findings in what a sanitized program wrote on standard error, and
// whose its leaks are.
//
// Mesa unloads its driver before the leak check at exit, so whatever the driver still
// held is reported leaked, from frames in "<unknown module>" right after the allocator.
// Such a leak is the driver's and passes. A leak with a frame in the program's own code
// (a source file under the repository's src/, or the msaa-cube binary) fails, and so
// does any leak whose stack shows neither: nothing passes unexplained.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

struct Leak {
  // "Direct leak of 128 byte(s) in 1 object(s) allocated from:"
  std::string heading;
  // "#0 0x7f... in __interceptor_realloc ...", innermost first, trimmed.
  std::vector<std::string> frames;
};

enum class LeakOwner { program, driver, unexplained };

// The leaks of every leak report in `text`, in the order reported.
std::vector<Leak> leaksIn(const std::string& text);
LeakOwner ownerOf(const Leak& leak);

// Where the program's sources are: "<repository>/src/".
std::string programSourceFolder();

// Fails, quoting the report, when `stderrText` holds a sanitizer error report, a leak
// that is not the driver's, or word that the leak check could not run.
::testing::AssertionResult hasNoSanitizerFinding(const std::string& stderrText);

}  // namespace test_support
