// The framework facilities the page relies on: stores, process exit and restart, events.
#include <gtest/gtest.h>

#include "app_config.h"
#include "framework/facilities/facilities.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

using fw::Json;

class FacilitiesTest : public ::testing::Test {
 protected:
  // `dir_` is declared before `config_`, so the folder exists when the variable is pointed at it,
  // and both precede the application, whose stores go below that folder.
  FacilitiesTest() : config_("XDG_CONFIG_HOME", dir_.path().string()) {
    fw::Context c;
    c.config = app::make_config();
    c.acl = app::make_acl();
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::StoreFacility>());
    plugins.push_back(std::make_unique<fw::ProcessFacility>());
    fake_ = std::make_unique<test::FakeApp>(std::move(c), std::vector<std::string>{}, fw::CommandHandler{},
                                            std::move(plugins));
    main_ = fake_->add_window("main");
  }
  test::Answer call(const std::string& cmd, const Json& args = Json::object()) {
    auto a = std::make_shared<test::Answer>();
    fake_->handle_invoke(fw::Invoke{cmd, args, "main", true}, a);
    EXPECT_TRUE(a->answered) << cmd;
    return *a;
  }
  std::filesystem::path store_file(const std::string& name) const { return dir_ / app::kIdentifier / name; }

  test::TempDir dir_;
  test::ScopedEnv config_;
  std::unique_ptr<test::FakeApp> fake_;
  std::shared_ptr<test::FakeWindow> main_;
};

TEST_F(FacilitiesTest, AStoreKeepsValuesInItsFileAndReadsThemBack) {
  test::Answer loaded = call("plugin:store|load", {{"path", "settings.json"}, {"defaults", {{"theme", "light"}}}});
  ASSERT_TRUE(loaded.ok) << loaded.value;
  const Json rid = loaded.value;
  // The answer is a pair: the value and whether the key is there. The flag tells a missing key,
  // null and false, from one that holds null.
  EXPECT_EQ(call("plugin:store|get", {{"rid", rid}, {"key", "theme"}}).value, Json::array({"light", true}));
  EXPECT_EQ(call("plugin:store|get", {{"rid", rid}, {"key", "none"}}).value, Json::array({nullptr, false}));
  EXPECT_TRUE(call("plugin:store|set", {{"rid", rid}, {"key", "language"}, {"value", "ja"}}).ok);
  // The automatic save (immediate in this fake) wrote the file.
  EXPECT_EQ(Json::parse(test::read_text(store_file("settings.json"))), Json({{"theme", "light"}, {"language", "ja"}}));
  // Loading the same path again gives the same store.
  EXPECT_EQ(call("plugin:store|load", {{"path", "settings.json"}}).value, rid);
  EXPECT_TRUE(call("plugin:resources|close", {{"rid", rid}}).ok);
  // Closing ends the id. The load that follows has to read the file, so "ja" there proves that the
  // value was saved and not just kept in memory.
  EXPECT_FALSE(call("plugin:store|get", {{"rid", rid}, {"key", "theme"}}).ok);

  test::Answer again = call("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(call("plugin:store|get", {{"rid", again.value}, {"key", "language"}}).value, Json::array({"ja", true}));
}

TEST_F(FacilitiesTest, StorePathsStayInsideTheApplicationData) {
  // Up from the start, absolute, up from the middle, and empty. "a/../../b.json" begins with a
  // plain name, so a look at the first component would not be enough.
  for (const char* path : {"../escape.json", "/etc/x.json", "a/../../b.json", ""}) {
    test::Answer a = call("plugin:store|load", {{"path", path}});
    EXPECT_FALSE(a.ok) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.json"));
}

// A file that is no JSON object is set aside with its bytes, and the store starts from its
// defaults and can be written again (a refused store could never be saved).
TEST_F(FacilitiesTest, AStoreFileThatIsNotAnObjectIsSetAsideAndTheStoreStartsFromItsDefaults) {
  // store_file("") ends in a separator, and parent_path takes that off, which leaves the
  // application's folder. It must exist before the test can write the broken file into it.
  std::filesystem::create_directories(store_file("").parent_path());
  for (const char* content : {"[broken", "[1, 2]", "\"text\""}) {
    SCOPED_TRACE(content);
    test::write_text(store_file("tos-consent.json"), content);
    test::Answer loaded = call("plugin:store|load", {{"path", "tos-consent.json"}, {"defaults", {{"a", 1}}}});
    ASSERT_TRUE(loaded.ok) << loaded.value;
    // Each round expects its own content here, so a set-aside file of the same name from the round
    // before is replaced.
    EXPECT_EQ(test::read_text(store_file("tos-consent.json.corrupt")), content);
    EXPECT_EQ(call("plugin:store|get", {{"rid", loaded.value}, {"key", "a"}}).value, Json::array({1, true}));
    EXPECT_TRUE(call("plugin:store|set", {{"rid", loaded.value}, {"key", "consent"}, {"value", "1.0"}}).ok);
    EXPECT_EQ(Json::parse(test::read_text(store_file("tos-consent.json"))), Json({{"a", 1}, {"consent", "1.0"}}));
    // The close is needed for the next round: while the store is open, loading its path gives the
    // same store back, and the new broken file would not be read.
    EXPECT_TRUE(call("plugin:resources|close", {{"rid", loaded.value}}).ok);
  }
}

TEST_F(FacilitiesTest, ProcessExitAndRestart) {
  EXPECT_TRUE(call("plugin:process|exit", {{"code", 0}}).ok);
  EXPECT_EQ(fake_->exit_code, 0);
  EXPECT_TRUE(call("plugin:process|restart").ok);
  EXPECT_TRUE(fake_->restarted);
}

TEST_F(FacilitiesTest, PageListenersReceiveHostEventsAsCallbacks) {
  // 7 is the page's number for its callback, and the host calls it by that number in a script. The
  // answer is the event id that unlisten needs.
  test::Answer listened = call("plugin:event|listen", {{"event", "update-available"}, {"handler", 7}});
  ASSERT_TRUE(listened.ok);
  ASSERT_TRUE(fake_->emit("update-available", Json{{"latestVersion", "1.0.1"}}));
  ASSERT_EQ(main_->scripts.size(), 1u);
  EXPECT_NE(main_->scripts[0].find("runCallback(7,"), std::string::npos) << main_->scripts[0];
  EXPECT_NE(main_->scripts[0].find(R"("payload":{"latestVersion":"1.0.1"})"), std::string::npos);

  EXPECT_TRUE(call("plugin:event|unlisten", {{"event", "update-available"}, {"eventId", listened.value}}).ok);
  ASSERT_TRUE(fake_->emit("update-available", Json{{"latestVersion", "1.0.2"}}));
  // The second event is emitted without error but reaches no listener, so no script is added.
  EXPECT_EQ(main_->scripts.size(), 1u);
  EXPECT_FALSE(call("plugin:event|emit", {{"event", "bad name!"}}).ok);
}

}  // namespace
