// The module's one editor, for the module's own files and the engine's tests (the binding sees
// only qorlib.h).
#pragma once

#include "editor/program_editor.h"

namespace QorLib {
// nullptr before Init and after Deinit.
CProgramEditor* Editor();
}  // namespace QorLib
