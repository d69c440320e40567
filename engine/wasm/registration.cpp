// The engine module's binding: value arrays, enumerations and classes, then the module functions
// of qorlib_functions.h in the table's order. A module function's page arguments are read by the
// types of its parameters (page_values.h), unless it has a Binding of its own below.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "async_calls.h"
#include "page_values.h"
#include "qorlib.h"
#include "readout_packing.h"

using emscripten::allow_raw_pointers;
using emscripten::val;

namespace page {

// The published stand-in of the editor class.
struct PublishedEditor {};

namespace {

// ---------------------------------------------------------------- module functions by their types

template <class R>
struct PageResultOf {
    using type = decltype(ToPage(std::declval<R>()));
};
// ToPage has no overload for a void result, so the page type is stated here instead of being
// deduced.
template <>
struct PageResultOf<void> {
    using type = void;
};

// The result of a call whose arguments could not be read (a TypeError follows).
template <class T>
T Unread() {
    // Other types give their zero value, such as 0, false or an empty string. The value only
    // satisfies the return type: page::Call drops it because the reader has failed.
    if constexpr (std::is_same_v<T, val>) return val::undefined();
    else return T{};
}

// F bound by the types of its parameters; Names: the parameters' names in type errors.
template <auto F, const char* const* Names>
struct Generic;

// Matching on the pointer's type takes R and the parameter list A out of F itself, so a changed
// engine signature changes the binding with it. Names must hold at least one entry per parameter,
// in the same order, because Run looks them up by position.
template <class R, class... A, R (*F)(A...), const char* const* Names>
struct Generic<F, Names> {
    using Result = typename PageResultOf<R>::type;

    // This expanded parameter list is the signature embind sees. The decay strips const and
    // references, so a const std::string& parameter arrives as std::string and a const CPoint& as
    // a page value.
    static Result Call(typename PageParameter<std::decay_t<A>>::type... args) {
        if constexpr (std::is_void_v<R>) Run(std::index_sequence_for<A...>{}, args...);
        else return Run(std::index_sequence_for<A...>{}, args...);
    }

private:
    // The arguments read in order; F runs only when all of them could be read.
    template <size_t... I, class... P>
    static auto Run(std::index_sequence<I...>, const P&... args) {
        // The lambda's locals, the tuple included, are gone before page::Call raises a TypeError,
        // so nothing built here is left behind by the throw.
        return page::Call([&](Reader& r) {
            // The tuple first default-constructs a value per parameter and ReadParameter fills it
            // in place, so each parameter type needs a default constructor. The comma fold below
            // runs left to right, so the first unreadable argument in parameter order is the one
            // reported.
            std::tuple<std::decay_t<A>...> values;
            (ReadParameter(r, args, Names[I], std::get<I>(values)), ...);
            if constexpr (std::is_void_v<R>) {
                if (r.ok()) F(std::get<I>(values)...);
                // page::Call stores its result in an optional, which cannot hold void, so a dummy
                // 0 goes through and Call above ignores it.
                return 0;
            } else {
                // Both returns must have exactly the type Result, because the lambda's return type
                // is deduced from them.
                if (!r.ok()) return Unread<Result>();
                return ToPage(F(std::get<I>(values)...));
            }
        });
    }
};

// A module function with a binding of its own (kOwn) has a Call of the page's arguments.
template <auto F>
struct Binding {
    // Register tests this flag to choose between Binding and Generic. A specialisation has to be
    // declared before Register is instantiated for its function.
    static constexpr bool kOwn = false;
};

// The current program's outlines, their needle points numbered by outline and position.
template <>
struct Binding<&QorLib::GetOutlines> {
    static constexpr bool kOwn = true;
    // With true the index array stays empty: the page takes each point's outline and position from
    // where it stands in the lists, and the indices stored in the points are not sent.
    static val Call() { return PackedOutlines(QorLib::ProgramOutlines(), true); }
};

// The program needle list, packed piece by piece as it is built, and lent.
template <>
struct Binding<&QorLib::GetNeedlePoints> {
    static constexpr bool kOwn = true;
    static val Call() {
        // This is the same static list that FindCodes fills, so a result of either call is good
        // only until the other is made.
        CNeedleList& packed = LentNeedles();
        QorLib::ProgramNeedlePointsInPieces(
            [&](const CNeedlePoint* points, size_t count) { packed.Add(points, count); });
        // The view is made only after the last piece, since each Add may move the buffer it would
        // point into.
        return packed.ToJs(true);
    }
};

// The found points are a temporary vector, but their packed ints go into the static lent list, so
// the view outlives this call. An unreadable id packs an empty list, which page::Call then drops
// in favour of the TypeError.
template <>
struct Binding<&QorLib::FindCodes> {
    static constexpr bool kOwn = true;
    static val Call(val id) {
        return page::Call([&](Reader& r) {
            const int c = r.Int(id, "id");
            return PackedNeedles(r.ok() ? QorLib::FindCodes(c) : std::vector<CNeedlePoint>(), true);
        });
    }
};

// Lengths that differ answer FAIL_INVALID_ARG before any element is read.
template <>
struct Binding<&QorLib::BatchMoveOutlines> {
    static constexpr bool kOwn = true;
    static int Call(val indices, val vectors) {
        return page::Call([&](Reader& r) {
            const int ni = r.Length(indices);
            const int nv = r.Length(vectors);
            // A 0 returned with a failed reader never reaches the page as a status; page::Call
            // discards it and throws.
            if (!r.ok()) return 0;
            // Unequal lengths are an ordinary answer, not an exception: 3 indices with 2 vectors
            // return the status number, and the engine is not called.
            if (ni != nv) return ToPage(err::FAIL_INVALID_ARG);
            const auto idx = r.Indices(indices);
            const auto vs = r.Points(vectors);
            return r.ok() ? ToPage(QorLib::BatchMoveOutlines(idx, vs)) : 0;
        });
    }
};

// Both axis points are (0, 0) when either is undefined.
template <EErrorCode (*F)(const std::vector<int>&, int, const CPoint&, const CPoint&)>
struct MirrorBinding {
    // Shared by the two mirror functions, which have the same signature; F is a template argument,
    // so each gets a plain static Call that embind can bind.
    static constexpr bool kOwn = true;
    static int Call(val indices, val axis, val start, val end) {
        return page::Call([&](Reader& r) {
            const auto idx = r.Indices(indices);
            const int a = r.Int(axis, "axis");
            CPoint s(0, 0), e(0, 0);
            // Only undefined counts as left out; a null goes on to r.Point like any other value.
            // When just one of the two is given it is ignored without being read, so its content
            // cannot cause a type error.
            if (!start.isUndefined() && !end.isUndefined()) {
                s = r.Point(start);
                e = r.Point(end);
            }
            return r.ok() ? ToPage(F(idx, a, s, e)) : 0;
        });
    }
};
// Deriving supplies both kOwn and Call, which is all that Register uses.
template <>
struct Binding<&QorLib::MirrorMoveOutlines> : MirrorBinding<&QorLib::MirrorMoveOutlines> {};
template <>
struct Binding<&QorLib::MirrorCopyOutlines> : MirrorBinding<&QorLib::MirrorCopyOutlines> {};

// Without an editor nothing is read.
template <>
struct Binding<&QorLib::ApplyOptimizedSewingOrder> {
    static constexpr bool kOwn = true;
    static int Call(val entries) {
        // Tested outside page::Call, so with no editor even an argument that is not an array gets
        // this status rather than a TypeError.
        if (!QorLib::HasEditor()) return ToPage(err::FAIL_NO_EDITOR_INSTANCE);
        return page::Call([&](Reader& r) {
            const int n = r.Int(entries["length"], "length");
            if (!r.ok()) return 0;
            // This has to come before the reserve: a length of -1 cast to size_t would ask for an
            // enormous block. A length of 0 passes and hands the engine an empty order.
            if (n < 0) return ToPage(err::FAIL_INVALID_ARG);
            std::vector<COrderEntry> order;
            order.reserve(static_cast<size_t>(n));
            // Reading stops at the first entry whose index fails, and the partly filled list is
            // then thrown away instead of being applied.
            for (int i = 0; i < n && r.ok(); ++i) {
                const val e = entries[i];
                COrderEntry entry;
                entry.index = r.Member(e, "index");
                // swap is turned into a bool without going through the reader's error, so it
                // reports no type error of its own; it is not looked at once the index has failed.
                if (r.ok()) entry.swap = Reader::Bool(e["swap"]);
                order.push_back(entry);
            }
            return r.ok() ? ToPage(QorLib::ApplyOptimizedSewingOrder(order)) : 0;
        });
    }
};

// The points carry their attributes.
template <>
struct Binding<&QorLib::PlotOffsetPolyline> {
    static constexpr bool kOwn = true;
    static val Call(val points, val distance, val direction, val closed, val pitch) {
        return page::Call([&](Reader& r) {
            // The true asks for each point's attr as well as its position, which is why this
            // function does not use the generic reading of a point list.
            const auto pts = r.PreviewPoints(points, true);
            const double d = r.Double(distance, "distance");
            const int dir = r.Int(direction, "direction");
            const double p = r.Double(pitch, "pitch");
            // closed is converted only when the numbers and points were readable. The empty array
            // gives both arms the type val and is discarded when the TypeError is raised.
            return r.ok() ? ToPage(QorLib::PlotOffsetPolyline(pts, d, dir, Reader::Bool(closed), p)) : val::array();
        });
    }
};

// ---------------------------------------------------------------- functions of the binding alone

val GetRectFromPointer(CRect* rect) {
    // A null pointer becomes null on the page. Otherwise the four edges are copied into a plain
    // object, which needs no delete and does not follow later changes to the rectangle.
    if (!rect) return val::null();
    val o = val::object();
    o.set("left", rect->left);
    o.set("top", rect->top);
    o.set("right", rect->right);
    o.set("bottom", rect->bottom);
    return o;
}

// ---------------------------------------------------------------- registration

// The read-outs that qorlib_readout.js publishes itself, from these.
std::string PublishedName(const char* name) {
    // Whole names are compared, so GetOutlines becomes _qorGetOutlines while MirrorMoveOutlines
    // stays as it is. A name added to this list disappears from the module under its plain form,
    // so qorlib_readout.js must then publish it.
    const std::string n = name;
    for (const char* wrapped : {"GetOutlines", "GetNeedlePoints", "FindCodes", "ExtractDxfDataAsync"})
        if (n == wrapped) return "_qor" + n;
    return n;
}

// The branch not taken is discarded at compile time, so Generic is never instantiated for a
// function with its own Binding. That lets such a function have parameters without a ReadParameter
// overload, as ApplyOptimizedSewingOrder does with its vector of COrderEntry.
template <auto F, const char* const* Names>
void Register(const char* name) {
    if constexpr (Binding<F>::kOwn) emscripten::function(PublishedName(name).c_str(), &Binding<F>::Call);
    else emscripten::function(PublishedName(name).c_str(), &Generic<F, Names>::Call);
}

// Builds one array per function, such as kFindCodesNames for FindCodes. The closing nullptr keeps
// the array from being empty when a function has no parameters, and namespace scope gives it the
// static storage a template argument needs.
#define QORLIB_NAMES_OF_EDITOR_FUNCTION_(result, name, answer, ...) \
    constexpr const char* k##name##Names[] = {QORLIB_PAGE_NAMES(__VA_ARGS__) nullptr};
// Rows for free functions have no answer column; with the macro above, their first parameter would
// be taken for it and lost from the names.
#define QORLIB_NAMES_OF_FREE_FUNCTION_(result, name, ...) \
    constexpr const char* k##name##Names[] = {QORLIB_PAGE_NAMES(__VA_ARGS__) nullptr};
// The table is expanded here for the names and again in the bindings for the registration, so a
// new row gets both. Functions of the binding alone use QORLIB_NONE because their registration
// uses no names.
QORLIB_FUNCTIONS(QORLIB_NAMES_OF_EDITOR_FUNCTION_, QORLIB_NAMES_OF_EDITOR_FUNCTION_, QORLIB_NAMES_OF_FREE_FUNCTION_,
                 QORLIB_NONE)
#undef QORLIB_NAMES_OF_EDITOR_FUNCTION_
#undef QORLIB_NAMES_OF_FREE_FUNCTION_

// ---------------------------------------------------------------- class members

template <class T>
val CopyArray(const std::vector<T>& items) {
    // Each element is copied into a handle of its own, which the page has to delete; changing it
    // does not change the engine's item. The array is a plain page array, filled from index 0.
    val arr = val::array();
    for (size_t i = 0; i < items.size(); ++i) arr.set(static_cast<unsigned>(i), val(items[i]));
    return arr;
}

// Every call builds a new array with new handles, so a page loop should fetch it once rather than
// per element.
val OutlinePunchPoints(const COutline& o) { return CopyArray(o.punchPoints); }
val OutlineNeedlePoints(const COutline& o) { return CopyArray(o.needlePoints); }
// The masks and the property by value: the page's handle owns a copy, and its delete frees
// that copy. A raw pointer into the outline would hand the page ownership of memory the outline
// owns, and its delete would free it.
CRect OutlineMask(const COutline& o) { return o.outlineMask; }
CRect NeedlePointMask(const COutline& o) { return o.needlePointMask; }
CSewingProperty OutlineSewingProperty(const COutline& o) { return o.sewingProperty; }
// The int return type here and in the getters below gives the page a plain number, whatever type
// the field has.
int OutlineType(const COutline& o) { return o.type; }
int OutlineSubType(const COutline& o) { return o.subType; }
int NeedlePointAttr(const CNeedlePoint& p) { return p.attr; }
val NeedlePointCodes(const CNeedlePoint& p) {
    // CopyArray accepts only vectors, so the codes are first gathered into one, in their order.
    return CopyArray(std::vector<CNeedlePointCode>(p.codes.begin(), p.codes.end()));
}
int PunchPointAttr(const CPunchPoint& p) { return p.attr; }
int CodeId(const CNeedlePointCode& c) { return c.id; }
// The page writes a plain number, and the cast turns it back into the enumeration that the field
// stores.
void SetCodeId(CNeedlePointCode& c, int id) { c.id = static_cast<ECodeId>(id); }
int CodeData(const CNeedlePointCode& c) { return c.data; }
// Only 16 bits are kept: values from -32768 to 32767 are stored unchanged, while 70000 becomes
// 4464. The same holds for subData.
void SetCodeData(CNeedlePointCode& c, int v) { c.data = static_cast<int16_t>(v); }
int CodeSubData(const CNeedlePointCode& c) { return c.subData; }
void SetCodeSubData(CNeedlePointCode& c, int v) { c.subData = static_cast<int16_t>(v); }

}  // namespace
}  // namespace page

// Runs once as a static initialiser while the module loads. A type that a bound function uses but
// that is not registered here does not stop the build; embind reports it when the page calls that
// function.
EMSCRIPTEN_BINDINGS(QorLib) {
    using namespace emscripten;
    using namespace page;

    // Crosses as a page array copied by value, with no handle to delete. The elements are matched
    // by their order here, and an array passed in must have exactly four of them.
    value_array<std::array<int, 4>>("array_int_4")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>());
    value_array<std::array<float, 2>>("array_float_2").element(emscripten::index<0>()).element(emscripten::index<1>());
    // Unlike the value arrays above, a vector_int is a handle to memory in the module, so the page
    // must delete it.
    register_vector<int>("vector_int");

    // The strings are what the page looks the values up by, so changing one breaks page code even
    // when the enumerator keeps its number.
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
    // ATTR_NONE also appears in ENeedlePointAttr; the two do not clash because each enumeration is
    // an object of its own on the page.
    enum_<CPunchPoint::EPunchPointAttr>("EPunchPointAttr")
        .value("ATTR_NONE", CPunchPoint::ATTR_NONE)
        .value("LINE", CPunchPoint::LINE)
        .value("SPLINE", CPunchPoint::SPLINE)
        .value("ARC", CPunchPoint::ARC)
        .value("CIRCLE", CPunchPoint::CIRCLE)
        .value("CIRCLE3", CPunchPoint::CIRCLE3)
        .value("ELLIPSE", CPunchPoint::ELLIPSE);
    enum_<COutline::EType>("EType")
        .value("TYPE_OUTLINE", COutline::TYPE_OUTLINE)
        .value("TYPE_VIRTUAL", COutline::TYPE_VIRTUAL);
    enum_<COutline::ESubType>("ESubType")
        .value("SUBTYPE_POLYLINE_OPEN", COutline::SUBTYPE_POLYLINE_OPEN)
        .value("SUBTYPE_POLYLINE_CLOSE", COutline::SUBTYPE_POLYLINE_CLOSE)
        .value("SUBTYPE_CIRCLE", COutline::SUBTYPE_CIRCLE)
        .value("SUBTYPE_CIRCLE3", COutline::SUBTYPE_CIRCLE3)
        .value("SUBTYPE_ELLIPSE", COutline::SUBTYPE_ELLIPSE);
    // clang-format off
    {
        using namespace prgstatus;
        // S makes the page name and the enumerator from one token, so the two cannot drift apart.
        // The enclosing block confines prgstatus's names, keeping them from mixing with those of
        // err below.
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
        // The page knows err::ECode as EErrorCode. Calls return statuses as plain ints through
        // ToPage, so the page compares them with an entry's value member, not with the entry
        // itself.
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
    // clang-format on

    // The editor is published by name only: the module functions act on the one editor, and no
    // handle of it is ever handed out.
    class_<page::PublishedEditor>("CProgramEditor");
    // None of the classes registers a constructor, so the page cannot create these objects with
    // new and only receives them from the engine. Points passed as arguments are read from page
    // objects by Reader.
    class_<CPoint>("CPoint").property("x", &CPoint::x).property("y", &CPoint::y);
    class_<CRect>("CRect")
        .property("left", &CRect::left)
        .property("top", &CRect::top)
        .property("right", &CRect::right)
        .property("bottom", &CRect::bottom);
    // The fields can be read by index but not written.
    class_<CSewingProperty>("CSewingProperty").function("Get", &CSewingProperty::Get);
    // The free functions take the outline as their first argument, which embind fills with the
    // handle the method is called on. Those returning parts return copies, so editing a mask or
    // point does not edit the outline.
    class_<COutline>("COutline")
        .function("GetNumStitch", &COutline::GetNumStitch)
        .function("GetOutlineMask", &OutlineMask)
        .function("GetNeedlePointMask", &NeedlePointMask)
        .function("GetPunchPoints", &OutlinePunchPoints)
        .function("GetNeedlePoints", &OutlineNeedlePoints)
        .function("GetSewingProperty", &OutlineSewingProperty)
        .function("GetOutlineType", &OutlineType)
        .function("GetOutlineSubType", &OutlineSubType);
    // base<CPoint> gives the handle x and y, so they are not listed again; it requires
    // CNeedlePoint to really derive from CPoint.
    class_<CNeedlePoint, base<CPoint>>("CNeedlePoint")
        .function("GetAttr", &NeedlePointAttr)
        .function("GetCodes", &NeedlePointCodes)
        .function("GetNeedlePointIndex", &CNeedlePoint::GetNeedlePointIndex)
        .function("GetOutlineIndex", &CNeedlePoint::GetOutlineIndex);
    // Getter and setter pairs stand in for member pointers so that all three fields cross as ints,
    // converted to the stored types on writing.
    class_<CNeedlePointCode>("CNeedlePointCode")
        .property("id", &CodeId, &SetCodeId)
        .property("data", &CodeData, &SetCodeData)
        .property("subData", &CodeSubData, &SetCodeSubData);
    // The tangents are bound directly and are writable, but a write changes only the copy that the
    // page's handle holds.
    class_<CPunchPoint, base<CPoint>>("CPunchPoint")
        .function("GetAttr", &PunchPointAttr)
        .property("tangentX", &CPunchPoint::tangentX)
        .property("tangentY", &CPunchPoint::tangentY);

    // The module functions.
#define QORLIB_REGISTER_EDITOR_FUNCTION_(result, name, answer, ...) Register<&QorLib::name, k##name##Names>(#name);
// Taking &QorLib::name as a template argument works only while the name is not overloaded, because
// nothing here could select one of several functions.
#define QORLIB_REGISTER_FREE_FUNCTION_(result, name, ...) Register<&QorLib::name, k##name##Names>(#name);
// These go straight to embind without a Reader, so their arguments get embind's own conversions.
// allow_raw_pointers is needed for the CRect* of GetRectFromPointer, which embind otherwise
// rejects at compile time.
#define QORLIB_REGISTER_PAGE_FUNCTION_(name) function(PublishedName(#name).c_str(), &page::name, allow_raw_pointers());
    // Each row becomes one registration statement, in table order, using the names arrays built
    // from the same table above.
    QORLIB_FUNCTIONS(QORLIB_REGISTER_EDITOR_FUNCTION_, QORLIB_REGISTER_EDITOR_FUNCTION_, QORLIB_REGISTER_FREE_FUNCTION_,
                     QORLIB_REGISTER_PAGE_FUNCTION_)
#undef QORLIB_REGISTER_EDITOR_FUNCTION_
#undef QORLIB_REGISTER_FREE_FUNCTION_
#undef QORLIB_REGISTER_PAGE_FUNCTION_
}
