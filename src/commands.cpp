/*
 * Maps a command name to the function that does the work and turns its result into one answer to
 * the page. Arguments are taken out before the work starts, so a bad argument throws before any
 * file is touched.
 */
#include "commands.h"

#include "app_commands.h"
#include "file_command.h"
#include "framework/args.h"

namespace app {
namespace {

// Shared by the commands with a CommandResult: to_json runs only on success, and a failure is
// rejected as the {"code": ...} object.
template <class T, class F>
void answer(const fw::ResponderPtr& responder, const CommandResult<T>& result, F&& to_json) {
  if (result) {
    responder->resolve(to_json(result.value()));
  } else {
    responder->reject(result.error().to_json());
  }
}

}  // namespace

bool handle_command(fw::AppHandle& app, const fw::Invoke& invoke, const fw::ResponderPtr& responder) {
  const std::string& name = invoke.command;
  const fw::Args args(name, invoke.args, &invoke.bytes);
  if (name == "read_file") {
    const std::string path = args.string("path");
    auto read = read_file(path);
    if (read) {
      // Sent as bytes rather than through answer, and moved so that a large file is not copied
      // here.
      responder->resolve_bytes(std::move(read.value()));
    } else {
      responder->reject(read.error().to_json());
    }
  } else if (name == "file_size") {
    const std::string path = args.string("path");
    answer(responder, file_size(path), [](std::uint64_t size) { return fw::Json(size); });
  } else if (name == "file_exists") {
    const std::string path = args.string("path");
    // Has no failure answer: a path that cannot be examined resolves to false.
    responder->resolve(file_exists(path));
  } else if (name == "save_file") {
    const std::string path = args.string("path");
    const std::vector<std::uint8_t> data = args.bytes("data");
    answer(responder, save_file(path, data), [](Unit) { return fw::Json(nullptr); });
  } else if (name == "save_image_to_app_data") {
    const std::string file_name = args.string("fileName");
    const std::vector<std::uint8_t> data = args.bytes("data");
    answer(responder, save_image_to_app_data(app, file_name, data), [](const std::string& p) { return fw::Json(p); });
  } else if (name == "clear_app_data") {
    // Rejects with plain text, unlike the file commands with their code object.
    fw::resolve_or_reject(responder, clear_app_data(app));
  } else {
    // The responder is still unanswered here, which leaves the rejection to the caller.
    return false;
  }
  return true;
}

}  // namespace app
