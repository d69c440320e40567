// Runs a piece of a test in a forked child, for faults that must not reach the test process (a
// file-size limit, another user, a mount namespace) or that could block it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace test {

// Thrown by a child's body when the fault cannot be set up here; the test is then skipped.
struct ChildSkip {
  std::string reason;
};

struct ChildOutcome {
  enum class End { done, skipped, died } end = End::died;
  std::string text;  // what the body returned, the skip reason, or how the child died
};

// The child runs `body` and hands back its text; it is killed after `seconds`.
inline ChildOutcome run_in_child(const std::function<std::string()>& body, unsigned seconds = 20) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::alarm(seconds);
    int code = 0;
    std::string text;
    try {
      text = body();
    } catch (const ChildSkip& s) {
      text = s.reason;
      code = 77;
    } catch (const std::exception& e) {
      text = std::string("exception: ") + e.what();
      code = 1;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t n = ::write(pipe_fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  ChildOutcome outcome;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.end = ChildOutcome::End::done;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    outcome.end = ChildOutcome::End::skipped;
  } else {
    outcome.text += WIFSIGNALED(status) ? " (killed by signal " + std::to_string(WTERMSIG(status)) + ")"
                                        : " (exit " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  return outcome;
}

}  // namespace test
