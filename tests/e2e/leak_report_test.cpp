// The leak-report filter that every end-to-end test of the sanitized build relies on,
// on reports LeakSanitizer really wrote: one from a build with two leaks put in on
// purpose (one a frame, one at start), the driver's own leaks of every run, and a few
// frames of other kinds; then on the real program's, with and without symbols.
#include "support/leak_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::ExitStatus;
using test_support::Launch;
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

// The libraries a program on llvmpipe loaded after start-up, as the preload names them:
// some of them.
const std::vector<std::string> lateLibraries = {
    "/lib/x86_64-linux-gnu/libGLX_mesa.so.0",
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    "/lib/x86_64-linux-gnu/libLLVM-15.so.1",
    "/lib/x86_64-linux-gnu/libz3.so.4",
};

// What the driver leaves at every exit, kept loaded.
const std::string driverLeaks = R"(
Indirect leak of 1920000 byte(s) in 1 object(s) allocated from:
    #0 0x7f2b4e6b7ffd in __interceptor_posix_memalign ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:145 (/lib/x86_64-linux-gnu/libasan.so.8+0xb7ffd)
    #1 0x7f2b49cceee4  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6ceee4) (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6ceee4)

Indirect leak of 992 byte(s) in 2 object(s) allocated from:
    #0 0x7f2b4e6b83b7 in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77 (/lib/x86_64-linux-gnu/libasan.so.8+0xb83b7)
    #1 0x7f2b49ccf361  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6cf361) (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6cf361)

Indirect leak of 56 byte(s) in 1 object(s) allocated from:
    #0 0x7f2b4e6b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69 (/lib/x86_64-linux-gnu/libasan.so.8+0xb89cf)
    #1 0x7f2b496b58bc  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0xb58bc) (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0xb58bc)
)";

const std::string reportStart = R"(
=================================================================
==1643==ERROR: LeakSanitizer: detected memory leaks
)";

const std::string reportEnd = R"(
SUMMARY: AddressSanitizer: 1929908 byte(s) leaked in 9 allocation(s).
)";

// The two leaks put into a scratch copy of the program, as reported.
const std::string programLeaks = R"(
Direct leak of 8192 byte(s) in 2 object(s) allocated from:
    #0 0x7f2b4e6b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69 (/lib/x86_64-linux-gnu/libasan.so.8+0xb89cf)
    #1 0x5610b938384a in onDisplay() @SRC@app/frame.cpp:53 (@BINARY@+0x1e984a)
    #2 0x7f2b4ed2b22c in fghRedrawWindow (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c) (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c)

Direct leak of 100 byte(s) in 1 object(s) allocated from:
    #0 0x7f2b4e6b9628 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:98 (/lib/x86_64-linux-gnu/libasan.so.8+0xb9628)
    #1 0x5610b92cdf51 in main @SRC@app/main.cpp:77 (@BINARY@+0x133f51)
    #2 0x7f2b4d845249 in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58 (/lib/x86_64-linux-gnu/libc.so.6+0x27249)
)";

struct LeakCase {
  const char* name;
  std::string frames;
  LeakOwner owner;
};

void PrintTo(const LeakCase& leakCase, std::ostream* out) { *out << leakCase.name; }

const std::string callocFrame =
    "    #0 0x7f2b4e6b83b7 in __interceptor_calloc "
    "../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77 "
    "(/lib/x86_64-linux-gnu/libasan.so.8+0xb83b7)\n";

const LeakCase leakCases[] = {
    {"DriverKeptLoaded",
     callocFrame + "    #1 0x7f2b49ccf361  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6cf361) "
                   "(/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x6cf361)\n",
     LeakOwner::driver},
    {"DriverAndWhatItBroughtIn",
     callocFrame +
         "    #1 0x7f2961 in llvm::SmallVectorBase<unsigned int>::grow_pod(void*, unsigned long, "
         "unsigned long) (/lib/x86_64-linux-gnu/libLLVM-15.so.1+0xd4ee4) "
         "(/lib/x86_64-linux-gnu/libLLVM-15.so.1+0xd4ee4)\n"
         "    #2 0x7f2962  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11) "
         "(/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11)\n",
     LeakOwner::driver},
    // What the report showed when the driver had been unloaded before the check: code in
    // no module, or placed in a library that was still loaded there.
    {"CodeInNoModule", callocFrame + "    #1 0x7f700b8bfed5  (<unknown module>) (<null>+0x0)\n",
     LeakOwner::unexplained},
    {"LibraryTheProgramStartedWith",
     callocFrame + "    #1 0x7f829e38ec8f  (/usr/lib/x86_64-linux-gnu/libubsan.so.1.0.0+0x281c8f) "
                   "(/usr/lib/x86_64-linux-gnu/libubsan.so.1.0.0+0x281c8f)\n",
     LeakOwner::unexplained},
    {"OtherLibraryOnly",
     "    #0 0x7f29684b89cf in __interceptor_strdup "
     "../../../../src/libsanitizer/asan/asan_interceptors.cpp:439 "
     "(/lib/x86_64-linux-gnu/libasan.so.8+0x5f89cf)\n"
     "    #1 0x7f296836a22c in glutInit (/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c) "
     "(/lib/x86_64-linux-gnu/libglut.so.3.12+0x2522c)\n",
     LeakOwner::unexplained},
    // A library the program started with between the allocator and the driver: whose
    // memory that is the stack does not say.
    {"DriverThroughALibraryOfTheStart",
     callocFrame + "    #1 0x7f2963 in XCreateImage (/lib/x86_64-linux-gnu/libX11.so.6+0x4a1c) "
                   "(/lib/x86_64-linux-gnu/libX11.so.6+0x4a1c)\n"
                   "    #2 0x7f2962  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11) "
                   "(/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11)\n",
     LeakOwner::unexplained},
    // A frame found by its source file, as a report without each frame's module gives it.
    {"SourceFileOfTheProgram",
     "    #0 0x7f29684b9628 in operator new[](unsigned long) "
     "../../../../src/libsanitizer/asan/asan_new_delete.cpp:98\n"
     "    #1 0x55b3f44c49d3 in onKey(unsigned char, int, int) @SRC@app/input.cpp:53:7\n",
     LeakOwner::program},
    // Not symbolized, and the program's frame below the driver's: the program asked for it.
    {"ProgramBinaryUnsymbolized",
     "    #0 0x7fcb5a2b89cf  (/lib/x86_64-linux-gnu/libasan.so.8+0xb89cf) "
     "(/lib/x86_64-linux-gnu/libasan.so.8+0xb89cf)\n"
     "    #1 0x7f2962  (/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11) "
     "(/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so+0x3f11)\n"
     "    #2 0x558d08ba184a  (@BINARY@+0x1e984a) (@BINARY@+0x1e984a)\n",
     LeakOwner::program},
    {"AllocatorOnly", callocFrame, LeakOwner::unexplained},
};

class LeakOwnerTest : public ::testing::TestWithParam<LeakCase> {};

TEST_P(LeakOwnerTest, IsToldByTheStack) {
  const std::string report = reportStart +
                             "\nDirect leak of 8 byte(s) in 1 object(s) allocated from:\n" +
                             withPaths(GetParam().frames) + reportEnd;
  const std::vector<Leak> leaks = test_support::leaksIn(report);
  ASSERT_EQ(leaks.size(), 1u) << report;
  EXPECT_EQ(test_support::ownerOf(leaks[0], lateLibraries), GetParam().owner) << report;
}

INSTANTIATE_TEST_SUITE_P(LeakReport, LeakOwnerTest, ::testing::ValuesIn(leakCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeakReportTest, ReadsEveryLeakOfTheReportAndOnlyThose) {
  const std::string report = "Mesa: User error: GL_INVALID_ENUM in glEnable\n" + reportStart +
                             withPaths(programLeaks) + driverLeaks + reportEnd;
  const std::vector<Leak> leaks = test_support::leaksIn(report);
  ASSERT_EQ(leaks.size(), 5u);
  EXPECT_EQ(leaks[0].heading, "Direct leak of 8192 byte(s) in 2 object(s) allocated from:");
  EXPECT_EQ(leaks[0].frames.size(), 3u);
  EXPECT_EQ(leaks[4].heading, "Indirect leak of 56 byte(s) in 1 object(s) allocated from:");
  EXPECT_EQ(leaks[4].frames.size(), 2u);
}

TEST(LeakReportTest, TheDriversLeaksAloneAreNoFinding) {
  EXPECT_TRUE(
      test_support::hasNoSanitizerFinding(reportStart + driverLeaks + reportEnd, lateLibraries));
  EXPECT_TRUE(test_support::hasNoSanitizerFinding("", {}));
}

TEST(LeakReportTest, TheProgramsLeaksAmongTheDriversAreAFindingThatNamesThem) {
  const ::testing::AssertionResult result = test_support::hasNoSanitizerFinding(
      reportStart + driverLeaks + withPaths(programLeaks) + reportEnd, lateLibraries);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("a leak of the program's own: Direct leak of 8192 byte(s)"),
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
    EXPECT_FALSE(test_support::hasNoSanitizerFinding(report, lateLibraries)) << report;
  }
}

// GCC's runtime names functions and lines from the debug information itself, where there
// is any; without symbols a frame is its module and offset alone.
struct Symbolizing {
  const char* name;
  const char* sanitizerOption;
};

void PrintTo(const Symbolizing& symbolizing, std::ostream* out) { *out << symbolizing.name; }

const Symbolizing symbolizings[] = {
    {"Symbolized", "symbolize=1"},
    {"WithoutSymbols", "symbolize=0"},
};

class RealReportTest : public ::testing::TestWithParam<Symbolizing> {};

// softpipe's probe leaves the driver's leaks at every exit.
TEST_P(RealReportTest, TheDriversLeaksPassWhicheverWayFramesAreNamed) {
  if (!test_support::sanitizedBuild) GTEST_SKIP() << "only the sanitized build checks leaks";
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  Launch launch =
      test_support::programLaunch(std::string("leak-report-") + GetParam().name, {"--probe"});
  launch.setEnv.emplace_back("GALLIUM_DRIVER", "softpipe");
  for (auto& [name, value] : launch.setEnv) {
    if (name == "ASAN_OPTIONS") value += std::string(":") + GetParam().sanitizerOption;
  }
  ChildProcess process(launch);
  const std::optional<ExitStatus> status = process.waitForExit();
  ASSERT_TRUE(status.has_value() && status->isSuccess()) << process.describe();
  EXPECT_TRUE(test_support::hasNoSanitizerFinding(process));
}

INSTANTIATE_TEST_SUITE_P(LeakReport, RealReportTest, ::testing::ValuesIn(symbolizings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
