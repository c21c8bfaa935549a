#pragma once
// What the page may ask of its window and of the system's address handler. The GTK shell
// implements it; unit tests use a recording fake.
#include <string>
#include <vector>

namespace tessam {

struct MonitorFacts {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scaleFactor = 1.0;
};

// Everything the page may read about its window and screen, in one snapshot. Positions and sizes
// are logical pixels; "inner" is the page's area, "outer" the window with any frame.
struct WindowFacts {
    std::string title;
    std::string theme = "light"; // "light" or "dark"
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool focused = false;
    bool decorated = false;
    bool resizable = true;
    bool visible = true;
    bool closable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool enabled = true;
    bool alwaysOnTop = false;
    int innerWidth = 0;
    int innerHeight = 0;
    int innerX = 0;
    int innerY = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    int outerX = 0;
    int outerY = 0;
    double scaleFactor = 1.0;
    int cursorX = 0;
    int cursorY = 0;
    std::vector<MonitorFacts> monitors;
    int currentMonitor = -1; // index into monitors; -1 when unknown
    int primaryMonitor = -1;
};

class WindowOps {
public:
    virtual ~WindowOps() = default;
    virtual WindowFacts facts() = 0;
    virtual void minimize() = 0;
    virtual void toggleMaximize() = 0;
    virtual void close() = 0;
    virtual void startDragging() = 0;
    // Hands an address to the system's default handler; false when that failed.
    virtual bool openWithSystem(const std::string& address) = 0;
};

} // namespace tessam
