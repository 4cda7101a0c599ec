// Time from starting a program to its window: when a window of the given
// title is mapped, and when its first picture is shown (a pixel in the
// middle of the window is no longer black). Then the program is ended.
// Usage: window_timer TITLE PROGRAM [ARGS...]
// Prints: "<ms to mapped> <ms to first picture>" (-1 when it never came).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

// A viewable window titled `title` below `root`, or 0.
Window findWindow(Display* display, Window root, const char* title)
{
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            XFree(name);
        }
        if (!found) found = findWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

bool showsPicture(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes,
                              ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xFFFFFF) != 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_timer TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_timer: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1;
    double picture = -1;
    Window window = 0;
    while (nowMs() - start < 30000) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) break;
        if (!window) {
            window = findWindow(display, DefaultRootWindow(display), argv[1]);
            if (window) mapped = nowMs() - start;
        }
        if (window && showsPicture(display, window)) {
            picture = nowMs() - start;
            break;
        }
        usleep(1000);
    }
    std::printf("%.1f %.1f\n", mapped, picture);
    kill(child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}
