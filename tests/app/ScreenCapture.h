// What the virtual screen shows, for tests that look at the windows as a user sees them.
#pragma once

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen {

// Lets the window system draw what is pending.
inline void Settle(wxWindow* window, int milliseconds = 400) {
    window->Raise();
    window->Refresh();
    window->Update();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A picture of the screen's rectangle area (screen coordinates), as the X server holds it now. (A
// blit from the toolkit's screen device context may hand back an earlier picture on GTK 3.)
inline wxImage Capture(const wxRect& area) {
    static Display* const display = XOpenDisplay(nullptr);
    wxImage image(area.width, area.height);
    if (!display) {
        ADD_FAILURE() << "no X display to capture";
        return image;
    }
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                               static_cast<unsigned>(area.width),
                               static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!pixels) {
        ADD_FAILURE() << "the screen area could not be read";
        return image;
    }
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    XDestroyImage(pixels);
    return image;
}

// A picture of a window's client area once it has been drawn.
inline wxImage CaptureClientArea(wxWindow* window) {
    Settle(window);
    return Capture(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
}

inline bool SameColour(const wxImage& image, int x, int y, const wxColour& colour) {
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

// The smallest rectangle of area holding every pixel that differs from background; empty when
// there is none.
inline wxRect InkBounds(const wxImage& image, const wxRect& area, const wxColour& background) {
    wxRect ink;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (!SameColour(image, x, y, background)) ink.Union(wxRect(x, y, 1, 1));
    return ink;
}

}  // namespace screen
