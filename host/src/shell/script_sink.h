#pragma once
// Where the control server sends scripts for the `main` web view. The shell implements it and runs
// each script on the web view's own thread; callers may be on any thread.
#include <string>

namespace tessam {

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
};

} // namespace tessam
