// The GTK 3 + WebKitGTK 4.1 backend of the shell. Everything here runs on the GTK main thread
// except evaluateInMainView(), runOnViewThread() and hasMainView(), which the control server and
// the event channel call from their own.
#include "assets/navigation.h"
#include "files/disk_files.h"
#include "files/file_drop.h"
#include "shell/shell.h"

#include <atomic>
#include <gdk/gdkx.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <thread>
#include <webkit2/webkit2.h>

namespace tessam {

namespace {

class GtkShell final : public Shell {
public:
    std::string run(const ShellConfig& config) override;

    bool hasMainView() override { return viewAlive_.load(); }
    EvalHandoff evaluateInMainView(std::string script) override;
    EvalHandoff evaluateInBridgeWorld(std::string script) override;
    bool runOnViewThread(std::function<void()> task) override;
    std::string mainViewUri() override;

    WindowFacts facts() override;
    void minimize() override { gtk_window_iconify(window()); }
    void toggleMaximize() override;
    void close() override { gtk_window_close(window()); }
    void startDragging() override;
    bool openWithSystem(const std::string& address) override;

private:
    GtkWindow* window() const { return GTK_WINDOW(window_); }
    static void serveScheme(WebKitURISchemeRequest* request, gpointer self);
    static gboolean onMessage(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static void onDestroy(GtkWidget*, gpointer self);
    static gboolean onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);
    void printToFile(WebKitPrintOperation* operation);
    static void onDragData(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                           guint, guint, gpointer self);
    static gboolean onDragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                               gpointer self);
    void deliverDroppedFiles(std::vector<std::string> uris, double x, double y);
    EvalHandoff evaluateIn(const char* world, std::string script);

    const ShellConfig* config_ = nullptr;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::atomic<bool> viewAlive_{false};
    bool maximized_ = false;
    bool drawsOwnShadow_ = false; // GTK decorates the window itself, only to draw its shadow
    // The file list of the drag now over the web view, when it comes from another program.
    // Held with a reference, so a later drag can never reuse its address and match a stale list.
    GdkDragContext* dragContext_ = nullptr;
    std::vector<std::string> dragUris_;
    // The choices made in the last print dialog (printer, paper, file), offered again next time.
    GtkPrintSettings* printSettings_ = nullptr;
    GtkPageSetup* pageSetup_ = nullptr;
};

// The icon comes from the same table as the pages, so the executable carries nothing else.
void setIcon(GtkWindow* window, const AssetServer* assets, const std::string& path) {
    if (!assets || path.empty()) return;
    const auto icon = assets->serve(path);
    if (!icon) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool wrote = gdk_pixbuf_loader_write(
        loader, reinterpret_cast<const guchar*>(icon->body.data()), icon->body.size(), nullptr);
    // The loader must be closed even after a failed write.
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    if (wrote && closed) {
        if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader))
            gtk_window_set_icon(window, pixbuf);
    }
    g_object_unref(loader);
}

// GTK draws a shadow around windows it decorates itself only where a compositor can show it and,
// on X11, where the window manager takes GTK's shadow margins into account; anywhere else its
// decorations turn into a solid border.
bool canDrawOwnShadow(GdkScreen* screen) {
    if (!gdk_screen_is_composited(screen)) return false;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_SCREEN(screen)) {
        return gdk_x11_screen_supports_net_wm_hint(
                   screen, gdk_atom_intern_static_string("_GTK_FRAME_EXTENTS")) != FALSE;
    }
#endif
    return true;
}

struct PrintTarget {
    std::string partial; // written while WebKit prints
    std::string target;  // the name the test waits for
};

struct EvalJob {
    GtkShell* shell;
    WebKitWebView* view;
    std::string script;
    const char* world; // a script world's name; null for the page's own
};

// A page's call waiting for its answer. A command may answer from another thread and after the
// signal handler has returned; the reply and its script context are held until then, and both
// are used and released on the main thread only.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string answer;
};

void answerOnMainThread(PendingReply* pending) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* p = static_cast<PendingReply*>(data);
            JSCValue* result = jsc_value_new_string(p->context, p->answer.c_str());
            webkit_script_message_reply_return_value(p->reply, result);
            g_object_unref(result);
            return G_SOURCE_REMOVE;
        },
        pending,
        +[](gpointer data) {
            auto* p = static_cast<PendingReply*>(data);
            webkit_script_message_reply_unref(p->reply);
            g_object_unref(p->context);
            delete p;
        });
}

} // namespace

std::unique_ptr<Shell> Shell::createGtk() {
    return std::make_unique<GtkShell>();
}

std::string GtkShell::run(const ShellConfig& config) {
    config_ = &config;
    if (!gtk_init_check(nullptr, nullptr)) return "cannot open a display";

    // Local storage holds the user's session and model key: WebKit's folders (where it would
    // put them anyway, under the program's name) are made private before a web process starts.
    const char* name = g_get_prgname() != nullptr ? g_get_prgname() : "tessam";
    const std::string dataDir = std::string(g_get_user_data_dir()) + "/" + name;
    const std::string cacheDir = std::string(g_get_user_cache_dir()) + "/" + name;
    for (const std::string& dir : {dataDir, cacheDir}) {
        if (std::string why = makePrivateDirectory(dir); !why.empty())
            return "web view storage: " + why;
    }
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", dataDir.c_str(), "base-cache-directory", cacheDir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // The sandbox has to be chosen before the first web process starts.
    webkit_web_context_set_sandbox_enabled(context, config.webSandbox ? TRUE : FALSE);
    if (config.assets != nullptr) {
        webkit_web_context_register_uri_scheme(context, config.scheme.c_str(), serveScheme, this,
                                               nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, config.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                    config.scheme.c_str());
    }

    // The message channel exists in the bridge's script world only: a frame, or a page script
    // of any world but that one, finds no handler to post to.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* bridgeScript = webkit_user_script_new_for_world(
        config.bridgeWorldScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridgeScript);
    webkit_user_script_unref(bridgeScript);
    WebKitUserScript* script =
        webkit_user_script_new(config.pageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-with-reply-received::tessam", G_CALLBACK(onMessage),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "tessam",
                                                                           kBridgeWorld);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, config.developerTools ? TRUE : FALSE);
    webkit_settings_set_enable_webgl(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // As in a browser, paper gets no background colours unless the page asks for them
    // (print-color-adjust: exact): the dark views would otherwise print as dark pages.
    webkit_settings_set_print_backgrounds(settings, FALSE);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "print", G_CALLBACK(onPrint), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(onDragData), this);
    g_signal_connect(view_, "drag-drop", G_CALLBACK(onDragDrop), this);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         const auto* shell = static_cast<GtkShell*>(self);
                         if (event == WEBKIT_LOAD_FINISHED && shell->config_->onLoaded) {
                             shell->config_->onLoaded();
                         }
                     }),
                     this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const WindowSettings& w = config.window;
    gtk_window_set_title(window(), w.title.c_str());
    gtk_window_set_default_size(window(), w.width, w.height);
    GdkGeometry geometry{};
    geometry.min_width = w.minWidth;
    geometry.min_height = w.minHeight;
    gtk_window_set_geometry_hints(window(), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window(), GTK_WIN_POS_CENTER);
    if (!w.decorated && w.shadow && canDrawOwnShadow(gtk_widget_get_screen(window_))) {
        // A frameless X11 window gets no shadow from the window manager, but GTK draws one
        // around windows it decorates itself. A hidden title bar makes GTK do that without
        // showing a bar.
        GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_widget_set_no_show_all(bar, TRUE);
        gtk_window_set_titlebar(window(), bar);
        drawsOwnShadow_ = true;
    } else {
        gtk_window_set_decorated(window(), w.decorated ? TRUE : FALSE);
    }
    gtk_window_set_resizable(window(), w.resizable ? TRUE : FALSE);
    gtk_window_set_focus_on_map(window(), w.focusOnCreate ? TRUE : FALSE);
    gtk_widget_set_name(window_, w.label.c_str());
    setIcon(window(), config.assets, w.iconAsset);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
    g_signal_connect(window_, "window-state-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* e, gpointer self) -> gboolean {
                         static_cast<GtkShell*>(self)->maximized_ =
                             (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
                         return FALSE;
                     }),
                     this);

    viewAlive_ = true;
    webkit_web_view_load_uri(view_, config.startUri.c_str());
    gtk_widget_show_all(window_);
    if (config.onStarted) config.onStarted();
    gtk_main();
    return {};
}

void GtkShell::onDestroy(GtkWidget*, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    shell->viewAlive_ = false;
    shell->view_ = nullptr;
    gtk_main_quit();
}

// window.print(): the system print dialog, modal for the main window (a frameless window is still
// an ordinary toplevel to GTK, so the dialog stays above it and blocks it). The dialog offers
// "Print to File" with a PDF named after the page's title, so a report can be saved as PDF.
gboolean GtkShell::onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (!shell->config_->printToFile.empty()) {
        shell->printToFile(operation);
        return TRUE;
    }
    GtkPrintSettings* settings = shell->printSettings_ != nullptr
                                     ? gtk_print_settings_copy(shell->printSettings_)
                                     : gtk_print_settings_new();
    // The last file's folder is kept, its name is not: a new page gets a name of its own.
    if (const char* last = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
        GFile* file = g_file_new_for_uri(last);
        if (GFile* folder = g_file_get_parent(file)) {
            gchar* folderUri = g_file_get_uri(folder);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folderUri);
            g_free(folderUri);
            g_object_unref(folder);
        }
        g_object_unref(file);
        gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    }
    const char* title = shell->view_ != nullptr ? webkit_web_view_get_title(shell->view_) : nullptr;
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME,
                           title != nullptr && *title != '\0' ? title : "Tessam");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    if (shell->pageSetup_ != nullptr)
        webkit_print_operation_set_page_setup(operation, shell->pageSetup_);
    g_signal_connect(operation, "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                         g_printerr("tessam: printing failed: %s\n", error->message);
                     }),
                     nullptr);
    // Runs the dialog's own loop until the user prints or cancels; printing then goes on in the
    // background, holding the operation until it finishes.
    const WebKitPrintOperationResponse response =
        webkit_print_operation_run_dialog(operation, shell->window());
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        g_set_object(&shell->printSettings_, webkit_print_operation_get_print_settings(operation));
        g_set_object(&shell->pageSetup_, webkit_print_operation_get_page_setup(operation));
        g_object_ref(operation);
        g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
    }
    return TRUE;
}

// The test hosts' answer to a print request: the PDF goes to a file beside the one asked for and
// is renamed once WebKit has finished, so a test that sees the file sees all of it.
void GtkShell::printToFile(WebKitPrintOperation* operation) {
    const std::string& target = config_->printToFile;
    const std::string partial = target + ".part";
    gchar* uri = g_filename_to_uri(partial.c_str(), nullptr, nullptr);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    GtkPageSetup* page = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(page, a4);
    gtk_paper_size_free(a4);
    webkit_print_operation_set_page_setup(operation, page);
    g_object_unref(page);

    auto* files = new PrintTarget{partial, target};
    g_signal_connect(operation, "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                         g_printerr("tessam: printing to a file failed: %s\n", error->message);
                     }),
                     nullptr);
    g_signal_connect_data(
        operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer data) {
            const auto* f = static_cast<PrintTarget*>(data);
            if (g_rename(f->partial.c_str(), f->target.c_str()) != 0)
                g_printerr("tessam: cannot move %s into place\n", f->partial.c_str());
            g_object_unref(op);
        }),
        files, +[](gpointer data, GClosure*) { delete static_cast<PrintTarget*>(data); },
        GConnectFlags{});
    g_object_ref(operation); // held until "finished"
    webkit_print_operation_print(operation);
}

EvalHandoff GtkShell::evaluateInMainView(std::string script) {
    return evaluateIn(nullptr, std::move(script));
}

EvalHandoff GtkShell::evaluateInBridgeWorld(std::string script) {
    return evaluateIn(kBridgeWorld, std::move(script));
}

EvalHandoff GtkShell::evaluateIn(const char* world, std::string script) {
    if (!viewAlive_) return {false, "no webview window"};
    auto* job = new EvalJob{this, nullptr, std::move(script), world};
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* j = static_cast<EvalJob*>(data);
            if (j->shell->viewAlive_ && j->shell->view_ != nullptr) {
                webkit_web_view_evaluate_javascript(j->shell->view_, j->script.c_str(),
                                                    static_cast<gssize>(j->script.size()), j->world,
                                                    nullptr, nullptr, nullptr, nullptr);
            }
            return G_SOURCE_REMOVE;
        },
        job, +[](gpointer data) { delete static_cast<EvalJob*>(data); });
    return {true, {}};
}

bool GtkShell::runOnViewThread(std::function<void()> task) {
    if (!viewAlive_) return false;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    return true;
}

std::string GtkShell::mainViewUri() {
    const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
    return uri != nullptr ? uri : "";
}

void GtkShell::serveScheme(WebKitURISchemeRequest* request, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    // The path of "tessam://app/some/file?x" is everything after the host.
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    const size_t hostStart = uri.find("://");
    const size_t pathStart =
        hostStart == std::string::npos ? std::string::npos : uri.find('/', hostStart + 3);
    const std::string path = pathStart == std::string::npos ? "/" : uri.substr(pathStart);
    auto asset = shell->config_->assets->serve(path);
    if (!asset) {
        GError* error =
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such asset: %s", path.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* body = new std::string(std::move(asset->body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), +[](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, asset->contentType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!asset->contentPolicy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    asset->contentPolicy.c_str());
    }
    soup_message_headers_append(headers, "Content-Type", asset->contentType.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean GtkShell::onMessage(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const char* uri = shell->view_ != nullptr ? webkit_web_view_get_uri(shell->view_) : nullptr;
    auto* pending =
        new PendingReply{webkit_script_message_reply_ref(reply),
                         JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), std::string()};
    // An answer given at once is returned within this call (the main context is ours here).
    shell->config_->onMessage(uri != nullptr ? uri : "", text != nullptr ? text : "",
                              [pending](std::string answer) {
                                  pending->answer = std::move(answer);
                                  answerOnMainThread(pending);
                              });
    g_free(text);
    return TRUE;
}

gboolean GtkShell::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const Navigation verdict =
        decideNavigation(uri != nullptr ? uri : "", shell->config_->appOrigins,
                         type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                         webkit_navigation_action_is_user_gesture(action) != FALSE);
    if (verdict == Navigation::Allow) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    if (verdict == Navigation::OpenWithSystem) shell->openWithSystem(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

namespace {

std::string themeOf(GtkWidget* widget) {
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean preferDark = FALSE;
    gchar* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &name, nullptr);
    const std::string themeName = name != nullptr ? name : "";
    g_free(name);
    const bool darkName =
        themeName.size() >= 5 && (themeName.ends_with("-dark") || themeName.ends_with(":dark") ||
                                  themeName.ends_with("-Dark"));
    return preferDark || darkName ? "dark" : "light";
}

void readMonitors(GdkDisplay* display, GdkWindow* window, WindowFacts& f) {
    GdkMonitor* current =
        window != nullptr ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        const char* model = gdk_monitor_get_model(monitor);
        f.monitors.push_back({model != nullptr ? model : "", area.x, area.y, area.width,
                              area.height,
                              static_cast<double>(gdk_monitor_get_scale_factor(monitor))});
        if (monitor == current) f.currentMonitor = i;
        if (monitor == primary) f.primaryMonitor = i;
    }
}

} // namespace

// The web view asks for the drag's data while it moves over the page; the file list is kept
// for the drop. A drag that starts inside this program (the page's own) has a source widget and
// is never taken: its list is whatever the page wrote.
void GtkShell::onDragData(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                          guint, guint, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (gtk_drag_get_source_widget(context) != nullptr) return;
    gchar* target = gdk_atom_name(gtk_selection_data_get_target(data));
    const bool uriList = target != nullptr && std::string_view(target) == "text/uri-list";
    g_free(target);
    if (!uriList) return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (context != shell->dragContext_) {
        if (shell->dragContext_ != nullptr) g_object_unref(shell->dragContext_);
        shell->dragContext_ = GDK_DRAG_CONTEXT(g_object_ref(context));
    }
    shell->dragUris_.clear();
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri)
        shell->dragUris_.emplace_back(*uri);
    g_strfreev(uris);
}

gboolean GtkShell::onDragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint,
                              gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (context == shell->dragContext_ && gtk_drag_get_source_widget(context) == nullptr &&
        !shell->dragUris_.empty()) {
        shell->deliverDroppedFiles(std::move(shell->dragUris_), x, y);
    }
    if (shell->dragContext_ != nullptr) g_object_unref(shell->dragContext_);
    shell->dragContext_ = nullptr;
    shell->dragUris_.clear();
    return FALSE; // the web view still handles the drop: the page's own drop events run first
}

// Reading may take a moment for large files, so it happens off the main thread; the script goes
// back through the same hand-off as the control server's.
void GtkShell::deliverDroppedFiles(std::vector<std::string> uris, double x, double y) {
    std::thread([this, uris = std::move(uris), x, y] {
        std::vector<std::filesystem::path> paths;
        for (const auto& uri : uris) {
            // Only local files: g_filename_from_uri refuses other schemes and remote hosts.
            gchar* name = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
            if (name == nullptr) continue;
            paths.emplace_back(name);
            g_free(name);
        }
        std::vector<DroppedFile> files = readDroppedFiles(paths);
        if (files.empty()) return;
        for (auto& file : files) {
            gchar* type = g_content_type_guess(file.name.c_str(),
                                               reinterpret_cast<const guchar*>(file.bytes.data()),
                                               file.bytes.size(), nullptr);
            gchar* mime = type != nullptr ? g_content_type_get_mime_type(type) : nullptr;
            if (mime != nullptr && std::string_view(mime) != "application/octet-stream")
                file.mimeType = mime;
            g_free(mime);
            g_free(type);
        }
        evaluateInMainView(fileDropScript(files, x, y));
    }).detach();
}

WindowFacts GtkShell::facts() {
    WindowFacts f;
    f.title = gtk_window_get_title(window()) != nullptr ? gtk_window_get_title(window()) : "";
    f.theme = themeOf(window_);
    GdkWindow* gdk = gtk_widget_get_window(window_);
    const GdkWindowState state = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
    f.maximized = gtk_window_is_maximized(window()) != FALSE;
    f.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    f.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    f.focused = gtk_window_is_active(window()) != FALSE;
    // Decorations that only draw a shadow are no frame the user can see.
    f.decorated = !drawsOwnShadow_ && gtk_window_get_decorated(window()) != FALSE;
    f.resizable = gtk_window_get_resizable(window()) != FALSE;
    f.maximizable = f.resizable;
    f.closable = gtk_window_get_deletable(window()) != FALSE;
    f.enabled = gtk_widget_is_sensitive(window_) != FALSE;
    f.alwaysOnTop = (state & GDK_WINDOW_STATE_ABOVE) != 0;
    f.visible = gtk_widget_get_visible(window_) != FALSE;
    gtk_window_get_size(window(), &f.innerWidth, &f.innerHeight);
    gtk_window_get_position(window(), &f.outerX, &f.outerY);
    f.outerWidth = f.innerWidth;
    f.outerHeight = f.innerHeight;
    if (gdk != nullptr) {
        // The frame rectangle includes the window manager's frame; GTK's own shadow is not part
        // of what the user sees as the window.
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk, &frame);
        int originX = 0;
        int originY = 0;
        gdk_window_get_origin(gdk, &originX, &originY);
        int viewX = 0;
        int viewY = 0;
        if (view_ != nullptr)
            gtk_widget_translate_coordinates(GTK_WIDGET(view_), window_, 0, 0, &viewX, &viewY);
        f.innerX = originX + viewX;
        f.innerY = originY + viewY;
        if (drawsOwnShadow_) {
            f.outerX = f.innerX;
            f.outerY = f.innerY;
        } else {
            f.outerX = frame.x;
            f.outerY = frame.y;
            f.outerWidth = frame.width;
            f.outerHeight = frame.height;
        }
    }
    f.scaleFactor = gtk_widget_get_scale_factor(window_);
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_get_position(pointer, nullptr, &f.cursorX, &f.cursorY);
    readMonitors(display, gdk, f);
    return f;
}

void GtkShell::toggleMaximize() {
    if (gtk_window_is_maximized(window()) || maximized_) {
        gtk_window_unmaximize(window());
    } else {
        gtk_window_maximize(window());
    }
}

void GtkShell::startDragging() {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window(), 1, x, y, GDK_CURRENT_TIME);
}

bool GtkShell::openWithSystem(const std::string& address) {
    GError* error = nullptr;
    const gboolean ok = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_printerr("tessam: cannot open %s: %s\n", address.c_str(), error->message);
        g_error_free(error);
    }
    return ok != FALSE;
}

} // namespace tessam
