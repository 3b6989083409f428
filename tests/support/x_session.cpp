// The X side of the end-to-end tests: finding windows, XTest input, read-back.
#include "support/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace test_support {

namespace {

// A colour the program never fills a whole window with: what is left of it shows which
// pixels no buffer swap has covered yet.
constexpr Rgba markerColour{254, 1, 253, 255};

// Xlib's default handler ends the process on any error, and a window that the program
// has just destroyed makes every request about it fail. Errors are noticed from the
// results instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

struct Channel {
  unsigned long mask;
  int shift;
  unsigned long maximum;
};

Channel channelOf(unsigned long mask) {
  Channel channel{mask, 0, 0};
  if (mask == 0) return channel;
  while (((mask >> channel.shift) & 1UL) == 0) ++channel.shift;
  channel.maximum = mask >> channel.shift;
  return channel;
}

std::uint8_t channelValue(unsigned long pixel, const Channel& channel) {
  if (channel.maximum == 0) return 0;
  const unsigned long value = (pixel & channel.mask) >> channel.shift;
  return static_cast<std::uint8_t>(value * 255 / channel.maximum);
}

unsigned long channelPixel(std::uint8_t value, const Channel& channel) {
  return ((value * channel.maximum + 127) / 255) << channel.shift;
}

// Buttons past 31 exist in X but no test presses them.
unsigned buttonBit(unsigned button) { return button < 32 ? 1U << button : 0U; }

bool hasTitle(Display* display, Window window, const std::string& title) {
  XTextProperty name{};
  if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) return false;
  // The toolkit may store it as STRING, COMPOUND_TEXT or UTF8_STRING: all the same bytes
  // for the plain ASCII titles the tests use.
  const bool same = name.format == 8 && name.nitems == title.size() &&
                    std::memcmp(name.value, title.data(), title.size()) == 0;
  XFree(name.value);
  return same;
}

}  // namespace

XSession::XSession() {
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  previousErrorHandler = XSetErrorHandler(ignoreXError);
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  hasXTest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
}

XSession::~XSession() {
  if (display == nullptr) return;
  // A button left down by a failed test would turn the next test's moves into drags.
  for (unsigned button = 1; button < 32; ++button) {
    if ((heldButtons & buttonBit(button)) != 0) {
      XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
  }
  XSync(display, False);
  XCloseDisplay(display);
  XSetErrorHandler(previousErrorHandler);
}

Window XSession::waitForWindow(const std::string& title, Milliseconds timeout) {
  Window found = None;
  const auto appeared = [&] {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
      return false;
    }
    for (unsigned int i = 0; i < count && found == None; ++i) {
      if (!hasTitle(display, children[i], title)) continue;
      const std::optional<WindowGeometry> place = geometry(children[i]);
      if (place && place->viewable) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found != None;
  };
  return waitUntil(appeared, timeout) ? found : None;
}

std::optional<WindowGeometry> XSession::geometry(Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  WindowGeometry result;
  Window child = None;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &result.x, &result.y, &child);
  result.width = attributes.width;
  result.height = attributes.height;
  result.viewable = attributes.map_state == IsViewable;
  return result;
}

bool XSession::waitForGone(Window window, Milliseconds timeout) {
  return waitUntil([&] { return !geometry(window).has_value(); }, timeout);
}

bool XSession::waitForSize(Window window, int width, int height, Milliseconds timeout) {
  return waitUntil(
      [&] {
        const std::optional<WindowGeometry> place = geometry(window);
        return place && place->width == width && place->height == height;
      },
      timeout);
}

void XSession::focus(Window window) {
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

bool XSession::tapKey(Window window, KeySym keysym) {
  const KeyCode key = XKeysymToKeycode(display, keysym);
  if (key == 0) return false;
  const bool shifted = XkbKeycodeToKeysym(display, key, 0, 0) != keysym &&
                       XkbKeycodeToKeysym(display, key, 0, 1) == keysym;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (shifted && shift == 0) return false;

  focus(window);
  if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  return true;
}

void XSession::movePointer(Window window, WindowPoint point) {
  int rootX = 0;
  int rootY = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), point.x, point.y, &rootX,
                        &rootY, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XSync(display, False);
}

void XSession::pressButton(Window window, WindowPoint point, unsigned button) {
  movePointer(window, point);
  heldButtons |= buttonBit(button);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XSync(display, False);
}

void XSession::releaseButton(Window window, WindowPoint point, unsigned button) {
  movePointer(window, point);
  heldButtons &= ~buttonBit(button);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
}

void XSession::drag(Window window, unsigned button, WindowPoint from, WindowPoint to, int steps) {
  XRaiseWindow(display, window);
  pressButton(window, from, button);
  for (int step = 1; step <= steps; ++step) {
    movePointer(window,
                {from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
  }
  releaseButton(window, to, button);
}

void XSession::sendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

void XSession::resize(Window window, int width, int height) {
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
}

std::optional<Image> XSession::capture(Window window) {
  const std::optional<WindowGeometry> place = geometry(window);
  if (!place || !place->viewable) return std::nullopt;
  // Read-back of a window shows what is on the screen: covered parts would be undefined.
  XRaiseWindow(display, window);
  XImage* raw = XGetImage(display, window, 0, 0, static_cast<unsigned>(place->width),
                          static_cast<unsigned>(place->height), AllPlanes, ZPixmap);
  if (raw == nullptr) return std::nullopt;
  // XDestroyImage is a macro: no function to hand to the deleter.
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  const std::unique_ptr<XImage, decltype(destroy)> owned(raw, destroy);
  const Channel red = channelOf(raw->red_mask);
  const Channel green = channelOf(raw->green_mask);
  const Channel blue = channelOf(raw->blue_mask);

  Image image;
  image.width = raw->width;
  image.height = raw->height;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < image.height; ++row) {
    // X rows run top down, Image rows bottom up.
    Rgba* out = &image.pixels[static_cast<std::size_t>(image.height - 1 - row) * image.width];
    for (int column = 0; column < image.width; ++column) {
      const unsigned long pixel = XGetPixel(raw, column, row);
      out[column] = {channelValue(pixel, red), channelValue(pixel, green),
                     channelValue(pixel, blue), 255};
    }
  }
  return image;
}

bool XSession::waitForImage(Window window, const std::function<bool(const Image&)>& done,
                            Image* last, Milliseconds timeout) {
  return waitUntil(
      [&] {
        std::optional<Image> image = capture(window);
        if (!image) return false;
        const bool matched = done(*image);
        if (last != nullptr) *last = std::move(*image);
        return matched;
      },
      timeout);
}

unsigned long XSession::pixelValue(Window window, Rgba colour) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 0;
  const Visual* visual = attributes.visual;
  return channelPixel(colour.r, channelOf(visual->red_mask)) |
         channelPixel(colour.g, channelOf(visual->green_mask)) |
         channelPixel(colour.b, channelOf(visual->blue_mask));
}

// Paints the whole window in the marker colour and waits until a buffer swap has
// covered it all.
bool XSession::waitForSwap(Window window, Image* frame, Milliseconds timeout) {
  const std::optional<WindowGeometry> place = geometry(window);
  if (!place) return false;
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, pixelValue(window, markerColour));
  XRaiseWindow(display, window);
  XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(place->width),
                 static_cast<unsigned>(place->height));
  XFreeGC(display, gc);
  XSync(display, False);
  const auto covered = [](const Image& image) {
    return std::none_of(image.pixels.begin(), image.pixels.end(), [](const Rgba& pixel) {
      return pixel.r == markerColour.r && pixel.g == markerColour.g && pixel.b == markerColour.b;
    });
  };
  return waitForImage(window, covered, frame, timeout);
}

bool XSession::waitForNewFrame(Window window, Image* frame, Milliseconds timeout) {
  // The first swap may end a frame that was being drawn when the input arrived; the
  // toolkit reads the input before it starts the next one.
  const Clock::time_point deadline = Clock::now() + timeout;
  const auto left = [&] {
    return std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  };
  return waitForSwap(window, frame, left()) && waitForSwap(window, frame, left());
}

}  // namespace test_support
