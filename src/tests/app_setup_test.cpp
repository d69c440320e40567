// The setup hook without a display: start-up paths, their one delivery, and the restore and
// show of the main window.
#include <gtest/gtest.h>

#include "app_config.h"
#include "app_setup.h"
#include "framework/facilities/facilities.h"
#include "framework/log.h"
#include "support/fake_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fw::Json;

// Gives each test its own configuration and data folders through the environment, and records
// every payload of the event that delivers paths to the page.
class SetupTest : public ::testing::Test {
 protected:
  SetupTest()
      : config_("XDG_CONFIG_HOME", (dir_ / "config").string()), data_("XDG_DATA_HOME", (dir_ / "data").string()) {
    test::write_text(dir_ / "a.emb", "x");
  }
  // setup_app opens a log file under dir_. The sinks are dropped here because this body runs
  // before the members, and with them the folder, are destroyed.
  ~SetupTest() override { fw::log::sinks().set_sinks({}); }

  std::unique_ptr<test::FakeApp> make(std::vector<std::string> args) {
    fw::Context c;
    c.config = app::make_config();
    c.acl = app::make_acl();
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::WindowStateFacility>());
    auto fake =
        std::make_unique<test::FakeApp>(std::move(c), std::move(args), fw::CommandHandler{}, std::move(plugins));
    // The listener holds `this`; each test keeps its fake application in a local variable, which
    // is gone before the fixture.
    fake->listen_any("association-file-open", [this](const fw::Event& e) { delivered_.push_back(e.payload); });
    return fake;
  }

  // Must stay declared before the two variables below: members are built in declaration order, and
  // both take their paths from this folder.
  test::TempDir dir_;
  test::ScopedEnv config_;
  test::ScopedEnv data_;
  std::vector<Json> delivered_;
};

// No arguments give no value instead of an empty list. Nothing is filtered, so the empty string
// and "-x" are kept too.
TEST(PendingPaths, AreEveryArgumentAsGivenOrNone) {
  EXPECT_FALSE(app::collect_pending_paths({}).has_value());
  const std::vector<std::string> args = {"b.sew", "/abs/a.emb", "", "-x"};
  EXPECT_EQ(app::collect_pending_paths(args), args);
}

// The page is told of both paths, the missing one included, but only the existing file enters the
// file scope.
TEST_F(SetupTest, PathsReachThePageOnceWithOnlyExistingOnesAllowed) {
  const std::string existing = (dir_ / "a.emb").string();
  const std::string missing = (dir_ / "missing.sew").string();
  auto fake = make({existing, missing});
  fake->add_window("main");
  auto pending = std::make_shared<app::PendingPaths>();
  pending->paths = app::collect_pending_paths(fake->args());

  app::on_frontend_ready(*fake, pending);
  app::on_frontend_ready(*fake, pending);  // the user came back to the editor page

  // One delivery after two calls shows that the first call used up the pending list.
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], Json::array({existing, missing}));
  EXPECT_TRUE(fake->fs_scope().is_allowed(existing));
  EXPECT_FALSE(fake->fs_scope().is_allowed(missing));
  EXPECT_EQ(fake->fs_scope().allowed().size(), 1u);
}

// Here `paths` is left unset, and the page must not receive an empty list either.
TEST_F(SetupTest, WithoutArgumentsNothingIsEmitted) {
  auto fake = make({});
  fake->add_window("main");
  auto pending = std::make_shared<app::PendingPaths>();
  app::on_frontend_ready(*fake, pending);
  EXPECT_TRUE(delivered_.empty());
}

// The first call takes the list although no window can receive it, so adding the window afterwards
// brings no late delivery.
TEST_F(SetupTest, WithoutTheMainWindowTheListIsDroppedSilently) {
  test::LogCapture log;
  auto fake = make({(dir_ / "a.emb").string()});
  auto pending = std::make_shared<app::PendingPaths>();
  pending->paths = app::collect_pending_paths(fake->args());
  app::on_frontend_ready(*fake, pending);
  fake->add_window("main");
  app::on_frontend_ready(*fake, pending);
  EXPECT_TRUE(delivered_.empty());
  EXPECT_FALSE(pending->paths.has_value());
  // Silent means that not even a warning is logged.
  EXPECT_TRUE(log.lines().empty());
}

// The whole hook: the log opens with the version and the folders; the page's "frontend-ready"
// triggers the one delivery; the window is shown at its configured size on a first start; a
// window without a native caption logs the colour failure and still appears.
TEST_F(SetupTest, TheHookListensRestoresAndShows) {
  const std::string existing = (dir_ / "a.emb").string();
  auto fake = make({existing});
  // The window has to exist before setup_app, which restores and shows it.
  auto main = fake->add_window("main");
  // Installed before the hook runs, so that its opening line is captured too.
  test::LogCapture log;
  app::setup_app(*fake);

  EXPECT_TRUE(main->is_visible());
  EXPECT_EQ(main->logical_size().width, 800);
  EXPECT_EQ(main->logical_size().height, 600);
  // The two folders have different roots: application data follows XDG_CONFIG_HOME and logs follow
  // XDG_DATA_HOME.
  const fs::path data = dir_ / "config" / app::kIdentifier, logs = dir_ / "data" / app::kIdentifier / "logs";
  // The complete list is compared in order, so any additional message from the hook fails the
  // test.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"[INFO][app_lib::app_setup] Velmora 1.0.0 starting; application data in " +
                                          data.string() + ", log in " + logs.string(),
                                      "[ERROR][app_lib::apply_harwick_blue] failed to get HWND"}));
  EXPECT_TRUE(fs::exists(dir_ / "data" / app::kIdentifier / "logs" / "Velmora.log"));

  ASSERT_TRUE(fake->emit("frontend-ready", nullptr));
  // Repeats the signal as a page that loads again would; the count below must stay at one.
  ASSERT_TRUE(fake->emit("frontend-ready", nullptr));
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], Json::array({existing}));
}

}  // namespace
