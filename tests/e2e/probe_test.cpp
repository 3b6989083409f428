// The real program's --probe on three real drivers (llvmpipe, softpipe, and llvmpipe
// without framebuffer objects), read back as the aligned tables a person reads, and
// --probe-picture decoded with its dots looked for where the printed positions say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inspect/sample_position_picture.h"
#include "support/child_process.h"
#include "support/image.h"
#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::completeLines;
using test_support::ExitStatus;
using test_support::Launch;

using Cells = std::vector<std::string>;

// A block of consecutive lines indented by two spaces, split into cells at runs of two
// or more spaces, with the column at which each cell starts.
struct Table {
  std::vector<Cells> rows;
  std::vector<std::vector<std::size_t>> starts;

  // The first row whose first cell is `key` after the header.
  std::optional<Cells> row(const std::string& key) const {
    for (std::size_t index = 1; index < rows.size(); ++index) {
      if (rows[index].front() == key) return rows[index];
    }
    return std::nullopt;
  }
};

std::vector<Table> tablesIn(const std::string& text) {
  std::vector<Table> tables;
  bool inTable = false;
  for (const std::string& line : completeLines(text)) {
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') {
      inTable = false;
      continue;
    }
    if (!inTable) tables.emplace_back();
    inTable = true;
    Cells cells;
    std::vector<std::size_t> starts;
    std::size_t position = 2;
    while (position < line.size()) {
      std::size_t end = line.find("  ", position);
      if (end == std::string::npos) end = line.size();
      cells.push_back(line.substr(position, end - position));
      starts.push_back(position);
      position = line.find_first_not_of(' ', end);
      if (position == std::string::npos) break;
    }
    tables.back().rows.push_back(cells);
    tables.back().starts.push_back(starts);
  }
  return tables;
}

const Table* tableWithHeader(const std::vector<Table>& tables, const Cells& header) {
  for (const Table& table : tables) {
    if (!table.rows.empty() && table.rows.front() == header) return &table;
  }
  return nullptr;
}

// Every row's cells start where the header's do (the last cell may be missing in none).
void expectAligned(const Table& table) {
  for (std::size_t index = 1; index < table.rows.size(); ++index) {
    EXPECT_EQ(table.starts[index], table.starts.front()) << table.rows[index].front();
  }
}

const char* const colourFormats[] = {"GL_RGB8",     "GL_RGBA8",   "GL_SRGB8_ALPHA8",
                                     "GL_RGB10_A2", "GL_RGBA16F", "GL_R11F_G11F_B10F",
                                     "GL_RGBA32F"};
const char* const depthFormats[] = {"GL_DEPTH_COMPONENT16", "GL_DEPTH_COMPONENT24",
                                    "GL_DEPTH_COMPONENT32F", "GL_DEPTH24_STENCIL8"};

struct DriverFigures {
  const char* name;
  std::vector<std::pair<std::string, std::string>> environment;
  int maxSamples;
  const char* listed;
  const char* granted;
  const char* refusal;  // of a request for maxSamples + 1
  const char* positions;
  // The GL errors the probe causes on purpose, and start-up's on a driver that refuses
  // the program's own four samples.
  std::vector<std::string> expectedGlErrors;
};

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

struct ProbeRun {
  std::optional<ExitStatus> status;
  std::string out;
  std::string err;
  std::string description;
};

ProbeRun runProbe(const std::string& tag, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
  Launch launch = test_support::programLaunch(tag, arguments);
  for (const auto& variable : environment) launch.setEnv.push_back(variable);
  test_support::RunningProgram program(launch);
  ProbeRun run;
  run.status = program.process.waitForExit();
  run.out = program.process.stdoutText();
  run.err = program.process.stderrText();
  run.description = program.describe();
  return run;
}

std::string allowedErrorsNote(const DriverFigures& driver) {
  std::string note;
  for (const std::string& error : driver.expectedGlErrors) note += error + " ";
  return note;
}

class ProbeTest : public ::testing::TestWithParam<const DriverFigures*> {};

TEST_P(ProbeTest, ListsLimitsCountsVerdictsAndPositionsInAlignedColumns) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const DriverFigures& driver = *GetParam();
  const ProbeRun run =
      runProbe(std::string("probe-") + driver.name, {"--probe"}, driver.environment);
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  EXPECT_EQ(test_support::glErrorLines(run.err, driver.expectedGlErrors),
            std::vector<std::string>{})
      << "allowed: " << allowedErrorsNote(driver) << "\n"
      << run.description;

  // The start-up report, a blank line, then the probe.
  const std::vector<std::string> lines = completeLines(run.out);
  const auto header = std::find(lines.begin(), lines.end(), "===== MULTISAMPLE PROBE =====");
  ASSERT_NE(header, lines.end()) << run.out;
  ASSERT_GE(header - lines.begin(), 2) << run.out;
  EXPECT_EQ(*(header - 1), "") << run.out;
  EXPECT_NE(*(header - 2), "") << run.out;

  const std::vector<Table> tables = tablesIn(run.out);
  const std::string max = std::to_string(driver.maxSamples);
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

  const Table* counts =
      tableWithHeader(tables, {"format", "listed", "granted for 1.." + max,
                               "asking " + std::to_string(driver.maxSamples + 1)});
  ASSERT_NE(counts, nullptr) << run.out;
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
  EXPECT_EQ(verdicts->rows.size(), 1 + std::size(colourFormats)) << run.out;
  for (const char* format : colourFormats) {
    EXPECT_EQ(verdicts->row(format), (Cells{format, max, "Framebuffer complete.", "no GL error"}))
        << run.out;
  }
  expectAligned(*verdicts);

  const Table* positions = tableWithHeader(tables, {"samples", "positions"});
  ASSERT_NE(positions, nullptr) << run.out;
  EXPECT_EQ(positions->rows.size(), 2u) << run.out;
  EXPECT_EQ(positions->row(max), (Cells{max, driver.positions})) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProbeTest, ::testing::Values(&llvmpipe, &softpipe),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(ProbeWithoutFramebufferObjectsTest, SaysWhatIsMissingAndGoesOn) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const ProbeRun run = runProbe("probe-no-fbo", {"--probe"},
                                {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}});
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  EXPECT_EQ(test_support::glErrorLines(run.err), std::vector<std::string>{}) << run.description;

  const std::vector<std::string> lines = completeLines(run.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "No framebuffer objects (GL_ARB_framebuffer_object): no renderbuffer to "
                      "ask, no verdicts, no sample positions."),
            lines.end())
      << run.out;

  const std::vector<Table> tables = tablesIn(run.out);
  const Table* counts = tableWithHeader(tables, {"format", "listed"});
  ASSERT_NE(counts, nullptr) << run.out;
  EXPECT_EQ(counts->rows.size(), 1 + std::size(colourFormats) + std::size(depthFormats));
  EXPECT_EQ(tableWithHeader(tables, {"format", "samples", "verdict", "resolve"}), nullptr);
  EXPECT_EQ(tableWithHeader(tables, {"samples", "positions"}), nullptr);
}

TEST(ProbeWithoutFramebufferObjectsTest, APictureWithoutPositionsIsAFailureAndNoFile) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  const std::string path = test_support::testOutputPath("positions-no-fbo.png");
  const ProbeRun run = runProbe("picture-no-fbo", {"--probe-picture", path},
                                {{"MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object"}});
  ASSERT_TRUE(run.status.has_value()) << run.description;
  EXPECT_TRUE(run.status->exited && run.status->code == 1) << run.description;
  const std::vector<std::string> errors = completeLines(run.err);
  ASSERT_FALSE(errors.empty()) << run.description;
  EXPECT_EQ(errors.front(),
            "msaa-cube: --probe-picture: the driver reports no sample positions to draw");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The centres of the 4-connected blobs of the dot colour, in the picture's pixels with
// the origin at the top left, pixel centres at .5.
std::vector<std::pair<double, double>> dotCentres(const test_support::Image& image) {
  const int width = image.width;
  const int height = image.height;
  // Top row first.
  const auto isDot = [&](int x, int y) {
    const test_support::Rgba& pixel = image.at(x, height - 1 - y);
    return pixel.r == sampleDotColour[0] && pixel.g == sampleDotColour[1] &&
           pixel.b == sampleDotColour[2];
  };
  std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
  std::vector<std::pair<double, double>> centres;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (seen[y * width + x] || !isDot(x, y)) continue;
      double sumX = 0;
      double sumY = 0;
      int count = 0;
      std::vector<std::pair<int, int>> stack = {{x, y}};
      seen[y * width + x] = true;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        sumX += px + 0.5;
        sumY += py + 0.5;
        ++count;
        const std::pair<int, int> neighbours[] = {
            {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& [nx, ny] : neighbours) {
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (seen[ny * width + nx] || !isDot(nx, ny)) continue;
          seen[ny * width + nx] = true;
          stack.push_back({nx, ny});
        }
      }
      centres.push_back({sumX / count, sumY / count});
    }
  }
  return centres;
}

// "(0.375, 0.125) (0.875, 0.375)" as numbers.
std::vector<std::pair<double, double>> parsePositions(const std::string& text) {
  std::vector<std::pair<double, double>> positions;
  std::size_t start = 0;
  while ((start = text.find('(', start)) != std::string::npos) {
    double x = 0;
    double y = 0;
    if (std::sscanf(text.c_str() + start, "(%lf, %lf)", &x, &y) == 2) positions.push_back({x, y});
    ++start;
  }
  return positions;
}

class ProbePictureTest : public ::testing::TestWithParam<const DriverFigures*> {};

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
  ASSERT_NE(positions, nullptr) << run.out;
  ASSERT_EQ(positions->rows.size(), 2u) << run.out;
  std::vector<std::pair<double, double>> expected;
  for (const auto& [x, y] : parsePositions(positions->rows[1][1])) {
    expected.push_back(
        {SamplePictureLayout::squareLeft(0) + x * SamplePictureLayout::squareSize,
         SamplePictureLayout::squareTop(0) + (1 - y) * SamplePictureLayout::squareSize});
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(driver.maxSamples)) << run.out;

  const std::optional<test_support::Image> picture = test_support::loadPng(path);
  ASSERT_TRUE(picture.has_value()) << path;
  EXPECT_EQ(picture->width, SamplePictureLayout::width(1));
  EXPECT_EQ(picture->height, SamplePictureLayout::height(1));
  std::vector<std::pair<double, double>> found = dotCentres(*picture);
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(found.size(), expected.size()) << path;
  for (std::size_t index = 0; index < found.size(); ++index) {
    // Each dot is centred on its position rounded to the nearest pixel edge.
    EXPECT_NEAR(found[index].first, expected[index].first, 0.5) << path;
    EXPECT_NEAR(found[index].second, expected[index].second, 0.5) << path;
  }
  // Nothing but the picture is left in the folder.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path();
    EXPECT_EQ(entry.path().filename().string().find(".write-check-"), std::string::npos)
        << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProbePictureTest, ::testing::Values(&llvmpipe, &softpipe),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
