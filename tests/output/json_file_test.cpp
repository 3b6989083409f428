// The reports' JSON: the text as a file holds it, and the file written whole or not at all
// where the path rules let it go.
#include "output/json_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/whole_file.h"
#include "support/test_output.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Binary mode keeps line ends untranslated, so the result can be compared byte for byte with
// jsonText. A file that cannot be opened reads as an empty string.
std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The keys go in as zeta before alpha, so a writer that sorted them would fail the comparison of
// the whole text.
TEST(JsonFileTest, TheTextKeepsTheKeysInTheirOrderAndHoldsWhatJsonCannot) {
  Json document;
  document["zeta"] = 1;
  document["alpha"] = Json::array({jsonFloat(0.1f), jsonFloat(0.375f), 2});
  // JSON has no NaN, so the value comes out as null.
  document["nan"] = std::nan("");
  // The byte 0xff is never valid UTF-8. The library's default dump throws on it; here it must come
  // out as the replacement character, the bytes EF BF BD.
  document["text"] = "tab\there \"quoted\" \xff";
  document["empty"] = Json::array();
  EXPECT_EQ(jsonText(document),
            "{\n"
            "  \"zeta\": 1,\n"
            "  \"alpha\": [\n"
            "    0.1,\n"
            "    0.375,\n"
            "    2\n"
            "  ],\n"
            "  \"nan\": null,\n"
            "  \"text\": \"tab\\there \\\"quoted\\\" \xef\xbf\xbd\",\n"
            "  \"empty\": []\n"
            "}\n");
}

TEST(JsonFileTest, AFloatIsWrittenAsItsShortestDecimal) {
  // 1/3 has no finite binary form, 1e-7 takes an exponent, and 16777216 is 2 to the 24th, where
  // floats stop holding every whole number.
  const float cases[] = {0.1f, 0.7f, 1.0f / 3.0f, 3.0f, 1e-7f, 16777216.0f};
  for (const float value : cases) {
    SCOPED_TRACE(value);
    // The value goes through text and back, so the digits written must be enough to recover the
    // same float.
    const Json written = Json::parse(Json(jsonFloat(value)).dump());
    EXPECT_EQ(written.get<float>(), value);
    // Widened to double, 0.1f prints as 0.10000000149011612, against 0.1 from jsonFloat. A value
    // such as 3 is equally long both ways, hence at most and not less.
    EXPECT_LE(Json(jsonFloat(value)).dump().size(), Json(static_cast<double>(value)).dump().size());
  }
  EXPECT_EQ(Json(jsonFloat(0.1f)).dump(), "0.1");
}

TEST(JsonFileTest, AFileIsWrittenWholeOrNotAtAll) {
  const fs::path folder = test_support::freshTestFolder("json-file");
  const fs::path path = folder / "report.json";
  const Json document = {{"report", "a test"}, {"figures", {1, 2}}};
  EXPECT_EQ(writeJsonFile(path.string(), document), "");
  EXPECT_EQ(contentsOf(path), jsonText(document));

  // The problem names the folder that is lacking, not the file asked for.
  const fs::path nowhere = folder / "gone" / "report.json";
  EXPECT_EQ(writeJsonFile(nowhere.string(), document),
            "the folder '" + (folder / "gone").string() + "' does not exist");
  fs::create_directory(folder / "folder.json");
  EXPECT_EQ(writeJsonFile((folder / "folder.json").string(), document),
            "'" + (folder / "folder.json").string() + "' is a folder");
  // Neither refusal leaves a partial file behind, and the lacking folder has not been created on
  // the way.
  EXPECT_EQ(test_support::namesIn(folder),
            (std::vector<std::string>{"folder.json", "report.json"}));
}

TEST(OutputPathTest, AWritableFolderIsFoundSoByAFileMadeAndTakenAwayAgain) {
  const fs::path folder = test_support::freshTestFolder("output-path");
  EXPECT_EQ(outputPathProblem((folder / "report.json").string()), "");
  // The file made to try the folder is gone again, and the report itself has not been started.
  EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{});
  const fs::path nowhere = folder / "gone" / "report.json";
  EXPECT_EQ(outputPathProblem(nowhere.string()),
            "the folder '" + (folder / "gone").string() + "' does not exist");
}

}  // namespace
