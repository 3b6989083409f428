// The calls the program makes, as the suite's GL trace records them on Linux and as Wine's
// own trace of opengl32 shows them for the Windows build: start-up from glutInit to the
// main loop and the passes of a frame, on llvmpipe, and their comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

// Start-up on llvmpipe (eight colour attachment points, four samples granted as asked),
// from glutInit to the main loop, for the window title `title`, as the GL trace preload
// records it (support/preload/gl_trace.cpp). Placeholders: "$name" takes the value met
// first and must meet it again wherever it recurs (an object id the driver chose); "*"
// takes anything.
std::vector<std::string> startUpCalls(const std::string& title);

// A frame's off-screen pass with MSAA on and its window pass up to the overlays, for the
// first window of 800 x 600 and the camera's start, with the ids start-up bound.
extern const std::vector<std::string> framePassCalls;

// Whether `actual` makes the calls of `expected` in their order; where not, where they
// first part.
::testing::AssertionResult sameCalls(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual);

// The Windows program's start-up calls from its first GL state (the toolkit's window comes
// first, which Wine's trace does not show) to the last before the main loop, in the form of
// wineCalls below: Linux's, with WGL's lookups and swap control in place of GLX's.
std::vector<std::string> windowsStartUpCalls();

// The program's calls in Wine's trace of opengl32 (WINEDEBUG=trace+opengl) on `stderrText`:
// each a function and the numbers it was given, without pointers; lookups as
// "wglGetProcAddress NAME".
std::vector<std::string> wineCalls(const std::string& stderrText);

}  // namespace test_support
