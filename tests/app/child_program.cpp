#include "tests/app/child_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

// A window that goes away between listing and asking is no fault here; the toolkit's own
// handler stays in place outside these calls.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

std::string titleOf(Display* display, Window window, Atom netWmName, Atom utf8) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    if (type == utf8) title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Asks each newly mapped top-level window titled `caption` to close; returns how many it asked.
int closeBoxes(Display* display, const std::string& caption, std::set<Window>& closed) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int asked = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    const Window window = children[i];
    XWindowAttributes attributes;
    if (closed.count(window) || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable ||
        titleOf(display, window, netWmName, utf8) != caption) {
      continue;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    closed.insert(window);
    ++asked;
  }
  if (children) XFree(children);
  XFlush(display);
  return asked;
}

}  // namespace

ChildOutcome runClosingBoxes(const std::string& command, const std::string& caption) {
  ChildOutcome outcome;
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Display* display = XOpenDisplay(nullptr);
  std::set<Window> closed;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (display) {
      const auto previous = XSetErrorHandler(ignoreXError);
      outcome.boxesClosed += closeBoxes(display, caption, closed);
      XSync(display, False);
      XSetErrorHandler(previous);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (display) XCloseDisplay(display);
  outcome.status = status;
  return outcome;
}
