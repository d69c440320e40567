// Bindings that only the Node tests' build of the module has: the program's outlines as handles
// of the bound class COutline, which the module's own read-outs never hand out (GetOutlines
// answers light copies made on the page side).
#include <emscripten/bind.h>

#include <cstddef>

#include "qorlib.h"

namespace {

// A copy of the program's outline at index (an empty outline past the end), owned by the
// handle the caller gets.
COutline BoundOutline(int index) {
    const COutlineList& outlines = QorLib::ProgramOutlines();
    if (index < 0 || static_cast<size_t>(index) >= outlines.size()) return COutline();
    return outlines[static_cast<size_t>(index)];
}

}  // namespace

EMSCRIPTEN_BINDINGS(QorLibTests) { emscripten::function("BoundOutline", &BoundOutline); }
