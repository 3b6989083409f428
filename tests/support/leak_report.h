// The sanitizer's findings in what a sanitized program wrote on standard error, and
// whose its leaks are.
//
// The end-to-end tests keep every library of the program loaded until its leak check
// (support/preload/keep_loaded.cpp), and have every frame end in its module
// (sanitizerFrameFormat). A leak with a frame in the program's own code (the msaa-cube
// binary, or a source file under the repository's src/) is the program's and fails. One
// whose frames past the sanitizer's allocator all lie in libraries loaded after start-up
// (the GL driver and whatever it brought in, as the preload listed them) is the driver's
// and passes. Any other fails too: nothing passes unexplained, and no list of the
// driver's libraries or choice of symbolizer enters the verdict.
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

// The sanitizer runtime's stack_trace_format: the usual frame, then always its module and
// offset, "(/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x70c46c)", also where the
// symbolizer found a source line.
inline constexpr const char* sanitizerFrameFormat = "    #%n %p %F %L (%m+%o)";

// The leaks of every leak report in `text`, in the order reported.
std::vector<Leak> leaksIn(const std::string& text);
// `lateLibraries`: the paths of the libraries loaded after start-up.
LeakOwner ownerOf(const Leak& leak, const std::vector<std::string>& lateLibraries);

// Where the program's sources are: "<repository>/src/".
std::string programSourceFolder();

// Fails, quoting the report, when `stderrText` holds a sanitizer error report, a leak
// that is not the driver's, or word that the leak check could not run.
::testing::AssertionResult hasNoSanitizerFinding(const std::string& stderrText,
                                                 const std::vector<std::string>& lateLibraries);

}  // namespace test_support
