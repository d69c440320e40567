// The host built with the test page instead of the product's page. Beside the product's commands
// it answers four of its own, `test_config` (the JSON in VELMORA_TEST_CONFIG), `test_report`
// (prints "TEST-REPORT {json}" on standard output), `test_memory` (the resident and peak memory
// of the host and its web processes, in KiB; with `reset` the peaks start again from now) and
// `test_window` (the main window's X window and the screen position of its caption's close
// button), and it prints a "TEST-WINDOW" line for each showing of the main window.
// VELMORA_TEST_FAIL_CONTEXT makes building the context fail.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/args.h"
#include "framework/resources.h"
#include "run.h"

const fw::EmbeddedTable& velmora_test_page_assets();

namespace {

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A "Vm...:" line of /proc/PID/status, in KiB.
long status_kb(const std::string& pid, const std::string& key) {
  std::ifstream in("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

// The processes whose parent is this one (the web views' processes).
std::vector<std::string> child_processes() {
  std::vector<std::string> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  const long self = static_cast<long>(getpid());
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    if (parent == self) out.emplace_back(e->d_name);
  }
  closedir(proc);
  return out;
}

fw::Json memory(bool reset) {
  std::vector<std::string> pids{"self"};
  for (auto& c : child_processes()) pids.push_back(c);
  fw::Json out = fw::Json::object();
  for (const std::string& pid : pids) {
    if (reset) std::ofstream("/proc/" + pid + "/clear_refs") << "5";
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    out[pid == "self" ? "host" : name + " " + pid] = {{"rss", status_kb(pid, "VmRSS")},
                                                      {"peak", status_kb(pid, "VmHWM")}};
  }
  return out;
}

void find_close_button(GtkWidget* widget, gpointer found) {
  auto** out = static_cast<GtkWidget**>(found);
  if (*out) return;
  if (GTK_IS_BUTTON(widget) && gtk_style_context_has_class(gtk_widget_get_style_context(widget), "close")) {
    *out = widget;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), find_close_button, found);
}

fw::Json window_info(fw::AppHandle& app) {
  auto window = app.get_webview_window("main");
  if (!window) return nullptr;
  auto handle = window->native_handle();
  if (!handle || handle->kind != fw::NativeKind::gtk_window) return nullptr;
  GtkWidget* toplevel = GTK_WIDGET(handle->pointer);
  GdkWindow* gdk_window = gtk_widget_get_window(toplevel);
  fw::Json out{{"xid", gdk_window && GDK_IS_X11_WINDOW(gdk_window) ? gdk_x11_window_get_xid(gdk_window) : 0}};
  GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(toplevel));
  GtkWidget* button = nullptr;
  if (bar) find_close_button(bar, &button);
  if (button && gtk_widget_get_mapped(button)) {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(button, &a);
    out["closeButton"] = {{"x", x + a.x + a.width / 2}, {"y", y + a.y + a.height / 2}};
  }
  return out;
}

bool test_commands(fw::AppHandle& app, const fw::Invoke& invoke, const fw::ResponderPtr& responder) {
  if (invoke.command == "test_memory") {
    fw::Args args(invoke.command, invoke.args);
    responder->resolve(memory(args.optional_bool("reset").value_or(false)));
    return true;
  }
  if (invoke.command == "test_window") {
    responder->resolve(window_info(app));
    return true;
  }
  if (invoke.command == "test_config") {
    const char* config = std::getenv("VELMORA_TEST_CONFIG");
    responder->resolve(fw::Json::parse(config ? config : "{}", nullptr, false));
    return true;
  }
  if (invoke.command == "test_report") {
    fw::Args args(invoke.command, invoke.args);
    fw::Json line{{"name", args.string("name")}, {"value", args.optional_value("value")}};
    print_line("TEST-REPORT " + line.dump());
    responder->resolve(nullptr);
    return true;
  }
  return false;
}

// The colour of the caption's middle left, drawn off screen.
std::string caption_pixel(GtkWindow* window) {
  GtkWidget* bar = gtk_window_get_titlebar(window);
  if (!bar) return "none";
  const int w = gtk_widget_get_allocated_width(bar), h = gtk_widget_get_allocated_height(bar);
  if (w <= 0 || h <= 0) return "unallocated";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(bar, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* p = data + (h / 2) * stride + 12 * 4;  // BGRA
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", p[2], p[1], p[0]);
  cairo_surface_destroy(surface);
  return text;
}

// `data` is a weak pointer to the window: a window closed before the report is due reports nothing.
gboolean report_caption(gpointer data) {
  auto* weak = static_cast<GtkWidget**>(data);
  GtkWidget* widget = *weak;
  if (widget) g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(weak));
  delete weak;
  if (!widget) return G_SOURCE_REMOVE;
  GtkWindow* window = GTK_WINDOW(widget);
  GtkWidget* bar = gtk_window_get_titlebar(window);
  const char* title = gtk_window_get_title(window);
  fw::Json caption{
      {"headerBar", bar && GTK_IS_HEADER_BAR(bar)}, {"pixel", caption_pixel(window)}, {"title", title ? title : ""}};
  print_line("TEST-WINDOW caption " + caption.dump());
  return G_SOURCE_REMOVE;
}

gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer) {
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &w, &h);
  print_line("TEST-WINDOW map " + fw::Json{{"width", w}, {"height", h}}.dump());
  auto* weak = new GtkWidget*(widget);
  g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(weak));
  g_timeout_add(300, report_caption, weak);
  return FALSE;
}

void watch_main_window(fw::AppHandle& app) {
  auto window = app.get_webview_window("main");
  if (!window) return;
  auto handle = window->native_handle();
  if (!handle || handle->kind != fw::NativeKind::gtk_window) return;
  GtkWindow* gtk_window = GTK_WINDOW(handle->pointer);
  const bool visible = gtk_widget_get_visible(GTK_WIDGET(gtk_window));
  print_line("TEST-WINDOW created " + fw::Json{{"visible", visible}}.dump());
  g_signal_connect(gtk_window, "map-event", G_CALLBACK(on_map), nullptr);
}

}  // namespace

int main() {
  app::RunOptions options;
  options.make_context = [] {
    if (std::getenv("VELMORA_TEST_FAIL_CONTEXT")) throw std::runtime_error("the test asked for a failure");
    return app::build_context(velmora_test_page_assets());
  };
  options.extra_commands = test_commands;
  options.before_setup = watch_main_window;
  return app::run(options);
}
