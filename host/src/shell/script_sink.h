#pragma once
// The `main` web view as other threads see it: the control server sends it scripts, and the event
// channel hands events over on the view's own thread. The shell implements it; callers may be on
// any thread unless a method says otherwise.
#include <functional>
#include <string>

namespace tessam {

// The script world the host's message channel lives in, and events are delivered to.
inline constexpr const char* kBridgeWorld = "tessam-bridge";

struct EvalHandoff {
    bool delivered = false; // handed to the web view's thread
    std::string error;      // why not, when not delivered
};

class ScriptSink {
public:
    virtual ~ScriptSink() = default;
    // False when there is no `main` web view (not yet created, or already closed).
    virtual bool hasMainView() = 0;
    // Hands the script over and returns at once; the script's own result is not awaited.
    virtual EvalHandoff evaluateInMainView(std::string script) = 0;
    // The same in the bridge's own script world, which page scripts cannot reach.
    virtual EvalHandoff evaluateInBridgeWorld(std::string script) = 0;
    // Runs `task` on the web view's thread: at once when called there, otherwise after what was
    // handed over before it. False, and the task dropped, when there is no main view.
    virtual bool runOnViewThread(std::function<void()> task) = 0;
    // The address of the document the main view shows now; empty when none. View thread only.
    virtual std::string mainViewUri() = 0;
};

} // namespace tessam
