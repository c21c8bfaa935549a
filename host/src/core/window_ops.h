#pragma once
// What the page may ask of its window and of the system's address handler. The GTK shell
// implements it; unit tests use a recording fake.
#include <string>

namespace tessam {

struct WindowFacts {
    std::string title;
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool focused = false;
    bool decorated = false;
    bool resizable = true;
    bool visible = true;
    int innerWidth = 0;
    int innerHeight = 0;
    int outerX = 0;
    int outerY = 0;
    double scaleFactor = 1.0;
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
