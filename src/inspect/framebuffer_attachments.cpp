// The attachment report of a framebuffer object and the format-name table behind it.
#include "inspect/framebuffer_attachments.h"

#include <cstdio>
#include <iostream>

#include "gl/extension_entry_points.h"

namespace {

// Prints what is attached to a framebuffer object, one line for each occupied point.
// printFramebufferAttachments binds the framebuffer and walks its colour, depth and stencil
// points; printAttachment asks GL for the type and name at each and passes the name to the
// matching describe function. Those read size and format from the object itself, and
// internalFormatName turns the format into text through a table. The queries go through GL's
// binding points, which are reset to 0 afterwards, so a caller must rebind whatever it had bound.
struct FormatName {
  GLenum format;
  const char* name;
};

// Searched from the top by internalFormatName. A format without a row is still reported, as its
// hexadecimal value.
constexpr FormatName formatNames[] = {
    {0x1901, "GL_STENCIL_INDEX"},
    {0x1902, "GL_DEPTH_COMPONENT"},
    {0x1906, "GL_ALPHA"},
    {0x1907, "GL_RGB"},
    {0x1908, "GL_RGBA"},
    {0x1909, "GL_LUMINANCE"},
    {0x190A, "GL_LUMINANCE_ALPHA"},
    {0x2A10, "GL_R3_G3_B2"},
    {0x803B, "GL_ALPHA4"},
    {0x803C, "GL_ALPHA8"},
    {0x803D, "GL_ALPHA12"},
    {0x803E, "GL_ALPHA16"},
    {0x803F, "GL_LUMINANCE4"},
    {0x8040, "GL_LUMINANCE8"},
    {0x8041, "GL_LUMINANCE12"},
    {0x8042, "GL_LUMINANCE16"},
    {0x8043, "GL_LUMINANCE4_ALPHA4"},
    {0x8044, "GL_LUMINANCE6_ALPHA2"},
    {0x8045, "GL_LUMINANCE8_ALPHA8"},
    {0x8046, "GL_LUMINANCE12_ALPHA4"},
    {0x8047, "GL_LUMINANCE12_ALPHA12"},
    {0x8048, "GL_LUMINANCE16_ALPHA16"},
    {0x8049, "GL_INTENSITY"},
    {0x804A, "GL_INTENSITY4"},
    {0x804B, "GL_INTENSITY8"},
    {0x804C, "GL_INTENSITY12"},
    {0x804D, "GL_INTENSITY16"},
    {0x804F, "GL_RGB4"},
    {0x8050, "GL_RGB5"},
    {0x8051, "GL_RGB8"},
    {0x8052, "GL_RGB10"},
    {0x8053, "GL_RGB12"},
    {0x8054, "GL_RGB16"},
    {0x8055, "GL_RGBA2"},
    {0x8056, "GL_RGBA4"},
    {0x8057, "GL_RGB5_A1"},
    {0x8058, "GL_RGBA8"},
    {0x8059, "GL_RGB10_A2"},
    {0x805A, "GL_RGBA12"},
    {0x805B, "GL_RGBA16"},
    {0x81A5, "GL_DEPTH_COMPONENT16"},
    {0x81A6, "GL_DEPTH_COMPONENT24"},
    {0x81A7, "GL_DEPTH_COMPONENT32"},
    {0x84F9, "GL_DEPTH_STENCIL"},
    {0x8814, "GL_RGBA32F"},
    {0x8815, "GL_RGB32F"},
    {0x881A, "GL_RGBA16F"},
    {0x881B, "GL_RGB16F"},
    {0x88F0, "GL_DEPTH24_STENCIL8"},
};

// Prints "<label>GL_TEXTURE, …" or "<label>GL_RENDERBUFFER, …" when something is attached.
void printAttachment(GLenum point, const std::string& label) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLint type = GL_NONE;
  fbo.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  // An empty point has no object name to ask for and prints nothing. The type also stays GL_NONE
  // if the query fails.
  if (type == GL_NONE) return;
  GLint name = 0;
  fbo.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  // GL returns the object's name through a signed integer, while the calls that take names want
  // GLuint.
  const auto object = static_cast<GLuint>(name);
  if (type == GL_TEXTURE) {
    std::cout << label << "GL_TEXTURE, " << describeTextureAttachment(object) << std::endl;
  } else if (type == GL_RENDERBUFFER) {
    std::cout << label << "GL_RENDERBUFFER, " << describeRenderbufferAttachment(object)
              << std::endl;
  }
}

// For GL_MAX_COLOR_ATTACHMENTS, a result of 0 means that the colour walk examines no points.
GLint queryLimit(GLenum limit) {
  GLint value = 0;  // stays 0 where the driver does not know the limit
  glGetIntegerv(limit, &value);
  return value;
}

// For example, 512, 256 and 0x8058 give "512x256, GL_RGBA8".
std::string sizeAndFormat(GLint width, GLint height, GLint format) {
  return std::to_string(width) + "x" + std::to_string(height) + ", " +
         internalFormatName(static_cast<GLenum>(format));
}

}  // namespace

void printFramebufferAttachments(GLuint framebuffer) {
  // The attachment queries name no framebuffer: they read the one bound to GL_FRAMEBUFFER, so this
  // must precede them.
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  std::cout << "\n===== FBO STATUS =====\n";

  const GLint colorPoints = queryLimit(GL_MAX_COLOR_ATTACHMENTS);
  std::cout << "Max Number of Color Buffer Attachment Points: " << colorPoints << std::endl;
  std::cout << "Max Number of Samples for MSAA: " << queryLimit(GL_MAX_SAMPLES) << std::endl;

  // Every point below the limit is examined: an empty point does not end the walk.
  for (GLint i = 0; i < colorPoints; ++i) {
    // The colour attachment enums are consecutive, so point 3 is GL_COLOR_ATTACHMENT0 + 3.
    printAttachment(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                    "Color Attachment " + std::to_string(i) + ": ");
  }
  printAttachment(GL_DEPTH_ATTACHMENT, "Depth Attachment: ");
  printAttachment(GL_STENCIL_ATTACHMENT, "Stencil Attachment: ");

  std::cout << std::endl;
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::string describeTextureAttachment(GLuint texture) {
  // A name that was generated but never bound is not yet a texture, and ends here as well.
  if (glIsTexture(texture) == GL_FALSE) return "Not texture object";
  GLint width = 0;
  GLint height = 0;
  GLint format = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  // Texture 0 is left bound to GL_TEXTURE_2D on the active unit, not the texture bound before the
  // call.
  glBindTexture(GL_TEXTURE_2D, 0);
  return sizeAndFormat(width, height, format);
}

std::string describeRenderbufferAttachment(GLuint renderbuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  // Checked before binding, so an invalid name yields this text instead of size queries on the
  // wrong object.
  if (fbo.glIsRenderbuffer(renderbuffer) == GL_FALSE) return "Not Renderbuffer object";
  GLint width = 0;
  GLint height = 0;
  GLint format = 0;
  GLint samples = 0;
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The sample count is the one granted, as in "640x480, GL_RGBA8, MSAA(4)"; single-sample storage
  // shows MSAA(0).
  return sizeAndFormat(width, height, format) + ", MSAA(" + std::to_string(samples) + ")";
}

std::string internalFormatName(GLenum format) {
  for (const FormatName& entry : formatNames) {
    if (entry.format == format) return entry.name;
  }
  // The longest result, with eight hex digits, takes 26 characters and the terminator, so 32 is
  // enough. 0x8C43, which has no row, becomes "Unknown Format(0x8c43)".
  char text[32];
  std::snprintf(text, sizeof text, "Unknown Format(0x%x)", static_cast<unsigned>(format));
  return text;
}
