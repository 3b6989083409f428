// Tests of the completeness verdict: real framebuffers in the states the driver can be
// brought to, and every other status through a stand-in status query.
#define GL_GLEXT_PROTOTYPES
#include "inspect/framebuffer_status.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gl/extension_entry_points.h"
#include "support/gl_objects.h"

namespace {

// Captures std::cout and notes how much of it had been flushed at each flush.
class FlushRecordingCapture : public std::stringbuf {
 public:
  // rdbuf installs this buffer and returns the one it replaces, which is kept for the destructor.
  FlushRecordingCapture() : previous(std::cout.rdbuf(this)) {}
  // Runs before the stringbuf base is destroyed, so std::cout is never left pointing at a dead
  // buffer.
  ~FlushRecordingCapture() override { std::cout.rdbuf(previous); }
  FlushRecordingCapture(const FlushRecordingCapture&) = delete;
  FlushRecordingCapture& operator=(const FlushRecordingCapture&) = delete;

  std::string text() const { return str(); }
  // With "ab" flushed and "c" written after it, 2 is compared with 3 and the answer is false. It
  // is true as well when nothing was written, so the tests also compare the text.
  bool everythingFlushed() const { return flushedLength == str().size(); }

 protected:
  // Called when the stream is flushed, by std::endl or std::flush for example, but not by a plain
  // "\n". A return of -1 would set the stream's badbit.
  int sync() override {
    flushedLength = str().size();
    return 0;
  }

 private:
  std::streambuf* previous;
  std::size_t flushedLength = 0;
};

using test_support::GlObjects;

struct RealCase {
  const char* what;
  void (*build)(GlObjects& objects);
  const char* expectedLine;
  bool complete;
};

// Names the case in test output.
void PrintTo(const RealCase& real, std::ostream* out) { *out << real.what; }

const RealCase realCases[] = {
    {"complete",
     [](GlObjects& objects) {
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, 64, 64, 0);
       objects.attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, 64, 64, 0);
     },
     "Framebuffer complete.", true},
    {"missingAttachment", [](GlObjects&) {},
     "[ERROR] Framebuffer incomplete: No image is attached to FBO.", false},
    {"incompleteAttachment",
     [](GlObjects& objects) {
       // Storage of 0 x 0 is legal to create, but an image without width or height cannot be
       // attachment complete.
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, 0, 0, 0);
     },
     "[ERROR] Framebuffer incomplete: Attachment is NOT complete.", false},
    {"mixedSampleCounts",
     [](GlObjects& objects) {
       // Both images are fine alone; only their sample counts, 4 and 0, disagree.
       objects.attachRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, 64, 64, 4);
       objects.attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, 64, 64, 0);
     },
     "[ERROR] Framebuffer incomplete: Multisample.", false},
};

class RealFramebufferStatusTest : public ::testing::TestWithParam<RealCase> {
 protected:
  GlObjects objects;
};

TEST_P(RealFramebufferStatusTest, PrintsTheVerdictAndLeavesTheFramebufferBound) {
  const RealCase& real = GetParam();
  const GLuint framebuffer = objects.makeFramebuffer();
  real.build(objects);
  // Unbound after the build, so that finding the framebuffer bound at the end proves that the call
  // bound it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  FlushRecordingCapture capture;
  const bool complete = reportFramebufferStatus(framebuffer);

  EXPECT_EQ(capture.text(), std::string(real.expectedLine) + "\n");
  EXPECT_TRUE(capture.everythingFlushed());
  EXPECT_EQ(complete, real.complete);
  GLint drawBinding = 0;
  GLint readBinding = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
  EXPECT_EQ(static_cast<GLuint>(drawBinding), framebuffer);
  EXPECT_EQ(static_cast<GLuint>(readBinding), framebuffer);
}

INSTANTIATE_TEST_SUITE_P(Framebuffers, RealFramebufferStatusTest, ::testing::ValuesIn(realCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Statuses a real driver does not produce on demand come from a stand-in query.
GLenum fakeStatus = 0;
GLenum queriedTarget = 0;

// APIENTRY gives the function the calling convention that the entry-point table's pointer expects.
GLenum APIENTRY fakeCheckFramebufferStatus(GLenum target) {
  queriedTarget = target;
  return fakeStatus;
}

class FakedStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the status query is replaced; the other entries still reach the driver.
    extensionEntryPoints.glCheckFramebufferStatus = fakeCheckFramebufferStatus;
  }
  void TearDown() override { extensionEntryPoints = saved; }

  const ExtensionEntryPoints saved = extensionEntryPoints;
  GlObjects objects;
};

TEST_F(FakedStatusTest, EveryStatusPrintsItsOneLine) {
  const struct {
    GLenum status;
    const char* expectedLine;
  } statuses[] = {
      {GL_FRAMEBUFFER_COMPLETE, "Framebuffer complete."},
      {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT,
       "[ERROR] Framebuffer incomplete: Attachment is NOT complete."},
      {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT,
       "[ERROR] Framebuffer incomplete: No image is attached to FBO."},
      {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "[ERROR] Framebuffer incomplete: Draw buffer."},
      {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "[ERROR] Framebuffer incomplete: Read buffer."},
      {GL_FRAMEBUFFER_UNSUPPORTED,
       "[ERROR] Framebuffer incomplete: Unsupported by FBO implementation."},
      {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "[ERROR] Framebuffer incomplete: Multisample."},
      {GL_FRAMEBUFFER_UNDEFINED, "[ERROR] Framebuffer incomplete: Unknown error."},
      {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "[ERROR] Framebuffer incomplete: Unknown error."},
      {0x1234, "[ERROR] Framebuffer incomplete: Unknown error."},
      {0, "[ERROR] Framebuffer incomplete: Unknown error."},
  };
  // A real framebuffer, because binding it still goes to the driver.
  const GLuint framebuffer = objects.makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  for (const auto& status : statuses) {
    SCOPED_TRACE(status.expectedLine);
    // Several rows share the "Unknown error" line, so the number is needed to tell which of them
    // failed.
    SCOPED_TRACE(status.status);
    fakeStatus = status.status;
    // Cleared in each round, or the target left by the round before would hide a missing query.
    queriedTarget = 0;
    // A new capture per status keeps each line and its flush apart from the earlier ones.
    FlushRecordingCapture capture;
    const bool complete = reportFramebufferStatus(framebuffer);
    EXPECT_EQ(capture.text(), std::string(status.expectedLine) + "\n");
    EXPECT_TRUE(capture.everythingFlushed());
    EXPECT_EQ(complete, status.status == GL_FRAMEBUFFER_COMPLETE);
    EXPECT_EQ(queriedTarget, static_cast<GLenum>(GL_FRAMEBUFFER));
  }
}

}  // namespace
