// msaa-cube-bench: measures, on this machine's driver, what the program's MSAA costs
// (time of the off-screen pass, the window pass and the frame, and heap allocations per
// frame) and what it buys (the edge error of the off-screen image against a supersampled
// reference). It opens a real window and sets it up as the program does.
//
//   msaa-cube-bench [Google Benchmark options] [--edges] [--edge-picture PATH]
//                   [--sample-counts] [--no-benchmarks] [--trace-allocations]
//                   [--renderers[=N]]
//
//   --edges              print the edge error after the benchmarks
//   --sample-counts      also time the off-screen pass at every count the driver grants
//                        (asking 1 to GL_MAX_SAMPLES) and print it with its edge error
//   --edge-picture PATH  write a PNG of an edge of the texture, MSAA on beside off
//   --no-benchmarks      skip the timings
//   --trace-allocations  print a backtrace for every allocation in a measured frame
//   --renderers[=N]      CPU and GPU time per frame of both renderers side by side, over
//                        N frames each (200)
#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "edge_picture.h"
#include "edge_quality.h"
#include "frame_benchmarks.h"
#include "gpu_timer.h"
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
};

// Takes this program's own options out of the argument vector, leaving Google
// Benchmark's. Returns false on an option that is missing its value.
bool takeOwnOptions(int& argc, char** argv, Options& options) {
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    const char* argument = argv[index];
    constexpr const char* pictureEquals = "--edge-picture=";
    if (std::strcmp(argument, "--edges") == 0) {
      options.printEdges = true;
    } else if (std::strcmp(argument, "--sample-counts") == 0) {
      options.sampleCounts = true;
    } else if (std::strcmp(argument, "--no-benchmarks") == 0) {
      options.runBenchmarks = false;
    } else if (std::strcmp(argument, "--trace-allocations") == 0) {
      options.traceAllocations = true;
    } else if (std::strcmp(argument, "--renderers") == 0) {
      options.rendererFrames = 200;
    } else if (std::strncmp(argument, "--renderers=", 12) == 0) {
      options.rendererFrames = std::atoi(argument + 12);
      if (options.rendererFrames <= 0) return false;
    } else if (std::strcmp(argument, "--edge-picture") == 0) {
      if (index + 1 >= argc) return false;
      options.edgePicturePath = argv[++index];
    } else if (std::strncmp(argument, pictureEquals, std::strlen(pictureEquals)) == 0) {
      options.edgePicturePath = argument + std::strlen(pictureEquals);
    } else {
      // Google Benchmark reads its colour option for its own reporter only; this one is
      // read here as well, and left in place for it.
      constexpr const char* colourEquals = "--benchmark_color=";
      if (std::strncmp(argument, colourEquals, std::strlen(colourEquals)) == 0) {
        const std::string value = argument + std::strlen(colourEquals);
        if (value == "false" || value == "no" || value == "0" || value == "off") {
          options.colour = false;
        } else if (value == "true" || value == "yes" || value == "1" || value == "on") {
          options.colour = true;
        }
      }
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

// This program's own switches, for --help, ahead of Google Benchmark's list.
void printHelp() {
  std::cout << "msaa-cube-bench: what the program's MSAA costs and buys on this machine's driver.\n"
               "\n"
               "msaa-cube-bench [--edges] [--edge-picture PATH] [--no-benchmarks]\n"
               "                [--trace-allocations] [Google Benchmark's options]\n"
               "\n"
               "  --edges              print the edge error after the benchmarks\n"
               "  --edge-picture PATH  write a PNG of an edge of the texture, MSAA on beside off\n"
               "                       (also --edge-picture=PATH)\n"
               "  --no-benchmarks      skip the timings\n"
               "  --trace-allocations  print a backtrace for every allocation in a measured frame\n"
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
  if (!takeOwnOptions(argc, argv, options)) {
    std::cerr << "--edge-picture needs a path; --renderers= a number of frames above 0\n";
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

  if (options.rendererFrames > 0) bench::printRendererComparison(std::cout, options.rendererFrames);

  bench::closeProgramWindow();
  benchmark::Shutdown();
  return status;
}
