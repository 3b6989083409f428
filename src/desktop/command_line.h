// The program's own command-line options, read from what the toolkit's initialisation
// leaves of the argument vector, and the help text made from the same table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which renderer draws the frame.
enum class Renderer {
  fixedFunction,  // GL's fixed-function pipeline in a compatibility context (the default)
  core,           // the shader renderer in a GL 3.3 core-profile context
};

// A mode of the anti-aliasing lab by its name (lab/aa_modes.h), or its colour space,
// checked once all the options are read; empty when not given.
struct ModeName {
  std::string name;
};

struct CommandLineOptions {
  Renderer renderer = Renderer::fixedFunction;
  std::optional<int> samples;  // unset: AppState's own start value
  bool probe = false;
  std::string probePicturePath;  // set implies probe
  std::string jsonPath;          // with probe: the findings as JSON
  std::string screenshotPath;
  std::optional<int> frames;   // unset: defaultScreenshotFrames
  std::optional<int> seconds;  // unset: no wait beyond the frames
  // The anti-aliasing lab of the shader renderer: half A's mode (or "list"), half B's.
  ModeName aaMode;
  ModeName compareMode;
  bool loupe = false;
  ModeName colourSpace;  // linear or gamma
  ModeName subject;      // a lab subject, or list
  bool noPanel = false;  // the lab's settings panel hidden at start (F1 shows it)
};

inline constexpr int defaultScreenshotFrames = 60;

enum class CommandLineOutcome { run, showHelp, showVersion, usageError };

// What the toolkit may leave behind that is not one of the program's options: before
// glutInit its own options are still there and are passed over; afterwards anything
// left is an error.
enum class OtherArguments { passOver, refuse };

struct CommandLine {
  CommandLineOutcome outcome = CommandLineOutcome::run;
  CommandLineOptions options;
  // For usageError: one line naming the option and what was wrong, no line end.
  std::string error;
};

// Reads the arguments after argv[0], in order; the first error, --help or --version ends
// the reading. Options are "--name value" or "--name=value"; "--" ends them.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, OtherArguments others);

// Empty when `text` is a count (a whole decimal number of 1 or more that fits an int,
// nothing around it), which goes into `value`; else what is wrong with it, quoting it.
std::string countProblem(std::string_view text, int& value);

// Empty when `name` can name an output file of the kind `argument` shows ("FILE.json":
// it ends in .json, any case) and does not start with '-'; else what is wrong with it.
std::string outputNameProblem(std::string_view name, std::string_view argument);

// The usage errors of output paths that cannot be written; empty when there are none.
std::string outputPathsError(const CommandLineOptions& options);

// The whole --help text, ending with a line end.
std::string helpText();

// "msaa-cube 1.0.0"
std::string versionText();

// The line printed after a usage error.
inline constexpr const char* usageHint = "Try 'msaa-cube --help'.";

// The exit status of a usage error, as getopt-based tools use it.
inline constexpr int usageErrorStatus = 2;

// The program's own usage error for one of the toolkit's errors (its format, as freeglut's
// error function receives it), or empty when that error is not about the command line.
std::string toolkitUsageError(const char* toolkitFormat);

// Ends the process after a usage error: `error` (one line, no line end) and the hint on
// standard error, status 2.
[[noreturn]] void exitWithUsageError(const std::string& error);

// Ends the process when an option asks what this driver cannot do (more samples than it
// grants, a lab mode it cannot draw): "msaa-cube: " and `problem` on standard error, the
// usage status, and no hint, as the options themselves were well formed.
[[noreturn]] void exitRefusingForThisDriver(const std::string& problem);

// What readCommandLineOrExit below reads, returned instead of acted on: the same reading,
// and before glutInit the output paths' check (a failure there is a usageError).
CommandLine readCommandLine(int argc, char** argv, OtherArguments others);

// Reads the command line at one stage of start-up, and ends the process where the
// command line says so: the help or the version on standard output with status 0, a
// usage error and the hint on standard error with status 2. Before glutInit it also
// checks the output paths, so none of this needs a display. Returns the options otherwise.
CommandLineOptions readCommandLineOrExit(int argc, char** argv, OtherArguments others);
