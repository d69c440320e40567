// Embind binding of the engine module: classes, value arrays, enumerations and the module
// functions. Page values are read member by member; a value that should be a number and is
// not fails the call with a TypeError before any engine state changes. Status codes and
// enumeration values cross as plain numbers; the enumerations are published for reference.
#include <emscripten/bind.h>
#include <emscripten/threading.h>
#include <emscripten/val.h>
#include <pthread.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qorlib.h"
#include "stitch/program_needle_list.h"

using emscripten::allow_raw_pointers;
using emscripten::val;

// Carries calls from the page into QorLib and the results back. A typical binding reads its page
// values inside Call through a Reader that keeps the first error, and runs the engine function
// once the reads have succeeded. Large results are flattened into int arrays, either copied or
// lent from one static buffer that the next lending call overwrites. Asynchronous calls take an id
// from a shared counter, get a promise for it from this imported function and hand a heap task to
// a detached thread; the main runtime thread then resolves the promise and deletes the task.
extern "C" emscripten::EM_VAL qor_makeResolvablePromise(int id);

namespace {

// ---------------------------------------------------------------- reading page values

class Reader {
public:
    // An empty message means no error so far. The reading methods test this first and return a
    // dummy value once it is false, so a caller can read several values in a row and test once at
    // the end, before it touches the engine.
    bool ok() const { return error_[0] == '\0'; }
    const char* error() const { return error_; }

    // Keeps the first error: a later failure finds ok() false and leaves the message alone, so the
    // page is told about the earliest bad value. The text is cut to the size of error_.
    void Fail(const char* what) {
        if (ok()) std::snprintf(error_, sizeof(error_), "%s must be a number", what);
    }
    // Same first-error rule as Fail, but the text is the whole message, for errors that are not
    // about a number.
    void FailText(const char* text) {
        if (ok()) std::snprintf(error_, sizeof(error_), "%s", text);
    }

    // Booleans count as numbers, as in JavaScript arithmetic: true is read as 1 and false as 0.
    // Numeric strings such as "5" do not pass.
    static bool IsNumeric(const val& v) { return v.isNumber() || v.isTrue() || v.isFalse(); }
    static bool IsMissing(const val& v) { return v.isUndefined() || v.isNull(); }

    // Returns 0 both for a real 0 and for a failure, so the result means something only while ok()
    // holds. The type is tested before as<int>() so that a wrong value becomes the reader's
    // message instead of reaching embind's own conversion.
    int Int(const val& v, const char* what) {
        if (!ok()) return 0;
        if (!IsNumeric(v)) {
            Fail(what);
            return 0;
        }
        return v.as<int>();
    }
    double Double(const val& v, const char* what) {
        if (!ok()) return 0.0;
        if (!IsNumeric(v)) {
            Fail(what);
            return 0.0;
        }
        return v.as<double>();
    }
    // Follows JavaScript truthiness and cannot fail: undefined, null, 0 and the empty string give
    // false, other strings and objects give true. That is why flags have no error message of their
    // own.
    static bool Bool(const val& v) { return v.as<bool>(); }

    // Guards member access, because reading a property of undefined or null would throw in
    // JavaScript at once, past the reader. After a failure it hands back a fresh empty object, and
    // the callers test ok() again before they use it. Here the second argument is the whole
    // message, not a value name.
    val Object(const val& v, const char* what) {
        if (ok() && IsMissing(v)) FailText(what);
        return ok() ? v : val::object();
    }
    // The member's name doubles as its label in the error. For {x: 1}, reading "y" yields
    // undefined, which is not numeric, so the page sees "y must be a number".
    int Member(const val& obj, const char* name) {
        if (!ok()) return 0;
        const val o = Object(obj, "expected an object");
        if (!ok()) return 0;
        return Int(o[name], name);
    }
    double MemberDouble(const val& obj, const char* name) {
        if (!ok()) return 0.0;
        const val o = Object(obj, "expected an object");
        if (!ok()) return 0.0;
        return Double(o[name], name);
    }
    // A negative length becomes 0, so the callers can cast it to size_t for reserve without
    // turning it into a huge number. An object without a length member fails with "length must be
    // a number", while undefined or null fails with "expected an array".
    int Length(const val& arr) {
        if (!ok()) return 0;
        if (IsMissing(arr)) {
            FailText("expected an array");
            return 0;
        }
        const int n = Int(arr["length"], "length");
        return n < 0 ? 0 : n;
    }

    // The members are read in separate statements because C++ leaves the evaluation order of
    // function arguments open. With both missing, the error names x on each run.
    CPoint Point(const val& v) {
        const int x = Member(v, "x");
        const int y = Member(v, "y");
        return CPoint(x, y);
    }
    // Reads outlineIndex before pointIndex, in statements of their own for the same reason as in
    // Point. Neither index is checked against the program here.
    CPointIndex Ref(const val& v) {
        const int o = Member(v, "outlineIndex");
        const int p = Member(v, "pointIndex");
        return CPointIndex(o, p);
    }
    // Stops at the first element that is not a number, so the vector may be incomplete when ok()
    // is false. Points, Refs and PreviewPoints share this rule: test ok() before using what they
    // return.
    std::vector<int> Indices(const val& arr) {
        std::vector<int> out;
        const int n = Length(arr);
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n && ok(); ++i) out.push_back(Int(arr[i], "index"));
        return out;
    }
    std::vector<CPoint> Points(const val& arr) {
        std::vector<CPoint> out;
        const int n = Length(arr);
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n && ok(); ++i) out.push_back(Point(arr[i]));
        return out;
    }
    std::vector<CPointIndex> Refs(const val& arr) {
        std::vector<CPointIndex> out;
        const int n = Length(arr);
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n && ok(); ++i) out.push_back(Ref(arr[i]));
        return out;
    }
    // With withAttr false the attr member is not looked at and keeps the default of CPreviewPoint;
    // with it true a point without attr fails the call.
    std::vector<QorLib::CPreviewPoint> PreviewPoints(const val& arr, bool withAttr) {
        std::vector<QorLib::CPreviewPoint> out;
        const int n = Length(arr);
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n && ok(); ++i) {
            const val e = arr[i];
            QorLib::CPreviewPoint p;
            p.x = Member(e, "x");
            p.y = Member(e, "y");
            if (withAttr) p.attr = Member(e, "attr");
            // A tangent counts only when both components are the object's own properties; one
            // alone is ignored without an error. Members reached through a prototype, such as the
            // accessors embind puts on bound classes, are not own properties and give no tangent.
            // Testing ok() first keeps hasOwnProperty from being called on an undefined or null
            // element.
            if (ok() && e.hasOwnProperty("tangentX") && e.hasOwnProperty("tangentY")) {
                p.hasTangent = true;
                p.tangentX = Int(e["tangentX"], "tangentX");
                p.tangentY = Int(e["tangentY"], "tangentY");
            }
            out.push_back(p);
        }
        return out;
    }
    // Starts from the defaults of CDxfOptions and overwrites those members the page gives.
    // Undefined or null for the whole object means all defaults and is no error.
    CDxfOptions DxfOptions(const val& v) {
        CDxfOptions o;
        if (IsMissing(v)) return o;
        // An undefined member keeps its default. Null is not undefined, so it goes on to Double
        // and fails as a non-number. On failure the field is set to 0, which does no harm because
        // the callers drop the options when ok() is false.
        auto dbl = [&](const char* name, double& field) {
            const val m = v[name];
            if (!m.isUndefined()) field = Double(m, name);
        };
        // Here null does not fail: it is read as false and replaces the default, whereas undefined
        // leaves the default in place.
        auto flag = [&](const char* name, bool& field) {
            const val m = v[name];
            if (!m.isUndefined()) field = Bool(m);
        };
        dbl("unit", o.unit);
        flag("doMoveToCenter", o.doMoveToCenter);
        dbl("scaleFactor", o.scaleFactor);
        flag("removeSmallOutlines", o.removeSmallOutlines);
        dbl("smallOutlineThreshold", o.smallOutlineThreshold);
        flag("extractPerLayerOutlines", o.extractPerLayerOutlines);
        const val layers = v["selectedLayers"];
        // Leaving selectedLayers out keeps the default selection. Null does not count as leaving
        // it out: it reaches Length and fails with "expected an array".
        if (!layers.isUndefined()) {
            const int n = Length(layers);
            for (int i = 0; i < n && ok(); ++i) {
                const val e = layers[i];
                // Incomplete entries are skipped rather than refused: an undefined or null entry,
                // or one lacking name or asGuide, adds nothing to the selection. A name that is
                // present but not a string does fail the call, since as<std::string>() needs a
                // string.
                if (IsMissing(e)) continue;
                const val name = e["name"];
                const val asGuide = e["asGuide"];
                if (name.isUndefined() || asGuide.isUndefined()) continue;
                if (!name.isString()) {
                    FailText("selectedLayers name must be a string");
                    break;
                }
                o.selectedLayers.push_back(CDxfLayerSelection{name.as<std::string>(), Bool(asGuide)});
            }
        }
        return o;
    }

private:
    // Fixed storage, zeroed at construction so that ok() starts out true. Its size matches the
    // message buffer in Call, so copying between the two cuts nothing off.
    char error_[160] = {0};
};

// Builds a real JavaScript TypeError and throws it from the script side, so control does not come
// back. Call this after the objects that need their destructors have been destroyed, as a
// JavaScript throw is not a C++ exception that can be relied on to run them.
[[noreturn]] void ThrowTypeError(const char* message) {
    val::global("TypeError").new_(val(std::string(message))).throw_();
}

// Runs f with a reader; the TypeError is raised only after f's locals are gone.
template <class F>
auto Call(F&& f) -> decltype(f(std::declval<Reader&>())) {
    using R = decltype(f(std::declval<Reader&>()));
    // The message must outlive the Reader, which is destroyed at the end of the inner block, and
    // must need no destructor, since the throw may skip it. A static buffer gives both, and
    // thread_local keeps threads from sharing it. It is emptied first because it still holds the
    // text of the last failed call.
    static thread_local char message[160];
    message[0] = '\0';
    // std::optional cannot hold void, which is why the bindings without a result return a dummy 0
    // from their lambda.
    std::optional<R> result;
    {
        Reader r;
        // f runs to its end even after a failed read, so it must test ok() itself before calling
        // the engine. Whatever it returns after a failure is discarded below, and the dummy 0,
        // undefined or empty array never reaches the page.
        result.emplace(f(r));
        if (!r.ok()) {
            std::snprintf(message, sizeof(message), "%s", r.error());
            // Releases the unused result, which may hold page values or vectors, before the
            // TypeError is thrown.
            result.reset();
        }
    }
    if (message[0] != '\0') ThrowTypeError(message);
    return std::move(*result);
}

// Gives the status as an int, so that it reaches the page as a plain number. A registered
// enumeration type would cross as an embind enum object instead.
int Code(EErrorCode c) { return static_cast<int>(c); }

// ---------------------------------------------------------------- building page values

val PointObject(const CPoint& p) {
    val o = val::object();
    o.set("x", p.x);
    o.set("y", p.y);
    return o;
}

// Copies the points into plain {x, y} objects in the same order. The page gets ordinary
// garbage-collected objects that need no delete() call. An empty vector gives an empty array, not
// null.
val PointArray(const std::vector<CPoint>& points) {
    val arr = val::array();
    for (size_t i = 0; i < points.size(); ++i) arr.set(static_cast<unsigned>(i), PointObject(points[i]));
    return arr;
}

// For lists of bound classes. Each element becomes an embind object holding its own copy, so
// changing it does not change the program. As with other embind class objects passed by value, the
// page has to call delete() on each one to free its memory.
template <class T>
val CopyArray(const std::vector<T>& items) {
    val arr = val::array();
    for (size_t i = 0; i < items.size(); ++i) arr.set(static_cast<unsigned>(i), val(items[i]));
    return arr;
}

// Writes entries in the {index, swap} form that B_ApplyOptimizedSewingOrder reads, so a proposal
// can be passed back without conversion.
val OrderArray(const std::vector<COrderEntry>& entries) {
    val arr = val::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        val e = val::object();
        e.set("index", entries[i].index);
        e.set("swap", entries[i].swap);
        arr.set(static_cast<unsigned>(i), e);
    }
    return arr;
}

// ---------------------------------------------------------------- bulk read-outs

// Points and outlines cross in bulk, as typed arrays of ints that qorlib_readout.js wraps in light
// objects with the members of the bound classes. Records, in ints:
//   needle point   x, y, attr, outlineIndex, needlePointIndex, code count (its codes follow in the
//                  code array, in order, as id, data, subData)
//   punch point    x, y, attr, tangentX, tangentY
//   outline        type, subType, numStitch, outline mask (left, top, right, bottom), needle-point
//                  mask, the sewing-property fields 0..16, punch-point count, needle-point count,
//                  and where its punch points, needle points and codes begin in their arrays
//   outline's needle point   x, y, attr + 256 x code count; its outline index and index in the
//                  outline in the index array (two ints each), which is empty when they are the
//                  outline's place in the list and the point's place in the outline
constexpr int kNeedleInts = 6;
// The record sizes and the index arithmetic in CNeedleList::Add and PackedOutlines depend on each
// other, and qorlib_readout.js reads the same layout. Change them together.
constexpr int kPunchInts = 5;
constexpr int kOutlineNeedleInts = 3;
// The 11 leading ints are type, subType, numStitch and two masks of four (3 + 8). The last 5 are
// the two counts and the three starts, addressed from the end of the record so that they move
// along when the number of properties changes. With 17 properties a record has 11 + 17 + 5 = 33
// ints and its tail sits at 28 to 32.
constexpr int kOutlineInts = 11 + __NUM_SEWING_PROPERTY + 5;

// Adds three ints per code. The codes carry no mark of their owner, so a reader has to walk the
// points in order and take each point's code count from the stream.
void AppendCodes(std::vector<int32_t>& codes, const CNeedlePoint& p) {
    for (const CNeedlePointCode& c : p.codes) codes.insert(codes.end(), {c.id, c.data, c.subData});
}

// The ints, either copied into arrays of the page's own, or lent: views of the module's memory that
// the page reads before its next call into the module.
val Ints(const std::vector<int32_t>& v, bool lend) {
    // The view points straight at the vector's storage. Calling slice on it makes a separate typed
    // array; without that, the view is good only until the vector changes, is cleared or is
    // destroyed.
    val view(emscripten::typed_memory_view(v.size(), v.data()));
    return lend ? view : view.call<val>("slice");
}

// Collects needle points as flat ints across any number of Add calls. For two points with 1 and 2
// codes, needles holds 2 x 6 = 12 ints and codes holds 3 x 3 = 9.
struct CNeedleList {
    std::vector<int32_t> needles, codes;

    // Empties the vectors but keeps their capacity, so a list that is reused does not have to
    // allocate again for a result of similar size.
    void clear() {
        needles.clear();
        codes.clear();
    }
    // Appends after what is already there, so that a list can arrive in pieces. The points must
    // come in list order, because the codes are matched to them by counting.
    void Add(const CNeedlePoint* list, size_t count) {
        const size_t at = needles.size();
        needles.resize(at + count * kNeedleInts);
        // Taken after the resize, which may move the storage. The codes go to a different vector,
        // so AppendCodes cannot make this pointer stale.
        int32_t* r = needles.data() + at;
        for (size_t i = 0; i < count; ++i, r += kNeedleInts) {
            const CNeedlePoint& p = list[i];
            r[0] = p.x;
            r[1] = p.y;
            r[2] = p.attr;
            r[3] = p.outlineIndex;
            r[4] = p.needlePointIndex;
            r[5] = static_cast<int32_t>(p.codes.size());
            if (!p.codes.empty()) AppendCodes(codes, p);
        }
    }
    // {n, c}; the codes are always copied (the page's needle points keep them).
    val ToJs(bool lend) const {
        val r = val::object();
        r.set("n", Ints(needles, lend));
        r.set("c", Ints(codes, false));
        return r;
    }
};

// The lists that GetNeedlePoints and FindCodes lend the page, kept between calls.
CNeedleList& LentNeedles() {
    // One buffer serves both lending functions, so a result lent by _qorGetNeedlePoints is
    // overwritten by the next _qorFindCodes, and the other way round. It is static because the
    // views returned to the page point into it after the C++ call has ended.
    static CNeedleList list;
    list.clear();
    return list;
}

// Use lend for results the page reads at once. A result that is read later, such as the value of a
// promise, needs lend false: the local list dies at the return, and its ints must have been copied
// by then.
val PackedNeedles(const std::vector<CNeedlePoint>& list, bool lend) {
    if (lend) {
        CNeedleList& packed = LentNeedles();
        packed.Add(list.data(), list.size());
        return packed.ToJs(true);
    }
    CNeedleList packed;
    packed.Add(list.data(), list.size());
    return packed.ToJs(false);
}

// {o, p, n, c, i}, copies. number: the needle points are numbered by their places.
val PackedOutlines(const COutlineList& list, bool number) {
    // Runs over the outlines twice: first to count the points, then to fill arrays of the final
    // size. Since outlines, punch and needles are not resized after the first pass, the raw write
    // pointers r, pp and q stay valid throughout. codes and indices do grow in the second pass and
    // are therefore addressed by size or appended to, not by pointer.
    std::vector<int32_t> outlines, punch, needles, codes, indices;
    size_t punchCount = 0, needleCount = 0;
    for (const COutline& o : list) {
        punchCount += o.punchPoints.size();
        needleCount += o.needlePoints.size();
    }
    outlines.resize(list.size() * kOutlineInts);
    punch.resize(punchCount * kPunchInts);
    needles.resize(needleCount * kOutlineNeedleInts);
    // With number set, the index array stays empty and the stored outlineIndex and
    // needlePointIndex are not sent; the reader is to use the places in the lists. Pass false when
    // the stored numbers may differ from the places, as the DXF extraction does.
    if (!number) indices.reserve(needleCount * 2);
    int32_t* r = outlines.data();
    int32_t* pp = punch.data();
    int32_t* q = needles.data();
    for (const COutline& o : list) {
        r[0] = o.type;
        r[1] = o.subType;
        r[2] = static_cast<int32_t>(o.GetNumStitch());
        const CRect* masks[2] = {&o.outlineMask, &o.needlePointMask};
        for (int m = 0; m < 2; ++m) {
            // For m = 0 this fills ints 3 to 6 with the outline mask, for m = 1 ints 7 to 10 with
            // the needle-point mask. The sewing properties follow at 11.
            r[3 + 4 * m] = masks[m]->left;
            r[4 + 4 * m] = masks[m]->top;
            r[5 + 4 * m] = masks[m]->right;
            r[6 + 4 * m] = masks[m]->bottom;
        }
        for (int i = 0; i < __NUM_SEWING_PROPERTY; ++i) r[11 + i] = o.sewingProperty.Get(i);
        r[kOutlineInts - 5] = o.NumPunchPoints();
        r[kOutlineInts - 4] = o.NumNeedlePoints();
        // The punch and needle starts count records, while the code start below counts ints. If
        // the first outline has 2 punch points, 10 needle points and 4 codes, the second outline's
        // starts are 2, 10 and 12. They are taken before this outline's own points are written.
        r[kOutlineInts - 3] = static_cast<int32_t>((pp - punch.data()) / kPunchInts);
        r[kOutlineInts - 2] = static_cast<int32_t>((q - needles.data()) / kOutlineNeedleInts);
        r[kOutlineInts - 1] = static_cast<int32_t>(codes.size());
        r += kOutlineInts;
        for (const CPunchPoint& p : o.punchPoints) {
            pp[0] = p.x;
            pp[1] = p.y;
            pp[2] = p.attr;
            pp[3] = p.tangentX;
            pp[4] = p.tangentY;
            pp += kPunchInts;
        }
        for (const CNeedlePoint& p : o.needlePoints) {
            q[0] = p.x;
            q[1] = p.y;
            // Packs two numbers into one int to keep the record at three. A point with attr 2 and
            // 3 codes gives 2 + 256 x 3 = 770, which splits again into 770 / 256 = 3 and 770 % 256
            // = 2. This relies on attr lying between 0 and 255.
            q[2] = p.attr + 256 * static_cast<int32_t>(p.codes.size());
            q += kOutlineNeedleInts;
            if (!p.codes.empty()) AppendCodes(codes, p);
            if (!number) indices.insert(indices.end(), {p.outlineIndex, p.needlePointIndex});
        }
    }
    val js = val::object();
    js.set("o", Ints(outlines, false));
    js.set("p", Ints(punch, false));
    js.set("n", Ints(needles, false));
    js.set("c", Ints(codes, false));
    // Sent even when it is empty, since an empty index array is itself the sign that places are
    // used as numbers.
    js.set("i", Ints(indices, false));
    return js;
}

// ---------------------------------------------------------------- class members

val OutlinePunchPoints(const COutline& o) { return CopyArray(o.punchPoints); }
// Builds a bound copy of each point on every call, which costs far more for long outlines than the
// packed read-out.
val OutlineNeedlePoints(const COutline& o) { return CopyArray(o.needlePoints); }
// Returns a pointer into the outline itself, without a copy, so the page's handle is good only as
// long as this outline object lives. The same holds for NeedlePointMask and OutlineSewingProperty.
CRect* OutlineMask(COutline& o) { return &o.outlineMask; }
CRect* NeedlePointMask(COutline& o) { return &o.needlePointMask; }
CSewingProperty* OutlineSewingProperty(COutline& o) { return &o.sewingProperty; }
// Returns int so that the page gets a plain number; the same goes for the other small getters
// here.
int OutlineType(const COutline& o) { return o.type; }
int OutlineSubType(const COutline& o) { return o.subType; }
int NeedlePointAttr(const CNeedlePoint& p) { return p.attr; }
// Copies the codes into a std::vector, the type CopyArray takes. The page receives copies, so
// setting id, data or subData on them leaves the needle point unchanged.
val NeedlePointCodes(const CNeedlePoint& p) { return CopyArray(std::vector<CNeedlePointCode>(p.codes.begin(), p.codes.end())); }
int PunchPointAttr(const CPunchPoint& p) { return p.attr; }
int CodeId(const CNeedlePointCode& c) { return c.id; }
void SetCodeId(CNeedlePointCode& c, int id) { c.id = static_cast<ECodeId>(id); }
int CodeData(const CNeedlePointCode& c) { return c.data; }
// Narrows to 16 bits: values outside -32768 to 32767 wrap, so 40000 becomes -25536. subData is
// treated the same way.
void SetCodeData(CNeedlePointCode& c, int v) { c.data = static_cast<int16_t>(v); }
int CodeSubData(const CNeedlePointCode& c) { return c.subData; }
void SetCodeSubData(CNeedlePointCode& c, int v) { c.subData = static_cast<int16_t>(v); }

// ---------------------------------------------------------------- setup and settings

void B_Init(val f, val left, val top, val right, val bottom, val autoStart, val startX, val startY, val i1, val i2,
            val maxStitches, val maxPitch, val connectStep, val maxFileSize) {
    // The parameters are taken as val rather than int so that a wrong one is reported by name
    // through the Reader. They are read in the order of the argument list, and the engine is
    // initialised after the last read has succeeded, so a bad value leaves the former state as it
    // was.
    Call([&](Reader& r) {
        // Still has to be a number although the local is called ignored; it is checked and passed
        // on to QorLib::Init like the rest.
        const float ignored = static_cast<float>(r.Double(f, "argument 1"));
        const int l = r.Int(left, "left"), t = r.Int(top, "top"), rt = r.Int(right, "right"),
                  b = r.Int(bottom, "bottom");
        const bool as = Reader::Bool(autoStart);
        const int sx = r.Int(startX, "startX"), sy = r.Int(startY, "startY");
        const int a = r.Int(i1, "argument 9"), c = r.Int(i2, "argument 10");
        const int ms = r.Int(maxStitches, "maxStitches"), mp = r.Int(maxPitch, "maxPitch"),
                  cs = r.Int(connectStep, "connectStep"), mf = r.Int(maxFileSize, "maxFileSize");
        if (r.ok()) QorLib::Init(ignored, l, t, rt, b, as, sx, sy, a, c, ms, mp, cs, mf);
        return 0;
    });
}

void B_Deinit() { QorLib::Deinit(); }
std::string B_GetVersion() { return QorLib::GetVersion(); }

// Takes the limits that Init also takes, without the start settings. One bad value stops the whole
// update, so the machine limits are not changed in part.
void B_UpdateMachine(val left, val top, val right, val bottom, val maxStitches, val maxPitch, val connectStep,
                     val maxFileSize) {
    Call([&](Reader& r) {
        const int l = r.Int(left, "left"), t = r.Int(top, "top"), rt = r.Int(right, "right"),
                  b = r.Int(bottom, "bottom"), ms = r.Int(maxStitches, "maxStitches"),
                  mp = r.Int(maxPitch, "maxPitch"), cs = r.Int(connectStep, "connectStep"),
                  mf = r.Int(maxFileSize, "maxFileSize");
        if (r.ok()) QorLib::UpdateMachine(l, t, rt, b, ms, mp, cs, mf);
        return 0;
    });
}

// Needs no Call wrapper, since reading a flag cannot fail. The same is true of the other bindings
// that take flags and strings alone.
void B_SetCheckInRange(val on) { QorLib::SetCheckInRange(Reader::Bool(on)); }
void B_SetDefaultOutlineConnection(std::string s) { QorLib::SetDefaultOutlineConnection(s); }
void B_SetAutoFeedInsertToStart(val on) { QorLib::SetAutoFeedInsertToStart(Reader::Bool(on)); }
void B_SetForceAppendToEnd(val on) { QorLib::SetForceAppendToEnd(Reader::Bool(on)); }

// Checks that both arguments are numbers and leaves the range of the index to the engine.
// B_SetInputProperty works the same way.
void B_SetSewingProperty(val index, val value) {
    Call([&](Reader& r) {
        const int i = r.Int(index, "index"), v = r.Int(value, "value");
        if (r.ok()) QorLib::SetSewingProperty(i, v);
        return 0;
    });
}

void B_SetInputProperty(val index, val value) {
    Call([&](Reader& r) {
        const int i = r.Int(index, "index"), v = r.Int(value, "value");
        if (r.ok()) QorLib::SetInputProperty(i, v);
        return 0;
    });
}

// ---------------------------------------------------------------- files

int B_OpenSewFile(std::string path) { return Code(QorLib::OpenSewFile(path)); }
int B_AppendSewFile(std::string path, val split) { return Code(QorLib::AppendSewFile(path, Reader::Bool(split))); }
int B_SaveSewFile(std::string path) { return Code(QorLib::SaveSewFile(path)); }
int B_OpenEmbFile(std::string path) { return Code(QorLib::OpenEmbFile(path)); }
int B_AppendEmbFile(std::string path, val split) { return Code(QorLib::AppendEmbFile(path, Reader::Bool(split))); }
int B_SaveEmbFile(std::string path, std::string model) { return Code(QorLib::SaveEmbFile(path, model)); }
std::string B_GetEmbModelName(std::string path) { return QorLib::GetEmbModelName(path); }
int B_SaveDxfFile(std::string path) { return Code(QorLib::SaveDxfFile(path)); }

// A wrong option raises a TypeError before the file is touched, while problems the engine finds
// come back as the returned code. The page has to expect both.
int B_OpenDxfFile(std::string path, val options) {
    return Call([&](Reader& r) {
        const CDxfOptions o = r.DxfOptions(options);
        return r.ok() ? Code(QorLib::OpenDxfFile(path, o)) : 0;
    });
}

// Turns the engine's layer list into plain objects in the same order. There is no status code
// here: an empty list from the engine becomes an empty array.
val B_GetDxfLayerInfo(std::string path) {
    const std::vector<CDxfLayerInfo> layers = QorLib::GetDxfLayerInfo(path);
    val arr = val::array();
    for (size_t i = 0; i < layers.size(); ++i) {
        val e = val::object();
        e.set("name", layers[i].name);
        e.set("colorNumber", layers[i].colorNumber);
        arr.set(static_cast<unsigned>(i), e);
    }
    return arr;
}

// ---------------------------------------------------------------- asynchronous operations

int g_promiseCounter = 0;

// Looks up the resolve function stored under this id in the module's _qorResolveFunctions and
// removes it after the call, so that a second attempt with the same id finds nothing and returns.
// Must run on the thread that owns these page values, because a val cannot be used from another
// thread; that is why the workers post their result instead of coming here.
void ResolvePromise(int id, const val& result) {
    val fns = val::module_property("_qorResolveFunctions");
    if (fns.isUndefined() || fns.isNull()) return;
    val fn = fns[id];
    if (fn.isUndefined() || fn.isNull()) return;
    fn(result);
    fns.delete_(id);
}

// Carries one extraction from the script thread to the worker and back. It belongs to one thread
// at a time: created by the binding, filled by the worker, and deleted by ResolveExtract. It holds
// no val, since the worker could not use one. The binding initialises it by position, so a change
// in the order of the fields must be made there too.
struct DxfExtractTask {
    int id = 0;
    std::string path;
    CDxfOptions options;
    // Starts as the no-editor error, so a task that never reaches the engine reports that without
    // further code.
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
    CDxfExtraction extraction;
    std::vector<CNeedlePoint> needlePoints;
};

// The import counterpart of DxfExtractTask, with the same ownership. It has no result fields
// because the outcome goes into the editor and the page receives the error alone.
struct DxfImportTask {
    int id = 0;
    std::string path;
    CDxfOptions options;
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
};

// Holds its own copy of the outlines and the start point, so the calculation works on the program
// as it was at the call, whatever the page edits meanwhile.
struct OrderTask {
    int id = 0;
    bool allowSwapStartEnd = false;
    CPoint startPoint;
    COutlineList outlines;
    QorLib::COrderProposals proposals;
    EErrorCode error = err::FAIL_NO_EDITOR_INSTANCE;
};

// Owns the order tasks between the call and the resolution, keyed by promise id. The worker does
// not touch the map; it is filled by the binding and emptied by ResolveOrders, so it needs no
// lock.
std::unordered_map<int, OrderTask*> g_pendingOrders;

// Last step of an extraction: builds the result, resolves the promise and frees the task, so t
// must not be used after this call. The error field is set in each case, and after a failure the
// other fields are still present as packed arrays, which lets the page read the result in one way.
void ResolveExtract(DxfExtractTask* t) {
    val result = val::object();
    result.set("error", Code(t->error));
    // Copies, with the stored indices included. The page reads the result after the task is gone,
    // so nothing here may be lent.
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

// Resolves with {error} alone and frees the task. A failed import still resolves the promise, so
// the page has to look at error rather than wait for a rejection.
void ResolveImport(DxfImportTask* t) {
    val result = val::object();
    result.set("error", Code(t->error));
    ResolvePromise(t->id, result);
    delete t;
}

// Takes an id instead of a pointer and finds the task in the map. An id that is no longer there is
// ignored, so a second call cannot free the task twice.
void ResolveOrders(int id) {
    auto it = g_pendingOrders.find(id);
    if (it == g_pendingOrders.end()) return;
    OrderTask* t = it->second;
    // The entry goes out before the page's function is called; from here on t is the sole owner of
    // the task until the delete below.
    g_pendingOrders.erase(it);
    val result = val::object();
    result.set("error", Code(t->error));
    result.set("distance", OrderArray(t->proposals.distance));
    result.set("angle", OrderArray(t->proposals.angle));
    result.set("overall", OrderArray(t->proposals.overall));
    ResolvePromise(t->id, result);
    delete t;
}

// Runs on the worker thread and may use plain C++ data only. The editor is tested again here
// because the binding's test was made earlier, on another thread.
void* ExtractWorker(void* arg) {
    auto* t = static_cast<DxfExtractTask*>(arg);
    if (QorLib::Editor()) {
        t->error = QorLib::ExtractDxfData(t->path, t->options, t->extraction, t->needlePoints);
        // A failed extraction reports no needle points, even if the engine had added some before
        // it failed.
        if (t->error != err::SUCCESS) t->needlePoints.clear();
    }
    // Hands the task over to the main runtime thread, which deletes it. The worker must not read t
    // after this line, as it may already be freed.
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveExtract, t);
    return nullptr;
}

void* ImportWorker(void* arg) {
    auto* t = static_cast<DxfImportTask*>(arg);
    // If there is no editor by now, error keeps its initial value and the page is told so.
    if (QorLib::Editor()) t->error = QorLib::OpenDxfFileOnWorker(t->path, t->options);
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveImport, t);
    return nullptr;
}

void* OrderWorker(void* arg) {
    auto* t = static_cast<OrderTask*>(arg);
    // Taken at the start, since the resolver is given the id and not the pointer.
    const int id = t->id;
    if (QorLib::Editor()) {
        t->proposals = QorLib::ComputeOptimizedSewingOrders(t->outlines, t->startPoint, t->allowSwapStartEnd);
        // The status comes inside the proposals; it is copied to the task, from where
        // ResolveOrders reports it for the three lists together.
        t->error = t->proposals.error;
    }
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveOrders, id);
    return nullptr;
}

// Starts a detached worker; false when no thread could be made.
bool StartWorker(void* (*fn)(void*), void* task) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Detached because nobody joins these threads; their resources are released when the function
    // returns.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, fn, task);
    pthread_attr_destroy(&attr);
    // On false the worker function has not run and the task still belongs to the caller, who must
    // resolve the promise, or the page would wait for ever.
    return rc == 0;
}

val B_ExtractDxfDataAsync(std::string path, val options) {
    return Call([&](Reader& r) {
        CDxfOptions o = r.DxfOptions(options);
        // Options are checked before an id is taken and a promise made. A bad option therefore
        // throws a TypeError from the call itself and leaves no pending promise behind.
        if (!r.ok()) return val::undefined();
        const int id = g_promiseCounter++;
        // The imported function returns a handle whose reference is already counted, and
        // take_ownership adopts it without adding another.
        val promise = val::take_ownership(qor_makeResolvablePromise(id));
        // The path is copied and the options are moved into the task, because the worker can still
        // be running after this call has returned and its locals are gone.
        auto* t = new DxfExtractTask{id, path, std::move(o), err::FAIL_NO_EDITOR_INSTANCE, {}, {}};
        // Without an editor no thread is started and the task is resolved right here, before the
        // promise is returned. The page notices no difference, because promise callbacks run after
        // the current script has finished.
        if (!QorLib::Editor()) {
            ResolveExtract(t);
        } else if (!StartWorker(&ExtractWorker, t)) {
            // The initial error would wrongly blame a missing editor, so it is replaced before the
            // usual resolver reports the outcome and frees the task.
            t->error = err::FAIL;
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveExtract, t);
        }
        return promise;
    });
}

// Follows the same steps as B_ExtractDxfDataAsync, but the worker opens the file into the editor
// and the promise carries the status alone.
val B_OpenDxfFileAsync(std::string path, val options) {
    return Call([&](Reader& r) {
        CDxfOptions o = r.DxfOptions(options);
        if (!r.ok()) return val::undefined();
        const int id = g_promiseCounter++;
        val promise = val::take_ownership(qor_makeResolvablePromise(id));
        auto* t = new DxfImportTask{id, path, std::move(o), err::FAIL_NO_EDITOR_INSTANCE};
        if (!QorLib::Editor()) {
            ResolveImport(t);
        } else if (!StartWorker(&ImportWorker, t)) {
            t->error = err::FAIL;
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveImport, t);
        }
        return promise;
    });
}

val B_GetOptimizedSewingOrdersAsync(val allowSwap) {
    const int id = g_promiseCounter++;
    val promise = val::take_ownership(qor_makeResolvablePromise(id));
    auto* t = new OrderTask;
    t->id = id;
    t->allowSwapStartEnd = Reader::Bool(allowSwap);
    // Registered before the first early return, because ResolveOrders finds the task through the
    // map. If it were missing there, the promise would stay open and the task would not be freed.
    g_pendingOrders[id] = t;
    CProgramEditor* ed = QorLib::Editor();
    if (!ed) {
        ResolveOrders(id);
        return promise;
    }
    const COutlineList& outlines = ed->History().GetOutlines();
    // With nothing to order, the promise resolves with FAIL and three empty lists instead of
    // starting a worker.
    if (!ed->History().HasData() || outlines.empty()) {
        t->error = err::FAIL;
        ResolveOrders(id);
        return promise;
    }
    // A deep copy, made here on the script thread. outlines refers to the editor's live list,
    // which the page may change while the worker runs.
    t->outlines = outlines;
    t->startPoint = ed->History().GetStartPoint();
    // Must be set before the worker starts; from then on the worker writes this field.
    t->error = err::SUCCESS;
    if (!StartWorker(&OrderWorker, t)) {
        t->error = err::FAIL;
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &ResolveOrders, id);
    }
    return promise;
}

// ---------------------------------------------------------------- read-out

// The current program's outlines, their needle points numbered by outline and position.
val B_GetOutlines() {
    CProgramEditor* ed = QorLib::Editor();
    return PackedOutlines(ed ? ed->History().GetOutlines() : COutlineList(), true);
}
// The program needle list, packed piece by piece as it is built, and lent.
val B_GetNeedlePoints() {
    CProgramEditor* ed = QorLib::Editor();
    // Clears the shared buffer first, so without an editor the page gets empty arrays rather than
    // the previous result.
    CNeedleList& packed = LentNeedles();
    if (ed) {
        CNeedleListPieces pieces([&](const CNeedlePoint* points, size_t count) { packed.Add(points, count); }, 4096);
        ed->History().BuildNeedleList(ed->ConnectStep(), pieces);
        // Comes before ToJs, because the views must be made from the finished vectors: a further
        // Add could move the storage under a view already handed out.
        pieces.Finish();
    }
    return packed.ToJs(true);
}

// Copies the rectangle into a plain object, which stays usable after the outline that owns the
// rectangle is gone. A null pointer gives null.
val B_GetRectFromPointer(CRect* rect) {
    if (!rect) return val::null();
    val o = val::object();
    o.set("left", rect->left);
    o.set("top", rect->top);
    o.set("right", rect->right);
    o.set("bottom", rect->bottom);
    return o;
}

int B_GetEndCode() { return QorLib::GetEndCode(); }
int B_GetTotalNumStitch() { return QorLib::GetTotalNumStitch(); }
val B_GetStartPoint() { return PointObject(QorLib::GetStartPoint()); }

// Gives null when the engine has no image; otherwise a plain copy, so changing it has no effect
// until it is passed to SetImage.
val B_GetImage() {
    const auto img = QorLib::GetImage();
    if (!img) return val::null();
    val o = val::object();
    o.set("x", img->x);
    o.set("y", img->y);
    o.set("width", img->width);
    o.set("height", img->height);
    o.set("scaleX", img->scaleX);
    o.set("scaleY", img->scaleY);
    o.set("isLocked", img->isLocked);
    return o;
}

std::string B_GetComment() { return QorLib::GetComment(); }
bool B_IsDirty() { return QorLib::IsDirty(); }
bool B_HasSewingData() { return QorLib::HasSewingData(); }
bool B_CanUndo() { return QorLib::CanUndo(); }
bool B_CanRedo() { return QorLib::CanRedo(); }

double B_GetEstimatedSewingTime(val sewingSpeed, val feedSpeed, val trimTime) {
    return Call([&](Reader& r) {
        const double s = r.Double(sewingSpeed, "sewingSpeed"), f = r.Double(feedSpeed, "feedSpeed"),
                     t = r.Double(trimTime, "trimTime");
        // The 0.0 serves as a placeholder for the failed case; the page gets the TypeError
        // instead.
        return r.ok() ? QorLib::GetEstimatedSewingTime(s, f, t) : 0.0;
    });
}

// A malformed reference throws a TypeError, while a well-formed one for which the engine has no
// tangent gives null.
val B_GetPunchPointTangent(val ref) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        if (!r.ok()) return val::null();
        const auto t = QorLib::GetPunchPointTangent(i);
        if (!t) return val::null();
        val o = val::object();
        o.set("tangentX", t->tangentX);
        o.set("tangentY", t->tangentY);
        o.set("radian", t->radian);
        return o;
    });
}

// ---------------------------------------------------------------- program settings and history

void B_SetStartPoint(val p) {
    Call([&](Reader& r) {
        const CPoint pt = r.Point(p);
        if (r.ok()) QorLib::SetStartPoint(pt);
        return 0;
    });
}
int B_SetStartPointToBeginning() { return Code(QorLib::SetStartPointToBeginning()); }
void B_SetEndCode(val code) {
    Call([&](Reader& r) {
        const int c = r.Int(code, "code");
        if (r.ok()) QorLib::SetEndCode(c);
        return 0;
    });
}
void B_SetComment(std::string text) { QorLib::SetComment(text); }
void B_SetImage(val image) {
    Call([&](Reader& r) {
        CImagePlacement img;
        img.x = r.Member(image, "x");
        img.y = r.Member(image, "y");
        img.width = r.Member(image, "width");
        img.height = r.Member(image, "height");
        img.scaleX = r.MemberDouble(image, "scaleX");
        img.scaleY = r.MemberDouble(image, "scaleY");
        if (r.ok()) {
            // Read after the ok() test, because indexing an undefined or null image would throw in
            // JavaScript at once. If ok() holds, the Member calls above have shown that image is
            // neither. A missing isLocked counts as false.
            img.isLocked = Reader::Bool(image["isLocked"]);
            QorLib::SetImage(img);
        }
        return 0;
    });
}
void B_SetClean() { QorLib::SetClean(); }
int B_UndoRedo(val undo) { return Code(QorLib::UndoRedo(Reader::Bool(undo))); }
void B_DeleteAll() { QorLib::DeleteAll(); }

// ---------------------------------------------------------------- checks

val B_GetSmallPitchPoints(val threshold) {
    return Call([&](Reader& r) {
        const int t = r.Int(threshold, "threshold");
        return r.ok() ? PointArray(QorLib::GetSmallPitchPoints(t)) : val::array();
    });
}
val B_GetNearbyPunchPoints(val threshold) {
    return Call([&](Reader& r) {
        const int t = r.Int(threshold, "threshold");
        return r.ok() ? PointArray(QorLib::GetNearbyPunchPoints(t)) : val::array();
    });
}
// The threshold here is a ratio and keeps its fraction; the two checks above read whole numbers.
val B_GetDeviatedPitchPoints(val ratio) {
    return Call([&](Reader& r) {
        const double t = r.Double(ratio, "ratio");
        return r.ok() ? PointArray(QorLib::GetDeviatedPitchPoints(t)) : val::array();
    });
}
val B_FindCodes(val id) {
    return Call([&](Reader& r) {
        const int c = r.Int(id, "id");
        // The result is lent and has to be read before the next lending call. The shared buffer is
        // cleared even when id is not a number, so a failed call also wipes what was lent before.
        return PackedNeedles(r.ok() ? QorLib::FindCodes(c) : std::vector<CNeedlePoint>(), true);
    });
}

// ---------------------------------------------------------------- input

int B_InputData(std::string type, val points) {
    return Call([&](Reader& r) {
        const std::vector<CPoint> pts = r.Points(points);
        return r.ok() ? Code(QorLib::InputData(type, pts)) : 0;
    });
}
int B_AddEmptyOutlines() { return Code(QorLib::AddEmptyOutlines()); }

// ---------------------------------------------------------------- outline editing

int B_DeleteOutlines(val indices) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        return r.ok() ? Code(QorLib::DeleteOutlines(idx)) : 0;
    });
}
int B_MoveOutlines(val indices, val vec) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const CPoint v = r.Point(vec);
        return r.ok() ? Code(QorLib::MoveOutlines(idx, v)) : 0;
    });
}
int B_BatchMoveOutlines(val indices, val vectors) {
    return Call([&](Reader& r) {
        const int ni = r.Length(indices);
        const int nv = r.Length(vectors);
        if (!r.ok()) return 0;
        // Compares the lengths before reading the elements, as each index is paired with the
        // vector at the same place. 3 indices with 2 vectors return FAIL_INVALID_ARG as a code;
        // this is not a TypeError, because each value may well have the right type.
        if (ni != nv) return Code(err::FAIL_INVALID_ARG);
        const auto idx = r.Indices(indices);
        const auto vs = r.Points(vectors);
        return r.ok() ? Code(QorLib::BatchMoveOutlines(idx, vs)) : 0;
    });
}
// The center is read whatever the mode, so the page has to pass an object with numeric x and y
// even for a mode that might not need it. A bad degrees value is reported under the name "angle".
int B_RotateOutlines(val indices, val centerMode, val center, val degrees) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const int mode = r.Int(centerMode, "centerMode");
        const CPoint c = r.Point(center);
        const double d = r.Double(degrees, "angle");
        return r.ok() ? Code(QorLib::RotateOutlines(idx, mode, c, d)) : 0;
    });
}
int B_CopyOutlines(val indices, val vec) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const CPoint v = r.Point(vec);
        return r.ok() ? Code(QorLib::CopyOutlines(idx, v)) : 0;
    });
}
int B_CutOutlines(val indices) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        return r.ok() ? Code(QorLib::CutOutlines(idx)) : 0;
    });
}
int B_PasteOutlines(val vec) {
    return Call([&](Reader& r) {
        const CPoint v = r.Point(vec);
        return r.ok() ? Code(QorLib::PasteOutlines(v)) : 0;
    });
}

// One body for two engine functions. The function is a template argument, so each instance is an
// ordinary function whose address can be given to embind, which a capturing lambda would not
// allow.
template <EErrorCode (*Fn)(const std::vector<int>&, int, const CPoint&, const CPoint&)>
int MirrorCall(val indices, val axis, val start, val end) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const int a = r.Int(axis, "axis");
        CPoint s(0, 0), e(0, 0);
        // The axis points are used when both are given. If either is undefined, the other is
        // ignored and both stay at (0, 0). Null counts as given and fails with "expected an
        // object".
        if (!start.isUndefined() && !end.isUndefined()) {
            s = r.Point(start);
            e = r.Point(end);
        }
        return r.ok() ? Code(Fn(idx, a, s, e)) : 0;
    });
}

int B_OffsetMoveOutlines(val indices, val direction, val distance) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const int dir = r.Int(direction, "direction");
        const double d = r.Double(distance, "distance");
        return r.ok() ? Code(QorLib::OffsetMoveOutlines(idx, dir, d)) : 0;
    });
}
int B_OffsetCopyOutlines(val indices, val direction, val distance, val copies) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const int dir = r.Int(direction, "direction");
        const double d = r.Double(distance, "distance");
        // Checked to be a number, with its range left to the engine.
        const int n = r.Int(copies, "copies");
        return r.ok() ? Code(QorLib::OffsetCopyOutlines(idx, dir, d, n)) : 0;
    });
}
// Like B_RotateOutlines, this reads the center in every mode. The two factors are separate
// doubles, so an uneven scale can be asked for.
int B_ScaleOutlines(val indices, val scaleX, val scaleY, val centerMode, val center) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const double sx = r.Double(scaleX, "scaleX"), sy = r.Double(scaleY, "scaleY");
        const int mode = r.Int(centerMode, "centerMode");
        const CPoint c = r.Point(center);
        return r.ok() ? Code(QorLib::ScaleOutlines(idx, sx, sy, mode, c)) : 0;
    });
}
// Each of the seven members has to be present and numeric, whatever dataType says. A partial
// object fails at the first one missing, and no outline is changed.
int B_SetLineType(val indices, val lt) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        CLineType t;
        t.dataType = r.Member(lt, "dataType");
        t.runningPriority = r.Member(lt, "runningPriority");
        t.runningPitch = r.Member(lt, "runningPitch");
        t.zigzagWidthLeft = r.Member(lt, "zigzagWidthLeft");
        t.zigzagWidthRight = r.Member(lt, "zigzagWidthRight");
        t.zigzagNumStitch = r.Member(lt, "zigzagNumStitch");
        t.zigzagPitch = r.Member(lt, "zigzagPitch");
        return r.ok() ? Code(QorLib::SetLineType(idx, t)) : 0;
    });
}
int B_SetBackTack(val indices, val bt) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        CBackTack b;
        b.backTackEntryMode = r.Member(bt, "backTackEntryMode");
        b.backTackEntryNumStitch = r.Member(bt, "backTackEntryNumStitch");
        b.backTackExitMode = r.Member(bt, "backTackExitMode");
        b.backTackExitNumStitch = r.Member(bt, "backTackExitNumStitch");
        return r.ok() ? Code(QorLib::SetBackTack(idx, b)) : 0;
    });
}

// Shared body for the operations that need nothing but a list of outline indices. The order and
// any duplicates in the list are passed on as they came, which matters to operations such as
// ReorderOutlines.
template <EErrorCode (*Fn)(const std::vector<int>&)>
int IndicesCall(val indices) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        return r.ok() ? Code(Fn(idx)) : 0;
    });
}

// As IndicesCall, with one more int. Its error label is the general "value", since the meaning
// differs between the engine functions bound through it.
template <EErrorCode (*Fn)(const std::vector<int>&, int)>
int IndicesIntCall(val indices, val value) {
    return Call([&](Reader& r) {
        const auto idx = r.Indices(indices);
        const int v = r.Int(value, "value");
        return r.ok() ? Code(Fn(idx, v)) : 0;
    });
}

int B_ApplyOptimizedSewingOrder(val entries) {
    // Tested before the entries are read, so without an editor the page gets this code even for
    // malformed entries, not a TypeError.
    if (!QorLib::Editor()) return Code(err::FAIL_NO_EDITOR_INSTANCE);
    return Call([&](Reader& r) {
        const int n = r.Int(entries["length"], "length");
        if (!r.ok()) return 0;
        // The length is read directly instead of through Length, which would turn a negative one
        // into 0 and make it look like an empty order. The test also has to stand before the cast
        // for reserve.
        if (n < 0) return Code(err::FAIL_INVALID_ARG);
        std::vector<COrderEntry> order;
        order.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n && r.ok(); ++i) {
            const val e = entries[i];
            COrderEntry entry;
            entry.index = r.Member(e, "index");
            // swap is read after index has succeeded, which shows that e is neither undefined nor
            // null; otherwise the access itself would throw. A missing swap counts as false.
            if (r.ok()) entry.swap = Reader::Bool(e["swap"]);
            order.push_back(entry);
        }
        return r.ok() ? Code(QorLib::ApplyOptimizedSewingOrder(order)) : 0;
    });
}

// ---------------------------------------------------------------- needle points and codes

template <EErrorCode (*Fn)(const std::vector<CPointIndex>&)>
int RefsCall(val refs) {
    return Call([&](Reader& r) {
        const auto rs = r.Refs(refs);
        return r.ok() ? Code(Fn(rs)) : 0;
    });
}

template <EErrorCode (*Fn)(const CPointIndex&)>
int RefCall(val ref) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        return r.ok() ? Code(Fn(i)) : 0;
    });
}

// The one vector is given to the engine together with all the references, so the points are
// handled in a single engine call.
template <EErrorCode (*Fn)(const std::vector<CPointIndex>&, const CPoint&)>
int RefsVectorCall(val refs, val vec) {
    return Call([&](Reader& r) {
        const auto rs = r.Refs(refs);
        const CPoint v = r.Point(vec);
        return r.ok() ? Code(Fn(rs, v)) : 0;
    });
}

int B_AddNeedlePoint(val ref, val position) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        const CPoint p = r.Point(position);
        return r.ok() ? Code(QorLib::AddNeedlePoint(i, p)) : 0;
    });
}
// Differs from B_ChangeNeedlePointAttr in taking a list of references. baste is a flag and follows
// truthiness, while attr must be a number.
int B_ChangeNeedlePointsAttr(val refs, val attr, val baste) {
    return Call([&](Reader& r) {
        const auto rs = r.Refs(refs);
        const int a = r.Int(attr, "attr");
        return r.ok() ? Code(QorLib::ChangeNeedlePointsAttr(rs, a, Reader::Bool(baste))) : 0;
    });
}
int B_ChangeNeedlePointAttr(val ref, val attr, val baste) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        const int a = r.Int(attr, "attr");
        return r.ok() ? Code(QorLib::ChangeNeedlePointAttr(i, a, Reader::Bool(baste))) : 0;
    });
}
int B_SetBackTackOnNeedlePoint(val ref, val bt) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        CNeedleBackTack b;
        b.numBackTack = r.Member(bt, "numBackTack");
        b.numBackTackStitch = r.Member(bt, "numBackTackStitch");
        return r.ok() ? Code(QorLib::SetBackTackOnNeedlePoint(i, b)) : 0;
    });
}
// The position comes as two separate numbers rather than a reference object, so errors name
// outlineIndex or needlePointIndex.
int B_SetCode(val outline, val needle, val id, val data, val subData) {
    return Call([&](Reader& r) {
        const int o = r.Int(outline, "outlineIndex"), n = r.Int(needle, "needlePointIndex"), c = r.Int(id, "id"),
                  d = r.Int(data, "data"), s = r.Int(subData, "subData");
        return r.ok() ? Code(QorLib::SetCode(o, n, c, d, s)) : 0;
    });
}
int B_DeleteCode(val outline, val needle, val id, val subData) {
    return Call([&](Reader& r) {
        const int o = r.Int(outline, "outlineIndex"), n = r.Int(needle, "needlePointIndex"), c = r.Int(id, "id"),
                  s = r.Int(subData, "subData");
        return r.ok() ? Code(QorLib::DeleteCode(o, n, c, s)) : 0;
    });
}

// ---------------------------------------------------------------- punch points

int B_ChangePunchPointsAttr(val refs, val attr) {
    return Call([&](Reader& r) {
        const auto rs = r.Refs(refs);
        const int a = r.Int(attr, "attr");
        return r.ok() ? Code(QorLib::ChangePunchPointsAttr(rs, a)) : 0;
    });
}
// The angle goes to the engine as the page gave it; no conversion takes place here.
int B_ChangePunchPointSplineAttr(val ref, val degrees) {
    return Call([&](Reader& r) {
        const CPointIndex i = r.Ref(ref);
        const double d = r.Double(degrees, "angle");
        return r.ok() ? Code(QorLib::ChangePunchPointSplineAttr(i, d)) : 0;
    });
}

// ---------------------------------------------------------------- previews

val B_PlotSpline(val points, val pitch) {
    return Call([&](Reader& r) {
        const auto pts = r.PreviewPoints(points, false);
        const double p = r.Double(pitch, "pitch");
        return r.ok() ? PointArray(QorLib::PlotSpline(pts, p)) : val::array();
    });
}
val B_PlotSplineWithTangent(val points, val pitch) {
    return Call([&](Reader& r) {
        const auto pts = r.PreviewPoints(points, false);
        const double p = r.Double(pitch, "pitch");
        return r.ok() ? PointArray(QorLib::PlotSplineWithTangent(pts, p)) : val::array();
    });
}
// Reads attr as well, so here each point must carry a numeric attr, unlike in the other previews.
val B_PlotOffsetPolyline(val points, val distance, val direction, val closed, val pitch) {
    return Call([&](Reader& r) {
        const auto pts = r.PreviewPoints(points, true);
        const double d = r.Double(distance, "distance");
        const int dir = r.Int(direction, "direction");
        const double p = r.Double(pitch, "pitch");
        return r.ok() ? PointArray(QorLib::PlotOffsetPolyline(pts, d, dir, Reader::Bool(closed), p)) : val::array();
    });
}

// Shared by the circle, three-point circle and ellipse previews, whose engine functions have the
// same signature. There is no closed flag and attr is not read.
template <std::vector<CPoint> (*Fn)(const std::vector<QorLib::CPreviewPoint>&, double, int, double)>
val OffsetPreviewCall(val points, val distance, val direction, val pitch) {
    return Call([&](Reader& r) {
        const auto pts = r.PreviewPoints(points, false);
        const double d = r.Double(distance, "distance");
        const int dir = r.Int(direction, "direction");
        const double p = r.Double(pitch, "pitch");
        return r.ok() ? PointArray(Fn(pts, d, dir, p)) : val::array();
    });
}

}  // namespace

// Runs when the module starts up and makes the names available on the module object. The strings
// are the interface the page depends on; the C++ names beside them can change freely.
EMSCRIPTEN_BINDINGS(QorLib) {
    using namespace emscripten;

    // Registers std::array<int, 4> as a JavaScript array of exactly four elements, converted by
    // value in both directions.
    value_array<std::array<int, 4>>("array_int_4")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>());
    value_array<std::array<float, 2>>("array_float_2").element(emscripten::index<0>()).element(emscripten::index<1>());
    register_vector<int>("vector_int");

    // Publishes the names for the page to look up. The bound functions themselves exchange plain
    // numbers, so the page has to use the value member of an entry when it passes one.
    enum_<CNeedlePoint::ENeedlePointAttr>("ENeedlePointAttr")
        .value("ATTR_NONE", CNeedlePoint::ATTR_NONE)
        .value("STITCH", CNeedlePoint::STITCH)
        .value("FEED", CNeedlePoint::FEED);
    enum_<CNeedlePointCode::ECodeId>("ECodeId")
        .value("CODE_NONE", CNeedlePointCode::CODE_NONE)
        .value("SEWING_SPEED", CNeedlePointCode::SEWING_SPEED)
        .value("TENSION", CNeedlePointCode::TENSION)
        .value("PRESS_HEIGHT", CNeedlePointCode::PRESS_HEIGHT)
        .value("TENSION_LEGACY", CNeedlePointCode::TENSION_LEGACY)
        .value("REVERSE", CNeedlePointCode::REVERSE)
        .value("BASTE", CNeedlePointCode::BASTE)
        .value("SLOW_SPEED", CNeedlePointCode::SLOW_SPEED)
        .value("OPTION_OUT3", CNeedlePointCode::OPTION_OUT3)
        .value("TRIM", CNeedlePointCode::TRIM)
        .value("TRIGGER", CNeedlePointCode::TRIGGER)
        .value("SPLIT", CNeedlePointCode::SPLIT)
        .value("THICKNESS_DETECT", CNeedlePointCode::THICKNESS_DETECT)
        .value("MEASURE_REF_HEIGHT", CNeedlePointCode::MEASURE_REF_HEIGHT)
        .value("MUTE_NDL_BAR_BASE", CNeedlePointCode::MUTE_NDL_BAR_BASE)
        .value("END", CNeedlePointCode::END)
        .value("__NUM_CODE", CNeedlePointCode::__NUM_CODE);
    enum_<CNeedlePointCode::ESplit>("ESplit")
        .value("NEEDLE_UP", CNeedlePointCode::NEEDLE_UP)
        .value("NEEDLE_DOWN", CNeedlePointCode::NEEDLE_DOWN);
    enum_<CPunchPoint::EPunchPointAttr>("EPunchPointAttr")
        .value("ATTR_NONE", CPunchPoint::ATTR_NONE)
        .value("LINE", CPunchPoint::LINE)
        .value("SPLINE", CPunchPoint::SPLINE)
        .value("ARC", CPunchPoint::ARC)
        .value("CIRCLE", CPunchPoint::CIRCLE)
        .value("CIRCLE3", CPunchPoint::CIRCLE3)
        .value("ELLIPSE", CPunchPoint::ELLIPSE);
    enum_<COutline::EType>("EType").value("TYPE_OUTLINE", COutline::TYPE_OUTLINE).value("TYPE_VIRTUAL", COutline::TYPE_VIRTUAL);
    enum_<COutline::ESubType>("ESubType")
        .value("SUBTYPE_POLYLINE_OPEN", COutline::SUBTYPE_POLYLINE_OPEN)
        .value("SUBTYPE_POLYLINE_CLOSE", COutline::SUBTYPE_POLYLINE_CLOSE)
        .value("SUBTYPE_CIRCLE", COutline::SUBTYPE_CIRCLE)
        .value("SUBTYPE_CIRCLE3", COutline::SUBTYPE_CIRCLE3)
        .value("SUBTYPE_ELLIPSE", COutline::SUBTYPE_ELLIPSE);
    {
        using namespace prgstatus;
        // The using directive in this block lets the macro use the bare enumerator both as the
        // text and as the value. Each use begins with a dot and so extends one long expression;
        // the semicolon belongs after the last entry alone.
        enum_<EStatus>("EStatus")
#define S(name) .value(#name, name)
            S(INPUT_LINE) S(INPUT_SPLINE) S(INPUT_ARC) S(INPUT_RECTANGLE) S(INPUT_CIRCLE_RADIUS)
            S(INPUT_CIRCLE_DIAMETER) S(INPUT_CIRCLE_3POINT) S(INPUT_SEMICIRCLE) S(INPUT_ELLIPSE) S(INPUT_STITCH)
            S(INPUT_FEED) S(INPUT_BASTE) S(INPUT_TRACE) S(INPUT_START) S(INPUT_NONE) S(__DATA_END)
            S(DELETE_OUTLINE) S(MOVE_OUTLINE) S(COPY) S(ROTATE) S(MIRROR_MOVE) S(MIRROR_COPY) S(OFFSET_MOVE)
            S(OFFSET_COPY) S(SCALE) S(EDIT_LINE_TYPE) S(ADD_BACKTACK) S(SWAP_OUTLINE) S(EDIT_OUTLINE_CONNECTION)
            S(CONCAT_OUTLINE) S(SORT_OUTLINE) S(EDIT_OUTLINE_NONE) S(__EDIT_OUTLINE_END)
            S(DELETE_PUNCHPOINT) S(MOVE_PUNCHPOINT) S(ADD_PUNCHPOINT) S(EDIT_SPLINE_TANGENT)
            S(CHANGE_PUNCHPOINT_ATTR) S(DIVIDE_PUNCHPOINT) S(EDIT_PUNCHPOINT_NONE) S(__EDIT_PUNCHPOINT_END)
            S(DELETE_NEEDLEPOINT) S(MOVE_NEEDLEPOINT) S(ADD_NEEDLEPOINT) S(CHANGE_NEEDLEPOINT_ATTR)
            S(DIVIDE_NEEDLEPOINT) S(ADD_BACKTACK_AT_NEEDLEPOINT) S(EDIT_CODE) S(EDIT_END_CODE)
            S(EDIT_NEEDLEPOINT_NONE) S(__EDIT_NEEDLEPOINT_END) S(MEASURE) S(CONFIRM_NONE) S(__CONFIRM_END);
#undef S
    }
    {
        using namespace err;
        // Built the same way as EStatus, in a block of its own so that the names of the two
        // namespaces do not mix.
        enum_<ECode>("EErrorCode")
#define E(name) .value(#name, name)
            E(SUCCESS) E(COMPLETE) E(DONE_NOTHING) E(SUCCESS_REACH_START) E(SUCCESS_REACH_END)
            E(SUCCESS_RETURN_TO_START) E(SUCCESS_DELETE_START_POINT) E(SUCCESS_MOVE_START_POINT)
            E(CONFIRM_REMAKE_STITCH) E(CONFIRM_CHANGE_PITCH) E(CONFIRM_DIVIDE_AT_NEEDLEPOINT) E(FAIL)
            E(FAIL_NO_EDITOR_INSTANCE) E(FAIL_NO_STITCH) E(FAIL_INVALID_ARG) E(FAIL_DUPLICATE_POINT)
            E(FAIL_UNSOLVABLE) E(FAIL_NO_AVAILABLE_POINT) E(FAIL_PARALLEL) E(FAIL_TOO_SMALL_OUTLINE)
            E(FAIL_PUNCHPOINT_OUT_OF_RANGE) E(FAIL_NEEDLEPOINT_OUT_OF_RANGE) E(FAIL_OUTLINE_MASK_OUT_OF_RANGE)
            E(FAIL_STRAIGHT) E(FAIL_SEPARATE_ARC) E(FAIL_IS_START_POINT) E(FAIL_PITCH_OVER)
            E(FAIL_NUM_STITCH_OVER) E(FAIL_LACK_OF_MEMORY) E(FAIL_EMB_COORD_OUT_OF_RANGE)
            E(FAIL_CLOSED_OUTLINE_CONCAT) E(FAIL_DIFFERENT_OUTLINE_TYPE_CONCAT) E(FAIL_CANNOT_UNDO_REDO)
            E(FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE);
#undef E
    }

    // Registered without members or constructor: the type is known to embind, but the page cannot
    // create or inspect one.
    class_<CProgramEditor>("CProgramEditor");
    class_<CPoint>("CPoint").property("x", &CPoint::x).property("y", &CPoint::y);
    class_<CRect>("CRect")
        .property("left", &CRect::left)
        .property("top", &CRect::top)
        .property("right", &CRect::right)
        .property("bottom", &CRect::bottom);
    class_<CSewingProperty>("CSewingProperty").function("Get", &CSewingProperty::Get);
    // allow_raw_pointers is needed for the three functions that return pointers, because embind
    // refuses raw pointers at compile time without it. Those results refer into the outline, while
    // the two point lists are copies.
    class_<COutline>("COutline")
        .function("GetNumStitch", &COutline::GetNumStitch)
        .function("GetOutlineMask", &OutlineMask, allow_raw_pointers())
        .function("GetNeedlePointMask", &NeedlePointMask, allow_raw_pointers())
        .function("GetPunchPoints", &OutlinePunchPoints)
        .function("GetNeedlePoints", &OutlineNeedlePoints)
        .function("GetSewingProperty", &OutlineSewingProperty, allow_raw_pointers())
        .function("GetOutlineType", &OutlineType)
        .function("GetOutlineSubType", &OutlineSubType);
    // With CPoint named as base, the page finds x and y on the needle point without their being
    // declared again.
    class_<CNeedlePoint, base<CPoint>>("CNeedlePoint")
        .function("GetAttr", &NeedlePointAttr)
        .function("GetCodes", &NeedlePointCodes)
        .function("GetNeedlePointIndex", &CNeedlePoint::GetNeedlePointIndex)
        .function("GetOutlineIndex", &CNeedlePoint::GetOutlineIndex);
    // The fields go through getter and setter functions so that they appear as plain ints; writing
    // one narrows it to the field's type.
    class_<CNeedlePointCode>("CNeedlePointCode")
        .property("id", &CodeId, &SetCodeId)
        .property("data", &CodeData, &SetCodeData)
        .property("subData", &CodeSubData, &SetCodeSubData);
    class_<CPunchPoint, base<CPoint>>("CPunchPoint")
        .function("GetAttr", &PunchPointAttr)
        .property("tangentX", &CPunchPoint::tangentX)
        .property("tangentY", &CPunchPoint::tangentY);

    // Setup and settings.
    function("Init", &B_Init);
    function("Deinit", &B_Deinit);
    function("GetVersion", &B_GetVersion);
    function("UpdateMachine", &B_UpdateMachine);
    function("SetCheckInRange", &B_SetCheckInRange);
    function("SetDefaultOutlineConnection", &B_SetDefaultOutlineConnection);
    function("SetAutoFeedInsertToStart", &B_SetAutoFeedInsertToStart);
    function("SetForceAppendToEnd", &B_SetForceAppendToEnd);
    function("SetSewingProperty", &B_SetSewingProperty);
    function("SetInputProperty", &B_SetInputProperty);
    // Files.
    function("OpenSewFile", &B_OpenSewFile);
    function("AppendSewFile", &B_AppendSewFile);
    function("SaveSewFile", &B_SaveSewFile);
    function("OpenEmbFile", &B_OpenEmbFile);
    function("AppendEmbFile", &B_AppendEmbFile);
    function("SaveEmbFile", &B_SaveEmbFile);
    function("GetEmbModelName", &B_GetEmbModelName);
    function("OpenDxfFile", &B_OpenDxfFile);
    function("OpenDxfFileAsync", &B_OpenDxfFileAsync);
    // The leading underscore marks a function that returns packed ints for the script side to
    // unpack, not one the page is to call itself.
    function("_qorExtractDxfDataAsync", &B_ExtractDxfDataAsync);
    function("GetDxfLayerInfo", &B_GetDxfLayerInfo);
    function("SaveDxfFile", &B_SaveDxfFile);
    // Read-out.
    // GetOutlines, GetNeedlePoints, FindCodes and ExtractDxfDataAsync are made by
    // qorlib_readout.js from these.
    function("_qorGetOutlines", &B_GetOutlines);
    function("_qorGetNeedlePoints", &B_GetNeedlePoints);
    // Takes the handles that GetOutlineMask and GetNeedlePointMask return, so the outline must
    // still be alive when this is called.
    function("GetRectFromPointer", &B_GetRectFromPointer, allow_raw_pointers());
    function("GetEndCode", &B_GetEndCode);
    function("GetTotalNumStitch", &B_GetTotalNumStitch);
    function("GetStartPoint", &B_GetStartPoint);
    function("GetImage", &B_GetImage);
    function("GetComment", &B_GetComment);
    function("IsDirty", &B_IsDirty);
    function("HasSewingData", &B_HasSewingData);
    function("CanUndo", &B_CanUndo);
    function("CanRedo", &B_CanRedo);
    function("GetEstimatedSewingTime", &B_GetEstimatedSewingTime);
    function("GetPunchPointTangent", &B_GetPunchPointTangent);
    // Program settings and history.
    function("SetStartPoint", &B_SetStartPoint);
    function("SetStartPointToBeginning", &B_SetStartPointToBeginning);
    function("SetEndCode", &B_SetEndCode);
    function("SetComment", &B_SetComment);
    function("SetImage", &B_SetImage);
    function("SetClean", &B_SetClean);
    function("UndoRedo", &B_UndoRedo);
    function("DeleteAll", &B_DeleteAll);
    // Checks.
    function("GetSmallPitchPoints", &B_GetSmallPitchPoints);
    function("GetNearbyPunchPoints", &B_GetNearbyPunchPoints);
    function("GetDeviatedPitchPoints", &B_GetDeviatedPitchPoints);
    function("_qorFindCodes", &B_FindCodes);
    // Input.
    function("InputData", &B_InputData);
    function("AddEmptyOutlines", &B_AddEmptyOutlines);
    // Outline editing.
    function("DeleteOutlines", &B_DeleteOutlines);
    function("MoveOutlines", &B_MoveOutlines);
    function("BatchMoveOutlines", &B_BatchMoveOutlines);
    function("RotateOutlines", &B_RotateOutlines);
    function("CopyOutlines", &B_CopyOutlines);
    function("CutOutlines", &B_CutOutlines);
    function("PasteOutlines", &B_PasteOutlines);
    // Each instance binds a different engine function behind the same argument checks; the name in
    // the string and the one in the template argument have to be kept in step by hand.
    function("MirrorMoveOutlines", &MirrorCall<&QorLib::MirrorMoveOutlines>);
    function("MirrorCopyOutlines", &MirrorCall<&QorLib::MirrorCopyOutlines>);
    function("OffsetMoveOutlines", &B_OffsetMoveOutlines);
    function("OffsetCopyOutlines", &B_OffsetCopyOutlines);
    function("ScaleOutlines", &B_ScaleOutlines);
    function("SetLineType", &B_SetLineType);
    function("SetBackTack", &B_SetBackTack);
    function("SwapOutlines", &IndicesCall<&QorLib::SwapOutlines>);
    function("ChangeConnection", &IndicesIntCall<&QorLib::ChangeConnection>);
    function("ConcatOutlines", &IndicesCall<&QorLib::ConcatOutlines>);
    function("SortOutlines", &IndicesIntCall<&QorLib::SortOutlines>);
    function("ReorderOutlines", &IndicesCall<&QorLib::ReorderOutlines>);
    function("ConvertOutlinesToGuide", &IndicesCall<&QorLib::ConvertOutlinesToGuide>);
    function("ConvertGuideToOutlines", &IndicesCall<&QorLib::ConvertGuideToOutlines>);
    function("RegenerateSewingPoints", &IndicesCall<&QorLib::RegenerateSewingPoints>);
    function("GetOptimizedSewingOrdersAsync", &B_GetOptimizedSewingOrdersAsync);
    function("ApplyOptimizedSewingOrder", &B_ApplyOptimizedSewingOrder);
    // Needle points and codes.
    function("DeleteNeedlePoints", &RefsCall<&QorLib::DeleteNeedlePoints>);
    function("MoveNeedlePoints", &RefsVectorCall<&QorLib::MoveNeedlePoints>);
    function("AddNeedlePoint", &B_AddNeedlePoint);
    function("ChangeNeedlePointsAttr", &B_ChangeNeedlePointsAttr);
    function("ChangeNeedlePointAttr", &B_ChangeNeedlePointAttr);
    function("DivideNeedlePoint", &RefCall<&QorLib::DivideNeedlePoint>);
    function("SetBackTackOnNeedlePoint", &B_SetBackTackOnNeedlePoint);
    function("SetCode", &B_SetCode);
    function("DeleteCode", &B_DeleteCode);
    // Punch points.
    function("DeletePunchPoints", &RefsCall<&QorLib::DeletePunchPoints>);
    function("MovePunchPoints", &RefsVectorCall<&QorLib::MovePunchPoints>);
    function("AddPunchPoint", &RefCall<&QorLib::AddPunchPoint>);
    function("DividePunchPoint", &RefCall<&QorLib::DividePunchPoint>);
    function("ChangePunchPointsAttr", &B_ChangePunchPointsAttr);
    function("ChangePunchPointSplineAttr", &B_ChangePunchPointSplineAttr);
    // Previews.
    function("PlotSpline", &B_PlotSpline);
    function("PlotSplineWithTangent", &B_PlotSplineWithTangent);
    function("PlotOffsetPolyline", &B_PlotOffsetPolyline);
    // The page passes points, distance, direction and pitch here, one argument fewer than for
    // PlotOffsetPolyline.
    function("PlotOffsetCircle", &OffsetPreviewCall<&QorLib::PlotOffsetCircle>);
    function("PlotOffsetCircle3", &OffsetPreviewCall<&QorLib::PlotOffsetCircle3>);
    function("PlotOffsetEllipse", &OffsetPreviewCall<&QorLib::PlotOffsetEllipse>);
}
