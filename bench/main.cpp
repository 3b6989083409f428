// msaa-cube-bench: measures, on this machine's driver, what the program's MSAA costs
// (time of the off-screen pass, the window pass and the frame, and heap allocations per
// frame) and what it buys (the edge error of the off-screen image against a supersampled
// reference). It opens a real window and sets it up as the program does.
//
//   msaa-cube-bench [Google Benchmark options] [--edges] [--edge-picture PATH]
//                   [--sample-counts] [--no-benchmarks] [--trace-allocations]
//                   [--renderers[=N]]
//                   [--modes [--passes N] [--json FILE.json] [--dump DIR]]
//
//   --edges              print the edge error after the benchmarks
//   --sample-counts      also time the off-screen pass at every count the driver grants
//                        (asking 1 to GL_MAX_SAMPLES) and print it with its edge error
//   --edge-picture PATH  write a PNG of an edge of the texture, MSAA on beside off
//   --no-benchmarks      skip the timings
//   --trace-allocations  print a backtrace for every allocation in a measured frame
//   --renderers[=N]      CPU and GPU time per frame of both renderers side by side, over
//                        N frames each (200), and the lab's panel hidden against shown
//   --modes              every mode of the lab at every granted count: pass times, the
//                        edge pattern's errors against their bound, the scene's error
//   --passes N           with --modes: the rounds of timed passes (20)
//   --json FILE.json     with --modes: also write the table into FILE.json
//   --dump DIR           with --modes: also write the images behind the figures into DIR
#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "all_modes.h"
#include "allocation_counter.h"
#include "desktop/command_line.h"
#include "edge_picture.h"
#include "edge_quality.h"
#include "frame_benchmarks.h"
#include "gpu_timer.h"
#include "lab/mode_images.h"
#include "output/whole_file.h"
#include "panel_cost.h"
#include "program_window.h"
#include "renderer_comparison.h"
#include "sample_counts.h"
#include "summary_reporter.h"

namespace {

bool stdoutIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

struct Options {
  bool runBenchmarks = true;
  bool colour = stdoutIsTerminal();
  bool printEdges = false;
  bool sampleCounts = false;
  bool traceAllocations = false;
  std::string edgePicturePath;
  int rendererFrames = 0;  // 0: no comparison of the renderers
  bool modes = false;
  std::optional<int> modePasses;  // --passes; bench::defaultModePasses when not given
  std::string modesJsonPath;
  std::string modesDumpFolder;
};

// Whether argv[index] is the option `name` with a value, given as "--name value" (index
// then moves on to the value) or "--name=value"; `value` is empty when it is missing.
bool optionWithValue(int argc, char** argv, int& index, const char* name, std::string& value) {
  const char* argument = argv[index];
  const std::size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0) return false;
  if (argument[length] == '=') {
    value = argument + length + 1;
  } else if (argument[length] != '\0') {
    return false;
  } else {
    value = index + 1 < argc ? argv[++index] : "";
  }
  return true;
}

// Takes this program's own options out of the argument vector, leaving Google
// Benchmark's. Returns what is wrong with them, or an empty string.
std::string takeOwnOptions(int& argc, char** argv, Options& options) {
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    const char* argument = argv[index];
    std::string value;
    if (std::strcmp(argument, "--edges") == 0) {
      options.printEdges = true;
    } else if (std::strcmp(argument, "--sample-counts") == 0) {
      options.sampleCounts = true;
    } else if (std::strcmp(argument, "--no-benchmarks") == 0) {
      options.runBenchmarks = false;
    } else if (std::strcmp(argument, "--trace-allocations") == 0) {
      options.traceAllocations = true;
    } else if (std::strcmp(argument, "--modes") == 0) {
      options.modes = true;
    } else if (std::strcmp(argument, "--renderers") == 0) {
      options.rendererFrames = 200;
    } else if (std::strncmp(argument, "--renderers=", 12) == 0) {
      const std::string problem = countProblem(argument + 12, options.rendererFrames);
      if (!problem.empty()) return "--renderers: " + problem;
    } else if (optionWithValue(argc, argv, index, "--edge-picture", value)) {
      if (value.empty()) return "--edge-picture needs a value (PATH)";
      options.edgePicturePath = value;
    } else if (optionWithValue(argc, argv, index, "--passes", value)) {
      if (value.empty()) return "--passes needs a value (N)";
      int passes = 0;
      const std::string problem = countProblem(value, passes);
      if (!problem.empty()) return "--passes: " + problem;
      options.modePasses = passes;
    } else if (optionWithValue(argc, argv, index, "--dump", value)) {
      if (value.empty()) return "--dump needs a value (DIR)";
      options.modesDumpFolder = value;
    } else if (optionWithValue(argc, argv, index, "--json", value)) {
      if (value.empty()) return "--json needs a value (FILE.json)";
      const std::string problem = outputNameProblem(value, "FILE.json");
      if (!problem.empty()) return "--json: " + problem;
      options.modesJsonPath = value;
    } else {
      // Google Benchmark reads its colour option for its own reporter only; this one is
      // read here as well, and left in place for it.
      constexpr const char* colourEquals = "--benchmark_color=";
      if (std::strncmp(argument, colourEquals, std::strlen(colourEquals)) == 0) {
        const std::string colour = argument + std::strlen(colourEquals);
        if (colour == "false" || colour == "no" || colour == "0" || colour == "off") {
          options.colour = false;
        } else if (colour == "true" || colour == "yes" || colour == "1" || colour == "on") {
          options.colour = true;
        }
      }
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (!options.modes && options.modePasses) return "--passes needs --modes";
  if (!options.modes && !options.modesJsonPath.empty()) return "--json needs --modes";
  if (!options.modes && !options.modesDumpFolder.empty()) return "--dump needs --modes";
  // Refused before any window or benchmark, as the program refuses its own.
  if (!options.modesJsonPath.empty()) {
    const std::string problem = outputPathProblem(options.modesJsonPath);
    if (!problem.empty()) return "--json: " + problem;
  }
  if (!options.modesDumpFolder.empty()) {
    const std::string problem = modeImagesFolderProblem(options.modesDumpFolder);
    if (!problem.empty()) return "--dump: " + problem;
  }
  return "";
}

// This program's own switches, for --help, ahead of Google Benchmark's list.
void printHelp() {
  std::cout << "msaa-cube-bench: what the program's MSAA costs and buys on this machine's driver.\n"
               "\n"
               "msaa-cube-bench [--edges] [--edge-picture PATH] [--sample-counts]\n"
               "                [--no-benchmarks] [--trace-allocations] [--renderers[=N]]\n"
               "                [--modes [--passes N] [--json FILE.json] [--dump DIR]]\n"
               "                [Google Benchmark's options]\n"
               "\n"
               "  --edges              print the edge error after the benchmarks\n"
               "  --edge-picture PATH  write a PNG of an edge of the texture, MSAA on beside off\n"
               "  --sample-counts      also time the off-screen pass at every count the driver\n"
               "                       grants, and print it with its edge error\n"
               "  --no-benchmarks      skip the timings\n"
               "  --trace-allocations  print a backtrace for every allocation in a measured frame\n"
               "  --renderers[=N]      both renderers' frames and the lab's modes timed side by\n"
               "                       side, N frames each (200), and the lab's panel hidden\n"
               "                       against shown\n"
               "  --modes              every mode of the lab at every sample count the driver\n"
               "                       grants: pass times (CPU, GPU, up to glFinish), the edge\n"
               "                       pattern's errors against the bound for its samples per\n"
               "                       pixel, PSNR, and the scene's edge error\n"
               "  --passes N           with --modes: rounds of a timed pass per mode, the modes'\n"
               "                       order rotated each round (20)\n"
               "  --json FILE.json     with --modes: also write the table into FILE.json, whole\n"
               "                       or not at all (a folder, device or FIFO is refused first)\n"
               "  --dump DIR           with --modes: also write into the folder DIR, per mode and\n"
               "                       colour space, the pattern, the scene, the pattern its\n"
               "                       samples predict and its difference from the exact\n"
               "                       reference, as PNGs, each whole\n"
               "\n"
               "Options with a value also take it as --name=VALUE.\n"
               "\n"
               "Google Benchmark's options:\n"
            << std::flush;
  benchmark::PrintDefaultHelp();
}

void printSetUp(const bench::ProgramWindow& window) {
  std::cout << "GL renderer: " << window.renderer << "\nGL version: " << window.version
            << "\n\nThe program's start-up output:\n"
            << window.startupLines << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string problem = takeOwnOptions(argc, argv, options); !problem.empty()) {
    std::cerr << "msaa-cube-bench: " << problem << std::endl;
    return 2;
  }
  // Google Benchmark answers --help itself, with this printer, and exits.
  benchmark::Initialize(&argc, argv, printHelp);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  bench::setAllocationTracing(options.traceAllocations);

  const bench::ProgramWindow window = bench::openProgramWindow();
  printSetUp(window);

  int status = 0;
  std::vector<bench::GrantedCount> counts;
  bench::RunResults results;
  if (options.runBenchmarks) {
    // Destroyed before the window: its query object lives in the window's context.
    bench::GpuTimer gpuTimer(window.caps);
    bench::printFirstFrameAllocations(std::cout);
    if (options.sampleCounts) counts = bench::findGrantedCounts();
    bench::registerFrameBenchmarks(gpuTimer, window.msaaUsable);
    bench::registerSampleCountBenchmarks(counts);
    bench::SummaryReporter reporter(options.colour);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    results = reporter.results();
    bench::printFrameSummary(results, std::cout);
    if (bench::steadyStateAllocations() != 0) {
      std::cout << "ERROR: heap allocations in steady-state frames, by the program or its "
                   "driver; run again with --trace-allocations to see where.\n";
      status = 1;
    }
  }

  if (options.sampleCounts) {
    if (!options.runBenchmarks) counts = bench::findGrantedCounts();
    bench::printSampleCountTable(counts, results, std::cout);
  }

  if ((options.printEdges || !options.edgePicturePath.empty()) && !window.msaaUsable) {
    std::cout << "MSAA is not usable here (no framebuffer objects, or the driver refused the "
                 "multisample one): there is nothing to compare.\n";
  } else {
    if (options.printEdges) bench::printEdgeErrors(std::cout);
    if (!options.edgePicturePath.empty() &&
        !bench::writeEdgePicture(options.edgePicturePath, std::cout)) {
      status = 1;
    }
  }

  if (options.rendererFrames > 0) {
    bench::printRendererComparison(std::cout, options.rendererFrames);
    if (bench::printPanelCost(std::cout, options.rendererFrames) != 0) {
      std::cout << "ERROR: heap allocations in the panel's frames.\n";
      status = 1;
    }
  }
  if (options.modes &&
      !bench::printAllModes(std::cout, options.modePasses.value_or(bench::defaultModePasses),
                            options.modesJsonPath, options.modesDumpFolder)) {
    status = 1;
  }

  bench::closeProgramWindow();
  benchmark::Shutdown();
  return status;
}
