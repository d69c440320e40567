// A tiny pthreads module: a thread writes 42 into memory the page's thread then reads.
#include <emscripten.h>
#include <pthread.h>
#include <stdatomic.h>

static atomic_int result = 0;

static void* work(void* arg) {
  (void)arg;
  atomic_store(&result, 42);
  return 0;
}

EMSCRIPTEN_KEEPALIVE int probe_start(void) {
  pthread_t thread;
  if (pthread_create(&thread, 0, work, 0) != 0) return -1;
  pthread_detach(thread);
  return 0;
}

EMSCRIPTEN_KEEPALIVE int probe_result(void) { return atomic_load(&result); }
