// Page permissions: the resolved table for the window "main", refusals, and the URL patterns.
#include <gtest/gtest.h>

#include "app_config.h"
#include "framework/app_core.h"
#include "framework/facilities/facilities.h"
#include "support/fake_app.h"

namespace {

using fw::Json;

// Pins the size of the permission table and its split by facility, so a permission added or
// removed by accident fails here.
TEST(PagePermissions, AllowExactly118FacilityOperationsForMain) {
  const fw::Acl acl = app::make_acl();
  const auto allowed = acl.resolved("main");
  EXPECT_EQ(allowed.size(), 118u);
  std::map<std::string, int> per_facility;
  // The name sits between "plugin:", which is 7 characters long, and the bar: in
  // "plugin:app|version" the bar is at 10, so 3 characters from index 7 give "app".
  for (const std::string& c : allowed) per_facility[c.substr(7, c.find('|') - 7)]++;
  // The counts add up to 118. Comparing the whole map also catches a permission moved from one
  // facility to another, which leaves the total unchanged.
  EXPECT_EQ(per_facility, (std::map<std::string, int>{{"app", 8},
                                                      {"dialog", 3},
                                                      {"event", 4},
                                                      {"image", 5},
                                                      {"menu", 22},
                                                      {"opener", 1},
                                                      {"path", 8},
                                                      {"process", 2},
                                                      {"resources", 1},
                                                      {"store", 14},
                                                      {"tray", 12},
                                                      {"webview", 4},
                                                      {"window", 31},
                                                      {"window-state", 3}}));
  // A window the table does not name gets an empty set, not a default one.
  EXPECT_TRUE(acl.resolved("other").empty());
}

// Sends commands through a fake application that has the real configuration and permission table,
// so routing and refusals are tested together.
class Routing : public ::testing::Test {
 protected:
  Routing() {
    fw::Context c;
    c.config = app::make_config();
    c.acl = app::make_acl();
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::FsFacility>());
    plugins.push_back(std::make_unique<fw::OpenerFacility>());
    fake_ = std::make_unique<test::FakeApp>(
        std::move(c), std::vector<std::string>{},
        [](fw::AppHandle&, const fw::Invoke& i, const fw::ResponderPtr& r) {
          // Stands in for the host's dispatcher: it knows one command and returns false for
          // others, which marks them as not handled.
          if (i.command != "file_exists") return false;
          r->resolve(true);
          return true;
        },
        std::move(plugins));
    fake_->add_window("main");
  }
  // The defaults describe the permitted caller, the local page in "main"; a test changes one of
  // them to see the refusal.
  test::Answer call(const std::string& cmd, const Json& args = Json::object(), const std::string& window = "main",
                    bool local = true) {
    auto a = std::make_shared<test::Answer>();
    fake_->handle_invoke(fw::Invoke{cmd, args, window, local}, a);
    // The answer is copied as soon as handle_invoke returns, so this helper suits commands that
    // answer before then.
    return *a;
  }
  std::unique_ptr<test::FakeApp> fake_;
};

TEST_F(Routing, CommandsOutsideTheTableAreRefusedByTheAcl) {
  // The list mixes facilities given to the fixture (fs, opener) with others such as shell. The
  // refusal must read the same for both, so it does not depend on the facility being registered.
  for (const char* cmd : {"plugin:fs|read_file", "plugin:fs|write_file", "plugin:log|log", "plugin:window|set_size",
                          "plugin:window|set_fullscreen", "plugin:opener|open_path", "plugin:opener|reveal_item_in_dir",
                          "plugin:shell|execute"}) {
    test::Answer a = call(cmd);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, Json(std::string("Command ") + cmd + " not allowed by ACL"));
  }
}

TEST_F(Routing, OnlyTheMainWindowsLocalPageHasPermissions) {
  EXPECT_TRUE(call("plugin:app|version").ok);
  // The value shows that the command really ran, not merely that it was let through.
  EXPECT_EQ(call("plugin:app|version").value, Json("1.0.0"));
  EXPECT_EQ(call("plugin:app|version", Json::object(), "other").value,
            Json("Command plugin:app|version not allowed by ACL"));
  // Same command and same window; only the remote origin differs.
  EXPECT_EQ(call("plugin:app|version", Json::object(), "main", false).value,
            Json("Command plugin:app|version not allowed by ACL"));
  // The host's own commands are not in the table, but a remote page gets none of them either.
  EXPECT_TRUE(call("file_exists", {{"path", "/"}}).ok);
  EXPECT_FALSE(call("file_exists", {{"path", "/"}}, "main", false).ok);
}

TEST_F(Routing, TheOpenerRefusesAddressesOutsideTheFourPatterns) {
  // Several of these begin like an address in use but go on differently: a longer host name, or a
  // further path segment after the privacy policy. A plain prefix match would let them through.
  for (const char* url :
       {"https://example.com/", "https://support.harwick.example.evil.com/x", "https://github.com.evil.example/",
        "javascript:alert(1)", "file:///etc/passwd", "https://www.harwick.example/ja/privacy-policy/other"}) {
    test::Answer a = call("plugin:opener|open_url", {{"url", url}});
    EXPECT_FALSE(a.ok) << url;
    // This text differs from the ACL refusal: the command itself is permitted and its address is
    // what gets turned down.
    EXPECT_EQ(a.value, Json(std::string("Not allowed to open url ") + url));
  }
}

TEST(UrlPatterns, AllowTheMakersPagesAndTheCodeHostingSite) {
  const fw::Acl acl = app::make_acl();
  for (const char* url : {app::kPrivacyPolicyJa, app::kPrivacyPolicyEn, "https://github.com/vuejs/core/blob/LICENSE",
                          "https://support.harwick.example/velmora/update/en"}) {
    EXPECT_TRUE(acl.allows_url(url, "main")) << url;
    // Address permissions belong to a window as well, so the same address is refused for "other".
    EXPECT_FALSE(acl.allows_url(url, "other")) << url;
  }
  // The host is one accepted above, so the space and the line break are what these two are refused
  // for.
  EXPECT_FALSE(acl.allows_url("https://github.com/a b", "main"));
  EXPECT_FALSE(acl.allows_url("https://github.com/a\nb", "main"));
}

}  // namespace
