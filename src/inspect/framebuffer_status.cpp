// The completeness verdict of a framebuffer object, one message per status.
#include "inspect/framebuffer_status.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "gl/extension_entry_points.h"

namespace {

struct StatusMessage {
  GLenum status;
  std::string_view name;
  std::string_view message;
};

constexpr StatusMessage statusMessages[] = {
    {GL_FRAMEBUFFER_COMPLETE, "GL_FRAMEBUFFER_COMPLETE", "Framebuffer complete."},
    {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT",
     "[ERROR] Framebuffer incomplete: Attachment is NOT complete."},
    {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT",
     "[ERROR] Framebuffer incomplete: No image is attached to FBO."},
    {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER",
     "[ERROR] Framebuffer incomplete: Draw buffer."},
    {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER",
     "[ERROR] Framebuffer incomplete: Read buffer."},
    {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED",
     "[ERROR] Framebuffer incomplete: Unsupported by FBO implementation."},
    {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE",
     "[ERROR] Framebuffer incomplete: Multisample."},
};

constexpr std::string_view unknownStatusMessage = "[ERROR] Framebuffer incomplete: Unknown error.";

}  // namespace

// Scans the table in order; the view returned refers to a string literal, so a caller may keep it
// for the life of the program.
std::string_view framebufferStatusMessage(GLenum status) {
  for (const StatusMessage& entry : statusMessages) {
    if (entry.status == status) return entry.message;
  }
  return unknownStatusMessage;
}

// Returns a string and not a view, because the fallback is composed in a local buffer. A listed
// status gives its name; a status of 0 is in no row and gives "0x0000".
std::string framebufferStatusName(GLenum status) {
  for (const StatusMessage& entry : statusMessages) {
    if (entry.status == status) return std::string(entry.name);
  }
  // Room for "0x", the eight hexadecimal digits a 32-bit GLenum can need and the terminator: 11
  // characters at most.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", status);
  return text;
}

// The entry points must be loaded and a context current. Binding to GL_FRAMEBUFFER replaces both
// the draw and the read binding, so a caller that relied on either must bind again afterwards.
bool reportFramebufferStatus(GLuint framebuffer) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const GLenum status = extensionEntryPoints.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  std::cout << framebufferStatusMessage(status) << std::endl;
  return status == GL_FRAMEBUFFER_COMPLETE;
}
