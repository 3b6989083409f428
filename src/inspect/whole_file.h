// Writing output files whole, or not at all: the program's pictures and reports.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// `write` puts the contents into the stream it is given, and returns what went wrong
// other than the stream's own errors (those are found afterwards), or an empty string.
// The contents go into a fresh file in the same folder first, which replaces `path` only
// once it is complete, so a failed write leaves no truncated file under that name and
// whatever was there before as it was. Returns an empty string on success, else what
// went wrong.
std::string writeWholeFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write);

// The same for contents already in memory.
std::string writeWholeFile(const std::string& path, const std::string& contents);
