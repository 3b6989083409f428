// The expected calls of start-up and a frame, and their comparison.
#include "support/gl_calls.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

namespace {

// One argument of an expected call as the trace writes it: integers in decimal, floats
// as printf's %g, and text as it stands ("ptr", a light vector, a placeholder).
struct Arg {
  // The implicit constructors let one braced list mix enums, floats and text, as in {GL_LIGHT0,
  // GL_AMBIENT, "[0.2,0.2,0.2,1]"}. GL's enum macros are int constants, so they land here and come
  // out in decimal: GL_RENDERBUFFER becomes "36161". A GLenum variable would not compile in such a
  // list, because unsigned converts equally well to int, float and double; hold it in an int, as
  // the helpers below do with format and point.
  Arg(int value) : text(std::to_string(value)) {}  // NOLINT: implicit
  // Widening to double is exact, and six significant digits hide the float's rounding: -1.575f
  // comes out as "-1.575".
  Arg(float value) : text(formatted(value)) {}     // NOLINT: implicit
  Arg(double value) : text(formatted(value)) {}    // NOLINT: implicit
  // The text may hold several words, such as "-> 256" or "= 1"; once joined into a line they count
  // as separate words.
  Arg(const char* value) : text(value) {}          // NOLINT: implicit
  // Used by numbersOnly and wineCalls as well, so numbers from both sides go through the same
  // rounding and can be compared as text. %g keeps six significant digits: 800.0 / 600.0 gives
  // "1.33333", and an integer of seven digits or more would lose some, 1234567 becoming
  // "1.23457e+06". The longest results, such as "-1.23457e-308", fit well within 32 characters.
  static std::string formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  std::string text;
};

// Joins the name and the arguments with single spaces: call("glHint", {GL_LINE_SMOOTH_HINT,
// GL_NICEST}) gives "glHint 3154 4354". With no arguments the line is the bare name, without a
// trailing space.
std::string call(const char* function, std::initializer_list<Arg> arguments = {}) {
  std::string line = function;
  for (const Arg& argument : arguments) line += " " + argument.text;
  return line;
}

// Placeholders: "$name" takes the value met first and must meet it again wherever it
// recurs (an object id the driver chose); "*" takes anything.
bool matches(const std::string& expected, const std::string& actual,
             std::map<std::string, std::string>& bound) {
  // A line without placeholders must be equal character for character, spacing included. With one,
  // the lines are compared word by word, so the amount of white space between words no longer
  // counts.
  if (expected.find_first_of("$*") == std::string::npos) return expected == actual;
  std::istringstream expectedWords(expected), actualWords(actual);
  std::string want, got;
  while (expectedWords >> want) {
    // The actual line has run out of words while the expected one still wants some.
    if (!(actualWords >> got)) return false;
    if (want == "*") continue;
    if (want[0] == '$') {
      // emplace inserts when the name is new and otherwise leaves the stored value alone, so one
      // call both binds and looks up. If "glGenTextures 1 -> $renderTexture" meets "glGenTextures
      // 1 -> 5", the name is bound to 5, and "glBindTexture 3553 $renderTexture" then matches
      // "glBindTexture 3553 5" but not "glBindTexture 3553 6". Two names may hold the same value,
      // which GL needs: a framebuffer and a renderbuffer can both have id 1.
      const auto [place, added] = bound.emplace(want, got);
      if (!added && place->second != got) return false;
      continue;
    }
    if (want != got) return false;
  }
  // Words left over in the actual line are a mismatch too.
  return !(actualWords >> got);
}

// The order counts: startUpCalls writes one lookup per name in this order, and sameCalls compares
// by position. The Windows list is derived from the same lines, so a change here alters both
// expectations.
const char* const framebufferEntryPoints[] = {
    "glGenFramebuffers",
    "glDeleteFramebuffers",
    "glBindFramebuffer",
    "glCheckFramebufferStatus",
    "glGetFramebufferAttachmentParameteriv",
    "glGenerateMipmap",
    "glFramebufferTexture1D",
    "glFramebufferTexture2D",
    "glFramebufferTexture3D",
    "glFramebufferTextureLayer",
    "glFramebufferRenderbuffer",
    "glIsFramebuffer",
    "glBlitFramebuffer",
    "glGenRenderbuffers",
    "glDeleteRenderbuffers",
    "glBindRenderbuffer",
    "glRenderbufferStorage",
    "glRenderbufferStorageMultisample",
    "glGetRenderbufferParameteriv",
    "glIsRenderbuffer",
};

// The attachment report's description of a renderbuffer: its four queries between binds.
void describeRenderbuffer(std::vector<std::string>& calls, const char* id, int format,
                          int samples) {
  // The id is normally a "$name" that an earlier glGenRenderbuffers line has bound, so these lines
  // also check that the report looks at the right object.
  calls.push_back(call("glIsRenderbuffer", {id, "= 1"}));
  calls.push_back(call("glBindRenderbuffer", {GL_RENDERBUFFER, id}));
  calls.push_back(
      call("glGetRenderbufferParameteriv", {GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, "-> 256"}));
  calls.push_back(
      call("glGetRenderbufferParameteriv", {GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, "-> 256"}));
  // The arrow is an argument of its own because format is an int; the joined line is the same as
  // for one text, "-> 32849" for GL_RGB8.
  calls.push_back(call("glGetRenderbufferParameteriv",
                       {GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, "->", format}));
  calls.push_back(call("glGetRenderbufferParameteriv",
                       {GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, "->", samples}));
  // The report leaves no renderbuffer bound, so the next description starts from the same state.
  calls.push_back(call("glBindRenderbuffer", {GL_RENDERBUFFER, 0}));
}

// The type is given as decimal text: "36161" is GL_RENDERBUFFER, and "0" is GL_NONE, for a point
// with nothing attached.
void queryAttachment(std::vector<std::string>& calls, int point, const char* type) {
  calls.push_back(call("glGetFramebufferAttachmentParameteriv",
                       {GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, "->", type}));
}

// A call in the form of wineCalls: the function and the numbers it was given, without what
// it wrote or returned, pointers, vectors and texts; numbers as %g writes them.
std::string numbersOnly(const std::string& line) {
  std::istringstream words(line);
  std::string function, word, result;
  words >> function;
  result = function;
  while (words >> word) {
    // Everything after the arrow or the equals sign is output, so "glGenTextures 1 ->
    // $renderTexture" shrinks to "glGenTextures 1". In this form a name is therefore bound where
    // it is first passed in, here by the glBindTexture that follows.
    if (word == "->" || word == "=") break;
    // A vector is dropped whole by its first character, which works because it is written without
    // spaces and so is a single word.
    if (word == "ptr" || word == "null" || word[0] == '[' || word[0] == '"') continue;
    // Placeholders are kept as they stand for matches to resolve; strtod would turn them into 0.
    if (word[0] == '$' || word == "*") {
      result += " " + word;
      continue;
    }
    result += " " + Arg::formatted(std::strtod(word.c_str(), nullptr));
  }
  return result;
}

bool isNumber(const std::string& word) {
  // Needed before the test below: for an empty word strtod stops at the terminator at once, which
  // would pass for a number.
  if (word.empty()) return false;
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  // strtod must have used up the whole word; "12ab" stops at the "a" and is refused.
  return *end == '\0';
}

}  // namespace

::testing::AssertionResult sameCalls(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual) {
  // One map serves the whole sequence, so an id bound by an early call is enforced in later ones.
  // Each comparison starts with no ids bound.
  std::map<std::string, std::string> bound;
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t index = 0; index < common; ++index) {
    if (matches(expected[index], actual[index], bound)) continue;
    auto failure = ::testing::AssertionFailure();
    failure << "call " << index + 1 << ": expected \"" << expected[index] << "\", made \""
            << actual[index] << "\"\nthe calls made from there:";
    // Shows at most eight of the actual calls, beginning with the one that differs.
    for (std::size_t rest = index; rest < std::min(actual.size(), index + 8); ++rest) {
      failure << "\n  " << actual[rest];
    }
    return failure;
  }
  // Here the common part matches, so a difference in length means that one list is a prefix of the
  // other.
  if (expected.size() == actual.size()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  // The longer list has an element at index common, which is the first call the other lacks; the
  // shorter one must not be indexed there.
  failure << expected.size() << " calls expected, " << actual.size() << " made; the first "
          << (expected.size() > actual.size() ? "missing: " : "extra: ")
          << (expected.size() > actual.size() ? expected[common] : actual[common]);
  return failure;
}

std::vector<std::string> startUpCalls(const std::string& title) {
  std::vector<std::string> calls = {
      // The window and its callbacks.
      call("glutInit", {"-> 1", "ptr"}),
      call("glutInitDisplayMode", {GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL}),
      call("glutInitWindowSize", {800, 600}),
      call("glutInitWindowPosition", {100, 100}),
      "glutCreateWindow \"" + title + "\"",
      call("glutDisplayFunc", {"ptr"}),
      call("glutIdleFunc", {"ptr"}),
      call("glutReshapeFunc", {"ptr"}),
      call("glutKeyboardFunc", {"ptr"}),
      call("glutMouseFunc", {"ptr"}),
      call("glutMotionFunc", {"ptr"}),
      // The fixed GL state and light 0.
      call("glShadeModel", {GL_SMOOTH}),
      call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 4}),
      call("glHint", {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST}),
      call("glHint", {GL_LINE_SMOOTH_HINT, GL_NICEST}),
      call("glHint", {GL_POLYGON_SMOOTH_HINT, GL_NICEST}),
      call("glEnable", {GL_DEPTH_TEST}),
      call("glEnable", {GL_LIGHTING}),
      call("glEnable", {GL_TEXTURE_2D}),
      call("glEnable", {GL_CULL_FACE}),
      call("glEnable", {GL_MULTISAMPLE}),
      call("glColorMaterial", {GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE}),
      call("glEnable", {GL_COLOR_MATERIAL}),
      call("glClearColor", {0, 0, 0, 0}),
      call("glClearStencil", {0}),
      call("glClearDepth", {1}),
      call("glDepthFunc", {GL_LEQUAL}),
      call("glLightfv", {GL_LIGHT0, GL_AMBIENT, "[0.2,0.2,0.2,1]"}),
      call("glLightfv", {GL_LIGHT0, GL_DIFFUSE, "[0.7,0.7,0.7,1]"}),
      call("glLightfv", {GL_LIGHT0, GL_SPECULAR, "[1,1,1,1]"}),
      call("glLightfv", {GL_LIGHT0, GL_POSITION, "[-1,1,1,0]"}),
      call("glEnable", {GL_LIGHT0}),
      // The render texture.
      call("glGenTextures", {1, "-> $renderTexture"}),
      call("glBindTexture", {GL_TEXTURE_2D, "$renderTexture"}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE}),
      call("glTexImage2D",
           {GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, "null"}),
      call("glBindTexture", {GL_TEXTURE_2D, 0}),
      // The driver's extension list.
      call("glGetString", {GL_EXTENSIONS}),
  };
  // The framebuffer-object functions, by name in their table's order.
  for (const char* name : framebufferEntryPoints) {
    // The name is written in quotes, and windowsStartUpCalls relies on this exact form when it
    // cuts the name out.
    calls.push_back(std::string("glXGetProcAddressARB \"") + name + "\"");
  }
  // Swap control: GLX's extension list. Xvfb's GLX does not offer GLX_EXT_swap_control, so
  // no lookup follows.
  calls.push_back(call("glXQueryExtensionsString", {"ptr", 0}));
  // Each "-> $name" line binds an id and the later lines repeat the name, so attaching the wrong
  // renderbuffer, or binding the wrong framebuffer, shows up as a mismatch at that call.
  const std::vector<std::string> renderTargets = {
      // The multisample framebuffer: the framebuffer, its colour, its depth, the attachments.
      call("glGenFramebuffers", {1, "-> $msaaFramebuffer"}),
      call("glBindFramebuffer", {GL_FRAMEBUFFER, "$msaaFramebuffer"}),
      call("glGenRenderbuffers", {1, "-> $msaaColorRenderbuffer"}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, "$msaaColorRenderbuffer"}),
      call("glRenderbufferStorageMultisample", {GL_RENDERBUFFER, 4, GL_RGB8, 256, 256}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, 0}),
      call("glGenRenderbuffers", {1, "-> $msaaDepthRenderbuffer"}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, "$msaaDepthRenderbuffer"}),
      call("glRenderbufferStorageMultisample", {GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT, 256, 256}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, 0}),
      call("glFramebufferRenderbuffer",
           {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, "$msaaColorRenderbuffer"}),
      call("glFramebufferRenderbuffer",
           {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, "$msaaDepthRenderbuffer"}),
      // The texture's framebuffer.
      call("glGenFramebuffers", {1, "-> $textureFramebuffer"}),
      call("glBindFramebuffer", {GL_FRAMEBUFFER, "$textureFramebuffer"}),
      call("glGenRenderbuffers", {1, "-> $textureDepthRenderbuffer"}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, "$textureDepthRenderbuffer"}),
      call("glRenderbufferStorage", {GL_RENDERBUFFER, GL_DEPTH_COMPONENT, 256, 256}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, 0}),
      call("glFramebufferTexture2D",
           {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, "$renderTexture", 0}),
      call("glFramebufferRenderbuffer",
           {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, "$textureDepthRenderbuffer"}),
      // The multisample framebuffer's attachment report...
      call("glBindFramebuffer", {GL_FRAMEBUFFER, "$msaaFramebuffer"}),
      call("glGetIntegerv", {GL_MAX_COLOR_ATTACHMENTS, "-> 8"}),
      call("glGetIntegerv", {GL_MAX_SAMPLES, "-> *"}),
  };
  calls.insert(calls.end(), renderTargets.begin(), renderTargets.end());
  // Colour point 0 holds a renderbuffer, so its type query is followed by one for its name and by
  // the renderbuffer's description. An empty point gets the type query alone.
  queryAttachment(calls, GL_COLOR_ATTACHMENT0, "36161");
  calls.push_back(call("glGetFramebufferAttachmentParameteriv",
                       {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                        "-> $msaaColorRenderbuffer"}));
  describeRenderbuffer(calls, "$msaaColorRenderbuffer", GL_RGB8, 4);
  // Points 1 to 7 are the rest of the eight that GL_MAX_COLOR_ATTACHMENTS reported above. The
  // attachment enums are consecutive, so adding the index gives the point.
  for (int point = 1; point < 8; ++point) queryAttachment(calls, GL_COLOR_ATTACHMENT0 + point, "0");
  queryAttachment(calls, GL_DEPTH_ATTACHMENT, "36161");
  calls.push_back(call("glGetFramebufferAttachmentParameteriv",
                       {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                        "-> $msaaDepthRenderbuffer"}));
  describeRenderbuffer(calls, "$msaaDepthRenderbuffer", GL_DEPTH_COMPONENT, 4);
  queryAttachment(calls, GL_STENCIL_ATTACHMENT, "0");
  const std::vector<std::string> rest = {
      call("glBindFramebuffer", {GL_FRAMEBUFFER, 0}),
      // ... and its verdict, then the window's framebuffer again.
      call("glBindFramebuffer", {GL_FRAMEBUFFER, "$msaaFramebuffer"}),
      call("glCheckFramebufferStatus", {GL_FRAMEBUFFER, "=", GL_FRAMEBUFFER_COMPLETE}),
      call("glBindFramebuffer", {GL_FRAMEBUFFER, 0}),
      // The count granted, which the program reports where it differs from the one asked.
      call("glBindRenderbuffer", {GL_RENDERBUFFER, "$msaaColorRenderbuffer"}),
      call("glGetRenderbufferParameteriv", {GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, "-> 4"}),
      call("glBindRenderbuffer", {GL_RENDERBUFFER, 0}),
      call("glutMainLoop"),
  };
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

// Compared on its own, this list binds its names afresh at their first use. To hold the frame to
// the ids made at start-up, both lists must go through a single sameCalls. The rotation angles in
// the off-screen pass are "*", so any angle is accepted, while the axes and their order are
// checked.
const std::vector<std::string> framePassCalls = {
    call("glViewport", {0, 0, 256, 256}),
    call("glMatrixMode", {GL_PROJECTION}),
    call("glLoadIdentity"),
    call("gluPerspective", {60, 1, 1, 100}),
    call("glMatrixMode", {GL_MODELVIEW}),
    call("glLoadIdentity"),
    call("glTranslatef", {0, 0, -6}),
    call("glBindFramebuffer", {GL_FRAMEBUFFER, "$msaaFramebuffer"}),
    call("glClearColor", {1, 1, 1, 1}),
    call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}),
    call("glPushMatrix"),
    call("glRotatef", {"*", 1, 0, 0}),
    call("glRotatef", {"*", 0, 1, 0}),
    call("glRotatef", {"*", 0, 0, 1}),
    call("glTranslatef", {0, -1.575f, 0}),
    call("glColorMaterial", {GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE}),
    call("glPopMatrix"),
    call("glBindFramebuffer", {GL_READ_FRAMEBUFFER, "$msaaFramebuffer"}),
    call("glBindFramebuffer", {GL_DRAW_FRAMEBUFFER, "$textureFramebuffer"}),
    call("glBlitFramebuffer", {0, 0, 256, 256, 0, 0, 256, 256, GL_COLOR_BUFFER_BIT, GL_LINEAR}),
    call("glBindTexture", {GL_TEXTURE_2D, "$renderTexture"}),
    call("glGenerateMipmap", {GL_TEXTURE_2D}),
    call("glBindTexture", {GL_TEXTURE_2D, 0}),
    call("glBindFramebuffer", {GL_FRAMEBUFFER, 0}),
    call("glViewport", {0, 0, 800, 600}),
    call("glMatrixMode", {GL_PROJECTION}),
    call("glLoadIdentity"),
    call("gluPerspective", {60, 800.0 / 600.0, 1, 1000}),
    call("glMatrixMode", {GL_MODELVIEW}),
    call("glLoadIdentity"),
    call("glTranslatef", {0, 0, -3}),
    call("glRotatef", {45, 1, 0, 0}),
    call("glRotatef", {45, 0, 1, 0}),
    call("glClearColor", {0, 0, 0, 0}),
    call("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}),
    call("glPushMatrix"),
    call("glBindTexture", {GL_TEXTURE_2D, "$renderTexture"}),
    call("glBindTexture", {GL_TEXTURE_2D, 0}),
    call("glPopMatrix"),
};

std::vector<std::string> windowsStartUpCalls() {
  // The title has no effect here: the glutCreateWindow line that holds it comes before the range
  // taken below.
  const std::vector<std::string> onLinux = startUpCalls("");
  // Both searches compare the whole line, so these two calls must stay written exactly as in
  // startUpCalls; the loop depends on finding them, in this order.
  const auto first = std::find(onLinux.begin(), onLinux.end(), call("glShadeModel", {GL_SMOOTH}));
  const auto loop = std::find(onLinux.begin(), onLinux.end(), call("glutMainLoop"));
  std::vector<std::string> calls;
  // The range is half open: glShadeModel is included and glutMainLoop is not.
  for (auto line = first; line != loop; ++line) {
    const std::string lookup = "glXGetProcAddressARB \"";
    if (line->rfind(lookup, 0) == 0) {
      // Cuts out the name between the quotes; the extra 1 is the closing quote. For
      // glIsFramebuffer the line has 38 characters and the prefix 22, which leaves 38 - 22 - 1 =
      // 15, the length of the name.
      calls.push_back("wglGetProcAddress " +
                      line->substr(lookup.size(), line->size() - lookup.size() - 1));
    } else if (line->rfind("glXQueryExtensionsString", 0) == 0) {
      // WGL_EXT_swap_control is named in the GL's own list, and Wine's driver has it.
      calls.push_back(call("glGetString", {GL_EXTENSIONS}));
      // The single GLX query thus becomes four calls: the extension list, two lookups and the
      // setting of the interval to 0. They are written directly in the form wineCalls gives, so
      // they need no numbersOnly.
      calls.push_back("wglGetProcAddress wglSwapIntervalEXT");
      calls.push_back("wglGetProcAddress wglGetSwapIntervalEXT");
      calls.push_back(call("wglSwapIntervalEXT", {0}));
    } else {
      calls.push_back(numbersOnly(*line));
    }
  }
  return calls;
}

std::vector<std::string> wineCalls(const std::string& stderrText) {
  std::vector<std::string> calls;
  std::istringstream lines(stderrText);
  const std::string channel = ":trace:opengl:";
  for (std::string line; std::getline(lines, line);) {
    // Whatever stands before the channel is dropped, and lines without it, such as the program's
    // own messages, are skipped.
    const std::size_t at = line.find(channel);
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + channel.size()));
    std::string function, word;
    words >> function;
    // Wine's own steps: pixel formats, contexts, its checks of what a lookup needs.
    if (function.rfind("gl", 0) != 0 && function.rfind("wglGetProcAddress", 0) != 0 &&
        function != "wglSwapIntervalEXT") {
      // The "gl" prefix admits the GL calls. WGL's names begin with "w", so they pass by the two
      // other tests or not at all.
      continue;
    }
    std::string result = function;
    if (function == "wglGetProcAddress") {
      // "wglGetProcAddress returning glGenFramebuffers -> 000000007A822510"
      words >> word >> word;
      // The two extractions above step over "returning" and leave the name in word. The address is
      // ignored, as the expected lines have none.
      calls.push_back(result + " " + word);
      continue;
    }
    // "glHint target 3152, mode 4354": the last word of each named argument.
    std::string argument;
    // std::ws drops the blank after each comma, so "glHint target 3152, mode 4354" splits into
    // "target 3152" and "mode 4354". With nothing left after the function's name the loop does not
    // run, and the bare name is recorded.
    while (std::getline(words >> std::ws, argument, ',')) {
      const std::size_t space = argument.find_last_of(' ');
      // A piece without a space has no separate value; the empty text fails isNumber and the piece
      // is left out.
      const std::string value = space == std::string::npos ? "" : argument.substr(space + 1);
      // Pointers are written as sixteen hexadecimal digits.
      if (value.size() == 16 || !isNumber(value)) continue;
      // The example ends as "glHint 3152 4354", the same text that call and numbersOnly produce.
      result += " " + Arg::formatted(std::strtod(value.c_str(), nullptr));
    }
    calls.push_back(result);
  }
  return calls;
}

}  // namespace test_support
