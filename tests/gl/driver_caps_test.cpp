// Tests of the extension list: how an extension string is split into names, how a name
// is looked up, and what the real driver's list holds.
#define GL_GLEXT_PROTOTYPES
#include "gl/driver_caps.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

#ifdef _WIN32
constexpr bool onWindows = true;
#else
constexpr bool onWindows = false;
#endif

struct SplitCase {
  const char* what;
  const char* extensionString;
  Names expected;
};

const SplitCase splitCases[] = {
    {"single spaces", "GL_A GL_B GL_C", {"GL_A", "GL_B", "GL_C"}},
    {"doubled spaces", "GL_A  GL_B   GL_C", {"GL_A", "GL_B", "GL_C"}},
    {"leading and trailing spaces", "  GL_A GL_B ", {"GL_A", "GL_B"}},
    {"one name", "GL_A", {"GL_A"}},
    {"empty string", "", {}},
    {"spaces only", "   ", {}},
    {"null", nullptr, {}},
    {"tabs and line breaks stay inside names",
     "\tGL_A\tGL_B GL_C\nGL_D\r \n",
     {"\tGL_A\tGL_B", "GL_C\nGL_D\r", "\n"}},
    {"a name listed twice is stored twice", "GL_A GL_B GL_A", {"GL_A", "GL_B", "GL_A"}},
};

TEST(DriverCapsTest, SplitsAtRunsOfSpacesOnly) {
  for (const SplitCase& split : splitCases) {
    SCOPED_TRACE(split.what);
    DriverCaps caps;
    caps.collectFrom(split.extensionString);
    EXPECT_EQ(caps.names(), split.expected);
  }
}

TEST(DriverCapsTest, CollectingAppendsToWhatIsThere) {
  DriverCaps caps;
  caps.collectFrom("GL_A GL_B");
  caps.collectFrom("GL_B GL_C");
  EXPECT_EQ(caps.names(), (Names{"GL_A", "GL_B", "GL_B", "GL_C"}));
}

TEST(DriverCapsTest, LooksUpExactWholeNames) {
  DriverCaps caps;
  caps.collectFrom("GL_ARB_framebuffer_object GL_EXT_twice GL_X\tY GL_EXT_twice");
  const struct {
    const char* name;
    bool listed;
  } lookups[] = {
      {"GL_ARB_framebuffer_object", true},
      {"GL_EXT_twice", true},
      {"GL_X\tY", true},
      {"GL_ARB_framebuffer", false},           // proper prefix
      {"ARB_framebuffer_object", false},       // proper suffix
      {"GL_ARB_framebuffer_object_x", false},  // listed name is a prefix of it
      {"gl_arb_framebuffer_object", false},    // letter case differs
      {"GL_ARB_Framebuffer_Object", false},
      {"GL_ARB_framebuffer_object ", false},
      {"GL_X", false},
      {"", false},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    EXPECT_EQ(caps.hasExtension(lookup.name), lookup.listed);
  }
}

TEST(DriverCapsTest, EmptyListAnswersFalse) {
  DriverCaps caps;
  caps.collectFrom("");
  EXPECT_FALSE(caps.hasExtension("GL_ARB_framebuffer_object"));
  EXPECT_FALSE(caps.hasExtension(""));
}

// The driver's list, split here on its own, in both of the forms GL offers it.
TEST(DriverCapsTest, CollectsTheDriversGlExtensionString) {
  DriverCaps caps;
  caps.collect();

  Names fromString;
  std::string name;
  for (const char* c = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); *c != '\0'; ++c) {
    if (*c != ' ') {
      name += *c;
    } else if (!name.empty()) {
      fromString.push_back(name);
      name.clear();
    }
  }
  if (!name.empty()) fromString.push_back(name);

  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  Names fromIndex;
  for (GLint i = 0; i < count; ++i) {
    fromIndex.emplace_back(
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
  }

  ASSERT_FALSE(caps.names().empty());
  EXPECT_EQ(caps.names(), fromString);
  // The indexed list holds GL's own names, in an order of its own. On Windows the string
  // also carries the window system's WGL names (swap control among them), the indexed list
  // never; on X11 GLX's names are in neither.
  Names sorted;
  std::copy_if(caps.names().begin(), caps.names().end(), std::back_inserter(sorted),
               [](const std::string& name) { return name.rfind("WGL_", 0) != 0; });
  std::sort(sorted.begin(), sorted.end());
  std::sort(fromIndex.begin(), fromIndex.end());
  EXPECT_EQ(sorted, fromIndex);
  EXPECT_TRUE(caps.hasExtension("GL_ARB_framebuffer_object"));
  EXPECT_EQ(caps.hasExtension("WGL_EXT_swap_control"), onWindows);
  EXPECT_FALSE(caps.hasExtension("GLX_EXT_swap_control"));
}

}  // namespace
