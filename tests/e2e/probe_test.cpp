// The real program's --probe on three real drivers (llvmpipe, softpipe, and llvmpipe
// without framebuffer objects), read back as the aligned tables a person reads, and
// --probe-picture decoded with its dots looked for where the printed positions say.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inspect/framebuffer_status.h"
#include "probe/sample_position_picture.h"
#include "support/child_process.h"
#include "support/image.h"
#include "support/report_tables.h"
#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::completeLines;
using test_support::ExitStatus;
using test_support::Launch;

using test_support::Cells;
using test_support::parsePositions;
using test_support::Table;
using test_support::tablesIn;
using test_support::tableWithHeader;

// Every row's cells start where the header's do (the last cell may be missing in none).
void expectAligned(const Table& table) {
  // Row 0 is the header, so the loop starts at 1 and a table with a header alone passes. EXPECT
  // rather than ASSERT lets one run list every row that is out of line, each named by its first
  // cell.
  for (std::size_t index = 1; index < table.rows.size(); ++index) {
    EXPECT_EQ(table.starts[index], table.starts.front()) << table.rows[index].front();
  }
}

// The lengths of this list and the next are used as well as the names: the verdict table must have
// one header and 7 rows, and the counts table without framebuffer objects 1 + 7 + 4 = 12. A format
// added to the probe has to be added here too, or those size checks fail.
const char* const colourFormats[] = {"GL_RGB8",     "GL_RGBA8",   "GL_SRGB8_ALPHA8",
                                     "GL_RGB10_A2", "GL_RGBA16F", "GL_R11F_G11F_B10F",
                                     "GL_RGBA32F"};
const char* const depthFormats[] = {"GL_DEPTH_COMPONENT16", "GL_DEPTH_COMPONENT24",
                                    "GL_DEPTH_COMPONENT32F", "GL_DEPTH24_STENCIL8"};

// What one driver is expected to print. The strings are whole table cells compared character for
// character, so a change in the report's wording or spacing has to be made here as well. The tests
// take these objects by address, which works because they live at namespace scope for the whole
// run.
struct DriverFigures {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  // All four sample limits are expected to equal this. It also sets the counts table's header, the
  // number of positions and, plus one, the request that has to be refused. 0 stands for a run
  // without framebuffer objects.
  int maxSamples;
  const char* listed;
  // One number for each request from 1 to maxSamples, in that order: "4 4 4 4" says that asking
  // for 1, 2, 3 or 4 samples gave 4 every time.
  const char* granted;
  const char* refusal;  // of a request for maxSamples + 1
  // The exact text of the positions cell, in sample order. The same text is expected of the
  // measured positions, so it serves both tables.
  const char* positions;
  // The GL errors the probe causes on purpose, and start-up's on a driver that refuses
  // the program's own four samples.
  std::vector<std::string> expectedGlErrors;
};

// The one allowed GL error is the request above the limit: 4 + 1 = 5 samples.
const DriverFigures llvmpipe = {
    "llvmpipe",
    {},
    4,
    "4",
    "4 4 4 4",
    "refused, GL_INVALID_OPERATION",
    "(0.375, 0.125) (0.875, 0.375) (0.125, 0.625) (0.625, 0.875)",
    {"glRenderbufferStorageMultisample(samples=5,"},
};

// With a limit of 1 the deliberate request above it is for 2 samples. The line for 4 samples comes
// from start-up, and the last entry allows the line that sums up repeated errors.
const DriverFigures softpipe = {
    "softpipe",
    {{"GALLIUM_DRIVER", "softpipe"}},
    1,
    "1",
    "1",
    "refused, GL_INVALID_OPERATION",
    "(0.5, 0.5)",
    {"glRenderbufferStorageMultisample(samples=2,", "glRenderbufferStorageMultisample(samples=4,",
     "similar GL_INVALID_OPERATION errors"},
};

// Everything a test needs from a finished run, copied out so that it outlives the process object
// that runProbe destroys on return.
struct ProbeRun {
  std::optional<ExitStatus> status;
  std::string out;
  std::string err;
  std::string description;
};

// Runs the program to its end and collects what it printed. The extra variables are appended to
// those the launch already has, and the preload is added only when one is named.
ProbeRun runProbe(const std::string& tag, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment,
                  const std::string& preload = "") {
  Launch launch = test_support::programLaunch(tag, arguments);
  for (const auto& variable : environment) launch.setEnv.push_back(variable);
  if (!preload.empty()) test_support::addPreload(launch, preload);
  test_support::RunningProgram program(launch);
  ProbeRun run;
  // The wait comes before the output is read, so that the text copied below is that of the
  // finished run and not a part of it. The status is optional, which is why the tests check that
  // it is there before they look into it.
  run.status = program.process.waitForExit();
  run.out = program.process.stdoutText();
  run.err = program.process.stderrText();
  run.description = program.describe();
  return run;
}

// Used in failure messages alone: it shows which errors were let through beside the ones that were
// not.
std::string allowedErrorsNote(const DriverFigures& driver) {
  std::string note;
  for (const std::string& error : driver.expectedGlErrors) note += error + " ";
  return note;
}

class ProbeTest : public ::testing::TestWithParam<const DriverFigures*> {};

// Finds each table of the report by its header and compares whole rows with the driver's figures,
// so an extra or missing cell fails as surely as a wrong number.
TEST_P(ProbeTest, ListsLimitsCountsVerdictsAndPositionsInAlignedColumns) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const DriverFigures& driver = *GetParam();
  const ProbeRun run =
      runProbe(std::string("probe-") + driver.name, {"--probe"}, driver.environment);
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  // The errors the driver is expected to cause are passed as allowed, and what is left over has to
  // be nothing.
  EXPECT_EQ(test_support::glErrorLines(run.err, driver.expectedGlErrors),
            std::vector<std::string>{})
      << "allowed: " << allowedErrorsNote(driver) << "\n"
      << run.description;

  // The start-up report, a blank line, then the probe.
  const std::vector<std::string> lines = completeLines(run.out);
  const auto header = std::find(lines.begin(), lines.end(), "===== MULTISAMPLE PROBE =====");
  ASSERT_NE(header, lines.end()) << run.out;
  // The two lines below step back from the header by one and by two. Without this check a header
  // near the top would make them read before the start of the vector.
  ASSERT_GE(header - lines.begin(), 2) << run.out;
  EXPECT_EQ(*(header - 1), "") << run.out;
  // The line before the blank one must hold text, so exactly one blank line parts the two reports.
  EXPECT_NE(*(header - 2), "") << run.out;

  const std::vector<Table> tables = tablesIn(run.out);
  const std::string max = std::to_string(driver.maxSamples);
  // This table has no header of column names: its first row is already a figure, the renderer's.
  // It is therefore recognised by its first cell. The pointer leads into `tables`, which has to
  // stay alive and unchanged while it is used.
  const Table* limits = nullptr;
  for (const Table& table : tables) {
    if (table.rows.front().front() == "GL_RENDERER") limits = &table;
  }
  ASSERT_NE(limits, nullptr) << run.out;
  EXPECT_NE(limits->rows.front().back().find(driver.name), std::string::npos) << run.out;
  for (const char* limit : {"GL_MAX_SAMPLES", "GL_MAX_COLOR_TEXTURE_SAMPLES",
                            "GL_MAX_DEPTH_TEXTURE_SAMPLES", "GL_MAX_INTEGER_SAMPLES"}) {
    EXPECT_EQ(limits->row(limit), (Cells{limit, max})) << run.out;
  }
  expectAligned(*limits);

  // The header itself depends on the driver: "granted for 1..4" and "asking 5" for llvmpipe,
  // "granted for 1..1" and "asking 2" for softpipe.
  const Table* counts =
      tableWithHeader(tables, {"format", "listed", "granted for 1.." + max,
                               "asking " + std::to_string(driver.maxSamples + 1)});
  ASSERT_NE(counts, nullptr) << run.out;
  // The two arrays differ in length and so in type. Copying each into a vector gives the braced
  // list one element type to loop over.
  for (const auto& formats :
       {std::vector<const char*>(std::begin(colourFormats), std::end(colourFormats)),
        std::vector<const char*>(std::begin(depthFormats), std::end(depthFormats))}) {
    for (const char* format : formats) {
      EXPECT_EQ(counts->row(format), (Cells{format, driver.listed, driver.granted, driver.refusal}))
          << run.out;
    }
  }
  expectAligned(*counts);

  const Table* verdicts = tableWithHeader(tables, {"format", "samples", "verdict", "resolve"});
  ASSERT_NE(verdicts, nullptr) << run.out;
  // One row for each colour format after the header. The size check is what catches a depth format
  // that was given a verdict, since the loop below looks up colour formats alone.
  EXPECT_EQ(verdicts->rows.size(), 1 + std::size(colourFormats)) << run.out;
  for (const char* format : colourFormats) {
    EXPECT_EQ(verdicts->row(format), (Cells{format, max, "Framebuffer complete.", "no GL error"}))
        << run.out;
  }
  expectAligned(*verdicts);

  const Table* positions = tableWithHeader(tables, {"samples", "positions"});
  ASSERT_NE(positions, nullptr) << run.out;
  // The header and a single row: both drivers offer one multisample count, their maximum.
  EXPECT_EQ(positions->rows.size(), 2u) << run.out;
  EXPECT_EQ(positions->row(max), (Cells{max, driver.positions})) << run.out;

  // Drawing finds them where the driver says.
  const Table* measured = tableWithHeader(tables, {"samples", "measured", "against the reported"});
  ASSERT_NE(measured, nullptr) << run.out;
  EXPECT_EQ(measured->rows.size(), 2u) << run.out;
  // The measured cell is held to the same text as the reported one, so here both must agree to the
  // last printed digit, which is stricter than the 1/16 pixel the verdict speaks of.
  EXPECT_EQ(measured->row(max), (Cells{max, driver.positions, "agree within 1/16 pixel"}))
      << run.out;
  expectAligned(*measured);
}

// GoogleTest accepts only letters, digits and underscores in these names, so a driver listed here
// needs a name made of those.
INSTANTIATE_TEST_SUITE_P(Drivers, ProbeTest, ::testing::Values(&llvmpipe, &softpipe),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(ProbeWithoutFramebufferObjectsTest, SaysWhatIsMissingAndGoesOn) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  // Mesa takes an extension out of the list it offers when its name follows a minus sign in this
  // variable.
  const ProbeRun run = runProbe("probe-no-fbo", {"--probe"},
                                {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}});
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  // No error is allowed here: without renderbuffers there is no request above the limit, and so no
  // error caused on purpose.
  EXPECT_EQ(test_support::glErrorLines(run.err), std::vector<std::string>{}) << run.description;

  const std::vector<std::string> lines = completeLines(run.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "No framebuffer objects (GL_ARB_framebuffer_object): no renderbuffer to "
                      "ask, no verdicts, no sample positions."),
            lines.end())
      << run.out;

  const std::vector<Table> tables = tablesIn(run.out);
  // The columns for granted samples and for the request above the limit are gone, as both need a
  // renderbuffer. What the driver lists is still there for the colour and the depth formats.
  const Table* counts = tableWithHeader(tables, {"format", "listed"});
  ASSERT_NE(counts, nullptr) << run.out;
  EXPECT_EQ(counts->rows.size(), 1 + std::size(colourFormats) + std::size(depthFormats));
  EXPECT_EQ(tableWithHeader(tables, {"format", "samples", "verdict", "resolve"}), nullptr);
  EXPECT_EQ(tableWithHeader(tables, {"samples", "positions"}), nullptr);
}

// Asking for a picture that cannot be drawn has to end the program with an error, unlike the plain
// probe above, which reports the gap and succeeds.
TEST(ProbeWithoutFramebufferObjectsTest, APictureWithoutPositionsIsAFailureAndNoFile) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const std::string path = test_support::testOutputPath("positions-no-fbo.png");
  const ProbeRun run = runProbe("picture-no-fbo", {"--probe-picture", path},
                                {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}});
  ASSERT_TRUE(run.status.has_value()) << run.description;
  // Both parts are needed: the program must have ended by itself, not by a signal, and with code
  // 1.
  EXPECT_TRUE(run.status->exited && run.status->code == 1) << run.description;
  const std::vector<std::string> errors = completeLines(run.err);
  // front() on an empty vector is undefined, so the test stops here when nothing was printed to
  // stderr.
  ASSERT_FALSE(errors.empty()) << run.description;
  EXPECT_EQ(errors.front(),
            "msaa-cube: --probe-picture: the driver reports no sample positions to draw");
  EXPECT_FALSE(std::filesystem::exists(path));
}

using Colour = unsigned char[3];
using Positions = std::vector<std::pair<double, double>>;

// The centres of the 4-connected blobs of a colour (a dot, or a frame around a spot), in
// the picture's pixels with the origin at the top left, pixel centres at .5.
Positions markCentres(const test_support::Image& image, const Colour& colour) {
  // Scans row by row. The first unvisited pixel of the colour starts a flood fill that gathers its
  // whole blob, and the mean of the blob's pixel centres is the result. A frame is symmetrical
  // about its spot, so its mean falls on the spot although no pixel of it lies there.
  const int width = image.width;
  const int height = image.height;
  // Top row first.
  const auto isDot = [&](int x, int y) {
    // Image rows count from the bottom, the picture's from the top, so the row is turned over
    // here: y = 0 reads row height - 1. The rest of the function can then work in the picture's
    // own coordinates.
    const test_support::Rgba& pixel = image.at(x, height - 1 - y);
    return pixel.r == colour[0] && pixel.g == colour[1] && pixel.b == colour[2];
  };
  // The cast makes the product a std::size_t before it is computed, so it cannot overflow an int.
  std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
  std::vector<std::pair<double, double>> centres;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (seen[y * width + x] || !isDot(x, y)) continue;
      double sumX = 0;
      double sumY = 0;
      int count = 0;
      // A stack of its own instead of recursion keeps the depth of the fill independent of the
      // size of the blob.
      std::vector<std::pair<int, int>> stack = {{x, y}};
      // A pixel is marked when it is pushed, here and in the loop below, not when it is taken off.
      // Otherwise two neighbours could both push it, and it would count twice and pull the mean
      // towards itself.
      seen[y * width + x] = true;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        // Half a pixel is added to get from the pixel's index to its centre. A dot over columns 10
        // to 13 sums 10.5, 11.5, 12.5 and 13.5, with a mean of 12, the edge between its two middle
        // columns.
        sumX += px + 0.5;
        sumY += py + 0.5;
        ++count;
        const std::pair<int, int> neighbours[] = {
            {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& [nx, ny] : neighbours) {
          // The bounds come first because the index is flat: nx = -1 would land on the last pixel
          // of the row above, and ny = -1 outside the vector.
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (seen[ny * width + nx] || !isDot(nx, ny)) continue;
          seen[ny * width + nx] = true;
          stack.push_back({nx, ny});
        }
      }
      // The count is at least 1, as the pixel that started the fill is taken off the stack first.
      centres.push_back({sumX / count, sumY / count});
    }
  }
  return centres;
}

// The marks of `colour` in the picture's first square sit at `positions` (in the pixel).
void expectMarksAt(const test_support::Image& picture, const Colour& colour, Positions positions,
                   const std::string& what) {
  // Sample positions have y going up from the pixel's bottom edge, the picture has it going down,
  // hence 1 - y. A sample at (0.375, 0.125) is expected 0.375 of the square from its left and
  // 0.875 of it from its top.
  Positions expected;
  for (const auto& [x, y] : positions) {
    expected.push_back(
        {SamplePictureLayout::squareLeft(0) + x * SamplePictureLayout::squareSize,
         SamplePictureLayout::squareTop(0) + (1 - y) * SamplePictureLayout::squareSize});
  }
  Positions found = markCentres(picture, colour);
  // Blobs are found in scan order and positions come in sample order, so both are sorted by x,
  // then y, to pair them. This needs samples whose x values differ by more than the rounding, as
  // in the patterns used here, where they are at least 1/8 pixel apart.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  // Ends this helper before the loop would index past the shorter list; the calling test goes on.
  // A differing count means that a mark is missing, that there is one too many, or that two of one
  // colour touch and were taken as one.
  ASSERT_EQ(found.size(), expected.size()) << what;
  for (std::size_t index = 0; index < found.size(); ++index) {
    // Each mark is centred on its position rounded to the nearest pixel edge.
    EXPECT_NEAR(found[index].first, expected[index].first, 0.5) << what;
    EXPECT_NEAR(found[index].second, expected[index].second, 0.5) << what;
  }
}

class ProbePictureTest : public ::testing::TestWithParam<const DriverFigures*> {};

// Draws the picture, then checks it against the numbers printed in the same run, not against the
// driver's constants: text and picture have to agree with each other.
TEST_P(ProbePictureTest, DotsSitWhereThePrintedPositionsSay) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const DriverFigures& driver = *GetParam();
  const std::string path =
      test_support::testOutputPath(std::string("positions-") + driver.name + ".png");
  const ProbeRun run = runProbe(std::string("picture-") + driver.name, {"--probe-picture", path},
                                driver.environment);
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  EXPECT_EQ(test_support::glErrorLines(run.err, driver.expectedGlErrors),
            std::vector<std::string>{})
      << run.description;
  const std::vector<std::string> lines = completeLines(run.out);
  EXPECT_EQ(lines.back(), "Sample positions drawn into " + path + ".") << run.out;

  const std::vector<Table> tables = tablesIn(run.out);
  const Table* positions = tableWithHeader(tables, {"samples", "positions"});
  const Table* measured = tableWithHeader(tables, {"samples", "measured", "against the reported"});
  ASSERT_TRUE(positions != nullptr && measured != nullptr) << run.out;
  ASSERT_EQ(positions->rows.size(), 2u) << run.out;
  ASSERT_EQ(measured->rows.size(), 2u) << run.out;
  const Positions reported = parsePositions(positions->rows[1][1]);
  // Guards against a cell that was only partly understood: with fewer positions parsed, the
  // picture would be compared with an incomplete list.
  ASSERT_EQ(reported.size(), static_cast<std::size_t>(driver.maxSamples)) << run.out;

  const std::optional<test_support::Image> picture = test_support::loadPng(path);
  ASSERT_TRUE(picture.has_value()) << path;
  // One square, since one sample count was reported. Its index in the layout is the 0 that
  // expectMarksAt uses.
  EXPECT_EQ(picture->width, SamplePictureLayout::width(1));
  EXPECT_EQ(picture->height, SamplePictureLayout::height(1));
  expectMarksAt(*picture, sampleDotColour, reported, "dots in " + path);
  expectMarksAt(*picture, measuredRingColour, parsePositions(measured->rows[1][1]),
                "frames in " + path);
  // Nothing but the picture is left in the folder.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    // Names are searched for these two parts, so other files in the same folder do not fail the
    // test; what may not remain is a temporary file of the write or of the check before it.
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path();
    EXPECT_EQ(entry.path().filename().string().find(".write-check-"), std::string::npos)
        << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProbePictureTest, ::testing::Values(&llvmpipe, &softpipe),
                         [](const auto& info) { return std::string(info.param->name); });

// --- The findings as JSON ---------------------------------------------------------

// The formats' order is the text report's: keys stay in the document's order.
using Json = nlohmann::ordered_json;

// Only the name, the variables, the maximum and the allowed errors are read where this is used, so
// the figures for tables that are not printed stay empty.
const DriverFigures withoutFramebufferObjects = {
    "no-fbo", {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}}, 0, "", "", "", "", {},
};

// Where every implementation that follows the usual pattern puts four samples.
const Positions standardFourSamples = {
    {0.375, 0.125}, {0.875, 0.375}, {0.125, 0.625}, {0.625, 0.875}};

// Gives nothing both for a file that cannot be opened and for one that is not JSON. The `false`
// turns exceptions off in the parser, which then returns a discarded value instead of throwing.
std::optional<Json> readJson(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  Json document = Json::parse(file, nullptr, false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

// Writes a list of counts as the text report does: [2, 4, 8] becomes "2 4 8", without a space at
// either end.
std::string joinedCounts(const Json& counts) {
  std::string text;
  for (const Json& count : counts) {
    text += (text.empty() ? "" : " ") + std::to_string(count.get<int>());
  }
  return text;
}

// Each position is a pair, x before y. at() throws for a pair that is too short, which GoogleTest
// reports as a failure of the test.
Positions positionsOf(const Json& list) {
  Positions positions;
  for (const Json& position : list) {
    positions.push_back({position.at(0).get<double>(), position.at(1).get<double>()});
  }
  return positions;
}

// Compares sample by sample without sorting, so the order counts too: the place in the list is the
// sample's number.
void expectSamePositions(const Positions& text, const Positions& json, const std::string& what) {
  ASSERT_EQ(text.size(), json.size()) << what;
  for (std::size_t index = 0; index < text.size(); ++index) {
    // The text has six significant digits.
    EXPECT_NEAR(text[index].first, json[index].first, 1e-5) << what << " sample " << index;
    EXPECT_NEAR(text[index].second, json[index].second, 1e-5) << what << " sample " << index;
  }
}

// The verdict's words for a status the JSON names.
std::string statusMessage(const std::string& name) {
  // The JSON holds the name of the status and the text its sentence. The name is turned back into
  // a status by trying each of these, and the program's own function then gives the sentence.
  const GLenum statuses[] = {GL_FRAMEBUFFER_COMPLETE,
                             GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT,
                             GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT,
                             GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER,
                             GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER,
                             GL_FRAMEBUFFER_UNSUPPORTED,
                             GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE};
  for (const GLenum status : statuses) {
    if (framebufferStatusName(status) == name) return std::string(framebufferStatusMessage(status));
  }
  // A name that is none of the above gets the sentence for status 0, so the row is still built and
  // the comparison shows the mismatch.
  return std::string(framebufferStatusMessage(0));
}

// The table with the header holds exactly the rows, or, with none, is not there.
void expectTableRows(const std::vector<Table>& tables, const Cells& header,
                     const std::vector<Cells>& rows, const std::string& text) {
  // Leaving a table out is the report's way of saying that it has no rows, so an empty table with
  // just a header counts as a failure here.
  const Table* table = tableWithHeader(tables, header);
  if (rows.empty()) {
    EXPECT_EQ(table, nullptr) << text;
    return;
  }
  ASSERT_NE(table, nullptr) << text;
  // Row 0 is the header and is skipped. The vectors are compared whole, so the order of the rows
  // has to match as well.
  EXPECT_EQ(std::vector<Cells>(table->rows.begin() + 1, table->rows.end()), rows) << text;
}

// Every figure of the text report is the JSON's, and the JSON has nothing the text lacks.
void expectSameFigures(const std::string& text, const Json& report) {
  // Works from the JSON towards the text: each row is rebuilt from the document in the report's
  // wording and compared with the printed one. The checks of sizes and of absent tables cover the
  // other direction, figures that stand in the text alone.
  const std::vector<Table> tables = tablesIn(text);
  const Table* limits = nullptr;
  for (const Table& table : tables) {
    if (table.rows.front().front() == "GL_RENDERER") limits = &table;
  }
  ASSERT_NE(limits, nullptr) << text;
  EXPECT_EQ(limits->rows.front(), (Cells{"GL_RENDERER", report.at("GL_RENDERER")}));
  for (const char* name : {"GL_VENDOR", "GL_VERSION"}) {
    EXPECT_EQ(limits->row(name), (Cells{name, report.at(name)})) << text;
  }
  // A fifth limit has to be added here on purpose; the loop below would accept any number of them.
  EXPECT_EQ(report.at("limits").size(), 4u);
  for (const auto& [name, value] : report.at("limits").items()) {
    // null marks a limit the context does not have. dump() writes a number as its plain digits, so
    // 4 is compared as "4".
    EXPECT_EQ(limits->row(name), (Cells{name, value.is_null() ? "(not there)" : value.dump()}))
        << text;
  }
  const std::vector<std::string> lines = completeLines(text);
  for (const Json& line : report.at("missing")) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line.get<std::string>()), lines.end()) << line;
  }

  // The table is recognised by its first two columns because the others vary: their titles contain
  // the driver's maximum, and without framebuffer objects they are not there at all.
  const Table* counts = nullptr;
  for (const Table& table : tables) {
    if (table.rows.front().size() >= 2 && table.rows.front()[0] == "format" &&
        table.rows.front()[1] == "listed") {
      counts = &table;
    }
  }
  ASSERT_NE(counts, nullptr) << text;
  ASSERT_EQ(counts->rows.size(), 1 + report.at("formats").size()) << text;
  // Gathered over all formats and compared in one piece after the loop, so the order of the
  // formats matters. This is what the ordered JSON type is for: sorted keys would put
  // GL_R11F_G11F_B10F before GL_RGB8.
  std::vector<Cells> verdicts;
  for (const auto& [name, format] : report.at("formats").items()) {
    SCOPED_TRACE(name);
    // Three cases are kept apart: null when the driver could not be asked, an empty list when it
    // was asked and named no count, and a list of counts.
    const Json& listed = format.at("GL_SAMPLES");
    Cells row = {name, listed.is_null() ? "(unknown)"
                       : listed.empty() ? "none"
                                        : joinedCounts(listed)};
    const Json& requests = format.at("requests");
    // Without requests the row keeps two cells, which matches the table that has two columns.
    if (!requests.empty()) {
      std::string granted;
      // The last request is the one above the maximum and has a column of its own, so the loop
      // stops before it. With llvmpipe's five requests, indices 0 to 3 make "4 4 4 4" and index 4
      // fills the "asking 5" cell.
      for (std::size_t index = 0; index + 1 < requests.size(); ++index) {
        // Requests have to ask for 1, 2, 3 and so on without a gap, as the text gives only the
        // answers and leaves the question to their place in the row.
        EXPECT_EQ(requests[index].at("samples"), index + 1);
        const Json& request = requests[index];
        granted += (index > 0 ? " " : "") +
                   (request.contains("error")
                        ? std::string("-")
                        : std::to_string(request.at("GL_RENDERBUFFER_SAMPLES").get<int>()));
      }
      const Json& above = requests.back();
      // The list's length is also the last number asked for: five requests end with one for 5
      // samples.
      EXPECT_EQ(above.at("samples"), requests.size());
      row.push_back(granted);
      row.push_back(above.contains("error")
                        ? "refused, " + above.at("error").get<std::string>()
                        : "granted " +
                              std::to_string(above.at("GL_RENDERBUFFER_SAMPLES").get<int>()));
    }
    EXPECT_EQ(counts->row(name), row) << text;
    // Colour formats must have the key and the others must not, so a list that is missing by
    // mistake is not passed over by the default in the next line.
    EXPECT_EQ(format.at("kind") == "colour", format.contains("framebuffers"));
    for (const Json& verdict : format.value("framebuffers", Json::array())) {
      const std::string resolve = verdict.at("resolve");
      verdicts.push_back({name, verdict.at("GL_RENDERBUFFER_SAMPLES").dump(),
                          statusMessage(verdict.at("status")),
                          resolve == "GL_NO_ERROR" ? "no GL error" : "raises " + resolve});
    }
  }
  const Table* verdictTable = tableWithHeader(tables, {"format", "samples", "verdict", "resolve"});
  // With no verdict in the JSON the table has to be absent from the text, not empty.
  if (verdicts.empty()) {
    EXPECT_EQ(verdictTable, nullptr) << text;
  } else {
    ASSERT_NE(verdictTable, nullptr) << text;
    EXPECT_EQ(std::vector<Cells>(verdictTable->rows.begin() + 1, verdictTable->rows.end()),
              verdicts);
  }

  std::vector<Cells> srgbRows;
  for (const Json& row : report.at("srgbResolve")) {
    const Json& encoding = row.at("GL_FRAMEBUFFER_SRGB");
    // A null reason means that the value was measured. Otherwise the reason takes the verdict's
    // place in the row and the value is printed as "-".
    const bool measured = row.at("unavailable").is_null();
    srgbRows.push_back({row.at("format"), row.at("GL_RENDERBUFFER_SAMPLES").dump(),
                        row.at("destination"),
                        encoding.is_null() ? "(none)"
                        : encoding == true ? "on"
                                           : "off",
                        measured ? row.at("value").dump() : "-",
                        measured ? row.at("verdict") : row.at("unavailable")});
  }
  expectTableRows(tables, {"format", "samples", "into", "GL_FRAMEBUFFER_SRGB", "read", "verdict"},
                  srgbRows, text);
  std::vector<Cells> coverageRows;
  for (const Json& curve : report.at("alphaToCoverage")) {
    if (!curve.at("unavailable").is_null()) {
      coverageRows.push_back({curve.at("samples").dump(),
                              "(" + curve.at("unavailable").get<std::string>() + ")", "-"});
      continue;
    }
    // Shortens the curve to the steps where the number of lit samples changes. With 64 steps and
    // ceil(4 alpha) it becomes "0 from 0, 1 from 1/64, 2 from 17/64, 3 from 33/64, 4 from 49/64".
    // Both ends belong to the curve, so `lit` needs steps + 1 entries.
    const int steps = curve.at("steps");
    const Json& lit = curve.at("lit");
    std::string changes;
    for (int step = 0; step <= steps; ++step) {
      // Step 0 is written whatever its value, and the test for it also keeps the comparison from
      // reading entry -1.
      if (step > 0 && lit.at(step) == lit.at(step - 1)) continue;
      // The ends are written as 0 and 1, the rest as fractions that are not reduced: 16/64 stays
      // 16/64.
      const std::string alpha = step == 0 ? "0"
                                : step == steps
                                    ? "1"
                                    : std::to_string(step) + "/" + std::to_string(steps);
      changes += (changes.empty() ? "" : ", ") + lit.at(step).dump() + " from " + alpha;
    }
    const Json& dithers = curve.at("dithers");
    const auto dithering = std::count(dithers.begin(), dithers.end(), true);
    coverageRows.push_back({curve.at("samples").dump(), changes,
                            dithering == 0 ? "no"
                                           : "at " + std::to_string(dithering) + " of " +
                                                 std::to_string(dithers.size()) + " steps"});
  }
  expectTableRows(tables, {"samples", "lit", "dithers"}, coverageRows, text);

  const Json& positions = report.at("positions");
  const Table* reported = tableWithHeader(tables, {"samples", "positions"});
  const Table* measured = tableWithHeader(tables, {"samples", "measured", "against the reported"});
  // Without positions neither table may be printed. Returning here is fine because nothing but the
  // positions is checked from this point on.
  if (positions.empty()) {
    EXPECT_EQ(reported, nullptr) << text;
    EXPECT_EQ(measured, nullptr) << text;
    return;
  }
  ASSERT_TRUE(reported != nullptr && measured != nullptr) << text;
  ASSERT_EQ(reported->rows.size(), 1 + positions.size()) << text;
  ASSERT_EQ(measured->rows.size(), 1 + positions.size()) << text;
  for (std::size_t index = 0; index < positions.size(); ++index) {
    const Json& entry = positions[index];
    const std::string samples = entry.at("samples").dump();
    // The rows are matched by index, so the sample count in front is checked first; a shifted row
    // is then reported as such and not as a set of wrong positions.
    ASSERT_EQ(reported->rows[index + 1].front(), samples) << text;
    ASSERT_EQ(measured->rows[index + 1].front(), samples) << text;
    expectSamePositions(parsePositions(reported->rows[index + 1].at(1)),
                        positionsOf(entry.at("GL_SAMPLE_POSITION")), "reported, " + samples);
    expectSamePositions(parsePositions(measured->rows[index + 1].at(1)),
                        positionsOf(entry.at("measured")), "measured, " + samples);
    // Three answers are possible: true keeps this text, null means that nothing was measured, and
    // false lists the samples. null does not compare equal to false, so the second `if` leaves
    // "not measured" alone.
    std::string agreement = "agree within 1/16 pixel";
    if (entry.at("agree").is_null()) agreement = "not measured";
    if (entry.at("agree") == false) {
      const Json& differing = entry.at("differing");
      // One differing sample gives "sample 1 differs", two give "samples 0, 2 differ".
      agreement = differing.size() == 1 ? "sample " : "samples ";
      for (std::size_t sample = 0; sample < differing.size(); ++sample) {
        agreement += (sample > 0 ? ", " : "") + differing[sample].dump();
      }
      agreement += differing.size() == 1 ? " differs" : " differ";
    }
    EXPECT_EQ(measured->rows[index + 1].back(), agreement) << text;
  }
}

// A run together with the file it wrote. The report is absent when the file is missing or is not
// JSON, so tests check it before use.
struct JsonRun {
  ProbeRun run;
  std::string path;
  std::optional<Json> report;
};

// The arguments are taken by value because the option and its path are appended to them. The file
// is read after runProbe has returned, when the program is done with it.
JsonRun runProbeWithJson(const std::string& tag, std::vector<std::string> arguments,
                         const DriverFigures& driver, const std::string& preload = "") {
  JsonRun result;
  result.path = test_support::testOutputPath(tag + ".json");
  arguments.push_back("--json");
  arguments.push_back(result.path);
  result.run = runProbe(tag, arguments, driver.environment, preload);
  result.report = readJson(result.path);
  return result;
}

class ProbeJsonTest : public ::testing::TestWithParam<const DriverFigures*> {};

// Three checks that complement each other: the schema covers the document's shape, the comparison
// with the text its figures, and the renderer's name that the intended driver was running.
TEST_P(ProbeJsonTest, IsValidAgainstTheSchemaAndHoldsTheTextReportsFigures) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const DriverFigures& driver = *GetParam();
  const JsonRun json =
      runProbeWithJson(std::string("probe-json-") + driver.name, {"--probe"}, driver);
  ASSERT_TRUE(json.run.status && json.run.status->isSuccess()) << json.run.description;
  EXPECT_EQ(test_support::glErrorLines(json.run.err, driver.expectedGlErrors),
            std::vector<std::string>{})
      << json.run.description;
  EXPECT_EQ(completeLines(json.run.out).back(), "Findings written into " + json.path + ".");
  EXPECT_EQ(test_support::schemaProblems(MSAA_CUBE_PROBE_SCHEMA, json.path), "");
  ASSERT_TRUE(json.report.has_value()) << json.path;
  EXPECT_EQ(json.report->at("program"), std::string("msaa-cube ") + MSAA_CUBE_VERSION);
  // A run without framebuffer objects has a name that is no renderer's. Its maximum of 0 tells it
  // apart, and llvmpipe is expected instead.
  EXPECT_NE(json.report->at("GL_RENDERER")
                .get<std::string>()
                .find(driver.maxSamples > 0 ? driver.name : "llvmpipe"),
            std::string::npos);
  expectSameFigures(json.run.out, *json.report);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProbeJsonTest,
                         ::testing::Values(&llvmpipe, &softpipe, &withoutFramebufferObjects),
                         [](const auto& info) {
                           // The hyphen in "no-fbo" is not allowed in a GoogleTest name, so this
                           // case gets a name of its own.
                           return std::string(info.param->name == std::string("no-fbo")
                                                  ? "withoutFramebufferObjects"
                                                  : info.param->name);
                         });

TEST(ProbeWithoutSampleMaskTest, TheSrgbRowsSayWhyAndTheCurveComesFromTheResolvedValue) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  // GL 3.0 has framebuffer objects and the GL_FRAMEBUFFER_SRGB switch but no sample mask.
  const DriverFigures withoutSampleMask = {
      "no-sample-mask",
      {{"MESA_GL_VERSION_OVERRIDE", "3.0"},
       {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_multisample"}},
      4,
      "",
      "",
      "",
      "",
      llvmpipe.expectedGlErrors,
  };
  // Of these figures only the variables and the allowed errors are read; the expected numbers come
  // from the run's own text and from the checks below.
  const JsonRun json = runProbeWithJson("probe-no-sample-mask", {"--probe"}, withoutSampleMask);
  ASSERT_TRUE(json.run.status && json.run.status->isSuccess()) << json.run.description;
  EXPECT_EQ(test_support::glErrorLines(json.run.err, withoutSampleMask.expectedGlErrors),
            std::vector<std::string>{})
      << json.run.description;
  EXPECT_EQ(test_support::schemaProblems(MSAA_CUBE_PROBE_SCHEMA, json.path), "");
  ASSERT_TRUE(json.report.has_value()) << json.path;
  expectSameFigures(json.run.out, *json.report);
  const Json& rows = json.report->at("srgbResolve");
  ASSERT_EQ(rows.size(), 3u) << rows;
  for (const Json& row : rows) {
    EXPECT_EQ(row.at("unavailable"), "no sample mask (GL 3.2 or GL_ARB_texture_multisample)");
    EXPECT_TRUE(row.at("value").is_null()) << row;
  }
  const Json& curves = json.report->at("alphaToCoverage");
  ASSERT_EQ(curves.size(), 1u) << curves;
  EXPECT_EQ(curves[0].at("readBack"), "resolved");
  // llvmpipe's ceil(4 alpha), found from the resolved value as from each sample.
  std::vector<int> ceiling;
  // ceil(4 * step / 64) in whole numbers, by adding 63 before the division. Step 0 gives 63 / 64 =
  // 0, step 16 gives 127 / 64 = 1, step 17 gives 131 / 64 = 2 and step 64 gives 319 / 64 = 4. Both
  // ends are included, which makes 65 entries.
  for (int step = 0; step <= 64; ++step) ceiling.push_back((4 * step + 63) / 64);
  EXPECT_EQ(curves[0].at("lit").get<std::vector<int>>(), ceiling);
}

TEST(ProbeJsonWriteTest, AReportThatCannotBeWrittenFailsAndLeavesTheEarlierFileAsItWas) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  // The list of names at the end is compared exactly, so the folder has to start out empty.
  const std::filesystem::path folder = test_support::freshTestFolder("probe-json-fails");
  const std::string path = (folder / "probe.json").string();
  const std::string earlier = "an earlier report\n";
  // The stream is a temporary: it is closed at the end of this statement, so the text is on disk
  // before the program starts.
  std::ofstream(path, std::ios::binary) << earlier;

  // Files may grow to 4 KiB: the folder check's empty file passes, the report (some
  // 6 KiB on llvmpipe) cannot be written.
  Launch launch = test_support::programLaunch("probe-json-fails", {"--probe", "--json", path});
  // The limit is counted in blocks of 512 bytes: 8 * 512 = 4096. It has to stay below the size of
  // the report, or the write would succeed and the test would fail.
  test_support::limitFileSize(launch, 8);
  ChildProcess process(launch);
  const std::optional<ExitStatus> status = process.waitForExit();
  ASSERT_TRUE(status.has_value()) << process.describe();
  // Going over a file size limit also raises SIGXFSZ, which ends a process that neither ignores
  // nor handles it. The check of `exited` shows that the program got as far as reporting the error
  // itself.
  EXPECT_TRUE(status->exited && status->code == 1) << process.describe();
  const std::vector<std::string> errors = completeLines(process.stderrText());
  // Searched for among all lines, as the GL error the probe causes on purpose can be printed
  // before it.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "msaa-cube: --json: cannot write " + path + ": File too large"),
            errors.end())
      << process.describe();
  EXPECT_EQ(test_support::contentsOf(path), earlier);
  // The earlier file is the only one in the folder, so the failed write left no partial file
  // beside it.
  EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{"probe.json"});
}

TEST(ProbeMeasuredPositionsTest, OnLlvmpipeDrawingFindsTheStandardFourSamplePattern) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const JsonRun json = runProbeWithJson("probe-measured", {"--probe"}, llvmpipe);
  ASSERT_TRUE(json.run.status && json.run.status->isSuccess()) << json.run.description;
  ASSERT_TRUE(json.report.has_value()) << json.path;
  const Json& positions = json.report->at("positions");
  ASSERT_EQ(positions.size(), 1u) << positions;
  EXPECT_EQ(positions[0].at("samples"), 4);
  // Doubles are compared exactly here. That works because every coordinate is a multiple of 1/8,
  // which a double and its JSON text hold without rounding.
  EXPECT_EQ(positionsOf(positions[0].at("measured")), standardFourSamples) << positions;
  EXPECT_EQ(positions[0].at("agree"), true);
}

TEST(ProbeMeasuredPositionsTest, AWrongReportedPositionIsNamedAndDrawnApart) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const std::string picturePath = test_support::testOutputPath("positions-planted.png");
  // The preload reports sample 1 at the pixel's centre.
  const JsonRun json = runProbeWithJson("probe-planted", {"--probe-picture", picturePath}, llvmpipe,
                                        MSAA_CUBE_REPORTED_POSITION);
  ASSERT_TRUE(json.run.status && json.run.status->isSuccess()) << json.run.description;
  EXPECT_EQ(test_support::glErrorLines(json.run.err, llvmpipe.expectedGlErrors),
            std::vector<std::string>{})
      << json.run.description;

  // Samples are numbered from 0, so index 1 is the second of the pattern, moved from (0.875,
  // 0.375) to the centre. That is far more than 1/16 pixel and has to be noticed.
  Positions planted = standardFourSamples;
  planted[1] = {0.5, 0.5};
  const std::vector<Table> tables = tablesIn(json.run.out);
  const Table* measured = tableWithHeader(tables, {"samples", "measured", "against the reported"});
  ASSERT_NE(measured, nullptr) << json.run.out;
  // The measured positions are still the driver's real ones: the preload changes what is reported
  // and not where samples are taken.
  EXPECT_EQ(measured->row("4"), (Cells{"4", llvmpipe.positions, "sample 1 differs"}))
      << json.run.out;

  ASSERT_TRUE(json.report.has_value()) << json.path;
  EXPECT_EQ(test_support::schemaProblems(MSAA_CUBE_PROBE_SCHEMA, json.path), "");
  expectSameFigures(json.run.out, *json.report);
  const Json& positions = json.report->at("positions").at(0);
  // The document keeps both lists apart, the false position as it was reported and the true one as
  // it was drawn, and names the sample by its number.
  EXPECT_EQ(positionsOf(positions.at("GL_SAMPLE_POSITION")), planted);
  EXPECT_EQ(positionsOf(positions.at("measured")), standardFourSamples);
  EXPECT_EQ(positions.at("agree"), false);
  EXPECT_EQ(positions.at("differing"), Json::array({1}));

  // The dot where the driver says, the frame where drawing found it.
  const std::optional<test_support::Image> picture = test_support::loadPng(picturePath);
  ASSERT_TRUE(picture.has_value()) << picturePath;
  expectMarksAt(*picture, sampleDotColour, planted, "dots in " + picturePath);
  expectMarksAt(*picture, measuredRingColour, standardFourSamples, "frames in " + picturePath);
}

}  // namespace
