/*
 * Assembles the application and runs it to its exit code. run registers facilities, command
 * handler and setup hook on a builder, then builds the context on a separate thread with a fixed
 * stack size and waits for it. Only then does the event loop start on the calling thread. Failures
 * along the way become a message on standard error and the start failure code.
 */
#include "run.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app_config.h"
#include "app_setup.h"
#include "commands.h"
#include "framework/facilities/dialog_answers.h"
#include "framework/facilities/facilities.h"
#include "update_check.h"

namespace app {

fw::Context build_context(const fw::EmbeddedTable& assets) {
  fw::Context context;
  context.config = make_config();
  context.acl = make_acl();
  context.assets = fw::ResourceTable(assets);
  context.icon = make_icon();
  // A missing start page stops the start here; run catches the exception on the context thread and
  // prints its text.
  if (!context.assets.find("/index.html")) throw std::runtime_error("the embedded resources have no /index.html");
  return context;
}

namespace {

struct ContextJob {
  const std::function<fw::Context()>* make = nullptr;
  std::optional<fw::Context> context;
  std::string error;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // An exception leaving a thread function would end the process, so it is carried back as text.
  // An empty `make` also lands here, as std::bad_function_call.
  try {
    job->context = (*job->make)();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

}  // namespace

int run(const RunOptions& options) {
  fw::Builder builder = fw::Builder::defaults();
  builder.plugin(std::make_unique<fw::WindowStateFacility>());
  fw::CommandHandler extra = options.extra_commands;
  builder.invoke_handler([extra](fw::AppHandle& app, const fw::Invoke& invoke, const fw::ResponderPtr& responder) {
    // The extra handler goes first and, by returning true, keeps the command from the dispatcher.
    if (extra && extra(app, invoke, responder)) return true;
    return handle_command(app, invoke, responder);
  });
  builder.plugin(std::make_unique<fw::StoreFacility>());
  builder.plugin(std::make_unique<fw::ProcessFacility>());
  builder.plugin(std::make_unique<fw::FsFacility>());
  builder.plugin(std::make_unique<fw::DialogFacility>(fw::DialogAnswers::from_environment()));
  builder.plugin(std::make_unique<fw::OpenerFacility>(/*intercept_links=*/true));
  auto before = options.before_setup;
  builder.setup([before](fw::AppHandle& app) {
    if (before) before(app);
    setup_app(app);
    fw::AppHandle* handle = &app;
    // Spawned after setup_app has returned, so the update check starts on an application that is
    // set up.
    app.spawn([handle] { run_update_check(*handle); });
  });

  ContextJob job;
  job.make = &options.make_context;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  // The pthread calls return the error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n", std::strerror(rc), rc);
    return kStartFailureExitCode;
  }
  // The join must come before `job` is read or goes out of scope, because the thread writes into
  // this stack object.
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "building the application context failed: %s\n", job.error.c_str());
    return kStartFailureExitCode;
  }

  fw::Expected<int> ran = builder.run(std::move(*job.context));
  if (!ran) {
    std::fprintf(stderr, "error while running the application: %s\n", ran.error().message.c_str());
    return kStartFailureExitCode;
  }
  return *ran;
}

}  // namespace app
