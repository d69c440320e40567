// Native dialogs of the GTK backend: messages, and the file chooser for opening and saving.
#include <gtk/gtk.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/platform/platform.h"
#include "framework/text.h"

namespace fw::platform {
namespace {

GtkWindow* parent_window(Window* parent) {
  if (!parent) return nullptr;
  auto h = parent->native_handle();
  return h && h->kind == NativeKind::gtk_window ? GTK_WINDOW(h->pointer) : nullptr;
}

// "emb" -> "*.[eE][mM][bB]": GTK patterns are case-sensitive.
std::string any_case_pattern(const std::string& ext) {
  std::string out = "*.";
  for (unsigned char c : ext) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

GtkFileChooserNative* file_chooser(Window* parent, const FileDialogOptions& o, GtkFileChooserAction action,
                                   const char* accept) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(o.title.empty() ? nullptr : o.title.c_str(),
                                                              parent_window(parent), action, accept, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(fc, o.multiple);
  gtk_file_chooser_set_create_folders(fc, o.can_create_directories);
  for (const FileFilter& f : o.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions) {
      gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : any_case_pattern(ext).c_str());
    }
    gtk_file_chooser_add_filter(fc, filter);
  }
  if (!o.default_path.empty()) {
    if (g_file_test(o.default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(fc, o.default_path.c_str());
    } else {
      gchar* dir = g_path_get_dirname(o.default_path.c_str());
      gchar* base = g_path_get_basename(o.default_path.c_str());
      if (g_file_test(dir, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(fc, dir);
      if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_current_name(fc, base);
      else if (g_file_test(o.default_path.c_str(), G_FILE_TEST_EXISTS))
        gtk_file_chooser_set_filename(fc, o.default_path.c_str());
      g_free(dir);
      g_free(base);
    }
  }
  return chooser;
}

template <class F>
void on_chooser_response(GtkFileChooserNative* chooser, F&& done) {
  using Done = std::function<void(GtkFileChooserNative*, gint)>;
  auto* callback = new Done(std::forward<F>(done));
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        auto* cb = static_cast<Done*>(data);
        (*cb)(GTK_FILE_CHOOSER_NATIVE(dialog), response);
        g_object_unref(dialog);
      }),
      callback, [](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, GConnectFlags(0));
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

std::vector<std::string> chosen_files(GtkFileChooser* fc) {
  std::vector<std::string> out;
  GSList* files = gtk_file_chooser_get_filenames(fc);
  for (GSList* it = files; it; it = it->next) {
    out.push_back(utf8_lossy(static_cast<const char*>(it->data)));
    g_free(it->data);
  }
  g_slist_free(files);
  return out;
}

}  // namespace

void message_dialog(Window* parent, const MessageOptions& o, std::function<void(std::string)> done) {
  GtkMessageType type = o.kind == "error"     ? GTK_MESSAGE_ERROR
                        : o.kind == "warning" ? GTK_MESSAGE_WARNING
                                              : GTK_MESSAGE_INFO;
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_window(parent), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             type, GTK_BUTTONS_NONE, "%s", o.message.c_str());
  if (!o.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), o.title.c_str());
  struct Button {
    std::string label;
    std::string result;
  };
  auto label = [](const std::string& custom, const char* fallback) {
    return custom.empty() ? std::string(fallback) : custom;
  };
  auto result = [](const std::string& custom, const char* fallback) {
    return custom.empty() ? std::string(fallback) : custom;
  };
  std::vector<Button> buttons;
  if (o.buttons == "YesNo" || o.buttons == "YesNoCancel") {
    buttons.push_back({label(o.yes_label, "_Yes"), result(o.yes_label, "Yes")});
    buttons.push_back({label(o.no_label, "_No"), result(o.no_label, "No")});
    if (o.buttons == "YesNoCancel")
      buttons.push_back({label(o.cancel_label, "_Cancel"), result(o.cancel_label, "Cancel")});
  } else {
    buttons.push_back({label(o.ok_label, "_OK"), result(o.ok_label, "Ok")});
    if (o.buttons == "OkCancel")
      buttons.push_back({label(o.cancel_label, "_Cancel"), result(o.cancel_label, "Cancel")});
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].label.c_str(), static_cast<gint>(i));
  }
  struct State {
    std::vector<Button> buttons;
    std::function<void(std::string)> done;
    std::string dismissed;
  };
  const std::string dismissed = buttons.size() > 1 ? buttons.back().result : buttons.front().result;
  auto* state = new State{std::move(buttons), std::move(done), dismissed};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* s = static_cast<State*>(data);
        std::string r = response >= 0 && static_cast<std::size_t>(response) < s->buttons.size()
                            ? s->buttons[static_cast<std::size_t>(response)].result
                            : s->dismissed;
        auto done = std::move(s->done);
        gtk_widget_destroy(GTK_WIDGET(d));
        if (done) done(r);
      }),
      state, [](gpointer data, GClosure*) { delete static_cast<State*>(data); }, GConnectFlags(0));
  gtk_widget_show(dialog);
}

void open_dialog(Window* parent, const FileDialogOptions& o,
                 std::function<void(std::optional<std::vector<std::string>>)> done) {
  auto* chooser = file_chooser(
      parent, o, o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  on_chooser_response(chooser, [done = std::move(done)](GtkFileChooserNative* c, gint response) {
    if (response != GTK_RESPONSE_ACCEPT) return done(std::nullopt);
    done(chosen_files(GTK_FILE_CHOOSER(c)));
  });
}

void save_dialog(Window* parent, const FileDialogOptions& o, std::function<void(std::optional<std::string>)> done) {
  auto* chooser = file_chooser(parent, o, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  on_chooser_response(chooser, [done = std::move(done)](GtkFileChooserNative* c, gint response) {
    if (response != GTK_RESPONSE_ACCEPT) return done(std::nullopt);
    auto files = chosen_files(GTK_FILE_CHOOSER(c));
    if (files.empty()) return done(std::nullopt);
    done(files.front());
  });
}

}  // namespace fw::platform
