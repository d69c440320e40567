/*
 * Keeps two process-wide values in atomics, so that threads can read and set each one without a
 * data race; the two are independent of each other.
 */
#include "model/settings.h"

#include <atomic>

namespace {
std::atomic<int> g_defaultConnection{0};
std::atomic<bool> g_autoFeedInsertToStart{false};
}  // namespace

namespace settings {
int DefaultConnection() { return g_defaultConnection.load(); }
void SetDefaultConnection(int connection) { g_defaultConnection.store(connection); }
bool AutoFeedInsertToStart() { return g_autoFeedInsertToStart.load(); }
void SetAutoFeedInsertToStart(bool on) { g_autoFeedInsertToStart.store(on); }
}  // namespace settings
