// Answers to the native dialogs from a file, for end-to-end tests: a WebDriver cannot reach a
// native dialog. Only a host started for automation (--automation) with the environment variable
// VELMORA_TEST_DIALOG_ANSWERS naming the file takes its answers from there; the page can set
// neither, and an ordinary start never reads the variable.
//
// The file holds {"answers": [...], "asked": [...]}. Each dialog takes the first answer,
// {"dialog": "open" | "save" | "message", "result": ...}, and appends what it was asked,
// {"dialog": ..., "options": {...}}, to "asked". The result of "open" is null, a path or a list of
// paths; of "save" null or a path; of "message" the button's result.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "framework/app.h"

namespace fw {

inline constexpr const char* kDialogAnswersVariable = "VELMORA_TEST_DIALOG_ANSWERS";

class DialogAnswers {
 public:
  explicit DialogAnswers(std::filesystem::path file) : file_(std::move(file)) {}

  // The answer source of a host started for tests, else null.
  static std::shared_ptr<DialogAnswers> for_tests(bool started_for_automation, const char* answers_file);
  // for_tests with this process's start and environment.
  static std::shared_ptr<DialogAnswers> from_environment();

  // Takes the next answer for a dialog of `kind` and records the request. Fails when the file
  // cannot be read or written, has no answer left, or the next answer is for another dialog.
  Expected<Json> next(std::string_view kind, const Json& options);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
};

}  // namespace fw
