// What a platform backend provides to the framework. This build has the GTK + WebKitGTK one:
// linux_gtk_webkit.cpp (windows, web views, the main loop), linux_gtk_dialogs.cpp,
// linux_gtk_opener.cpp and linux_gtk_caption.cpp.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"

namespace fw::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct MessageOptions {
  std::string title;
  std::string message;
  std::string kind = "info";   // "info", "warning", "error"
  std::string buttons = "Ok";  // "Ok", "OkCancel", "YesNo", "YesNoCancel"
  std::string ok_label;
  std::string cancel_label;
  std::string yes_label;
  std::string no_label;
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string default_path;
  bool multiple = false;
  bool directory = false;
  bool can_create_directories = true;
};

// Native dialogs; each answers once through its callback, on the main thread.
// The message result is "Ok", "Cancel", "Yes", "No" or the custom label of the button.
void message_dialog(Window* parent, const MessageOptions& options, std::function<void(std::string)> done);
void open_dialog(Window* parent, const FileDialogOptions& options,
                 std::function<void(std::optional<std::vector<std::string>>)> done);
void save_dialog(Window* parent, const FileDialogOptions& options,
                 std::function<void(std::optional<std::string>)> done);

// Whether the process was started for automation (its first argument is --automation).
bool started_for_automation();

// Opens an address in the user's default browser.
Expected<void> open_url(const std::string& url);

// Colours the window's caption (0x00BBGGRR). Fails when the window cannot take it.
Expected<void> set_caption_color(const NativeHandle& handle, unsigned colorref);

}  // namespace fw::platform
