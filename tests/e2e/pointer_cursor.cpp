// Prints the cursor the X server shows for the pointer now, as XFixes reads it back: "WIDTHxHEIGHT
// XHOT,YHOT". Exits 1 without a display, 2 where the server has no XFixes.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return 2;
    }
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) {
        XCloseDisplay(display);
        return 2;
    }
    std::printf("%dx%d %d,%d\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot);
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
