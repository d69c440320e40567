/*
 * Runs DXF extraction, DXF import and sewing order optimization on worker threads and gives the
 * page a promise for each. A call takes a new id, creates the promise, allocates a task and starts
 * a detached thread. The worker fills in the task and queues a resolver on the main runtime
 * thread, which builds the result object, settles the promise and deletes the task. A task thus
 * has one owner at a time, and order tasks are found again by id through a map.
 */
#include "async_calls.h"

#include <emscripten/threading.h>
#include <pthread.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "page_values.h"
#include "qorlib.h"
#include "readout_packing.h"

using emscripten::val;

// Returns a raw handle, which the callers wrap with take_ownership so that its reference is
// released once. It is called before any resolver can run for that id.
extern "C" emscripten::EM_VAL qor_makeResolvablePromise(int id);

namespace page {
namespace {

int g_promiseCounter = 0;

// Does nothing if the table or the entry for the id is absent. The entry is removed after the
// call, so an id is resolved at most once.
void ResolvePromise(int id, const val& result) {
    val fns = val::module_property("_qorResolveFunctions");
    if (fns.isUndefined() || fns.isNull()) return;
    val fn = fns[id];
    if (fn.isUndefined() || fn.isNull()) return;
    fn(result);
    fns.delete_(id);
}

struct DxfExtractTask {
    int id = 0;
    std::string path;
    CDxfOptions options;
    // Starts as the no-editor error, so a worker that finds no editor can leave the task untouched
    // and still report the right code.
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
    CDxfExtraction extraction;
    std::vector<CNeedlePoint> needlePoints;
};

struct DxfImportTask {
    int id = 0;
    std::string path;
    CDxfOptions options;
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
};

struct OrderTask {
    int id = 0;
    bool allowSwapStartEnd = false;
    CPoint startPoint;
    COutlineList outlines;
    QorLib::COrderProposals proposals;
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
};

// Holds each order task from its creation until ResolveOrders removes it. Workers receive the task
// pointer directly and never touch this map, which has no lock.
std::unordered_map<int, OrderTask*> g_pendingOrders;

// Runs on the main thread because an emscripten val belongs to the thread that created it. Takes
// ownership of the task and deletes it.
void ResolveExtract(DxfExtractTask* t) {
    val result = val::object();
    result.set("error", ToPage(t->error));
    result.set("outlines", PackedOutlines(t->extraction.outlines, false));
    result.set("needlePoints", PackedNeedles(t->needlePoints, false));
    val layers = val::array();
    for (size_t i = 0; i < t->extraction.layers.size(); ++i) {
        val e = val::object();
        e.set("name", t->extraction.layers[i].name);
        e.set("outlines", PackedOutlines(t->extraction.layers[i].outlines, false));
        layers.set(static_cast<unsigned>(i), e);
    }
    result.set("layers", layers);
    ResolvePromise(t->id, result);
    delete t;
}

void ResolveImport(DxfImportTask* t) {
    val result = val::object();
    result.set("error", ToPage(t->error));
    ResolvePromise(t->id, result);
    delete t;
}

void ResolveOrders(int id) {
    auto it = g_pendingOrders.find(id);
    // The entry is erased before the task is deleted, so a second call with the same id ends here
    // and cannot free it twice.
    if (it == g_pendingOrders.end()) return;
    OrderTask* t = it->second;
    g_pendingOrders.erase(it);
    val result = val::object();
    result.set("error", ToPage(t->error));
    result.set("distance", ToPage(t->proposals.distance));
    result.set("angle", ToPage(t->proposals.angle));
    result.set("overall", ToPage(t->proposals.overall));
    ResolvePromise(t->id, result);
    delete t;
}

void* ExtractWorker(void* arg) {
    auto* t = static_cast<DxfExtractTask*>(arg);
    if (QorLib::HasEditor()) {
        t->error = QorLib::ExtractDxfData(t->path, t->options, t->extraction, t->needlePoints);
        if (t->error != err::SUCCESS) t->needlePoints.clear();
    }
    // From here the task belongs to the main thread, which may delete it at once; the worker must
    // not use it again.
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveExtract, t);
    return nullptr;
}

void* ImportWorker(void* arg) {
    auto* t = static_cast<DxfImportTask*>(arg);
    if (QorLib::HasEditor()) t->error = QorLib::OpenDxfFileOnWorker(t->path, t->options);
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveImport, t);
    return nullptr;
}

void* OrderWorker(void* arg) {
    auto* t = static_cast<OrderTask*>(arg);
    const int id = t->id;
    if (QorLib::HasEditor()) {
        t->proposals = QorLib::ComputeOptimizedSewingOrders(t->outlines, t->startPoint, t->allowSwapStartEnd);
        t->error = t->proposals.error;
    }
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveOrders, id);
    return nullptr;
}

// Starts a detached worker; false when no thread could be made.
bool StartWorker(void* (*fn)(void*), void* task) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nothing joins the worker, so it is created detached and its resources are released when it
    // ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, fn, task);
    pthread_attr_destroy(&attr);
    return rc == 0;
}

}  // namespace

val ExtractDxfDataAsync(std::string path, val options) {
    return Call([&](Reader& r) {
        CDxfOptions o = r.DxfOptions(options);
        // Bad options end the call before an id or promise exists, so no promise is left pending.
        if (!r.ok()) return val::undefined();
        const int id = g_promiseCounter++;
        val promise = val::take_ownership(qor_makeResolvablePromise(id));
        auto* t = new DxfExtractTask{id, path, std::move(o), err::FAIL_NO_EDITOR_INSTANCE, {}, {}};
        if (!QorLib::HasEditor()) {
            ResolveExtract(t);
        } else if (!StartWorker(&ExtractWorker, t)) {
            t->error = err::FAIL;
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveExtract, t);
        }
        return promise;
    });
}

val OpenDxfFileAsync(std::string path, val options) {
    return Call([&](Reader& r) {
        CDxfOptions o = r.DxfOptions(options);
        if (!r.ok()) return val::undefined();
        const int id = g_promiseCounter++;
        val promise = val::take_ownership(qor_makeResolvablePromise(id));
        auto* t = new DxfImportTask{id, path, std::move(o), err::FAIL_NO_EDITOR_INSTANCE};
        if (!QorLib::HasEditor()) {
            ResolveImport(t);
        } else if (!StartWorker(&ImportWorker, t)) {
            t->error = err::FAIL;
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveImport, t);
        }
        return promise;
    });
}

val GetOptimizedSewingOrdersAsync(val allowSwap) {
    const int id = g_promiseCounter++;
    val promise = val::take_ownership(qor_makeResolvablePromise(id));
    auto* t = new OrderTask;
    t->id = id;
    t->allowSwapStartEnd = Reader::Bool(allowSwap);
    // The task must be in the map before either path below reaches ResolveOrders, which finds it
    // only by id.
    g_pendingOrders[id] = t;
    // The outlines and start point are copied into the task before the thread starts, and the
    // worker computes from that copy.
    t->error = QorLib::CopyProgramForOrders(t->outlines, t->startPoint);
    if (t->error != err::SUCCESS) {
        ResolveOrders(id);
        return promise;
    }
    if (!StartWorker(&OrderWorker, t)) {
        t->error = err::FAIL;
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveOrders, id);
    }
    return promise;
}

}  // namespace page
