#pragma once
// The host's own small shell interface: one window with one web view, the invoke channel, script
// evaluation from any thread, the app's URI scheme and the system opener. Only the backend under
// shell/gtk/ knows GTK or WebKit, so another backend can stand beside it.
#include "assets/asset_table.h"
#include "shell/script_sink.h"
#include "shell/window_ops.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessam {

struct WindowSettings {
    std::string label = "main";
    std::string title;
    int width = 1280;
    int height = 800;
    int minWidth = 1024;
    int minHeight = 700;
    bool decorated = false;
    bool shadow = true; // drawn only where a compositor can show it
    bool resizable = true;
    bool focusOnCreate = false;
    // The window's icon, a PNG served by the app's own assets; empty for none.
    std::string iconAsset = "/icon-192.png";
};

struct ShellConfig {
    WindowSettings window;
    std::string scheme;                  // the app's URI scheme, "tessam"
    std::string startUri;                // what the window loads first
    std::vector<std::string> appOrigins; // pages that may call the bridge and be navigated to
    const AssetServer* assets = nullptr; // serves the scheme; null in development builds
    bool webSandbox = true;
    bool developerTools = false;
    // Injected at document start into the top frame of every page: the first into the bridge's
    // own script world, where the message channel is, the second into the page's.
    std::string bridgeWorldScript;
    std::string pageScript;
    // One bridge message from the page at `senderUri`, called on the main thread; the reply JSON
    // goes to `reply`, at once or later from any thread, exactly once.
    std::function<void(std::string_view senderUri, std::string_view message,
                       std::function<void(std::string reply)> reply)>
        onMessage;
    // The start-up step: runs once on the main thread after the window and web view exist.
    std::function<void()> onStarted;
    // Each time the main frame finishes loading (used by the benchmarks).
    std::function<void()> onLoaded;
    // Test builds only: the page's print requests are answered by writing a PDF to this file,
    // with no dialog. Empty in the shipped host, where a print request always shows the system
    // print dialog, so nothing is ever printed without the user choosing to.
    std::string printToFile;
};

class Shell : public WindowOps, public ScriptSink {
public:
    // The GTK 3 + WebKitGTK backend.
    static std::unique_ptr<Shell> createGtk();
    // Runs the event loop until the main window closes; a non-empty text is a fatal error.
    virtual std::string run(const ShellConfig& config) = 0;
};

} // namespace tessam
