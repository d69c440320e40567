// The file commands under faults: a full disk, a file-size limit, a folder the user may not
// write, long names, symbolic links, other owners, and paths that are no regular files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <chrono>

#include "file_command.h"
#include "support/child.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Root passes folder write checks regardless of the mode, so a run as root hands the save to this
// ordinary user; the number serves as user id and group id alike.
constexpr uid_t kOtherUser = 65534;  // nobody

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Hidden files are listed too, which makes a leftover temporary file show up; subfolders are not
// entered.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Success becomes null, which equals no error object, so comparing with {"code": "IO_ERROR"} also
// fails when a call unexpectedly succeeds.
json answer_json(const app::CommandResult<app::Unit>& r) { return r ? json(nullptr) : r.error().to_json(); }

std::vector<std::uint8_t> bytes_of(std::size_t n, char c) {
  return std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(c));
}

// Fills the file system of `folder` up to the last byte.
void fill_up(const fs::path& folder) {
  // The filler stays in the folder to hold the space; save_under strikes its name from the listing
  // afterwards.
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw test::ChildSkip{"cannot make the filler"};
  const std::vector<char> block(4096, 'f');
  // Whole blocks go first for speed, until write reports an error. A short write still returns a
  // positive count, so the loop goes on and the next call meets the full disk.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // Single bytes then take whatever is left that was too small for a block.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

// One row of the fault table. The flags can be combined, and then message tells which of the
// faults has to strike first.
struct SaveFault {
  const char* name;
  bool small_disk;      // a 64 KiB tmpfs, filled up but for the old file
  bool foreign_folder;  // the folder is not writable by the saving user, the file is
  bool size_limit;      // RLIMIT_FSIZE of 4 KiB
  std::size_t old_size;
  std::size_t new_size;
  const char* message;  // the logged operating-system message
};

// Saves over an existing file under the fault in a child and reports what came of it.
json save_under(const SaveFault& f, const fs::path& base) {
  // The mount namespace, the change of user and the file-size limit stick to a process, so each
  // fault gets a child of its own and the test process keeps its rights. The result travels back
  // as JSON text.
  test::ChildOutcome outcome = test::run_in_child([&]() -> std::string {
    const fs::path folder = base / "folder";
    fs::create_directory(folder);
    if (f.small_disk) {
      // In a mount namespace of its own the tmpfs is seen by the child alone and goes away with
      // it. This needs privileges, hence a skip and not a failure.
      if (::unshare(CLONE_NEWNS) != 0) throw test::ChildSkip{"no mount namespace here"};
      // A new namespace can still share mount events with its parent. Marking the whole tree
      // private first keeps the tmpfs from appearing in the parent's view of the folder.
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        throw test::ChildSkip{"cannot mount a small tmpfs"};
      }
    }
    const fs::path target = folder / "QORS0001.emb";
    // The old file has to be written before the disk is filled, the rights are dropped or the
    // limit is set, since each of these could stop this write as well.
    test::write_text(target, std::string(f.old_size, 'o'));
    if (f.small_disk) fill_up(folder);
    if (f.foreign_folder) {
      // The order matters: ownership and modes are changed while still root, and setgid comes
      // before setuid because the group can no longer be changed freely once root is given up. The
      // base folder is opened to 0755 so that the other user can reach the file. Without root,
      // taking the write bits off the folder has the same effect.
      if (::geteuid() == 0) {
        // The folder stays root's; the file becomes the other user's, who then saves.
        if (::chmod(base.c_str(), 0755) != 0 || ::chown(folder.c_str(), 0, 0) != 0 ||
            ::chmod(folder.c_str(), 0755) != 0 || ::chown(target.c_str(), kOtherUser, kOtherUser) != 0 ||
            ::chmod(target.c_str(), 0644) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
          throw test::ChildSkip{"cannot become another user"};
        }
      } else if (::chmod(folder.c_str(), 0555) != 0) {
        throw test::ChildSkip{"cannot make the folder read-only"};
      }
    }
    // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // write fail with "File too large" instead. Lowering only the soft limit needs no privileges.
    // The old 3000 bytes lie under the 4096, the new 10000 do not.
    if (f.size_limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 4096;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw test::ChildSkip{"cannot limit the file size"};
    }
    // The capture lives in the child because the log lines arise there.
    test::LogCapture log;
    const json answer = answer_json(app::save_file(target.string(), bytes_of(f.new_size, 'n')));
    // The old content is compared in full here, so the parent needs only the verdict; the size is
    // there for the failure message.
    json report = {{"answer", answer},
                   {"oldKept", test::read_text(target) == std::string(f.old_size, 'o')},
                   {"size", fs::file_size(target)},
                   {"log", log.messages()}};
    std::vector<std::string> left = entries(folder);
    std::erase(left, "filler");
    report["entries"] = left;
    return report.dump();
  });
  // A report has one of three shapes: "skipped", "died", or the full set of results. The caller
  // must rule out the first two before it reads the others.
  if (outcome.end == test::ChildOutcome::End::skipped) return json{{"skipped", outcome.text}};
  if (outcome.end != test::ChildOutcome::End::done) return json{{"died", outcome.text}};
  return json::parse(outcome.text);
}

TEST(SaveFileUnderFaults, TheOldFileStaysWholeAndTheErrorIsIoError) {
  // In the foreign folder the file itself is writable, so writing straight into it would get
  // through; the expected refusal means the save must fail before it touches the old bytes. The
  // combined rows sharpen this: with 10000 bytes against a 4096-byte limit, an in-place write
  // would leave a cut file and another message.
  const SaveFault faults[] = {
      {"folder without write permission", false, true, false, 3000, 3000, "Permission denied (os error 13)"},
      {"folder without write permission and a 4 KiB size limit", false, true, true, 3000, 10000,
       "Permission denied (os error 13)"},
      {"full disk", true, false, false, 8000, 60000, "No space left on device (os error 28)"},
      {"full disk, folder without write permission", true, true, false, 8000, 60000, "Permission denied (os error 13)"},
      {"4 KiB size limit", false, false, true, 3000, 10000, "File too large (os error 27)"},
  };
  // A machine that allows only some of the faults still tests those; the test as a whole counts as
  // skipped only if not one could be set up.
  int ran = 0;
  for (const SaveFault& f : faults) {
    test::TempDir dir;
    const json r = save_under(f, dir.path());
    if (r.contains("skipped")) {
      std::cerr << f.name << ": skipped, " << r["skipped"].get<std::string>() << "\n";
      continue;
    }
    ++ran;
    // Reading a missing key of a const json is not allowed, but the streamed part is evaluated
    // only when the assertion fails, and then "died" is present.
    ASSERT_FALSE(r.contains("died")) << f.name << ": " << r["died"];
    EXPECT_EQ(r["answer"], json({{"code", "IO_ERROR"}})) << f.name;
    EXPECT_TRUE(r["oldKept"].get<bool>()) << f.name << ": the old file now has " << r["size"] << " bytes";
    EXPECT_EQ(r["entries"], json::array({"QORS0001.emb"})) << f.name << ": something was left beside it";
    // The answer carries just the code, so the cause is checked in the log, which must hold
    // exactly this one line.
    EXPECT_EQ(r["log"], json::array({std::string("[ERROR][app_lib::file_command] file I/O error: ") + f.message}))
        << f.name;
  }
  if (ran == 0) GTEST_SKIP() << "none of the faults could be set up here";
}

// Each test gets a fresh folder and a fresh capture. The captured lines add up over a test, so
// comparing the whole list also proves that the earlier saves logged nothing.
class SaveFileTest : public ::testing::Test {
 protected:
  app::CommandResult<app::Unit> save(const fs::path& path, const std::string& text) {
    return app::save_file(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  test::TempDir dir_;
  test::LogCapture log_;
};

TEST_F(SaveFileTest, AnyNameTheFileSystemTakesCanBeSaved) {
  // The lengths include ".emb", so 255 means 251 letters plus 4. At 255, the usual limit for one
  // name, a temporary name made by adding a suffix to the target's would no longer fit. The first
  // save creates the file, the second replaces it.
  for (std::size_t length : {200u, 238u, 255u}) {
    const fs::path target = dir_ / (std::string(length - 4, 'n') + ".emb");
    ASSERT_TRUE(save(target, "first").ok()) << length;
    ASSERT_TRUE(save(target, "second").ok()) << length;
    EXPECT_EQ(test::read_text(target), "second");
    fs::remove(target);
  }
  EXPECT_TRUE(entries(dir_.path()).empty());
  // A name beyond the file system's limit is its error, with nothing written.
  EXPECT_FALSE(save(dir_ / std::string(256, 'n'), "x").ok());
  EXPECT_TRUE(entries(dir_.path()).empty());
  EXPECT_EQ(log_.messages(), std::vector<std::string>{
                                 "[ERROR][app_lib::file_command] file I/O error: File name too long (os error 36)"});
}

TEST_F(SaveFileTest, SymbolicLinksAreFollowedAndStayLinks) {
  fs::create_directory(dir_ / "elsewhere");
  test::write_text(dir_ / "elsewhere" / "real.emb", "old");
  test::write_text(dir_ / "same.emb", "old");
  struct Case {
    const char* link;
    const char* to;       // the link's text
    const char* written;  // the file that gets the bytes
  };
  // "chain" points to "relative", which points to "same.emb", so the bytes pass through two links.
  // The dangling links name files that do not exist yet; the save has to create them where the
  // link points.
  const Case cases[] = {
      {"relative", "same.emb", "same.emb"},
      {"other-folder", "elsewhere/real.emb", "elsewhere/real.emb"},
      {"chain", "relative", "same.emb"},
      {"dangling", "new.emb", "new.emb"},
      {"dangling-elsewhere", "elsewhere/new.emb", "elsewhere/new.emb"},
  };
  // The text of a relative link is resolved from the folder that holds the link, not from the
  // working directory.
  for (const Case& c : cases) fs::create_symlink(c.to, dir_ / c.link);
  fs::create_symlink((dir_ / "elsewhere" / "real.emb").string(), dir_ / "absolute");

  // The checks follow each save directly because several links share a destination: "chain"
  // overwrites what "relative" wrote just before.
  for (const Case& c : cases) {
    ASSERT_TRUE(save(dir_ / c.link, std::string("via ") + c.link).ok()) << c.link;
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.to) << c.link;
    // symlink_status does not follow links, so this proves that the destination is itself a file
    // and has not become a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / c.written))) << c.link;
    EXPECT_EQ(test::read_text(dir_ / c.written), std::string("via ") + c.link) << c.link;
  }
  ASSERT_TRUE(save(dir_ / "absolute", "via absolute").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "absolute"));
  EXPECT_EQ(test::read_text(dir_ / "elsewhere" / "real.emb"), "via absolute");

  // Nothing else appeared in either folder.
  EXPECT_EQ(entries(dir_.path()),
            (std::vector<std::string>{"absolute", "chain", "dangling", "dangling-elsewhere", "elsewhere", "new.emb",
                                      "other-folder", "relative", "same.emb"}));
  EXPECT_EQ(entries(dir_ / "elsewhere"), (std::vector<std::string>{"new.emb", "real.emb"}));

  // A loop of links is an error, and the links stay as they were.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  // The loop is built only after the listings were compared, as its two links would show up in
  // them.
  fs::create_symlink("loop-a", dir_ / "loop-b");
  EXPECT_EQ(answer_json(save(dir_ / "loop-a", "x")), json({{"code", "IO_ERROR"}}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
  EXPECT_EQ(log_.messages(), std::vector<std::string>{
                                 "[ERROR][app_lib::file_command] file I/O error: Too many levels of symbolic links (os "
                                 "error 40)"});
}

TEST_F(SaveFileTest, TheOwnerAndTheModeAreKept) {
  const fs::path target = dir_ / "theirs.emb";
  test::write_text(target, "old");
  // A file newly created under a common umask would not get 0604, so a save that forgets to carry
  // the mode over is noticed. chmod sets it exactly, whatever the umask is.
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    // Two different ids reveal a user and group that were mixed up.
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  }
  ASSERT_TRUE(save(target, "new").ok());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask removes the file-type bits, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(test::read_text(target), "new");
  // GTEST_SKIP returns from the test, so it stands after the mode and content checks, which run
  // for every user.
  if (!root) GTEST_SKIP() << "the owner part needs root (files of another user)";
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
}

TEST_F(SaveFileTest, TargetsThatAreNoRegularFilesAreRefusedAndKept) {
  // Nobody reads from this fifo, so a plain open for writing would wait for a reader; the refusal
  // has to come before that. The check that it is still a fifo rules out a save that puts a
  // regular file in its place.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  EXPECT_EQ(answer_json(save(dir_ / "fifo", "x")), json({{"code", "IO_ERROR"}}));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"fifo"});
  EXPECT_EQ(log_.messages(),
            std::vector<std::string>{"[ERROR][app_lib::file_command] file I/O error: not a regular file"});
}

// Reading a path that names no regular file: answered at once with IO_ERROR, in a child so that a
// read that blocks or eats memory cannot hang the test.
TEST(ReadFileOfNoRegularFile, IsIoErrorAtOnce) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir / "folder");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = (dir / "socket").string();
  // The strict comparison leaves room for the closing zero byte, which comes from the zeroed addr.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");

  // The cases fail in different ways if simply read: the fifo blocks, /dev/zero never ends, and
  // /dev/null would pass for an empty file. The folder keeps the operating system's own message.
  const std::pair<std::string, const char*> cases[] = {
      {(dir / "fifo").string(), "not a regular file"},
      {(dir / "link-to-fifo").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {sock_path, "not a regular file"},
      {(dir / "folder").string(), "Is a directory (os error 21)"},
  };
  for (const auto& [path, message] : cases) {
    test::ChildOutcome outcome = test::run_in_child(
        [&]() -> std::string {
          test::LogCapture log;
          const auto start = std::chrono::steady_clock::now();
          auto read = app::read_file(path);
          auto size = app::file_size(path);
          const auto ms =
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
          // A read that succeeds is reported as the word "bytes", not with its content, so the
          // report stays small and the comparison with the error still fails.
          return json{{"read", read ? json("bytes") : read.error().to_json()},
                      {"size", size ? json(size.value()) : size.error().to_json()},
                      {"ms", ms.count()},
                      {"log", log.messages()}}
              .dump();
        },
        10);
    // None of these cases needs privileges in the child, so a skipped child counts as a failure
    // too.
    ASSERT_EQ(outcome.end, test::ChildOutcome::End::done) << path << ": " << outcome.text;
    const json r = json::parse(outcome.text);
    EXPECT_EQ(r["read"], json({{"code", "IO_ERROR"}})) << path;
    EXPECT_EQ(r["size"], json({{"code", "IO_ERROR"}})) << path;
    EXPECT_LT(r["ms"].get<int>(), 2000) << path;
    const std::string line = std::string("[ERROR][app_lib::file_command] file I/O error: ") + message;
    // One line comes from read_file and one from file_size; both must refuse the path for the same
    // reason.
    EXPECT_EQ(r["log"], json::array({line, line})) << path;
  }
  ::close(sock);
}

TEST(ReadFileBeyondTheLimit, IsIoErrorWithoutReadingIt) {
  test::TempDir dir;
  const fs::path big = dir / "big.emb";
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(app::kReadFileLimit) + 1), 0);  // sparse: no disk used
    ::close(fd);
  }
  test::LogCapture log;
  auto read = app::read_file(big.string());
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().to_json(), json({{"code", "IO_ERROR"}}));
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{"[ERROR][app_lib::file_command] file I/O error: File too large (os error 27)"});
  // Its size is still known, so that the page can tell the user.
  auto size = app::file_size(big.string());
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value(), app::kReadFileLimit + 1);

  // At the limit it is read.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(app::kReadFileLimit)), 0);
  // One byte less than before makes the difference: the limit itself is still allowed, limit + 1
  // is not.
  auto whole = app::read_file(big.string());
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value().size(), app::kReadFileLimit);
}

}  // namespace
