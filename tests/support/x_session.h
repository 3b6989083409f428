// A test's own connection to the X server, to find the program's window and drive it as
// a person and a window manager would: real key and pointer input through XTest, the
// close request, a resize, and the window's pixels read back.
//
// There is no window manager under Xvfb: nothing gives a window the keyboard focus or
// raises it, so the key helpers do both first, and the pointer helpers move the pointer
// into the window before a button goes down. Coordinates in a window are X's: origin at
// the top left, as the toolkit's mouse callbacks see them. Captured images are GL's way
// up (rows bottom first) like every other test_support::Image.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>

#include "support/image.h"
#include "support/wait.h"

namespace test_support {

struct WindowGeometry {
  int x = 0;  // of the top left corner, on the root window
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

struct WindowPoint {
  int x = 0;
  int y = 0;
};

class XSession {
 public:
  // Opens $DISPLAY; isOpen() tells whether that worked and XTest is there.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool isOpen() const { return display != nullptr && hasXTest; }
  Display* connection() const { return display; }

  // The top-level window whose title (WM_NAME) is `title`, once it is mapped and
  // viewable; None when none appears in time.
  Window waitForWindow(const std::string& title, Milliseconds timeout = defaultTimeout);
  // Empty once the window has been destroyed.
  std::optional<WindowGeometry> geometry(Window window);
  bool waitForGone(Window window, Milliseconds timeout = defaultTimeout);
  bool waitForSize(Window window, int width, int height, Milliseconds timeout = defaultTimeout);

  // Raises the window and gives it the keyboard focus.
  void focus(Window window);
  // Presses and releases the key of `keysym` in the focused window, with Shift held
  // when the keysym is on the key's shifted level (XK_D). False if no key has it.
  bool tapKey(Window window, KeySym keysym);

  void movePointer(Window window, WindowPoint point);
  void pressButton(Window window, WindowPoint point, unsigned button);
  void releaseButton(Window window, WindowPoint point, unsigned button);
  // Button down at `from`, `steps` motions to `to`, button up there.
  void drag(Window window, unsigned button, WindowPoint from, WindowPoint to, int steps = 10);

  // What a window manager sends when the user clicks the close button.
  void sendDeleteWindow(Window window);
  void resize(Window window, int width, int height);

  // The window's pixels as they are on the screen now; empty when the window is gone.
  std::optional<Image> capture(Window window);
  // Captures until `done` holds for an image, which ends up in `last` (the last one seen
  // when the time-out passes, for saveImage).
  bool waitForImage(Window window, const std::function<bool(const Image&)>& done,
                    Image* last = nullptr, Milliseconds timeout = defaultTimeout);
  // Waits for a frame that the program began after this call, and so shows the effect of
  // all the input sent before it; `frame` gets that frame. Also proof that the program
  // still draws.
  bool waitForNewFrame(Window window, Image* frame = nullptr,
                       Milliseconds timeout = defaultTimeout);

 private:
  unsigned long pixelValue(Window window, Rgba colour);
  bool waitForSwap(Window window, Image* frame, Milliseconds timeout);

  Display* display = nullptr;
  XErrorHandler previousErrorHandler = nullptr;
  bool hasXTest = false;
  unsigned heldButtons = 0;  // bit n: button n is down
};

}  // namespace test_support
