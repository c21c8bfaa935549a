#pragma once
// Small stand-ins for the shell in tests that need no window.
#include "shell/script_sink.h"
#include "shell/window_ops.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tessam::testing {

// Records the scripts; tasks for the view's thread wait until the test runs them, as the main
// loop would, and see the document address the test has set by then.
class RecordingSink : public ScriptSink {
public:
    bool mainView = true;
    bool deliver = true;
    std::string uri = "tessam://app/index.html";
    bool hasMainView() override { return mainView; }
    EvalHandoff evaluateInMainView(std::string script) override {
        std::lock_guard lock(mutex_);
        scripts_.push_back(std::move(script));
        return deliver ? EvalHandoff{true, {}} : EvalHandoff{false, "event loop closed"};
    }
    // Recorded apart from the page world's, so a test sees which world a script went to.
    EvalHandoff evaluateInBridgeWorld(std::string script) override {
        std::lock_guard lock(mutex_);
        bridgeScripts_.push_back(std::move(script));
        return deliver ? EvalHandoff{true, {}} : EvalHandoff{false, "event loop closed"};
    }
    bool runOnViewThread(std::function<void()> task) override {
        if (!mainView) return false;
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        return true;
    }
    std::string mainViewUri() override { return uri; }
    std::vector<std::string> scripts() {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    std::vector<std::string> bridgeScripts() {
        std::lock_guard lock(mutex_);
        return bridgeScripts_;
    }
    // Runs the waiting tasks in the order they were handed over; returns how many ran.
    size_t runTasks() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
        return tasks.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> scripts_;
    std::vector<std::string> bridgeScripts_;
    std::vector<std::function<void()>> tasks_;
};

class RecordingWindow : public WindowOps {
public:
    WindowFacts current = [] {
        WindowFacts f;
        f.title = "Tessam";
        f.focused = true;
        f.innerWidth = 1280;
        f.innerHeight = 800;
        f.outerX = 10;
        f.outerY = 20;
        f.monitors = {{"DP-1", 0, 0, 1920, 1080, 1.0}, {"HDMI-1", 1920, 0, 2560, 1440, 2.0}};
        f.currentMonitor = 1;
        f.primaryMonitor = 0;
        return f;
    }();
    std::vector<std::string> calls;
    bool openSucceeds = true;
    WindowFacts facts() override { return current; }
    void minimize() override { calls.emplace_back("minimize"); }
    void toggleMaximize() override { calls.emplace_back("toggleMaximize"); }
    void close() override { calls.emplace_back("close"); }
    void startDragging() override { calls.emplace_back("startDragging"); }
    bool openWithSystem(const std::string& address) override {
        calls.push_back("open " + address);
        return openSucceeds;
    }
};

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tessam-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `content` at `relative`, creating folders on the way.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

inline std::filesystem::path TempDir::write(const std::string& relative,
                                            const std::string& content) const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return p;
}

} // namespace tessam::testing
