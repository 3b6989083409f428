// The program's reports as JSON files, with nlohmann's header-only library: keys in the
// order they were put in, two spaces an indent level.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The document as a file holds it, ending with a line end. Text that is not UTF-8 (a
// driver's name, say) has its stray bytes replaced with U+FFFD rather than refused; an
// infinity or a NaN, which JSON cannot hold, is written as null.
std::string jsonText(const nlohmann::ordered_json& document);

// What a float is written as: the shortest decimal that reads back as that float (0.1, not
// the 0.10000000149011612 its double would show).
double jsonFloat(float value);

// Writes jsonText(document) at `path` as writeWholeFile does (whole_file.h): whole or not
// at all, and only where outputTargetFor lets a file go. Empty on success, else what went
// wrong.
std::string writeJsonFile(const std::string& path, const nlohmann::ordered_json& document);
