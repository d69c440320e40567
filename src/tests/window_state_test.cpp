// Restore and show of the main window through the window-state facility, without a display.
#include <gtest/gtest.h>

#include "app_config.h"
#include "framework/facilities/facilities.h"
#include "restore_main_window.h"
#include "support/fake_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Each test gets its own temporary config folder and log capture, so a state file or log line from
// one test can't reach another.
class RestoreTest : public ::testing::Test {
 protected:
  // XDG_CONFIG_HOME is redirected before a test builds its app, which keeps the user's real window
  // state out of play.
  RestoreTest() : config_("XDG_CONFIG_HOME", (dir_ / "config").string()) {
    std::filesystem::create_directories(state_file().parent_path());
  }
  std::filesystem::path state_file() const { return dir_ / "config" / app::kIdentifier / ".window-state.json"; }

  // An empty string writes no file at all, which stands for a first start; other text becomes the
  // state file before the app exists.
  std::shared_ptr<test::FakeWindow> restore_with(const std::string& saved) {
    if (!saved.empty()) test::write_text(state_file(), saved);
    fw::Context c;
    c.config = app::make_config();
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::WindowStateFacility>());
    fake_ = std::make_unique<test::FakeApp>(std::move(c), std::vector<std::string>{}, fw::CommandHandler{},
                                            std::move(plugins));
    // The label has to match the "main" key in the saved JSON, and the window must be added before
    // the restore runs.
    auto main = fake_->add_window("main");
    app::restore_main_window(*fake_);
    return main;
  }

  // dir_ must stay declared before config_, whose initializer reads it; members are destroyed in
  // reverse, so the app goes first and the folder last.
  test::TempDir dir_;
  test::ScopedEnv config_;
  test::LogCapture log_;
  std::unique_ptr<test::FakeApp> fake_;
};

TEST_F(RestoreTest, FirstStartShowsTheConfiguredSize) {
  auto main = restore_with("");
  EXPECT_TRUE(main->is_visible());
  EXPECT_EQ(main->logical_size().width, 800);
  EXPECT_EQ(main->logical_size().height, 600);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RestoreTest, TheSavedSizeIsAppliedBeforeTheWindowShows) {
  auto main = restore_with(R"({"main":{"width":1024,"height":700,"x":10,"y":20,"visible":true}})");
  EXPECT_TRUE(main->is_visible());
  EXPECT_EQ(main->logical_size().width, 1024);
  EXPECT_EQ(main->logical_size().height, 700);
}

TEST_F(RestoreTest, AnUnreadableStateFileIsIgnored) {
  auto main = restore_with("{not json");
  EXPECT_TRUE(main->is_visible());
  EXPECT_EQ(main->logical_size().width, 800);
}

TEST_F(RestoreTest, AFailedRestoreIsLoggedAndTheWindowStillShows) {
  // A width of 100000 parses as JSON but makes the restore fail, unlike the malformed text above,
  // and must yield exactly this one warning.
  auto main = restore_with(R"({"main":{"width":100000,"height":700}})");
  EXPECT_TRUE(main->is_visible());
  EXPECT_EQ(log_.messages(), (std::vector<std::string>{"[WARN][app_lib::window_state] Failed to restore"}));
}

TEST_F(RestoreTest, WithoutTheMainWindowNothingHappens) {
  fw::Context c;
  c.config = app::make_config();
  test::FakeApp fake(std::move(c));
  app::restore_main_window(fake);
  EXPECT_TRUE(log_.lines().empty());
}

}  // namespace
