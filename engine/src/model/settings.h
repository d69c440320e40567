// The two process-wide engine settings: they outlive every editor.
#pragma once

namespace settings {
// Connection of new outlines (EConnectionType value), 0 until set.
int DefaultConnection();
void SetDefaultConnection(int connection);
// Whether the program needle list starts with a feed from the start point.
bool AutoFeedInsertToStart();
void SetAutoFeedInsertToStart(bool on);
}  // namespace settings
