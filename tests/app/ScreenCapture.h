// What the virtual screen shows, for tests that look at the windows as a user sees them.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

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

// A picture of the screen's rectangle area (screen coordinates), taken from the X server.
inline wxImage Capture(const wxRect& area) {
    const std::string file = (wxFileName::GetTempDir() + "/kv_screen_" +
                              std::to_string(wxGetProcessId()) + ".png").ToStdString();
    const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                                std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
                                std::to_string(area.y) + " +repage '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    wxImage image(file, wxBITMAP_TYPE_PNG);
    wxRemoveFile(file);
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
