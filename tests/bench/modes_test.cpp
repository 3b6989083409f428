// The real msaa-cube-bench --modes on llvmpipe: the JSON it writes, against its schema and
// the modes the lab has, and the arguments and paths it refuses before measuring anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/running_program.h"
#include "support/test_output.h"

namespace {

using Json = nlohmann::ordered_json;
using test_support::ChildProcess;
using test_support::completeLines;
using test_support::ExitStatus;
using test_support::Launch;

// The whole measurement, references included, on a machine shared with other builds.
constexpr std::chrono::minutes measurementTimeout{5};

// The shared launch is built first and only its binary is replaced, so the tag and arguments go
// through programLaunch as given. The result comes back by value, and a caller can still adjust it
// before running, as the file size limit further down does.
Launch benchLaunch(const std::string& tag, const std::vector<std::string>& arguments) {
  Launch launch = test_support::programLaunch(tag, arguments);
  launch.binary = MSAA_CUBE_BENCH_BINARY;
  return launch;
}

// Holds copies of what a run left behind, since the ChildProcess itself ends with runBench. The
// status is empty when the wait gave none, so a test checks it before reading through it.
struct BenchRun {
  std::optional<ExitStatus> status;
  std::string out, err, description;
};

// The wait comes before the texts are taken, so on a normal end they hold the whole output. The
// sanitizer check is an EXPECT: a finding fails the calling test, yet the run is still returned
// for its own checks. As every launch here goes through this function, none escapes that check.
BenchRun runBench(Launch launch) {
  ChildProcess process(launch);
  BenchRun run;
  run.status = process.waitForExit(measurementTimeout);
  run.out = process.stdoutText();
  run.err = process.stderrText();
  run.description = process.describe();
  EXPECT_TRUE(test_support::hasNoSanitizerFinding(process));
  return run;
}

// One run feeds all the checks below. ASSERT stands where later lines would read something that is
// not there, EXPECT elsewhere, so that a single run can show several differences at once.
TEST(BenchModesTest, WritesEveryModeAtEveryGrantedCountValidAgainstItsSchema) {
  const std::string path = test_support::testOutputPath("bench-modes.json");
  const std::filesystem::path images = test_support::freshTestFolder("bench-modes-images");
  const BenchRun run =
      runBench(benchLaunch("bench-modes", {"--modes", "--no-benchmarks", "--passes", "2", "--json",
                                           path, "--dump", images.string()}));
  ASSERT_TRUE(run.status && run.status->isSuccess()) << run.description;
  EXPECT_EQ(test_support::glErrorLines(run.err), std::vector<std::string>{}) << run.description;
  EXPECT_EQ(completeLines(run.out).back(), "The figures written into " + path + ".");

  // The images, named by what they are: per space the references, per mode and space the
  // drawn pattern and scene, its difference map, and its prediction where it has a grid.
  std::vector<std::string> expectedImages;
  // Each space adds 2 references, 3 images for each of 13 entries and 7 predictions, 48 names in
  // all, so 96 for both.
  for (const char* space : {"gamma", "linear"}) {
    expectedImages.push_back(std::string("exact-reference-") + space + ".png");
    expectedImages.push_back(std::string("scene-reference-") + space + ".png");
    // The mode here is the start of a file name: it carries the sample count and the converged
    // state as suffixes, which the report keeps in fields of their own.
    struct Dumped {
      const char* mode;
      bool predicted;
    };
    // The first entry spells out its type because the loop takes the element type of the braced
    // list from it; the bare braces after it could not supply one.
    for (const Dumped& dumped : {Dumped{"off", true},
                                 {"msaa-x4", true},
                                 {"msaa-sample-shading-x4", true},
                                 {"msaa-a2c-x4", true},
                                 {"ssaa2", true},
                                 {"ssaa3", true},
                                 {"ssaa4", true},
                                 {"fxaa", false},
                                 {"msaa-tent-x4", false},
                                 {"msaa-gaussian-x4", false},
                                 {"msaa-blackman-harris-x4", false},
                                 {"taa", false},
                                 {"taa-converged", false}}) {
      const std::string stem = std::string(dumped.mode) + "-" + space;
      for (const char* what : {"-pattern.png", "-scene.png", "-pattern-minus-exact-x4.png"}) {
        expectedImages.push_back(stem + what);
      }
      if (dumped.predicted) expectedImages.push_back(stem + "-predicted.png");
    }
  }
  // Vectors compare element by element, so the names, built by space and mode, must be put in
  // order first. A missing image fails the comparison, and so does an extra one.
  std::sort(expectedImages.begin(), expectedImages.end());
  EXPECT_EQ(test_support::namesIn(images), expectedImages);
  // Eight bytes with no zero among them, so building the string from a literal keeps them all. A
  // file shorter than that gives a shorter substr, which compares unequal.
  const std::string pngSignature = "\x89PNG\r\n\x1a\n";
  EXPECT_EQ(test_support::contentsOf((images / "ssaa4-linear-predicted.png").string()).substr(0, 8),
            pngSignature);
  EXPECT_EQ(test_support::schemaProblems(MSAA_CUBE_MODES_SCHEMA, path), "");
  // Not a terminal: the progress comes in plain lines, the last one at the end.
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.description;
  // Each match overwrites the one before, leaving the last. With no progress line it stays empty
  // and sscanf reads no numbers.
  std::string lastProgress;
  for (const std::string& line : completeLines(run.err)) {
    if (line.rfind("Measuring the modes: ", 0) == 0) lastProgress = line;
  }
  // The two start out different, so a line that cannot be read fails the equality below as well.
  int done = 0;
  int steps = -1;
  EXPECT_EQ(std::sscanf(lastProgress.c_str(), "Measuring the modes: %d / %d", &done, &steps), 2)
      << run.description;
  EXPECT_EQ(done, steps) << lastProgress;

  std::ifstream file(path);
  // With exceptions turned off, a missing or malformed file gives a discarded value, which the
  // ASSERT reports with its path. From there on, at() throws on an absent key, so a null expected
  // below must really be written as null.
  const Json report = Json::parse(file, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << path;
  EXPECT_EQ(report.at("program"), std::string("msaa-cube-bench ") + MSAA_CUBE_VERSION);
  EXPECT_EQ(report.at("GL_VENDOR"), "Mesa/X.org");
  EXPECT_NE(report.at("GL_RENDERER").get<std::string>().find("llvmpipe"), std::string::npos);
  EXPECT_NE(report.at("GL_VERSION").get<std::string>().find("Core Profile"), std::string::npos);
  EXPECT_EQ(report.at("passes_per_mode"), 2);
  EXPECT_EQ(report.at("reference_made"), true);
  EXPECT_EQ(report.at("pattern_partial_pixels"), 8040);
  ASSERT_EQ(report.at("reference_checks").size(), 2u);
  for (const Json& check : report.at("reference_checks")) {
    EXPECT_LT(check.at("supersampled_reference_rms").get<double>(), 0.005) << check.dump();
  }

  // llvmpipe grants 4 samples only, and has every mode, in gamma and then in linear light,
  // taa a second time converged; the bound holds where it must.
  EXPECT_EQ(report.at("linear_light_measured"), true);
  EXPECT_EQ(report.at("linear_light_unavailable_reason"), nullptr);
  // The sample count is a Json so that a row can ask for a number or for null. A false
  // mustHoldBound means only that the bound is not checked, not that it must be exceeded.
  struct Row {
    const char* mode;
    Json msaaSamples;
    int samplesPerPixel;
    bool mustHoldBound;
    bool converged = false;
  };
  // The order is part of the expectation, as rows are matched by position. The two taa rows differ
  // in converged alone.
  const Row expected[] = {
      {"off", nullptr, 1, false},
      {"msaa", 4, 4, true},
      {"msaa-sample-shading", 4, 4, false},
      {"msaa-a2c", 4, 4, true},
      {"ssaa2", nullptr, 4, true},
      {"ssaa3", nullptr, 9, false},
      {"ssaa4", nullptr, 16, true},
      {"fxaa", nullptr, 1, false},
      {"msaa-tent", 4, 4, true},
      {"msaa-gaussian", 4, 4, true},
      {"msaa-blackman-harris", 4, 4, false},
      {"taa", nullptr, 1, false},
      {"taa", nullptr, 1, false, true},
  };
  const Json& modes = report.at("modes");
  ASSERT_EQ(modes.size(), 2 * std::size(expected)) << modes.dump(2);
  EXPECT_EQ(report.at("unmeasured"), Json::array());
  for (std::size_t index = 0; index < modes.size(); ++index) {
    // The 13 rows serve both spaces: index 12 is the converged taa in gamma, index 13 wraps round
    // to off in linear. This relies on the size asserted above.
    const Row& row = expected[index % std::size(expected)];
    const Json& figures = modes[index];
    const char* space = index < std::size(expected) ? "gamma" : "linear";
    SCOPED_TRACE(std::string(row.mode) + " " + space);
    EXPECT_EQ(figures.at("mode"), row.mode);
    EXPECT_EQ(figures.at("converged"), row.converged);
    EXPECT_EQ(figures.at("color_space"), space);
    EXPECT_EQ(figures.at("msaa_samples"), row.msaaSamples);
    EXPECT_EQ(figures.at("samples_per_pixel"), row.samplesPerPixel);
    EXPECT_TRUE(figures.at("gpu_ms").is_number());
    EXPECT_EQ(figures.at("gpu_ms_spread").size(), 2u);
    // Made a std::string so that the text is compared and not two pointers.
    if (row.mode == std::string("off")) {
      EXPECT_EQ(figures.at("ratio_to_off"), 1.0);
    }
    // Against exact coverage; the msaa rows at the positions the probe measured.
    EXPECT_EQ(figures.at("pattern_partial_pixels"), 8040);
    // Each doubling of the samples multiplies the bound by 0.6: 1 sample gives 0.333, 4 give 0.333
    // * 0.36 = 0.11988, and 16 give 0.333 * 0.1296, about 0.0432.
    EXPECT_NEAR(figures.at("pattern_bound").get<double>(),
                0.333 * std::pow(0.6, std::log2(row.samplesPerPixel)), 1e-12);
    // Only where a pixel is the plain average of its own samples do they predict it.
    const std::string mode = row.mode;
    if (mode == "fxaa" || mode == "msaa-tent" || mode == "msaa-gaussian" ||
        mode == "msaa-blackman-harris" || mode == "taa") {
      EXPECT_EQ(figures.at("predicted_pixels_off"), nullptr);
    } else {
      // Integer division makes the limit 655, one percent of 65536 rounded down.
      EXPECT_LE(figures.at("predicted_pixels_off").get<int>(), 256 * 256 / 100);
    }
    // Every mode's error changes as the pattern moves; every subject is measured.
    EXPECT_GT(figures.at("flicker").get<double>(), 0.0);
    EXPECT_GT(figures.at("scene_flicker").get<double>(), 0.0);
    for (const char* subject : {"glossy", "texture", "fence"}) {
      EXPECT_GT(figures.at("subjects").at(subject).get<double>(), 0.0) << subject;
    }
    // The flag and the figures behind it are checked separately, so a flag that contradicts its
    // own numbers fails too.
    if (row.mustHoldBound) {
      EXPECT_EQ(figures.at("within_bound"), true);
      EXPECT_LE(figures.at("pattern_rms").get<double>(), figures.at("pattern_bound").get<double>());
    }
  }
}

// Bad usage ends with code 2, while the failed write in the next test ends with 1. The cases share
// one folder that is not emptied between them, so a file left by one run shows up at once.
TEST(BenchModesTest, RefusesBadValuesAndPathsInOneLineBeforeMeasuringAndLeavesNothing) {
  const std::filesystem::path folder = test_support::freshTestFolder("bench-modes-refused");
  // Its name ends in .json, so the path passes the check of the ending and is refused for being a
  // folder.
  std::filesystem::create_directory(folder / "folder.json");
  // Nothing of this name is ever created. It therefore serves as a path with the wrong ending, as
  // a good path that lacks only --modes, and as a dump folder that does not exist.
  const std::string inFolder = (folder / "modes").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--modes", "--passes", "0"}, "--passes: '0' is not 1 or more"},
      {{"--modes", "--json"}, "--json needs a value (FILE.json)"},
      {{"--modes", "--json", inFolder + ".txt"},
       "--json: '" + inFolder + ".txt' does not end in .json"},
      {{"--modes", "--json", (folder / "folder.json").string()},
       "--json: '" + (folder / "folder.json").string() + "' is a folder"},
      {{"--json", inFolder + ".json"}, "--json needs --modes"},
      {{"--dump", folder.string()}, "--dump needs --modes"},
      {{"--modes", "--dump"}, "--dump needs a value (DIR)"},
      {{"--modes", "--dump", inFolder}, "--dump: '" + inFolder + "' is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const BenchRun run = runBench(benchLaunch("bench-modes-refused", c.arguments));
    ASSERT_TRUE(run.status.has_value()) << run.description;
    EXPECT_TRUE(run.status->exited && run.status->code == 2) << run.description;
    // The whole list is compared, so a second line, such as one of progress, would fail the case.
    EXPECT_EQ(completeLines(run.err), std::vector<std::string>{"msaa-cube-bench: " + c.error})
        << run.description;
    EXPECT_EQ(run.out, "") << run.description;
    EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{"folder.json"});
  }
}

TEST(BenchModesTest, AReportThatCannotBeWrittenFailsAndLeavesTheEarlierFileAsItWas) {
  const std::filesystem::path folder = test_support::freshTestFolder("bench-modes-fails");
  const std::string path = (folder / "modes.json").string();
  const std::string earlier = "an earlier report\n";
  // The temporary stream closes at the end of this statement, so the earlier report is on disk
  // before the program starts.
  std::ofstream(path, std::ios::binary) << earlier;

  // Files may grow to 1 KiB: the folder check's empty file passes, the report (some
  // 4 KiB on llvmpipe) cannot be written.
  Launch launch = benchLaunch("bench-modes-fails",
                              {"--modes", "--no-benchmarks", "--passes", "1", "--json", path});
  // Set on the launch before runBench starts the child. The limit has to stay below the size of
  // the report, or the write would succeed and the test would fail.
  test_support::limitFileSize(launch, 2);
  const BenchRun run = runBench(launch);
  ASSERT_TRUE(run.status.has_value()) << run.description;
  EXPECT_TRUE(run.status->exited && run.status->code == 1) << run.description;
  const std::vector<std::string> errors = completeLines(run.err);
  // Searched for among the lines, not compared with all of them, because progress goes to the same
  // stream.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "msaa-cube-bench: --json: cannot write " + path + ": File too large"),
            errors.end())
      << run.description;
  // The old text must survive unchanged, and the folder may hold no other file, such as a
  // half-written one.
  EXPECT_EQ(test_support::contentsOf(path), earlier);
  EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{"modes.json"});
}

}  // namespace
