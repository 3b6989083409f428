// The option table, the reading of the arguments against it, and the help text made from it.
#include "desktop/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <type_traits>
#include <variant>

#include "frame/app_state.h"
#include "lab/aa_modes.h"
#include "lab/lab_subjects.h"
#include "output/whole_file.h"

#ifndef MSAA_CUBE_VERSION
#error "MSAA_CUBE_VERSION comes from the build (the CMake project version)"
#endif

namespace {

// Arguments are read against one table: parseCommandLine splits each into name and value,
// findOption picks the row, and store checks the value and writes it where the row's target
// points. Once all are read, combinationProblem judges the options together, and outputPathsError
// then looks at the output files. Problems travel as strings, empty meaning none, until usageError
// turns the first one into a CommandLine with the usageError outcome. Only readCommandLineOrExit
// and the two exit functions print or end the process. The help text is built from the same table.
constexpr std::string_view programName = "msaa-cube";

// Where an option's value goes: an outcome of its own (help, version), a switch, a count,
// a path, a renderer or a mode.
using OptionTarget =
    std::variant<CommandLineOutcome, bool CommandLineOptions::*,
                 std::optional<int> CommandLineOptions::*, std::string CommandLineOptions::*,
                 Renderer CommandLineOptions::*, ModeName CommandLineOptions::*>;

// The argument text does three jobs: it says whether a value is required, it is the placeholder in
// the help and in "needs a value" errors, and for an output path its ending is the extension the
// file name must have.
struct OptionSpec {
  std::string_view name;
  std::string_view argument;  // empty: the option takes no value
  std::string_view help;
  OptionTarget target;
  int defaultValue = 0;  // shown in the help when not 0
};

// The type of each target selects the check its value gets in store, so a new option of an
// existing kind needs only a row here. Rows appear in the help in this order.
const OptionSpec optionTable[] = {
    {"--help", "", "print this help and exit", CommandLineOutcome::showHelp},
    {"--version", "", "print the version and exit", CommandLineOutcome::showVersion},
    {"--samples", "N", "samples per pixel to ask for the multisample framebuffer",
     &CommandLineOptions::samples, defaultMsaaSamples},
    {"--probe", "", "print the driver's multisampling abilities and exit",
     &CommandLineOptions::probe},
    {"--probe-picture", "FILE.png", "like --probe, and draw the sample positions into FILE.png",
     &CommandLineOptions::probePicturePath},
    {"--json", "FILE.json",
     "with --probe or --probe-picture: also write the findings into FILE.json",
     &CommandLineOptions::jsonPath},
    {"--screenshot", "FILE.png", "draw frames, write the last one's window image to FILE.png, exit",
     &CommandLineOptions::screenshotPath},
    {"--frames", "K", "with --screenshot: the frames to draw first", &CommandLineOptions::frames,
     defaultScreenshotFrames},
    {"--seconds", "S", "with --screenshot: draw for S seconds or more too (the first shows 0.0 FPS)",
     &CommandLineOptions::seconds},
    {"--renderer", "NAME", "fixed (the default) or core: shaders in a GL 3.3 core-profile window",
     &CommandLineOptions::renderer},
    {"--aa", "MODE", "with --renderer core: the anti-aliasing mode; list prints them and exits",
     &CommandLineOptions::aaMode},
    {"--compare", "MODE", "with --renderer core: two halves, the --aa mode left and MODE right",
     &CommandLineOptions::compareMode},
    {"--loupe", "", "with --renderer core: each half's 32 x 32 region enlarged 8 times",
     &CommandLineOptions::loupe},
    {"--color-space", "NAME",
     "with --renderer core: linear (the default: the lab averages in linear light) or gamma",
     &CommandLineOptions::colourSpace},
    {"--subject", "NAME",
     "with --renderer core: what the lab draws (teapot, the default); list prints them and exits",
     &CommandLineOptions::subject},
    {"--no-panel", "", "with --renderer core: the lab's settings panel hidden at start (F1)",
     &CommandLineOptions::noPanel},
};

struct RendererName {
  std::string_view name;
  Renderer renderer;
};

constexpr RendererName rendererNames[] = {
    {"fixed", Renderer::fixedFunction},
    {"core", Renderer::core},
};

struct Binding {
  std::string_view input;
  std::string_view effect;
};

// These rows only feed the help text; changing one does not change what a key does.
constexpr Binding bindings[] = {
    {"Escape", "quit"},
    {"space", "MSAA on / off"},
    {"d, D", "filled -> wireframe -> points"},
    {"left drag", "turn the cube"},
    {"right drag", "move the camera nearer (down) or farther (up)"},
    {"m, M", "with --renderer core: the next mode of half A"},
    {"n, N", "with --renderer core: the next mode of half B"},
    {"c, C", "with --renderer core: the compare view on / off"},
    {"z, Z", "with --renderer core: the loupe on / off"},
    {"l, L", "with --renderer core: linear light / gamma"},
    {"s, S", "with --renderer core: the lab's next subject"},
    {"arrow keys", "with --renderer core: move the loupe's region"},
    {"p, P", "with --renderer core: the model's turn paused / resumed"},
    {".", "with --renderer core: the turn one frame on, while paused"},
    {"F1", "with --renderer core: the lab's settings panel shown / hidden"},
};

// The help puts two spaces before the first line only, so the continuation line carries its own.
constexpr std::string_view toolkitOptions =
    "-display DISPLAY, -direct, -indirect, -iconic, -gldebug, -sync, and -geometry WxH+X+Y,\n"
    "  which the window's own 800 x 600 at (100, 100) overrides";

// freeglut's own errors about its options (its format strings, which take no arguments),
// said as the program says its own.
struct ToolkitUsageError {
  // Compared by content with the format string freeglut passes, so it must match character for
  // character, without the values filled in.
  std::string_view toolkitFormat;
  std::string_view text;
};

constexpr ToolkitUsageError toolkitUsageErrors[] = {
    {"-display parameter must be followed by display name", "-display needs a value (DISPLAY)"},
    {"-geometry parameter must be followed by window geometry settings",
     "-geometry needs a value (WxH+X+Y)"},
    {"parameters ambiguity, -direct and -indirect cannot be both specified",
     "-direct and -indirect exclude each other"},
};

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// A usage error is one line whatever the arguments it quotes hold: control characters are
// written as C escapes (a newline in an argument would otherwise start a line of its own).
std::string errorLine(std::string_view text) {
  std::string line = std::string(programName) + ": ";
  for (const char character : text) {
    // Through a signed char, bytes from 0x80 up would be negative and pass for control characters.
    // As unsigned they reach the last branch and are kept, so UTF-8 text in an argument stays
    // readable.
    const auto byte = static_cast<unsigned char>(character);
    if (character == '\n') {
      line += "\\n";
    } else if (character == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Two digits, high half first: the escape character 0x1b gives 1 and 11, written as \x1b.
      constexpr char hexDigits[] = "0123456789abcdef";
      line += "\\x";
      line += hexDigits[byte >> 4];
      line += hexDigits[byte & 0xf];
    } else {
      line += character;
    }
  }
  return line;
}

// The name must match in full and in case; abbreviations are not accepted. The pointer leads into
// the static table, so it stays valid.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& option : optionTable) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Stores a value into its target; empty on success, else what was wrong with it.
std::string store(const OptionSpec& option, std::string_view value, CommandLine& line) {
  // One overload for each alternative of OptionTarget; std::visit does not compile if one is
  // missing. The checking overloads write to the options only when the value is good.
  struct Visitor {
    std::string_view value;
    std::string_view argument;  // "FILE.png": what a path's name must end in
    CommandLine& line;
    // Any outcome other than run makes parseCommandLine return at once, so arguments after --help
    // or --version are not looked at.
    std::string operator()(CommandLineOutcome outcome) const {
      line.outcome = outcome;
      return "";
    }
    std::string operator()(bool CommandLineOptions::*target) const {
      line.options.*target = true;
      return "";
    }
    // The count goes through a local because countProblem can write a number it then refuses, such
    // as 0.
    std::string operator()(std::optional<int> CommandLineOptions::*target) const {
      int count = 0;
      std::string problem = countProblem(value, count);
      if (problem.empty()) line.options.*target = count;
      return problem;
    }
    std::string operator()(std::string CommandLineOptions::*target) const {
      std::string problem = outputNameProblem(value, argument);
      if (problem.empty()) line.options.*target = std::string(value);
      return problem;
    }
    std::string operator()(Renderer CommandLineOptions::*target) const {
      for (const RendererName& entry : rendererNames) {
        if (entry.name != value) continue;
        line.options.*target = entry.renderer;
        return "";
      }
      return inQuotes(value) + " is not fixed or core";
    }
    // ModeName is a type of its own so that the variant can tell these values from output paths,
    // which are plain strings and get the file name check. The name is stored unchecked here;
    // labProblem compares it with the known ones after all arguments are read.
    std::string operator()(ModeName CommandLineOptions::*target) const {
      (line.options.*target).name = std::string(value);
      return "";
    }
  };
  return std::visit(Visitor{value, option.argument, line}, option.target);
}

// Starts from a fresh CommandLine, so options read before the error are dropped.
CommandLine usageError(std::string text) {
  CommandLine line;
  line.outcome = CommandLineOutcome::usageError;
  line.error = errorLine(text);
  return line;
}

// The lab's options: mode names, and the shader renderer they belong to.
std::string labProblem(const CommandLineOptions& options) {
  // The bracket is left open: --aa closes it with ", or list)", --compare with ")" alone, as list
  // is not accepted there.
  const std::string modes = std::string("(") + aaModeNames();
  const std::string& aa = options.aaMode.name;
  const std::string& compare = options.compareMode.name;
  // An empty name means the option was not given, since the parser refuses empty values. The names
  // are checked before the renderer, so a misspelt mode is reported as such even when --renderer
  // core is missing too.
  if (!aa.empty() && aa != "list" && findAaMode(aa) < 0) {
    return "--aa: " + inQuotes(aa) + " is not a mode " + modes + ", or list)";
  }
  if (!compare.empty() && findAaMode(compare) < 0) {
    return "--compare: " + inQuotes(compare) + " is not a mode " + modes + ")";
  }
  const std::string& space = options.colourSpace.name;
  if (!space.empty() && space != "linear" && space != "gamma") {
    return "--color-space: " + inQuotes(space) + " is not linear or gamma";
  }
  const std::string& subject = options.subject.name;
  if (!subject.empty() && subject != "list" && findLabSubject(subject) < 0) {
    return "--subject: " + inQuotes(subject) + " is not a subject (" + labSubjectNames() +
           ", or list)";
  }
  const std::pair<std::string_view, bool> labOptions[] = {
      {"--aa", !aa.empty()},
      {"--compare", !compare.empty()},
      {"--loupe", options.loupe},
      {"--color-space", !space.empty()},
      {"--subject", !subject.empty()},
  };
  for (const auto& [name, given] : labOptions) {
    // The fixed-function renderer has one way to draw the off-screen image.
    if (given && options.renderer != Renderer::core) {
      return std::string(name) + " needs --renderer core: the modes are the shader renderer's";
    }
  }
  // Kept out of the list above because its message gives a different reason.
  if (options.noPanel && options.renderer != Renderer::core) {
    return "--no-panel needs --renderer core: the panel is the lab's";
  }
  return "";
}

// Options that make no sense together or alone.
std::string combinationProblem(const CommandLineOptions& options) {
  if (std::string problem = labProblem(options); !problem.empty()) return problem;
  // Both --probe-picture and --probe count as probing here.
  if (!options.probePicturePath.empty() || options.probe) {
    if (!options.screenshotPath.empty()) return "--probe and --screenshot exclude each other";
  }
  // Tests whether the option was given, not its number: frames is an optional, empty until
  // --frames is read.
  if (options.frames && options.screenshotPath.empty()) return "--frames needs --screenshot";
  if (options.seconds && options.screenshotPath.empty()) return "--seconds needs --screenshot";
  // Accepts --json beside --probe-picture only because parseCommandLine sets probe for a picture
  // path before calling this function.
  if (!options.jsonPath.empty() && !options.probe) return "--json needs --probe";
  // The probe inspects the fixed-function renderer's compatibility context.
  if (options.probe && options.renderer == Renderer::core) {
    return "--probe and --renderer core exclude each other";
  }
  return "";
}

}  // namespace

// A count is a whole positive decimal number that fits an int, nothing before or after it.
std::string countProblem(std::string_view text, int& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars skips no spaces and takes no plus sign, so " 4" and "+4" are not numbers, while
  // "4x" stops at the x and is not whole.
  const std::from_chars_result result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::invalid_argument) return inQuotes(text) + " is not a number";
  // Must come before the range check: from_chars moves past all the digits even when the number
  // does not fit, so "99999999999x" is reported as not whole and "99999999999" as too large.
  if (result.ptr != end) return inQuotes(text) + " is not a whole number";
  if (result.ec == std::errc::result_out_of_range) {
    // A number too far below zero is out of range as well, and "too large" would be the wrong
    // message for it. The text cannot be empty here, as that gives invalid_argument.
    return text.front() == '-' ? inQuotes(text) + " is not 1 or more"
                               : inQuotes(text) + " is too large";
  }
  if (value < 1) return inQuotes(text) + " is not 1 or more";
  return "";
}

// An output file's name must not read as an option (the value of "--screenshot --frames"
// is a mistake, not a file) and must end as the option's argument does (FILE.png: .png),
// as the file will be of that kind.
std::string outputNameProblem(std::string_view name, std::string_view argument) {
  // The name must not be empty, since front() reads its first character; parseCommandLine has
  // refused empty values by then.
  if (name.front() == '-') {
    return inQuotes(name) + " starts with '-' as options do (a file of that name: ./" +
           std::string(name) + ")";
  }
  // For the argument "FILE.png" this is ".png". Only the given name is lowercased in the
  // comparison, so "a.PNG" passes, and the table must spell its extensions in lower case.
  const std::string wanted = std::filesystem::path(argument).extension().string();
  const std::string extension = std::filesystem::path(name).extension().string();
  const bool matches =
      std::equal(extension.begin(), extension.end(), wanted.begin(), wanted.end(),
                 [](char given, char expected) {
                   return std::tolower(static_cast<unsigned char>(given)) == expected;
                 });
  if (!matches) return inQuotes(name) + " does not end in " + wanted;
  return "";
}

// Stops at the first problem, in the order of the arguments. An option given twice keeps its last
// value, because store overwrites. With passOver, arguments that do not start with two dashes are
// skipped instead of refused.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, OtherArguments others) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    const bool looksLikeOption =
        !optionsEnded && argument.size() > 2 && argument[0] == '-' && argument[1] == '-';
    // Only the first "--" ends the options; after it even "--probe" is an ordinary argument, and a
    // second "--" is one too.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!looksLikeOption) {
      // Before glutInit its options and their values are still here; the second reading
      // refuses whatever it has left.
      if (others == OtherArguments::passOver) continue;
      // "-x" is called an unknown option, but a lone "-" or anything after "--" an unexpected
      // argument.
      const bool singleDashOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
      return usageError(singleDashOption ? "unknown option " + inQuotes(argument)
                                         : "unexpected argument " + inQuotes(argument));
    }

    // Splits at the first equals sign, so "--json=a=b.json" has the value "a=b.json". Without one,
    // find returns npos and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* option = findOption(name);
    if (option == nullptr) return usageError("unknown option " + inQuotes(name));

    std::string_view value;
    if (option->argument.empty()) {
      if (equals != std::string_view::npos) {
        return usageError(std::string(name) + " takes no value");
      }
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (index + 1 < arguments.size()) {
      // Takes the next argument whatever it looks like and moves the loop past it. In "--samples
      // --probe" the value is "--probe", which countProblem then refuses.
      value = arguments[++index];
    }
    // Missing at the end, or given empty ("--samples=").
    if (!option->argument.empty() && value.empty()) {
      return usageError(std::string(name) + " needs a value (" + std::string(option->argument) +
                        ")");
    }
    const std::string problem = store(*option, value, line);
    if (!problem.empty()) return usageError(std::string(name) + ": " + problem);
    if (line.outcome != CommandLineOutcome::run) return line;
  }
  // From here on probe alone says that probing was asked for, with or without a picture.
  if (!line.options.probePicturePath.empty()) line.options.probe = true;

  const std::string problem = combinationProblem(line.options);
  if (!problem.empty()) return usageError(problem);
  return line;
}

// Kept apart from parsing so that readCommandLine can decide when the paths are looked at. Reports
// the first path with a problem, in the order listed here.
std::string outputPathsError(const CommandLineOptions& options) {
  const std::pair<std::string_view, const std::string*> paths[] = {
      {"--probe-picture", &options.probePicturePath},
      {"--json", &options.jsonPath},
      {"--screenshot", &options.screenshotPath},
  };
  for (const auto& [name, path] : paths) {
    if (path->empty()) continue;
    const std::string problem = outputPathProblem(*path);
    if (!problem.empty()) return errorLine(std::string(name) + ": " + problem);
  }
  return "";
}

std::string helpText() {
  std::string text = "Usage: " + std::string(programName) + " [toolkit options] [options]\n";
  text +=
      "Draws a lit, turning teapot into a texture through a multisample framebuffer and shows\n"
      "it on the faces of a cube.\n\nOptions:\n";

  std::size_t width = 0;
  for (const OptionSpec& option : optionTable) {
    // The 1 is the space between name and argument. The widest row is "--probe-picture FILE.png"
    // with 15 + 1 + 8 = 24 characters.
    width = std::max(width, option.name.size() + 1 + option.argument.size());
  }
  for (const OptionSpec& option : optionTable) {
    std::string left = std::string(option.name);
    if (!option.argument.empty()) left += " " + std::string(option.argument);
    std::string help(option.help);
    if (option.defaultValue != 0) help += " (default " + std::to_string(option.defaultValue) + ")";
    // Pads to the common width plus a gap of two: "--help" gets 24 - 6 + 2 = 20 spaces. The width
    // is the maximum over the same rows, so the unsigned subtraction cannot wrap.
    text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
  }

  text +=
      "\nFILE.png must end in .png (any case), FILE.json in .json, and neither start with\n"
      "'-'. A link is followed to the file it names. That file is replaced only once the\n"
      "picture or report is complete, and only if it is a regular file: a folder, a device or\n"
      "a FIFO is refused before any drawing.\n";

  text += "\nToolkit options, taken by freeglut first:\n  " + std::string(toolkitOptions) + "\n";

  text += "\nKeys and mouse:\n";
  // The bindings get a column width of their own: the longest input has 10 characters, so "Escape"
  // is followed by 10 - 6 + 2 = 6 spaces.
  std::size_t inputWidth = 0;
  for (const Binding& binding : bindings) inputWidth = std::max(inputWidth, binding.input.size());
  for (const Binding& binding : bindings) {
    text += "  " + std::string(binding.input) +
            std::string(inputWidth - binding.input.size() + 2, ' ') + std::string(binding.effect) +
            "\n";
  }
  text +=
      "\nExit status: 0 when all went well; 1 when the window could not be made (no display,\n"
      "no OpenGL 3.3 core profile for --renderer core) or a picture or report could not be\n"
      "written; 2 for a usage error, the toolkit's options included, or a sample count above\n"
      "the driver's maximum.\n";
  return text;
}

std::string versionText() { return std::string(programName) + " " + MSAA_CUBE_VERSION; }

// Returns an empty string for a format that is not in the table, which leaves the caller to deal
// with it. The pointer must not be null, as the comparison reads it as a string.
std::string toolkitUsageError(const char* toolkitFormat) {
  for (const ToolkitUsageError& error : toolkitUsageErrors) {
    if (error.toolkitFormat == toolkitFormat) return errorLine(error.text);
  }
  return "";
}

// Expects a line already made by errorLine, as CommandLine::error is, and so adds no program name.
void exitWithUsageError(const std::string& error) {
  std::cerr << error << "\n" << usageHint << std::endl;
  std::exit(usageErrorStatus);
}

// Takes the bare problem and adds the program name itself. The usage hint is left out, since here
// the driver, not the form of the command line, is the reason.
void exitRefusingForThisDriver(const std::string& problem) {
  std::cerr << errorLine(problem) << std::endl;
  std::exit(usageErrorStatus);
}

CommandLine readCommandLine(int argc, char** argv, OtherArguments others) {
  std::vector<std::string> arguments;
  // Skips the program name in argv[0]. With an argc of 0, or a null entry, the loop ends and the
  // options keep their defaults.
  for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
    arguments.emplace_back(argv[index]);
  }
  CommandLine line = parseCommandLine(arguments, others);
  // Paths are examined only in the passOver reading and only when the program is going to run, so
  // --help is not held up by an output file.
  if (line.outcome == CommandLineOutcome::run && others == OtherArguments::passOver) {
    line.error = outputPathsError(line.options);
    if (!line.error.empty()) line.outcome = CommandLineOutcome::usageError;
  }
  return line;
}

CommandLineOptions readCommandLineOrExit(int argc, char** argv, OtherArguments others) {
  const CommandLine line = readCommandLine(argc, argv, others);
  // Each case but run ends the process, which is why they have no break; only a run reaches the
  // return below.
  switch (line.outcome) {
    case CommandLineOutcome::showHelp:
      std::cout << helpText() << std::flush;
      std::exit(0);
    case CommandLineOutcome::showVersion:
      std::cout << versionText() << std::endl;
      std::exit(0);
    case CommandLineOutcome::usageError:
      exitWithUsageError(line.error);
    case CommandLineOutcome::run:
      break;
  }
  return line.options;
}
