#include "framework/facilities/dialog_answers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "framework/fsutil.h"
#include "framework/platform/platform.h"

namespace fw {

std::shared_ptr<DialogAnswers> DialogAnswers::for_tests(bool started_for_automation, const char* answers_file) {
  if (!started_for_automation || answers_file == nullptr || *answers_file == '\0') return nullptr;
  return std::make_shared<DialogAnswers>(answers_file);
}

std::shared_ptr<DialogAnswers> DialogAnswers::from_environment() {
  const bool automation = platform::started_for_automation();
  return for_tests(automation, automation ? std::getenv(kDialogAnswersVariable) : nullptr);
}

Expected<Json> DialogAnswers::next(std::string_view kind, const Json& options) {
  std::lock_guard lock(mutex_);
  std::ifstream in(file_, std::ios::binary);
  if (!in) return make_error(fmt::format("cannot read the dialog answers {}", file_.string()));
  std::stringstream text;
  text << in.rdbuf();
  Json state = Json::parse(text.str(), nullptr, false);
  if (!state.is_object()) return make_error(fmt::format("the dialog answers {} are no JSON object", file_.string()));
  Json& answers = state["answers"];
  Json& asked = state["asked"];
  if (!asked.is_array()) asked = Json::array();
  asked.push_back({{"dialog", kind}, {"options", options}});

  Expected<Json> result = make_error(fmt::format("no test answer for the {} dialog", kind));
  if (answers.is_array() && !answers.empty()) {
    const Json first = answers.front();
    if (first.is_object() && first.value("dialog", "") == kind) {
      answers.erase(answers.begin());
      result = first.contains("result") ? first["result"] : Json(nullptr);
    } else {
      result = make_error(fmt::format("the next test answer is not for the {} dialog: {}", kind, first.dump()));
    }
  }
  const std::string text_out = state.dump(2);
  if (auto written = write_file_replacing(file_, text_out.data(), text_out.size()); !written) return written.error();
  return result;
}

}  // namespace fw
