// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): records every
// texture, framebuffer and renderbuffer deletion, and whether a GL context was current
// at that moment, one line per call appended to $MSAA_CUBE_GL_TRACE_FILE:
//
//   glDeleteFramebuffers n=1 ids=2 context=yes
//
// With MSAA_CUBE_GL_TRACE_FRAMES set it also records the end of every frame and every
// read-back, with an FNV-1a hash of the pixels read (their bytes row by row, bottom row
// first, without the padding GL_PACK_ALIGNMENT adds), so that a test can tell which frame
// a picture was taken of:
//
//   glXSwapBuffers context=yes
//   glReadPixels 0,0 800x600 GL_RGB fnv1a=5d1ba2f1a8e2c41e context=yes
//
// With MSAA_CUBE_GL_TRACE_CALLS=N it also records the calls that make up start-up and
// a frame, from the first until the Nth swap, for the tests of their order: see below.
//
// glDeleteTextures is a libGL export and is interposed directly. The other two are
// extension functions that the program obtains through the toolkit's lookup, which asks
// libGL's glXGetProcAddressARB (or glXGetProcAddress): those are interposed and hand
// back a recording wrapper for the two names.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

using DeleteFunction = void (*)(GLsizei, const GLuint*);
using LookupFunction = __GLXextFuncPtr (*)(const GLubyte*);
using CurrentContextFunction = GLXContext (*)();

DeleteFunction realDeleteFramebuffers = nullptr;
DeleteFunction realDeleteRenderbuffers = nullptr;

template <typename Function>
Function nextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool contextIsCurrent() {
  static const auto getCurrentContext =
      nextDefinition<CurrentContextFunction>("glXGetCurrentContext");
  return getCurrentContext != nullptr && getCurrentContext() != nullptr;
}

constexpr std::size_t lineSize = 512;

// Ends the line begun in `line` (`length` characters of lineSize) and appends it. The
// process may be exiting: the file is opened, written and closed on every call.
void appendLine(char* line, int length) {
  const char* path = std::getenv("MSAA_CUBE_GL_TRACE_FILE");
  if (path == nullptr) return;
  length += std::snprintf(line + length, lineSize - static_cast<std::size_t>(length),
                          " context=%s\n", contextIsCurrent() ? "yes" : "no");
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(length));
  close(fd);
}

void record(const char* name, GLsizei count, const GLuint* ids) {
  char line[lineSize];
  int length = std::snprintf(line, sizeof line, "%s n=%d ids=", name, static_cast<int>(count));
  for (GLsizei i = 0; i < count && ids != nullptr && length < 400; ++i) {
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            i == 0 ? "%u" : ",%u", ids[i]);
  }
  appendLine(line, length);
}

bool tracingFrames() { return std::getenv("MSAA_CUBE_GL_TRACE_FRAMES") != nullptr; }

// Of the bytes of an 8-bit RGB or RGBA read-back; 0 for any other kind.
std::uint64_t pixelHash(GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void* pixels) {
  const std::size_t channels = format == GL_RGB ? 3 : format == GL_RGBA ? 4 : 0;
  if (channels == 0 || type != GL_UNSIGNED_BYTE || pixels == nullptr) return 0;
  using GetIntegerFunction = void (*)(GLenum, GLint*);
  static const auto getInteger = nextDefinition<GetIntegerFunction>("glGetIntegerv");
  GLint alignment = 4;
  if (getInteger != nullptr) getInteger(GL_PACK_ALIGNMENT, &alignment);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto* bytes = static_cast<const unsigned char*>(pixels);
  for (GLsizei row = 0; row < height; ++row) {
    for (std::size_t index = 0; index < rowBytes; ++index) {
      hash = (hash ^ bytes[row * stride + index]) * 0x100000001b3u;
    }
  }
  return hash;
}

// --- The calls of start-up and of the first frames ---------------------------------------
//
// With MSAA_CUBE_GL_TRACE_CALLS=N, the calls of the traced set below are recorded from the
// first until the end of the Nth frame (its swap), one line each: arguments in decimal,
// pointers as "ptr" or "null", light vectors as four values, what a call writes through an
// integer pointer after "->", and what it returns after "=":
//
//   glEnable 2929
//   glGenFramebuffers 1 -> 1
//   glLightfv 16384 4608 [0.2,0.2,0.2,1]
//   glCheckFramebufferStatus 36160 = 36053
//
// The toolkit's calls, which may make GL calls inside them, are recorded before they run;
// the rest after, once what they wrote and returned is known.

int callFramesLeft = [] {
  const char* value = std::getenv("MSAA_CUBE_GL_TRACE_CALLS");
  return value != nullptr ? std::atoi(value) : 0;
}();

struct CallLine {
  char text[lineSize];
  int length = 0;
  template <typename... Values>
  void add(const char* format, Values... values) {
    if (length >= 400) return;
    length += std::snprintf(text + length, lineSize - static_cast<std::size_t>(length), format,
                            values...);
  }
};

template <typename T>
void addArgument(CallLine& line, T value) {
  if constexpr (std::is_same_v<T, const GLfloat*>) {
    if (value == nullptr) return line.add(" null");
    line.add(" [%g,%g,%g,%g]", value[0], value[1], value[2], value[3]);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, const GLubyte*>) {
    line.add(" \"%s\"", value != nullptr ? reinterpret_cast<const char*>(value) : "");
  } else if constexpr (std::is_same_v<T, GLint*> || std::is_same_v<T, GLuint*> ||
                       std::is_same_v<T, int*>) {
    if (value == nullptr) return line.add(" -> null");
    line.add(" -> %lld", static_cast<long long>(*value));
  } else if constexpr (std::is_pointer_v<T>) {
    line.add(value != nullptr ? " ptr" : " null");
  } else if constexpr (std::is_floating_point_v<T>) {
    line.add(" %g", static_cast<double>(value));
  } else if constexpr (std::is_unsigned_v<T>) {
    line.add(" %llu", static_cast<unsigned long long>(value));
  } else {
    line.add(" %lld", static_cast<long long>(value));
  }
}

void appendCallLine(CallLine& line) {
  line.add("\n");
  const char* path = std::getenv("MSAA_CUBE_GL_TRACE_FILE");
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written =
      write(fd, line.text, static_cast<std::size_t>(line.length));
  close(fd);
}

// The toolkit's own calls inside its functions (the lookups of glutCreateWindow, the pixel
// store of glutBitmapCharacter) are not the program's: only calls made outside the
// toolkit's functions are recorded, but for its main loop, which runs the program.
int toolkitDepth = 0;

// When a call is recorded: after it returns, or before, for the toolkit's functions, which
// may make calls inside them; the main loop is entered and never left.
enum class Record { before, after, enteringLoop };

// Calls `real` and records the call while the traced frames last.
template <typename R, typename... Args>
R traceCall(const char* name, Record when, R (*real)(Args...), Args... args) {
  const bool tracing = callFramesLeft > 0 && toolkitDepth == 0;
  CallLine line;
  line.add("%s", name);
  if (tracing && when != Record::after) {
    (addArgument(line, args), ...);
    appendCallLine(line);
  }
  const int depth = when == Record::before ? 1 : 0;
  if constexpr (std::is_void_v<R>) {
    toolkitDepth += depth;
    if (real != nullptr) real(args...);
    toolkitDepth -= depth;
    if (tracing && when == Record::after) {
      (addArgument(line, args), ...);
      appendCallLine(line);
    }
  } else {
    R result{};
    toolkitDepth += depth;
    if (real != nullptr) result = real(args...);
    toolkitDepth -= depth;
    if (tracing && when == Record::after) {
      (addArgument(line, args), ...);
      if constexpr (!std::is_pointer_v<R>) line.add(" = %lld", static_cast<long long>(result));
      appendCallLine(line);
    }
    return result;
  }
}

// An extension function, looked up by name, recorded by a wrapper handed out in its place.
template <const char* name, typename Function>
struct Traced;
template <const char* name, typename R, typename... Args>
struct Traced<name, R (*)(Args...)> {
  static inline R (*real)(Args...) = nullptr;
  static R call(Args... args) { return traceCall(name, Record::after, real, args...); }
  static void setReal(__GLXextFuncPtr found) { real = reinterpret_cast<R (*)(Args...)>(found); }
};

void tracedDeleteFramebuffers(GLsizei count, const GLuint* ids) {
  record("glDeleteFramebuffers", count, ids);
  if (realDeleteFramebuffers != nullptr) realDeleteFramebuffers(count, ids);
}

void tracedDeleteRenderbuffers(GLsizei count, const GLuint* ids) {
  record("glDeleteRenderbuffers", count, ids);
  if (realDeleteRenderbuffers != nullptr) realDeleteRenderbuffers(count, ids);
}

struct Wrapper {
  const char* name;
  void (*setReal)(__GLXextFuncPtr found);
  __GLXextFuncPtr wrapper;
  // The call trace's wrappers are handed out only while it runs.
  bool callTrace;
};

template <void (*traced)(GLsizei, const GLuint*), DeleteFunction* real>
constexpr Wrapper deletion(const char* name) {
  return {name, [](__GLXextFuncPtr found) { *real = reinterpret_cast<DeleteFunction>(found); },
          reinterpret_cast<__GLXextFuncPtr>(traced), false};
}

#define MSAA_CUBE_TRACED_EXTENSION(name, ...) \
  constexpr char name##Name[] = #name;        \
  using name##Traced = Traced<name##Name, __VA_ARGS__>;
MSAA_CUBE_TRACED_EXTENSION(glGenFramebuffers, void (*)(GLsizei, GLuint*))
MSAA_CUBE_TRACED_EXTENSION(glBindFramebuffer, void (*)(GLenum, GLuint))
MSAA_CUBE_TRACED_EXTENSION(glGenRenderbuffers, void (*)(GLsizei, GLuint*))
MSAA_CUBE_TRACED_EXTENSION(glBindRenderbuffer, void (*)(GLenum, GLuint))
MSAA_CUBE_TRACED_EXTENSION(glRenderbufferStorage, void (*)(GLenum, GLenum, GLsizei, GLsizei))
MSAA_CUBE_TRACED_EXTENSION(glRenderbufferStorageMultisample,
                           void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei))
MSAA_CUBE_TRACED_EXTENSION(glFramebufferRenderbuffer, void (*)(GLenum, GLenum, GLenum, GLuint))
MSAA_CUBE_TRACED_EXTENSION(glFramebufferTexture2D, void (*)(GLenum, GLenum, GLenum, GLuint, GLint))
MSAA_CUBE_TRACED_EXTENSION(glGetFramebufferAttachmentParameteriv,
                           void (*)(GLenum, GLenum, GLenum, GLint*))
MSAA_CUBE_TRACED_EXTENSION(glIsRenderbuffer, GLboolean (*)(GLuint))
MSAA_CUBE_TRACED_EXTENSION(glGetRenderbufferParameteriv, void (*)(GLenum, GLenum, GLint*))
MSAA_CUBE_TRACED_EXTENSION(glCheckFramebufferStatus, GLenum (*)(GLenum))
MSAA_CUBE_TRACED_EXTENSION(glGenerateMipmap, void (*)(GLenum))
MSAA_CUBE_TRACED_EXTENSION(glBlitFramebuffer, void (*)(GLint, GLint, GLint, GLint, GLint, GLint,
                                                       GLint, GLint, GLbitfield, GLenum))
MSAA_CUBE_TRACED_EXTENSION(glXSwapIntervalEXT, void (*)(Display*, GLXDrawable, int))
#undef MSAA_CUBE_TRACED_EXTENSION

template <typename T>
constexpr Wrapper callTrace(const char* name) {
  return {name, T::setReal, reinterpret_cast<__GLXextFuncPtr>(T::call), true};
}

const Wrapper wrappers[] = {
    deletion<tracedDeleteFramebuffers, &realDeleteFramebuffers>("glDeleteFramebuffers"),
    deletion<tracedDeleteRenderbuffers, &realDeleteRenderbuffers>("glDeleteRenderbuffers"),
    callTrace<glGenFramebuffersTraced>(glGenFramebuffersName),
    callTrace<glBindFramebufferTraced>(glBindFramebufferName),
    callTrace<glGenRenderbuffersTraced>(glGenRenderbuffersName),
    callTrace<glBindRenderbufferTraced>(glBindRenderbufferName),
    callTrace<glRenderbufferStorageTraced>(glRenderbufferStorageName),
    callTrace<glRenderbufferStorageMultisampleTraced>(glRenderbufferStorageMultisampleName),
    callTrace<glFramebufferRenderbufferTraced>(glFramebufferRenderbufferName),
    callTrace<glFramebufferTexture2DTraced>(glFramebufferTexture2DName),
    callTrace<glGetFramebufferAttachmentParameterivTraced>(
        glGetFramebufferAttachmentParameterivName),
    callTrace<glIsRenderbufferTraced>(glIsRenderbufferName),
    callTrace<glGetRenderbufferParameterivTraced>(glGetRenderbufferParameterivName),
    callTrace<glCheckFramebufferStatusTraced>(glCheckFramebufferStatusName),
    callTrace<glGenerateMipmapTraced>(glGenerateMipmapName),
    callTrace<glBlitFramebufferTraced>(glBlitFramebufferName),
    callTrace<glXSwapIntervalEXTTraced>(glXSwapIntervalEXTName),
};

__GLXextFuncPtr lookUp(const char* realLookupName, const GLubyte* name) {
  const auto realLookup = nextDefinition<LookupFunction>(realLookupName);
  if (realLookup == nullptr) return nullptr;
  const __GLXextFuncPtr found = realLookup(name);
  if (name == nullptr) return found;
  if (callFramesLeft > 0 && toolkitDepth == 0) {
    CallLine line;
    line.add("%s", realLookupName);
    addArgument(line, reinterpret_cast<const char*>(name));
    if (found == nullptr) line.add(" = null");
    appendCallLine(line);
  }
  if (found == nullptr) return found;
  for (const Wrapper& wrapper : wrappers) {
    if (std::strcmp(reinterpret_cast<const char*>(name), wrapper.name) != 0) continue;
    if (wrapper.callTrace && callFramesLeft <= 0) break;
    wrapper.setReal(found);
    return wrapper.wrapper;
  }
  return found;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glDeleteTextures(GLsizei count, const GLuint* ids) {
  static const auto real = nextDefinition<DeleteFunction>("glDeleteTextures");
  record("glDeleteTextures", count, ids);
  if (real != nullptr) real(count, ids);
}

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using SwapFunction = void (*)(Display*, GLXDrawable);
  static const auto real = nextDefinition<SwapFunction>("glXSwapBuffers");
  if (tracingFrames()) {
    char line[lineSize];
    appendLine(line, std::snprintf(line, sizeof line, "glXSwapBuffers"));
  }
  if (real != nullptr) real(display, drawable);
  if (callFramesLeft > 0) --callFramesLeft;
}

__attribute__((visibility("default"))) void glReadPixels(GLint x, GLint y, GLsizei width,
                                                         GLsizei height, GLenum format, GLenum type,
                                                         void* pixels) {
  using ReadFunction = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  static const auto real = nextDefinition<ReadFunction>("glReadPixels");
  if (real != nullptr) real(x, y, width, height, format, type, pixels);
  if (!tracingFrames()) return;
  char line[lineSize];
  const char* formatName = format == GL_RGB ? "GL_RGB" : format == GL_RGBA ? "GL_RGBA" : "other";
  appendLine(line, std::snprintf(line, sizeof line, "glReadPixels %d,%d %dx%d %s fnv1a=%016llx", x,
                                 y, width, height, formatName,
                                 static_cast<unsigned long long>(
                                     pixelHash(width, height, format, type, pixels))));
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return lookUp("glXGetProcAddressARB", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return lookUp("glXGetProcAddress", name);
}

// The traced libGL, GLU, GLX and freeglut exports: what start-up and a frame call directly.
#define MSAA_CUBE_TRACED(when, R, name, params, ...)             \
  __attribute__((visibility("default"))) R name params {         \
    static const auto real = nextDefinition<R(*) params>(#name); \
    return traceCall(#name, Record::when, real, __VA_ARGS__);    \
  }
#define MSAA_CUBE_TRACED_NO_ARGUMENTS(when, name)               \
  __attribute__((visibility("default"))) void name() {          \
    static const auto real = nextDefinition<void (*)()>(#name); \
    traceCall(#name, Record::when, real);                       \
  }
using Callback = void (*)();
MSAA_CUBE_TRACED(before, void, glutInit, (int* argc, char** argv), argc, argv)
MSAA_CUBE_TRACED(before, void, glutInitDisplayMode, (unsigned int mode), mode)
MSAA_CUBE_TRACED(before, void, glutInitWindowSize, (int width, int height), width, height)
MSAA_CUBE_TRACED(before, void, glutInitWindowPosition, (int x, int y), x, y)
MSAA_CUBE_TRACED(before, int, glutCreateWindow, (const char* title), title)
MSAA_CUBE_TRACED(before, void, glutDisplayFunc, (Callback f), f)
MSAA_CUBE_TRACED(before, void, glutIdleFunc, (Callback f), f)
MSAA_CUBE_TRACED(before, void, glutReshapeFunc, (void (*f)(int, int)), f)
MSAA_CUBE_TRACED(before, void, glutKeyboardFunc, (void (*f)(unsigned char, int, int)), f)
MSAA_CUBE_TRACED(before, void, glutMouseFunc, (void (*f)(int, int, int, int)), f)
MSAA_CUBE_TRACED(before, void, glutMotionFunc, (void (*f)(int, int)), f)
MSAA_CUBE_TRACED_NO_ARGUMENTS(enteringLoop, glutMainLoop)
MSAA_CUBE_TRACED_NO_ARGUMENTS(before, glutSwapBuffers)
MSAA_CUBE_TRACED(before, void, glutBitmapCharacter, (void* font, int character), font, character)
MSAA_CUBE_TRACED(after, void, glShadeModel, (GLenum mode), mode)
MSAA_CUBE_TRACED(after, void, glPixelStorei, (GLenum name, GLint value), name, value)
MSAA_CUBE_TRACED(after, void, glHint, (GLenum target, GLenum mode), target, mode)
MSAA_CUBE_TRACED(after, void, glEnable, (GLenum capability), capability)
MSAA_CUBE_TRACED(after, void, glDisable, (GLenum capability), capability)
MSAA_CUBE_TRACED(after, void, glColorMaterial, (GLenum face, GLenum mode), face, mode)
MSAA_CUBE_TRACED(after, void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), r, g, b,
                 a)
MSAA_CUBE_TRACED(after, void, glClearStencil, (GLint value), value)
MSAA_CUBE_TRACED(after, void, glClearDepth, (GLdouble value), value)
MSAA_CUBE_TRACED(after, void, glDepthFunc, (GLenum function), function)
MSAA_CUBE_TRACED(after, void, glLightfv, (GLenum light, GLenum name, const GLfloat* values), light,
                 name, values)
MSAA_CUBE_TRACED(after, void, glGenTextures, (GLsizei count, GLuint* ids), count, ids)
MSAA_CUBE_TRACED(after, void, glBindTexture, (GLenum target, GLuint id), target, id)
MSAA_CUBE_TRACED(after, void, glTexParameteri, (GLenum target, GLenum name, GLint value), target,
                 name, value)
MSAA_CUBE_TRACED(after, void, glTexImage2D,
                 (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels),
                 target, level, internalFormat, width, height, border, format, type, pixels)
MSAA_CUBE_TRACED(after, const GLubyte*, glGetString, (GLenum name), name)
MSAA_CUBE_TRACED(after, void, glGetIntegerv, (GLenum name, GLint* value), name, value)
MSAA_CUBE_TRACED(after, GLboolean, glIsTexture, (GLuint id), id)
MSAA_CUBE_TRACED(after, void, glGetTexLevelParameteriv,
                 (GLenum target, GLint level, GLenum name, GLint* value), target, level, name,
                 value)
MSAA_CUBE_TRACED(after, const char*, glXQueryExtensionsString, (Display * display, int screen),
                 display, screen)
MSAA_CUBE_TRACED(after, void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), x, y,
                 width, height)
MSAA_CUBE_TRACED(after, void, glMatrixMode, (GLenum mode), mode)
MSAA_CUBE_TRACED_NO_ARGUMENTS(after, glLoadIdentity)
MSAA_CUBE_TRACED_NO_ARGUMENTS(after, glPushMatrix)
MSAA_CUBE_TRACED_NO_ARGUMENTS(after, glPopMatrix)
MSAA_CUBE_TRACED(after, void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), x, y, z)
MSAA_CUBE_TRACED(after, void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), angle, x,
                 y, z)
MSAA_CUBE_TRACED(after, void, glClear, (GLbitfield mask), mask)
MSAA_CUBE_TRACED(after, void, gluPerspective,
                 (GLdouble fovy, GLdouble aspect, GLdouble near, GLdouble far), fovy, aspect, near,
                 far)
#undef MSAA_CUBE_TRACED
#undef MSAA_CUBE_TRACED_NO_ARGUMENTS

}  // extern "C"
