// The dialog facility's answer source for tests: on only for a host started for automation with
// an answers file; it answers the page's dialogs in order and records what they asked.
#include <gtest/gtest.h>

#include "app_config.h"
#include "framework/facilities/dialog_answers.h"
#include "framework/facilities/facilities.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

using fw::Json;

TEST(DialogAnswersSource, IsOnOnlyForAutomationWithAnAnswersFile) {
  EXPECT_EQ(fw::DialogAnswers::for_tests(false, "/tmp/answers.json"), nullptr);
  EXPECT_EQ(fw::DialogAnswers::for_tests(true, nullptr), nullptr);
  EXPECT_EQ(fw::DialogAnswers::for_tests(true, ""), nullptr);
  auto source = fw::DialogAnswers::for_tests(true, "/tmp/answers.json");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->file(), "/tmp/answers.json");
  // The unit tests are not started with --automation: the variable alone turns nothing on.
  test::ScopedEnv env(fw::kDialogAnswersVariable, "/tmp/answers.json");
  EXPECT_EQ(fw::DialogAnswers::from_environment(), nullptr);
}

class DialogAnswersTest : public ::testing::Test {
 protected:
  // The facility gets its answer source with the path of a file that does not exist yet; the tests
  // write it afterwards, so it has to be read when a dialog is asked for. The command handler is
  // empty: the tests reach the plugin's commands alone.
  DialogAnswersTest() {
    fw::Context c;
    c.config = app::make_config();
    c.acl = app::make_acl();
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::DialogFacility>(std::make_shared<fw::DialogAnswers>(file_)));
    fake_ = std::make_unique<test::FakeApp>(std::move(c), std::vector<std::string>{}, fw::CommandHandler{},
                                            std::move(plugins));
    fake_->add_window("main");
  }
  // Replaces the whole file, so a record of earlier questions under "asked" goes with it.
  void answers(const Json& list) { test::write_text(file_, Json{{"answers", list}}.dump()); }
  // The source keeps its state in the file: the answers still to come and the questions asked.
  Json state() const { return Json::parse(test::read_text(file_)); }
  test::Answer call(const std::string& cmd, const Json& args) {
    auto a = std::make_shared<test::Answer>();
    fake_->handle_invoke(fw::Invoke{cmd, args, "main", true}, a);
    EXPECT_TRUE(a->answered) << cmd;
    return *a;
  }

  test::TempDir dir_;
  // Built from `dir_`, so it must stay declared after it; both are ready when the constructor body
  // uses them.
  std::filesystem::path file_ = dir_ / "answers.json";
  std::unique_ptr<test::FakeApp> fake_;
};

TEST_F(DialogAnswersTest, AnswersTheDialogsInOrderAndRecordsWhatTheyAsked) {
  // Each call takes the first answer left, so this order must match the calls below. A null result
  // stands for a cancelled dialog, and for a message box the result is the button pressed.
  answers(Json::array({{{"dialog", "open"}, {"result", "/home/me/a.emb"}},
                       {{"dialog", "open"}, {"result", Json::array({"/d/1.emb", "/d/2.sew"})}},
                       {{"dialog", "save"}, {"result", "/home/me/out.sew"}},
                       {{"dialog", "open"}, {"result", nullptr}},
                       {{"dialog", "message"}, {"result", "Yes"}}}));
  const Json filters = Json::array({{{"name", "Sewing Data"}, {"extensions", {"emb", "sew"}}}});
  test::Answer opened = call("plugin:dialog|open", {{"options", {{"multiple", false}, {"filters", filters}}}});
  EXPECT_TRUE(opened.ok);
  EXPECT_EQ(opened.value, "/home/me/a.emb");
  // One path is asked for: the first of a list; several: the list.
  EXPECT_EQ(call("plugin:dialog|open", {{"options", {{"multiple", true}}}}).value,
            Json::array({"/d/1.emb", "/d/2.sew"}));
  EXPECT_EQ(call("plugin:dialog|save", {{"options", {{"defaultPath", "/home/me"}}}}).value, "/home/me/out.sew");
  test::Answer cancelled = call("plugin:dialog|open", {{"options", {{"directory", true}, {"defaultPath", "/docs"}}}});
  // A cancelled dialog is an answer, not a failure: the call resolves with null.
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  EXPECT_EQ(call("plugin:dialog|message", {{"message", "Sure?"}, {"buttons", "YesNo"}}).value, "Yes");

  // Chosen paths are allowed in the file scope, as from the real dialogs.
  EXPECT_TRUE(fake_->fs_scope().is_allowed("/home/me/a.emb"));
  // The second path of the list, so a multiple choice allows more than its first path.
  EXPECT_TRUE(fake_->fs_scope().is_allowed("/d/2.sew"));
  EXPECT_TRUE(fake_->fs_scope().is_allowed("/home/me/out.sew"));

  const Json s = state();
  EXPECT_EQ(s["answers"], Json::array());
  ASSERT_EQ(s["asked"].size(), 5u);
  EXPECT_EQ(s["asked"][0], Json({{"dialog", "open"}, {"options", {{"multiple", false}, {"filters", filters}}}}));
  // The cancelled call is recorded like the others, with its options as passed.
  EXPECT_EQ(s["asked"][3]["options"], Json({{"directory", true}, {"defaultPath", "/docs"}}));
  // The call gave no title or kind; the record shows the values filled in for them.
  EXPECT_EQ(s["asked"][4],
            Json({{"dialog", "message"},
                  {"options", {{"message", "Sure?"}, {"title", "Velmora"}, {"kind", "info"}, {"buttons", "YesNo"}}}}));
}

TEST_F(DialogAnswersTest, AMissingOrMismatchedAnswerRejectsTheCallAndShowsNoDialog) {
  answers(Json::array({{{"dialog", "save"}, {"result", "/x.emb"}}}));
  test::Answer wrong = call("plugin:dialog|open", {{"options", Json::object()}});
  EXPECT_FALSE(wrong.ok);
  // A mismatch rejects the call but leaves the answer at the head of the list, where the save call
  // below finds it.
  EXPECT_NE(wrong.value.get<std::string>().find("not for the open dialog"), std::string::npos) << wrong.value;
  // The answer for another dialog stays for it.
  EXPECT_EQ(call("plugin:dialog|save", {{"options", Json::object()}}).value, "/x.emb");
  test::Answer none = call("plugin:dialog|save", {{"options", Json::object()}});
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.value, "no test answer for the save dialog");
  // All three calls are recorded, the two rejected ones included.
  EXPECT_EQ(state()["asked"].size(), 3u);

  // Here the results are no paths: a number, and an empty list for a save. Both calls are
  // rejected, and nothing is added to the file scope.
  answers(Json::array({{{"dialog", "open"}, {"result", 42}}, {{"dialog", "save"}, {"result", Json::array()}}}));
  EXPECT_FALSE(call("plugin:dialog|open", {{"options", Json::object()}}).ok);
  EXPECT_FALSE(call("plugin:dialog|save", {{"options", Json::object()}}).ok);
  // Only the one path answered before was allowed.
  EXPECT_EQ(fake_->fs_scope().allowed(), std::vector<std::filesystem::path>{"/x.emb"});

  std::filesystem::remove(file_);
  test::Answer unreadable = call("plugin:dialog|open", {{"options", Json::object()}});
  EXPECT_FALSE(unreadable.ok);
  // With the file gone the call is rejected and the question is not recorded, as that would create
  // the file anew.
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
