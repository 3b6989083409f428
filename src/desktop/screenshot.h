// The window's own image of a chosen frame, written as a PNG file (--screenshot).
#pragma once

#include <string>

// Asks for the window image of the `frames`-th frame from now to be written to `path`, or
// of a later one where `seconds` have not yet passed since the first: the frame rate
// shown is first measured a second in.
void requestScreenshot(const std::string& path, int frames, int seconds = 0);

// Called by the display callback after the window pass and before the swap. On the
// frame asked for, writes the back buffer's image and ends the process: status 0, or 1
// with a line on standard error when the file could not be written. Otherwise it only
// counts the frame.
void takeScreenshotIfDue();

// Reads the window's back buffer at the window's size and writes it as a PNG. Empty on
// success, else what went wrong.
std::string writeWindowImage(const std::string& path);
