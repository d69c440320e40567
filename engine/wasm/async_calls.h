// The asynchronous module functions: each answers a promise at once, does its work on a worker
// thread and resolves the promise back on the page's script thread.
#pragma once

#include <emscripten/val.h>

#include <string>

namespace page {

emscripten::val OpenDxfFileAsync(std::string path, emscripten::val options);
// {error, outlines, needlePoints, layers}, packed for qorlib_readout.js.
emscripten::val ExtractDxfDataAsync(std::string path, emscripten::val options);
emscripten::val GetOptimizedSewingOrdersAsync(emscripten::val allowSwap);

}  // namespace page
