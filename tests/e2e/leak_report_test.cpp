// The leak-report filter that every end-to-end test of the sanitized build relies on,
// on reports LeakSanitizer really wrote: one from a build with two leaks put in on
// purpose (one a frame, one a press of space), the driver's own leaks of every run,
// and a few frames of other kinds the symbolizer prints.
#include "support/leak_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::Leak;
using test_support::LeakOwner;

// "@SRC@" stands for the repository's src/ folder, "@BINARY@" for the program.
std::string withPaths(std::string text) {
  const std::pair<std::string, std::string> replacements[] = {
      {"@SRC@", test_support::programSourceFolder()}, {"@BINARY@", MSAA_CUBE_BINARY}};
  for (const auto& [placeholder, path] : replacements) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + path.size())) {
      text.replace(at, placeholder.size(), path);
    }
  }
  return text;
}

// What the driver leaves at every exit, once Mesa has unloaded it.
const std::string driverLeaks = R"(
Direct leak of 128 byte(s) in 1 object(s) allocated from:
    #0 0x7f29684b78d5 in __interceptor_realloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:85
    #1 0x7f29632bfed5  (<unknown module>)

Indirect leak of 1920000 byte(s) in 1 object(s) allocated from:
    #0 0x7f29684b7ffd in __interceptor_posix_memalign ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:145
    #1 0x7f29638ceee4  (<unknown module>)

Indirect leak of 992 byte(s) in 2 object(s) allocated from:
    #0 0x7f29684b83b7 in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77
    #1 0x7f29638cf361  (<unknown module>)
)";

const std::string reportStart = R"(
=================================================================
==22561==ERROR: LeakSanitizer: detected memory leaks
)";

const std::string reportEnd = R"(
SUMMARY: AddressSanitizer: 1967012 byte(s) leaked in 21 allocation(s).
)";

// The two leaks put into a scratch copy of the program, as reported.
const std::string programLeaks = R"(
Direct leak of 45056 byte(s) in 11 object(s) allocated from:
    #0 0x7f29684b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x55b3f44c41fe in onDisplay() @SRC@app/frame.cpp:89
    #2 0x7f296836a22c in fghRedrawWindow (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c)

Direct leak of 100 byte(s) in 1 object(s) allocated from:
    #0 0x7f29684b9628 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:98
    #1 0x55b3f44c49d3 in onKey(unsigned char, int, int) @SRC@app/input.cpp:53
    #2 0x7f29683723ca in fgPlatformProcessSingleEvent (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2d3ca)
)";

struct LeakCase {
  const char* name;
  std::string frames;
  LeakOwner owner;
};

void PrintTo(const LeakCase& leakCase, std::ostream* out) { *out << leakCase.name; }

const LeakCase leakCases[] = {
    {"UnloadedDriver",
     "    #0 0x7f29684b78d5 in __interceptor_realloc "
     "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:85\n"
     "    #1 0x7f29632bfed5  (<unknown module>)\n",
     LeakOwner::driver},
    {"UnloadedDriverPlacedInTheUndefinedBehaviorRuntime",
     "    #0 0x7f593d8b83b7 in __interceptor_calloc "
     "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n"
     "    #1 0x7f593918ecb3  (/usr/lib/x86_64-linux-gnu/libubsan.so.1.0.0+0x183cb3)\n",
     LeakOwner::driver},
    {"MesaAndXlib",
     "    #0 0x7f2968 in __interceptor_calloc "
     "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n"
     "    #1 0x7f2961 in dri2_create_screen (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x4ee4)\n"
     "    #2 0x7f2962 (/lib/x86_64-linux-gnu/libGLX_mesa.so.0+0x3f11)\n"
     "    #3 0x7f2963 in _XReply (/lib/x86_64-linux-gnu/libX11.so.6+0x4a1c)\n",
     LeakOwner::driver},
    {"SourceFileOfTheProgram",
     "    #0 0x7f29684b9628 in operator new[](unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:98\n"
     "    #1 0x55b3f44c49d3 in onKey(unsigned char, int, int) @SRC@app/input.cpp:53:7\n",
     LeakOwner::program},
    // The program's frame below the driver's: the program asked for it.
    {"ProgramBinaryUnsymbolized",
     "    #0 0x7f29684b89cf in __interceptor_malloc "
     "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
     "    #1 0x7f2961 (<unknown module>)\n"
     "    #2 0x55b3f44c41fe in main (@BINARY@+0x41fe)\n",
     LeakOwner::program},
    {"OtherLibraryOnly",
     "    #0 0x7f29684b89cf in __interceptor_strdup "
     "../../../../src/libsanitizer/asan/asan_interceptors.cpp:439\n"
     "    #1 0x7f296836a22c in glutInit (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c)\n",
     LeakOwner::unexplained},
    {"AllocatorOnly",
     "    #0 0x7f29684b89cf in __interceptor_malloc "
     "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n",
     LeakOwner::unexplained},
};

class LeakOwnerTest : public ::testing::TestWithParam<LeakCase> {};

TEST_P(LeakOwnerTest, IsToldByTheStack) {
  const std::string report = reportStart +
                             "\nDirect leak of 8 byte(s) in 1 object(s) allocated from:\n" +
                             withPaths(GetParam().frames) + reportEnd;
  const std::vector<Leak> leaks = test_support::leaksIn(report);
  ASSERT_EQ(leaks.size(), 1u) << report;
  EXPECT_EQ(test_support::ownerOf(leaks[0]), GetParam().owner) << report;
}

INSTANTIATE_TEST_SUITE_P(LeakReport, LeakOwnerTest, ::testing::ValuesIn(leakCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeakReportTest, ReadsEveryLeakOfTheReportAndOnlyThose) {
  const std::string report = "Mesa: User error: GL_INVALID_ENUM in glEnable\n" + reportStart +
                             withPaths(programLeaks) + driverLeaks + reportEnd;
  const std::vector<Leak> leaks = test_support::leaksIn(report);
  ASSERT_EQ(leaks.size(), 5u);
  EXPECT_EQ(leaks[0].heading, "Direct leak of 45056 byte(s) in 11 object(s) allocated from:");
  EXPECT_EQ(leaks[0].frames.size(), 3u);
  EXPECT_EQ(leaks[4].heading, "Indirect leak of 992 byte(s) in 2 object(s) allocated from:");
  EXPECT_EQ(leaks[4].frames.size(), 2u);
}

TEST(LeakReportTest, TheDriversLeaksAloneAreNoFinding) {
  EXPECT_TRUE(test_support::hasNoSanitizerFinding(reportStart + driverLeaks + reportEnd));
  EXPECT_TRUE(test_support::hasNoSanitizerFinding(""));
}

TEST(LeakReportTest, TheProgramsLeaksAmongTheDriversAreAFindingThatNamesThem) {
  const ::testing::AssertionResult result = test_support::hasNoSanitizerFinding(
      reportStart + driverLeaks + withPaths(programLeaks) + reportEnd);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("a leak of the program's own: Direct leak of 45056 byte(s)"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("a leak of the program's own: Direct leak of 100 byte(s)"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find("a leak of the driver's"), std::string::npos) << message;
}

TEST(LeakReportTest, OtherSanitizerReportsAndAFailedLeakCheckAreFindings) {
  const char* const reports[] = {
      "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n",
      "src/app/frame.cpp:40:3: runtime error: signed integer overflow\n",
      "==1==LeakSanitizer has encountered a fatal error.\n",
      "==1==LeakSanitizer does not work under ptrace (strace, gdb, etc)\n",
  };
  for (const char* report : reports) {
    EXPECT_FALSE(test_support::hasNoSanitizerFinding(report)) << report;
  }
}

}  // namespace
