// The GTK 3 + WebKitGTK 4.1 backend: windows, web views, the custom scheme, the command bridge
// and the main loop. Its dialogs, URL opener and caption colour are in the linux_gtk_*.cpp files
// beside it.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <fmt/format.h>

#include "framework/app_core.h"
#include "framework/builder.h"
#include "framework/byte_uploads.h"
#include "framework/log.h"
#include "framework/message.h"
#include "framework/platform/platform.h"
#include "framework/resources.h"
#include "framework/scripts.h"
#include "framework/text.h"

namespace fw {
namespace {

// The name under which window_closing both asks whether the page listens and emits the request. A
// page that does not listen under exactly this name cannot hold back a close.
constexpr const char* kCloseRequested = "velmora://close-requested";
// Invocations that carry a byte array either way come as POST requests of the custom scheme, a
// byte argument in parts as their bodies (see GtkApp::page_invoke_with_bytes).
constexpr std::string_view kBytesInvokePath = "/.velmora/invoke";
// A request needs at least one of these two headers, or it is rejected. When both are present this
// one decides and the part header is ignored.
constexpr const char* kBytesInvokeHeader = "Velmora-Invoke";
constexpr const char* kBytesPartHeader = "Velmora-Part";

// Splits the command line at its NUL bytes. "app\0\0x\0" gives {"app", "", "x"}: an empty argument
// survives, and the closing NUL adds no extra entry. The bytes are not decoded, so respawn can
// pass them on unchanged. If the file cannot be read the result is empty, which callers have to
// allow for.
std::vector<std::string> raw_process_args() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    // A last argument without its NUL runs to the end of the data. `start` then lands past the end
    // and the loop stops.
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// WebKitWebDriver starts the program with this argument first; only then may the web view be
// driven by automation. It is no file to open.
constexpr std::string_view kAutomationArg = "--automation";

// Looks at position 1 alone. The same word further back is an ordinary argument and stays in
// process_args.
bool automation_arg_given() {
  const std::vector<std::string> args = raw_process_args();
  return args.size() > 1 && args[1] == kAutomationArg;
}

// The GLib callback for a heap-allocated callable. G_SOURCE_REMOVE makes the source run once;
// freeing the callable is left to delete_task, so this must not delete it.
template <class F>
gboolean run_task(gpointer data) {
  auto* task = static_cast<F*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

// The destroy notification that goes with run_task. GLib calls it when the source goes away, also
// when the source is removed before it ran, so a queued task is freed either way.
template <class F>
void delete_task(gpointer data) {
  delete static_cast<F*>(data);
}

using Task = std::function<void()>;

// Runs `task` from the main loop once the current signal emissions have returned (unlike
// g_main_context_invoke, which runs it at once on the main thread).
void when_idle(Task task) {
  // The source owns the heap copy of the task from here on and frees it through delete_task.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task<Task>, new Task(std::move(task)), delete_task<Task>);
}

// The text of an invocation's JSON answer {"ok", "payload"}.
std::string answer_text(bool ok, Json payload) {
  const Json message{{"ok", ok}, {"payload", std::move(payload)}};
  // The `replace` handler puts a substitute character in place of invalid UTF-8. The default
  // handler would throw, and a command that returned such text would leave the page without its
  // answer.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Whether an address is one of the page's own, on the custom scheme.
bool is_page_address(const char* uri) {
  // The slash ends the host part. Without it an address whose host merely starts with the page's
  // host would pass as the page's own.
  const std::string prefix = std::string(kOrigin) + "/";
  return uri && std::string_view(uri).rfind(prefix, 0) == 0;
}

class GtkApp;

// The window and its web view. The object holds one reference to each; once GTK has destroyed the
// window (the "destroy" signal) the calls answer "the window is gone", and the references are
// released with the object, from the main loop after the destruction has returned.
class GtkWebviewWindow final : public Window, public std::enable_shared_from_this<GtkWebviewWindow> {
 public:
  GtkWebviewWindow(GtkApp& app, const WindowConfig& config, WebKitWebContext* context);
  ~GtkWebviewWindow() override;

  const std::string& label() const override { return label_; }
  // The handle is borrowed: no reference is added for the caller, and after on_destroy this method
  // returns an error instead.
  Expected<NativeHandle> native_handle() const override {
    if (!window_) return make_error("the window is gone");
    return NativeHandle{NativeKind::gtk_window, window_};
  }
  Expected<void> show() override {
    if (!window_) return make_error("the window is gone");
    gtk_widget_show(GTK_WIDGET(window_));
    return {};
  }
  Expected<void> hide() override {
    if (!window_) return make_error("the window is gone");
    gtk_widget_hide(GTK_WIDGET(window_));
    return {};
  }
  Expected<void> close() override;
  Expected<void> destroy() override;
  std::string title() const override {
    const char* t = window_ ? gtk_window_get_title(window_) : nullptr;
    return t ? t : "";
  }
  Expected<void> set_title(const std::string& title) override {
    if (!window_) return make_error("the window is gone");
    // A header bar shows its own title, so with one in place the title has to be set on the bar
    // and not on the window.
    GtkWidget* bar = gtk_window_get_titlebar(window_);
    if (bar && GTK_IS_HEADER_BAR(bar)) {
      gtk_header_bar_set_title(GTK_HEADER_BAR(bar), title.c_str());  // GTK copies it to the window
    } else {
      gtk_window_set_title(window_, title.c_str());
    }
    return {};
  }

  // GTK reports sizes in logical pixels; inner_size multiplies this result by the scale factor. A
  // window that is gone gives the default size.
  Size logical_size() const override {
    if (!window_) return {};
    int w = 0, h = 0;
    gtk_window_get_size(window_, &w, &h);
    return {w, h};
  }
  Position logical_position() const override {
    if (!window_) return {};
    int x = 0, y = 0;
    gtk_window_get_position(window_, &x, &y);
    return {x, y};
  }
  Expected<void> set_logical_size(Size s) override {
    if (!window_) return make_error("the window is gone");
    // Checked before the casts to int below: 1 to 65535 is accepted in each direction, so 0 and
    // 65536 are both refused.
    if (s.width <= 0 || s.height <= 0 || s.width > 65535 || s.height > 65535) return make_error("invalid window size");
    gtk_window_resize(window_, static_cast<int>(s.width), static_cast<int>(s.height));
    return {};
  }
  Expected<void> set_logical_position(Position p) override {
    if (!window_) return make_error("the window is gone");
    gtk_window_move(window_, static_cast<int>(p.x), static_cast<int>(p.y));
    return {};
  }
  // This is a request to the window manager. is_maximized may still give the old value right after
  // the call, and the page side learns of the change through on_state.
  Expected<void> set_maximized(bool on) override {
    if (!window_) return make_error("the window is gone");
    on ? gtk_window_maximize(window_) : gtk_window_unmaximize(window_);
    return {};
  }
  Expected<void> set_fullscreen(bool on) override {
    if (!window_) return make_error("the window is gone");
    on ? gtk_window_fullscreen(window_) : gtk_window_unfullscreen(window_);
    return {};
  }
  Expected<void> set_decorated(bool on) override {
    if (!window_) return make_error("the window is gone");
    gtk_window_set_decorated(window_, on);
    return {};
  }
  Expected<void> toggle_maximize() override { return set_maximized(!is_maximized()); }

  bool is_visible() const override { return window_ && gtk_widget_get_visible(GTK_WIDGET(window_)); }
  bool is_maximized() const override { return window_ && gtk_window_is_maximized(window_); }
  // GtkWindow has no getter for this flag, so it is read from the state that on_state stored last.
  // Until the first state event arrives it is false. The fullscreen and always-on-top queries work
  // the same way.
  bool is_minimized() const override { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
  bool is_fullscreen() const override { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
  bool is_decorated() const override { return window_ && gtk_window_get_decorated(window_); }
  bool is_resizable() const override { return window_ && gtk_window_get_resizable(window_); }
  bool is_focused() const override { return window_ && gtk_window_is_active(window_); }
  bool is_enabled() const override { return window_ && gtk_widget_get_sensitive(GTK_WIDGET(window_)); }
  bool is_closable() const override { return window_ && gtk_window_get_deletable(window_); }
  bool is_minimizable() const override { return window_ != nullptr; }
  bool is_maximizable() const override { return window_ && gtk_window_get_resizable(window_); }
  bool is_always_on_top() const override { return state_ & GDK_WINDOW_STATE_ABOVE; }

  // The 1.0 for a window that is gone keeps `scaled` a plain copy of its input.
  double scale_factor() const override { return window_ ? gtk_widget_get_scale_factor(GTK_WIDGET(window_)) : 1.0; }
  Size inner_size() const override { return scaled(logical_size()); }
  Size outer_size() const override {
    GdkWindow* gw = gdk_window();
    // A window that is not realized yet has no GdkWindow and so no frame to measure; the inner
    // size stands in for it.
    if (!gw) return inner_size();
    GdkRectangle r;
    // The frame extents include the window manager's decorations, which gtk_window_get_size leaves
    // out.
    gdk_window_get_frame_extents(gw, &r);
    return scaled(Size{r.width, r.height});
  }
  Position inner_position() const override {
    GdkWindow* gw = gdk_window();
    if (!gw) return scaled(logical_position());
    int x = 0, y = 0;
    // The origin is that of the client area in root coordinates, where outer_position takes the
    // corner of the frame.
    gdk_window_get_origin(gw, &x, &y);
    return scaled(Position{x, y});
  }
  Position outer_position() const override {
    GdkWindow* gw = gdk_window();
    if (!gw) return scaled(logical_position());
    GdkRectangle r;
    gdk_window_get_frame_extents(gw, &r);
    return scaled(Position{r.x, r.y});
  }
  std::string theme() const override {
    GtkSettings* s = gtk_settings_get_default();
    gboolean dark = FALSE;
    gchar* name = nullptr;
    // g_object_get hands out a newly allocated string for the theme name, hence the g_free below.
    // Without settings both variables keep their defaults and the answer is "light".
    if (s) g_object_get(s, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &name, nullptr);
    std::string theme_name = name ? name : "";
    g_free(name);
    // Many themes have a dark variant that is selected by name and not by the preference flag.
    // "Adwaita-dark" ends in the five characters compared here and counts as dark; a theme called
    // "dark" is too short and does not.
    const bool named_dark = theme_name.size() >= 5 && theme_name.compare(theme_name.size() - 5, 5, "-dark") == 0;
    return dark || named_dark ? "dark" : "light";
  }
  std::vector<Monitor> monitors() const override {
    std::vector<Monitor> out;
    GdkDisplay* d = gdk_display_get_default();
    if (!d) return out;
    for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) out.push_back(monitor(gdk_display_get_monitor(d, i)));
    return out;
  }
  std::optional<Monitor> current_monitor() const override {
    GdkDisplay* d = gdk_display_get_default();
    GdkWindow* gw = gdk_window();
    if (!d) return std::nullopt;
    // Without a GdkWindow there is nothing to locate, so the first monitor is used until the
    // window is realized.
    GdkMonitor* m = gw ? gdk_display_get_monitor_at_window(d, gw) : gdk_display_get_monitor(d, 0);
    if (!m) return std::nullopt;
    return monitor(m);
  }
  std::optional<Monitor> primary_monitor() const override {
    GdkDisplay* d = gdk_display_get_default();
    if (!d) return std::nullopt;
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    // GDK may know no primary monitor, for instance when none is configured. The first one is then
    // reported, and nullopt is left for a display with no monitor at all.
    if (!m && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
    if (!m) return std::nullopt;
    return monitor(m);
  }
  Position cursor_position() const override {
    GdkDisplay* d = gdk_display_get_default();
    GdkSeat* seat = d ? gdk_display_get_default_seat(d) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return {};
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // The pointer position is scaled with this window's factor, so that it is in the same units as
    // outer_position and inner_position.
    return scaled(Position{x, y});
  }

  Size webview_size() const override {
    if (!webview_) return {};
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(webview_), &a);
    return scaled(Size{a.width, a.height});
  }
  Position webview_position() const override {
    if (!webview_ || !window_) return {};
    int x = 0, y = 0;
    // Maps the web view's top left corner, (0, 0), into the window's coordinates. The result is
    // relative to the window, not to the screen.
    gtk_widget_translate_coordinates(GTK_WIDGET(webview_), GTK_WIDGET(window_), 0, 0, &x, &y);
    return scaled(Position{x, y});
  }
  void toggle_devtools() override {
    if (!webview_) return;
    WebKitSettings* s = webkit_web_view_get_settings(webview_);
    // Developer extras are switched on in the constructor by an environment variable. Without them
    // this method does nothing.
    if (!webkit_settings_get_enable_developer_extras(s)) return;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview_);
    // An inspector in a window of its own is not "attached", so that test alone would miss it. The
    // inspected address is the second sign that one is open.
    if (webkit_web_inspector_is_attached(inspector) || webkit_web_inspector_get_inspected_uri(inspector)) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
  }
  Expected<void> eval(const std::string& script) override {
    if (!webview_) return make_error("the web view is gone");
    // Fire and forget: there is no callback, so success means that the script was handed to the
    // web view, not that it ran without an exception. The explicit length lets the script be
    // passed without relying on a terminator.
    webkit_web_view_evaluate_javascript(webview_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return {};
  }

  WebKitWebView* webview() const { return webview_; }

  // Judged by the address the web view has at the moment of the call. With no web view or no
  // address yet the answer is false.
  bool local_page() const { return is_page_address(webview_ ? webkit_web_view_get_uri(webview_) : nullptr); }

 private:
  GdkWindow* gdk_window() const { return window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr; }
  // Turns logical pixels into physical ones: with a factor of 2, 800 by 600 becomes 1600 by 1200.
  // GTK 3 scale factors are whole numbers, so the cast to an integer loses nothing.
  template <class T>
  T scaled(T v) const {
    const auto f = static_cast<std::int64_t>(scale_factor());
    if constexpr (std::is_same_v<T, Size>) return Size{v.width * f, v.height * f};
    else return Position{v.x * f, v.y * f};
  }
  static Monitor monitor(GdkMonitor* m) {
    Monitor out;
    const char* model = gdk_monitor_get_model(m);
    out.name = model ? model : "";
    // The monitor's own factor is used and not the window's, since the two differ when monitors
    // are scaled differently. A 1920 by 1080 geometry at factor 2 is reported as 3840 by 2160.
    const int f = gdk_monitor_get_scale_factor(m);
    GdkRectangle g, w;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    out.position = {g.x * f, g.y * f};
    out.size = {g.width * f, g.height * f};
    out.work_position = {w.x * f, w.y * f};
    out.work_size = {w.width * f, w.height * f};
    out.scale_factor = f;
    return out;
  }

  void disconnect();

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* e, gpointer self);
  static gboolean on_ipc(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);
  static void on_zoom(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer self);
  static void on_load(WebKitWebView*, WebKitLoadEvent e, gpointer self);

  GtkApp& app_;
  std::string label_;
  // The live window and web view; null once GTK has destroyed the window.
  GtkWindow* window_ = nullptr;
  // Shares its object with webview_ref_. The two differ after on_destroy: this one is null so that
  // calls fail early, while the reference keeps the object valid until the destructor.
  WebKitWebView* webview_ = nullptr;
  // The references this object owns, released once, in its destructor.
  GtkWindow* window_ref_ = nullptr;
  WebKitWebView* webview_ref_ = nullptr;
  // Created in the constructor and owned here; the web view takes a reference of its own. It is
  // released in the destructor after its signal handlers are disconnected.
  WebKitUserContentManager* ucm_ = nullptr;
  // The flags of the latest window-state-event, written by on_state.
  GdkWindowState state_ = GdkWindowState(0);
  // Set by the first destroy() and not reset, so that repeated calls queue a single destruction.
  bool destroy_scheduled_ = false;
};

// Answers a page message through WebKit's reply object. It can be used once: the first answer
// counts and later ones are dropped, and destroying it unanswered sends a rejection. It has to be
// used and destroyed on the main thread, which is why page_invoke wraps it in a
// MainThreadResponder.
class GtkResponder final : public Responder {
 public:
  // Both references are taken because a command may answer long after the message handler has
  // returned and WebKit has dropped its own.
  GtkResponder(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~GtkResponder() override {
    // A handler that lets go of the responder without answering would leave the page's promise
    // pending for good. After a real answer this call does nothing, because answered_ is set.
    if (reply_) answer(false, "the command gave no answer");
    // The reply and the context belong to the main thread.
    auto* reply = reply_;
    auto* context = context_;
    if (reply) webkit_script_message_reply_unref(reply);
    if (context) g_object_unref(context);
  }
  void resolve(Json value) override { answer(true, std::move(value)); }
  void reject(Json value) override { answer(false, std::move(value)); }

 private:
  void answer(bool ok, Json value) {
    if (!reply_ || answered_) return;
    // Set before the reply is sent, so one invocation cannot be answered twice.
    answered_ = true;
    const std::string text = answer_text(ok, std::move(value));
    JSCValue* s = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, s);
    g_object_unref(s);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

// Answers a request of the custom scheme with a body that it takes over.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, std::vector<std::uint8_t> body_bytes,
                           const Headers& header_list) {
  // Read before the move below, which leaves body_bytes without its contents.
  const std::size_t size = body_bytes.size();
  auto* body = new std::vector<std::uint8_t>(std::move(body_bytes));
  // Wraps the vector without copying its bytes. The GBytes owns the vector and deletes it with its
  // last reference. The stream holds such a reference, so the data lives until WebKit has finished
  // reading.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), size, [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : header_list) {
    // WebKit takes the content type from this separate property; the header is appended as well so
    // that scripts in the page can see it.
    if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(response, value.c_str());
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes over `headers`, so there is no unref for them here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// Answers an invocation that came as a request of the custom scheme: the JSON answer
// {"ok", "payload"}, or for a byte array the bytes themselves.
class SchemeResponder final : public Responder {
 public:
  // The request is kept alive by a reference because the answer may come after scheme_request has
  // returned.
  explicit SchemeResponder(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~SchemeResponder() override {
    // An unanswered request would leave the page's fetch waiting, so dropping the responder
    // rejects it. The call must come before the unref, as it still uses the request.
    if (!answered_) answer(false, "the command gave no answer");
    g_object_unref(request_);
  }
  void resolve(Json value) override { answer(true, std::move(value)); }
  void reject(Json value) override { answer(false, std::move(value)); }
  // Sends the bytes as they are, without the JSON wrapper. The content type, octet-stream here and
  // JSON in answer_json, tells the two forms apart.
  void resolve_bytes(std::vector<std::uint8_t> bytes) override {
    if (answered_) return;
    answered_ = true;
    finish_scheme_request(request_, 200, std::move(bytes),
                          {{"Content-Type", "application/octet-stream"}, {"Cache-Control", "no-store"}});
  }
  // Asks for the next part of byte array `id`.
  void more(std::uint64_t id) { answer_json(Json{{"more", id}}.dump()); }

 private:
  // A rejection also travels with status 200. Whether the command succeeded is told by "ok" in the
  // body and not by the HTTP status.
  void answer(bool ok, Json value) { answer_json(answer_text(ok, std::move(value))); }
  void answer_json(const std::string& text) {
    if (answered_) return;
    // more() sets this too. The request for one part is then complete, and the destructor does not
    // add a "gave no answer" to it.
    answered_ = true;
    finish_scheme_request(request_, 200, std::vector<std::uint8_t>(text.begin(), text.end()),
                          {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}});
  }

  WebKitURISchemeRequest* request_;
  bool answered_ = false;
};

// Hands answers made off the main thread to it.
class MainThreadResponder final : public Responder {
 public:
  // `main` is the id of the thread on which `inner` has to be used. On that thread calls go
  // straight through; from others they are queued with run_on_main.
  MainThreadResponder(AppHandle& app, std::shared_ptr<Responder> inner, std::thread::id main)
      : app_(app), inner_(std::move(inner)), main_(main) {}
  ~MainThreadResponder() override {
    // The last reference to the inner responder may be held here, and its destructor talks to
    // WebKit. The empty task carries that reference to the main thread, so it is dropped there.
    if (std::this_thread::get_id() != main_) app_.run_on_main([inner = std::move(inner_)] {});
  }
  void resolve(Json value) override { forward(true, std::move(value)); }
  void reject(Json value) override { forward(false, std::move(value)); }
  void resolve_bytes(std::vector<std::uint8_t> bytes) override {
    if (std::this_thread::get_id() == main_) {
      inner_->resolve_bytes(std::move(bytes));
      return;
    }
    // The queued task holds its own reference, since this object may be destroyed before the task
    // runs.
    auto inner = inner_;
    // `mutable` lets the lambda move the bytes out of its capture; otherwise a large array would
    // be copied once more.
    app_.run_on_main([inner, bytes = std::move(bytes)]() mutable { inner->resolve_bytes(std::move(bytes)); });
  }

 private:
  void forward(bool ok, Json value) {
    if (std::this_thread::get_id() == main_) {
      ok ? inner_->resolve(std::move(value)) : inner_->reject(std::move(value));
      return;
    }
    auto inner = inner_;
    app_.run_on_main([inner, ok, value = std::move(value)]() mutable {
      ok ? inner->resolve(std::move(value)) : inner->reject(std::move(value));
    });
  }
  AppHandle& app_;
  std::shared_ptr<Responder> inner_;
  std::thread::id main_;
};

// Owns the windows and runs the main loop. Page messages arrive at page_invoke or
// page_invoke_with_bytes, become an Invoke and go to handle_invoke together with a responder that
// brings the answer back. Closing goes from window_closing to the GTK destruction and on to
// window_gone, and the run ends when the last window has left the list.
class GtkApp final : public AppCore {
 public:
  using AppCore::AppCore;

  Expected<int> run(const SetupHook& setup);

  // Returns null for an unknown label. A window being destroyed is no longer found once
  // window_gone has taken it off the list.
  std::shared_ptr<Window> get_webview_window(std::string_view label) override {
    for (auto& w : windows_) {
      if (w->label() == label) return w;
    }
    return nullptr;
  }
  // A copy of the list, so a caller may close windows while walking through it.
  std::vector<std::shared_ptr<Window>> windows() override { return {windows_.begin(), windows_.end()}; }

  // Called on the main thread with the loop running, the task runs before this returns. Code that
  // must wait until the current signal has returned needs when_idle.
  void run_on_main(std::function<void()> task) override {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task<Task>, new Task(std::move(task)),
                               delete_task<Task>);
  }
  // Unlike run_on_main this returns before the task has run, also on the main thread and with a
  // delay of 0. The delay is a minimum, as a busy loop runs the task later.
  void run_on_main_after(unsigned ms, std::function<void()> task) override {
    g_timeout_add_full(G_PRIORITY_DEFAULT, ms, run_task<Task>, new Task(std::move(task)), delete_task<Task>);
  }
  // Only records the code and asks the loop to stop. run() still shuts down and then returns this
  // code to its caller.
  void exit(int code) override {
    exit_code_ = code;
    quit();
  }
  // The new process is started at the end of run(), after the shutdown and after the windows are
  // gone, so the two do not overlap in their use of the windows.
  void restart() override {
    restart_ = true;
    quit();
  }

  // Called by windows. A close request: true when the page takes it over (it listens for it and
  // decides whether to destroy the window), false when the window is to be destroyed.
  bool window_closing(GtkWebviewWindow& w) {
    // The event is sent for each request, before it is known whether the page will take it over. A
    // listener must not conclude from it that the window will go.
    window_event(w, WindowEvent::close_requested);
    if (!page_listens(kCloseRequested, w.label())) return false;
    emit_to(w.label(), kCloseRequested, nullptr);
    return true;
  }
  // GTK is destroying the window: it leaves the list now and is released once the main loop is
  // idle again, never inside the destruction.
  void window_gone(GtkWebviewWindow& w) {
    // Sent while the window is still in the list, so a listener can find it by its label.
    window_event(w, WindowEvent::destroyed);
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
      if (it->get() != &w) continue;
      // Moving the pointer over keeps the object alive. Erasing it directly could drop the last
      // reference and run the destructor in the middle of on_destroy, which goes on using the
      // window.
      gone_.push_back(std::move(*it));
      windows_.erase(it);
      break;
    }
    // One idle source is enough for several windows that go in the same round: release_gone
    // empties the whole list.
    if (!release_source_) release_source_ = g_idle_add(release_gone, this);
    // The run ends with its last window, whether the user, the page or a command closed it.
    if (windows_.empty()) quit();
  }
  void window_changed(GtkWebviewWindow& w, WindowEvent e) { window_event(w, e); }
  void page_invoke(GtkWebviewWindow& w, JSCValue* value, WebKitScriptMessageReply* reply);
  void page_invoke_with_bytes(WebKitURISchemeRequest* request);
  // Finds the window by its web view. A null view matches nothing, not even a window whose own
  // pointer has been cleared.
  GtkWebviewWindow* window_of(WebKitWebView* view) {
    for (auto& w : windows_) {
      if (view && w->webview() == view) return w.get();
    }
    return nullptr;
  }
  // Labels outlive documents: after a reload or a navigation the same label belongs to a new page.
  // What was kept for the old one, unfinished uploads included, is dropped here.
  void page_committed(GtkWebviewWindow& w) {
    forget_page(w.label());
    uploads_.forget_page(w.label());
  }
  WebKitWebView* automated_view();
  std::vector<std::string> scripts_for(const std::string& label) const { return init_scripts(label); }

 protected:
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }

 private:
  void quit() {
    // gtk_main_quit is valid only inside a running loop. A quit during setup leaves just the flag,
    // and run() then does not enter the loop.
    if (loop_running_) gtk_main_quit();
    quit_requested_ = true;
  }
  void respawn();
  static gboolean release_gone(gpointer self) {
    auto* app = static_cast<GtkApp*>(self);
    // Cleared first, because this source ends with the return below. A later window_gone must see
    // 0 to schedule a new one.
    app->release_source_ = 0;
    // The list is moved out before the windows are destroyed, so gone_ is already empty and usable
    // should a destructor lead back here.
    auto gone = std::move(app->gone_);
    gone.clear();
    return G_SOURCE_REMOVE;
  }
  // SIGINT and SIGTERM end the run as the process facility's exit does.
  static gboolean on_signal(gpointer self) {
    static_cast<GtkApp*>(self)->exit(0);
    // The source stays in place so that run() can remove it by its id after the loop; removing it
    // here would make that id stale.
    return G_SOURCE_CONTINUE;
  }
  void allow_automation(WebKitWebContext* context);

  // Taken when the object is constructed, which therefore has to happen on the thread that calls
  // run(). Builder::run does both.
  std::thread::id main_thread_ = std::this_thread::get_id();
  std::vector<std::shared_ptr<GtkWebviewWindow>> windows_;
  // Byte arrays that are still arriving in parts, from uploads_.begin until the last part
  // completes the invocation or the page is replaced.
  ByteUploads uploads_;
  std::vector<std::shared_ptr<GtkWebviewWindow>> gone_;  // destroyed, released when idle
  // The id of the pending release_gone source, or 0 when none is scheduled.
  guint release_source_ = 0;
  int exit_code_ = 0;
  bool restart_ = false;
  bool loop_running_ = false;
  // Remembers a quit that came before the loop started, for example from the setup hook.
  bool quit_requested_ = false;
};

GtkWebviewWindow::GtkWebviewWindow(GtkApp& app, const WindowConfig& config, WebKitWebContext* context)
    : app_(app), label_(config.label) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  window_ref_ = GTK_WINDOW(g_object_ref(window_));  // GTK keeps its own until the window is destroyed
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  gtk_window_set_keep_above(window_, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
  gtk_window_set_accept_focus(window_, true);
  gtk_window_set_focus_on_map(window_, config.focus);
  if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  const Icon& icon = app.context().icon;
  // The icon is used only when its data matches its dimensions at four bytes per pixel: 32 by 32
  // needs exactly 4096 bytes. Anything else would make the pixbuf read past the data, so the
  // window then keeps the default icon.
  if (icon.width > 0 && icon.rgba.size() == static_cast<std::size_t>(icon.width * icon.height * 4)) {
    // g_bytes_new copies the pixels, so the pixbuf does not depend on the lifetime of the
    // context's icon.
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
    gtk_window_set_icon(window_, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
  }

  ucm_ = webkit_user_content_manager_new();
  // What the page's scripts need to know about their host: the label of their window and the
  // address for invocations with bytes.
  Json meta{{"currentWindow", {{"label", label_}}},
            {"currentWebview", {{"label", label_}}},
            {"bytesInvokeUrl", std::string(kOrigin) + std::string(kBytesInvokePath)}};
  // Scripts run in the order in which they are added. The metadata comes first so that the
  // internals find it, and the scripts of the application come last so that they can use both.
  std::vector<std::string> scripts{"window.__VELMORA_METADATA__=" + meta.dump() + ";", scripts::internals};
  if (config.zoom_hotkeys) scripts.push_back(scripts::zoom);
  for (auto& s : app.scripts_for(label_)) scripts.push_back(std::move(s));
  for (const std::string& s : scripts) {
    // Injection at document start puts the bridge in place before the page's own scripts run.
    // Restricting it to the top frame keeps it out of embedded frames.
    WebKitUserScript* us = webkit_user_script_new(s.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm_, us);
    webkit_user_script_unref(us);
  }
  // Connected before the handler is registered, so that no message can arrive without a receiver.
  g_signal_connect(ucm_, "script-message-with-reply-received::velmoraIpc", G_CALLBACK(on_ipc), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm_, "velmoraIpc", nullptr);
  if (config.zoom_hotkeys) {
    g_signal_connect(ucm_, "script-message-received::velmoraZoom", G_CALLBACK(on_zoom), this);
    webkit_user_content_manager_register_script_message_handler(ucm_, "velmoraZoom");
  }

  // The content manager and the automation flag can be given only at construction. The flag
  // follows the context, so run() has to call allow_automation before it makes the windows.
  webview_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm_,
                                          "is-controlled-by-automation",
                                          webkit_web_context_is_automation_allowed(context), nullptr));
  // A new widget starts with a floating reference. Sinking it makes it this object's own; the
  // container adds another when the view is put in the window.
  webview_ref_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webview_));
  WebKitSettings* settings = webkit_web_view_get_settings(webview_);
  // The variable's presence is what counts: an empty value or "0" switches it on as well.
  webkit_settings_set_enable_developer_extras(settings, std::getenv("VELMORA_DEVTOOLS") != nullptr);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings,
                                                              std::getenv("VELMORA_CONSOLE_TO_STDOUT") != nullptr);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Connected before the first load below, so the policy and the page_committed step apply to the
  // very first page too.
  g_signal_connect(webview_, "decide-policy", G_CALLBACK(on_policy), this);
  g_signal_connect(webview_, "load-changed", G_CALLBACK(on_load), this);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webview_));
  // Showing a window does not show its children, so the view needs a call of its own, also when
  // the window starts hidden.
  gtk_widget_show(GTK_WIDGET(webview_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);

  const std::string url = std::string(kOrigin) + "/" + config.url;
  webkit_web_view_load_uri(webview_, url.c_str());
  if (config.visible) gtk_widget_show(GTK_WIDGET(window_));
}

GtkWebviewWindow::~GtkWebviewWindow() {
  // Comes first so that the destruction below cannot call on_destroy on a half-destroyed object
  // and, through it, window_gone.
  disconnect();
  // A window still open at the end of the run: destroyed here, with no signal to this object.
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  if (webview_ref_) g_object_unref(webview_ref_);
  if (window_ref_) g_object_unref(window_ref_);
  if (ucm_) g_object_unref(ucm_);
}

// Removes the handlers that were connected with this object as their data. It goes by the owned
// references, which are still valid after window_ and webview_ have been cleared, and it may run
// twice: on_destroy and the destructor both call it.
void GtkWebviewWindow::disconnect() {
  if (window_ref_) g_signal_handlers_disconnect_by_data(window_ref_, this);
  if (webview_ref_) g_signal_handlers_disconnect_by_data(webview_ref_, this);
  if (ucm_) g_signal_handlers_disconnect_by_data(ucm_, this);
}

Expected<void> GtkWebviewWindow::close() {
  if (!window_) return make_error("the window is gone");
  // Takes the same path as a close by the user: the page is asked first. Success may therefore
  // mean that the page has taken the request over and the window is still open.
  if (!app_.window_closing(*this)) return destroy();
  return {};
}

// Page commands arrive inside the web view's message signal; the window is destroyed from the
// main loop afterwards.
Expected<void> GtkWebviewWindow::destroy() {
  if (!window_) return make_error("the window is gone");
  // A second call before the idle task has run reports success without queuing another
  // destruction.
  if (destroy_scheduled_) return {};
  destroy_scheduled_ = true;
  // The weak pointer lets the window go in the meantime, and the check of window_ covers a window
  // that GTK has destroyed but that is still waiting for its release.
  when_idle([weak = weak_from_this()] {
    if (auto w = weak.lock(); w && w->window_) gtk_widget_destroy(GTK_WIDGET(w->window_));
  });
  return {};
}

// The caption's close button, Alt+F4 and the window manager's close all arrive here. Unless the
// page takes the request over, GTK destroys the window after this handler.
gboolean GtkWebviewWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  // TRUE stops GTK's default handling and leaves the window open for the page to decide; FALSE
  // lets GTK destroy it.
  return w->app_.window_closing(*w) ? TRUE : FALSE;
}

void GtkWebviewWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  // GTK can emit "destroy" more than once for a widget, and the web view may still send signals
  // while it is taken down. After this line neither reaches this object.
  w->disconnect();
  w->app_.window_gone(*w);  // keeps `w` until the main loop is idle again
  w->window_ = nullptr;
  w->webview_ = nullptr;
}

gboolean GtkWebviewWindow::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  w->app_.window_changed(*w, WindowEvent::configured);
  // FALSE lets GTK go on with its own handling, which it needs to follow the new size.
  return FALSE;
}

gboolean GtkWebviewWindow::on_state(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  // Stored before the event is sent, so listeners that ask is_minimized or is_fullscreen get the
  // new state.
  w->state_ = e->new_window_state;
  w->app_.window_changed(*w, WindowEvent::state_changed);
  return FALSE;
}

gboolean GtkWebviewWindow::on_ipc(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  w->app_.page_invoke(*w, value, reply);
  // TRUE tells WebKit that the reply is taken care of, now or later through the reference held by
  // GtkResponder.
  return TRUE;
}

void GtkWebviewWindow::on_zoom(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  auto* w = static_cast<GtkWebviewWindow*>(self);
  JSCValue* v = webkit_javascript_result_get_js_value(result);
  if (!w->webview_ || !jsc_value_is_string(v)) return;
  gchar* s = jsc_value_to_string(v);
  std::string step = s ? s : "";
  g_free(s);
  double level = webkit_web_view_get_zoom_level(w->webview_);
  // Each step is a factor of 1.1 and the level stays between 0.25 and 5. From 1.0 one step in
  // gives 1.1 and the next 1.21; from 4.8 a step would give 5.28 and is held at 5. An unknown word
  // leaves the level as it is.
  if (step == "in") level = std::min(level * 1.1, 5.0);
  else if (step == "out") level = std::max(level / 1.1, 0.25);
  else if (step == "reset") level = 1.0;
  webkit_web_view_set_zoom_level(w->webview_, level);
}

gboolean GtkWebviewWindow::on_policy(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType t, gpointer) {
  if (t == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second web view is made for links or scripts that ask for a new window; the request is
    // dropped.
    webkit_policy_decision_ignore(d);
    return TRUE;
  }
  // FALSE leaves the other decisions, such as those about responses, to WebKit's default.
  if (t != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(d));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  // FALSE again means the default handling, which allows the navigation.
  if (is_page_address(uri) || (uri && std::string_view(uri) == "about:blank")) return FALSE;
  // The main frame never leaves the page's own content (a dropped file, a stray link).
  webkit_policy_decision_ignore(d);
  log::target("framework::webview")->warn("blocked navigation to {}", uri ? uri : "");
  return TRUE;
}

void GtkWebviewWindow::on_load(WebKitWebView*, WebKitLoadEvent e, gpointer self) {
  // At commit the new document replaces the old one. Clearing the page's state at an earlier stage
  // would also hit a page that stays because the load fails.
  if (e == WEBKIT_LOAD_COMMITTED) {
    auto* w = static_cast<GtkWebviewWindow*>(self);
    w->app_.page_committed(*w);
  }
}

// The invocation of a parsed page message (see parse_page_message) from the window's page; takes
// the message's arguments.
Invoke invoke_of(Json& message, const GtkWebviewWindow& w) {
  Invoke inv;
  inv.command = message["cmd"].get<std::string>();
  // Moved and not copied, as arguments can be large. The message has no usable "args" afterwards,
  // while its other fields remain, and page_invoke_with_bytes still reads "bytes".
  inv.args = std::move(message["args"]);
  inv.webview_label = w.label();
  inv.local = w.local_page();
  return inv;
}

void GtkApp::page_invoke(GtkWebviewWindow& w, JSCValue* value, WebKitScriptMessageReply* reply) {
  // Created before the message is checked, so that each way out of this function answers the page.
  auto responder = std::make_shared<MainThreadResponder>(
      *this, std::make_shared<GtkResponder>(reply, jsc_value_get_context(value)), main_thread_);
  if (!jsc_value_is_string(value)) {
    responder->reject("invalid message");
    return;
  }
  gchar* text = jsc_value_to_string(value);
  // The view points into `text`, which may be freed only after parsing. A null text is treated as
  // an empty message.
  auto message = parse_page_message(text ? std::string_view(text) : std::string_view());
  g_free(text);
  if (!message) {
    responder->reject(message.error().message);
    return;
  }
  handle_invoke(invoke_of(*message, w), responder);
}

// Fills `size` bytes from a request's body, which must be of that size.
Expected<void> read_request_body(WebKitURISchemeRequest* request, std::uint8_t* to, std::size_t size) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body has no stream. That is valid for a part of 0 bytes and an error for
  // any other size.
  if (!stream) {
    if (size == 0) return {};
    return make_error("invalid message: the bytes are missing");
  }
  gsize got = 0, more = 0;
  std::uint8_t extra = 0;
  GError* error = nullptr;
  // After the declared bytes one more is asked for, and it must not come. With a size of 4, a body
  // of 3 fails on `got` and a body of 5 on `more`, so a wrong length is noticed in both
  // directions.
  const bool ok = g_input_stream_read_all(stream, to, size, &got, nullptr, &error) && got == size &&
                  g_input_stream_read_all(stream, &extra, 1, &more, nullptr, &error) && more == 0;
  g_object_unref(stream);
  if (error) {
    std::string why = error->message;
    g_error_free(error);
    return make_error("invalid message: the bytes cannot be read: " + why);
  }
  if (!ok) return make_error("invalid message: the bytes are not of the declared length");
  return {};
}

// An invocation by a request of the custom scheme. Its first request has the message in the
// header kBytesInvokeHeader, with "bytes": {"key", "length", "part"} when an argument comes as
// bytes, the first `part` of them as the body; each further part comes with the header
// kBytesPartHeader "ID OFFSET SIZE", ID as the host's answer {"more": ID} gave it. The answer to
// the last part is the command's.
void GtkApp::page_invoke_with_bytes(WebKitURISchemeRequest* request) {
  // Kept by its concrete type next to the wrapped one, because more() is not part of the Responder
  // interface. This function runs on the main thread, so it may call it directly.
  auto scheme = std::make_shared<SchemeResponder>(request);
  auto responder = std::make_shared<MainThreadResponder>(*this, scheme, main_thread_);
  GtkWebviewWindow* w = window_of(webkit_uri_scheme_request_get_web_view(request));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* encoded = headers ? soup_message_headers_get_one(headers, kBytesInvokeHeader) : nullptr;
  const char* part = headers ? soup_message_headers_get_one(headers, kBytesPartHeader) : nullptr;
  // After this check at least one of the two headers is there, so `part` is not null in the else
  // branch below.
  if (!w || !method || std::string_view(method) != "POST" || (!encoded && !part)) {
    responder->reject("invalid message");
    return;
  }

  std::uint64_t id = 0, offset = 0, size = 0;
  if (encoded) {
    // Percent-encoded: three characters at most for each byte of the message.
    if (std::strlen(encoded) > 3 * kMaxMessageText) {
      responder->reject(fmt::format("invalid message: larger than {} bytes", kMaxMessageText));
      return;
    }
    gchar* text = g_uri_unescape_string(encoded, nullptr);
    if (!text) {
      responder->reject("invalid message");
      return;
    }
    auto message = parse_page_message(text);
    g_free(text);
    if (!message) {
      responder->reject(message.error().message);
      return;
    }
    Invoke inv = invoke_of(*message, *w);
    auto b = message->find("bytes");
    // No "bytes" means that no argument comes as bytes. The request was then sent this way for the
    // sake of a byte answer, and the command can run at once.
    if (b == message->end() || b->is_null()) {
      handle_invoke(inv, responder);
      return;
    }
    if (!b->is_object() || !b->contains("key") || !(*b)["key"].is_string() || !b->contains("length") ||
        !(*b)["length"].is_number_unsigned() || !b->contains("part") || !(*b)["part"].is_number_unsigned()) {
      responder->reject("invalid message");
      return;
    }
    const std::uint64_t length = (*b)["length"].get<std::uint64_t>();
    // The limit is applied before uploads_.begin is given the length, so a page cannot announce an
    // array of any size it likes.
    if (length > kMaxMessageBytesData) {
      responder->reject(fmt::format("invalid message: a byte array larger than {} bytes", kMaxMessageBytesData));
      return;
    }
    auto begun = uploads_.begin(std::move(inv), (*b)["key"].get<std::string>(), static_cast<std::size_t>(length));
    if (!begun) {
      responder->reject(begun.error().message);
      return;
    }
    // The first part starts at offset 0, the value `offset` still has. From here on the first and
    // the later parts take the same path.
    id = *begun;
    size = (*b)["part"].get<std::uint64_t>();
  } else {
    char rest = 0;
    // The extra %c catches anything after the third number: "7 1024 512" converts three fields and
    // is accepted, "7 1024 512x" converts four and is rejected, and "7 1024" converts two.
    if (std::sscanf(part, "%" SCNu64 " %" SCNu64 " %" SCNu64 "%c", &id, &offset, &size, &rest) != 3) {
      responder->reject("invalid message");
      return;
    }
  }
  // The reader is passed as a callback so that the body goes straight into the memory that
  // add_part names, with no buffer in between. The window's label goes along with the id.
  auto added =
      uploads_.add_part(id, w->label(), static_cast<std::size_t>(offset), static_cast<std::size_t>(size),
                        [request](std::uint8_t* to, std::size_t n) { return read_request_body(request, to, n); });
  if (!added) {
    responder->reject(added.error().message);
  } else if (!*added) {
    // Three outcomes: an error rejects, an empty result asks the page for the next part, and a
    // full one is the completed invocation, which runs with this last request as the place of its
    // answer.
    scheme->more(id);
  } else {
    handle_invoke(**added, responder);
  }
}

void scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string_view rest = uri ? uri : "";
  // velmora://localhost/path?query: the path starts at the first "/" after the host.
  if (auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    rest.remove_prefix(scheme_end + 3);
    std::size_t slash = rest.find_first_of("/?#");
    rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  }
  // The comparison is exact, so the same path with a query is served as a resource. `app` has to
  // outlive the web context's use of this callback, which run() ensures by releasing its context
  // before it returns.
  if (rest == kBytesInvokePath) {
    app->page_invoke_with_bytes(request);
    return;
  }
  const auto& ctx = app->context();
  ResourceResponse r = serve_resource(ctx.assets, rest, kOrigin, ctx.config.security.headers);
  if (r.status != 200) log::target("framework::scheme")->error("resource {} answered {}", std::string(rest), r.status);
  finish_scheme_request(request, r.status, std::move(r.body), r.headers);
}

Expected<int> GtkApp::run(const SetupHook& setup) {
  // Shared memory for the engine's threads; the web process inherits the environment.
  g_setenv("JSC_useSharedArrayBuffer", "1", TRUE);
  if (!gtk_init_check(nullptr, nullptr)) return make_error("cannot open the display");
  g_set_prgname(config().identifier.c_str());
  g_set_application_name(config().product_name.c_str());

  WebKitWebsiteDataManager* data_manager = nullptr;
  auto local = app_local_data_dir();
  auto cache = app_cache_dir(config().identifier);
  // Both directories or neither: if one is unknown, WebKit's default locations are used for data
  // and cache alike.
  if (local && cache) {
    data_manager = webkit_website_data_manager_new("base-data-directory", (*local / "webview").c_str(),
                                                   "base-cache-directory", (*cache / "webview").c_str(), nullptr);
  }
  WebKitWebContext* web_context =
      data_manager ? webkit_web_context_new_with_website_data_manager(data_manager) : webkit_web_context_new();
  // The context holds its own reference to the data manager.
  if (data_manager) g_object_unref(data_manager);
  if (!web_context) return make_error("cannot create the web view context");
  // Has to come before the windows are made, since each constructor starts loading an address of
  // this scheme.
  webkit_web_context_register_uri_scheme(web_context, kScheme, scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Pages of the scheme then count as a secure context, which many web APIs demand. The
  // registration below lets requests to the scheme take part in CORS.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation_arg_given()) allow_automation(web_context);

  try {
    // Plugins are set up before the windows, whose constructors ask for the init scripts. An
    // exception ends the run with an error here and does not leave run().
    setup_plugins();
  } catch (const std::exception& e) {
    g_object_unref(web_context);
    return make_error(fmt::format("a facility could not be built: {}", e.what()));
  }
  for (const WindowConfig& wc : config().windows) {
    windows_.push_back(std::make_shared<GtkWebviewWindow>(*this, wc, web_context));
  }
  if (windows_.empty()) {
    g_object_unref(web_context);
    return make_error("the configuration has no window");
  }

  if (setup) setup(*this);
  // The setup hook may have quit already or closed the last window. Entering the loop then would
  // leave nothing to end it.
  if (!quit_requested_ && !windows_.empty()) {
    const guint sigint = g_unix_signal_add(SIGINT, on_signal, this);
    const guint sigterm = g_unix_signal_add(SIGTERM, on_signal, this);
    loop_running_ = true;
    gtk_main();
    loop_running_ = false;
    // The signal sources carry a pointer to this object and are removed before the shutdown
    // starts.
    g_source_remove(sigint);
    g_source_remove(sigterm);
  }

  // Runs while the windows still exist. Their destructors follow, and they disconnect first, so
  // window_gone is not called for them.
  shutdown();
  windows_.clear();
  // The idle release will not run any more, so its source is removed and the list is emptied by
  // hand. The loop after that lets GTK finish what the destruction has queued, while this object
  // and the web context are still there.
  if (release_source_) g_source_remove(release_source_), release_source_ = 0;
  gone_.clear();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  g_object_unref(web_context);
  // Comes after the windows and the context are released, so the new process starts when this one
  // has let go of them.
  if (restart_) respawn();
  return exit_code_;
}

// The automation session drives the one web view there is; it never makes another.
WebKitWebView* GtkApp::automated_view() {
  for (auto& w : windows_) {
    if (WebKitWebView* v = w->webview()) return v;
  }
  return nullptr;
}

void GtkApp::allow_automation(WebKitWebContext* context) {
  // Has to precede the creation of the web views, which read this flag in their constructor.
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                     auto* app = static_cast<GtkApp*>(self);
                     WebKitApplicationInfo* info = webkit_application_info_new();
                     webkit_application_info_set_name(info, app->config().product_name.c_str());
                     webkit_application_info_set_version(info, 1, 0, 0);
                     webkit_automation_session_set_application_info(session, info);
                     webkit_application_info_unref(info);
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) {
                                        return static_cast<GtkApp*>(self)->automated_view();
                                      }),
                                      self);
                   }),
                   this);
}

void GtkApp::respawn() {
  // The raw arguments are used and not process_args(), so the new process gets the same bytes, the
  // automation argument included.
  std::vector<std::string> argv = raw_process_args();
  char exe[4096];
  // readlink does not terminate its result; one byte is held back for the NUL written below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    if (argv.empty()) argv.emplace_back(exe);
    else argv[0] = exe;
  }
  if (argv.empty()) return;
  std::vector<char*> cargv;
  // The pointers refer to the strings in `argv`, which must not be changed until the spawn call
  // has returned.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, cargv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "failed to restart: %s\n", error ? error->message : "unknown error");
    if (error) g_error_free(error);
  }
}

}  // namespace

std::vector<std::string> process_args() {
  std::vector<std::string> raw = raw_process_args();
  std::vector<std::string> out;
  // Skips the program name and, if given, the automation argument: {"app", "--automation",
  // "a.txt"} gives {"a.txt"}. An unreadable command line gives an empty list.
  const std::size_t first = automation_arg_given() ? 2 : 1;
  // Decoded here because callers work with UTF-8 text, while file names on Linux may hold any
  // bytes. Invalid ones are replaced, so such a name does not come through unchanged.
  for (std::size_t i = first; i < raw.size(); ++i) out.push_back(utf8_lossy(raw[i]));
  return out;
}

Expected<int> Builder::run(Context context) {
  // The handler and the plugins are moved into the application, so a Builder is good for one run.
  GtkApp app(std::move(context), process_args(), std::move(handler_), std::move(plugins_));
  return app.run(setup_);
}

namespace platform {

bool started_for_automation() { return automation_arg_given(); }

}  // namespace platform
}  // namespace fw
