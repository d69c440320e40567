/*
 * Converts JavaScript values into the engine's C++ types and turns engine results back into
 * JavaScript objects and arrays. Reader does the inward half and carries one error message as
 * shared state: after the first failure the numeric reads return zero instead of throwing, so a
 * whole argument list can be read straight through and ok() tested once at the end. Results must
 * not be used before that test. The ReadParameter overloads pick the Reader method from the type
 * of the output variable, and the ToPage overloads build the outward values.
 */
#include "page_values.h"

namespace page {

// ---------------------------------------------------------------- reading

void Reader::Fail(const char* what) {
    // Writes only while ok() still holds, so the first failure's message survives later ones. Text
    // longer than error_ is cut to fit.
    if (ok()) std::snprintf(error_, sizeof(error_), "%s must be a number", what);
}

// Takes the whole message, whereas Fail appends "must be a number" to a name. Passing it through
// "%s" keeps percent signs in the text literal.
void Reader::FailText(const char* text) {
    if (ok()) std::snprintf(error_, sizeof(error_), "%s", text);
}

int Reader::Int(const val& v, const char* what) {
    if (!ok()) return 0;
    // The type is tested before as<int>(), so a non-number becomes an error message and a 0 rather
    // than a converted value.
    if (!IsNumeric(v)) {
        Fail(what);
        return 0;
    }
    return v.as<int>();
}

double Reader::Double(const val& v, const char* what) {
    if (!ok()) return 0.0;
    if (!IsNumeric(v)) {
        Fail(what);
        return 0.0;
    }
    return v.as<double>();
}

// Here what is the complete error message, not a field name. After a failure the caller gets a
// fresh empty object, on which a property lookup is still legal; on undefined or null it would
// throw in JavaScript.
val Reader::Object(const val& v, const char* what) {
    if (ok() && IsMissing(v)) FailText(what);
    return ok() ? v : val::object();
}

// Reads a required numeric property. The property name doubles as the label in the error, so a bad
// x gives "x must be a number".
int Reader::Member(const val& obj, const char* name) {
    if (!ok()) return 0;
    const val o = Object(obj, "expected an object");
    if (!ok()) return 0;
    return Int(o[name], name);
}

double Reader::MemberDouble(const val& obj, const char* name) {
    if (!ok()) return 0.0;
    const val o = Object(obj, "expected an object");
    if (!ok()) return 0.0;
    return Double(o[name], name);
}

int Reader::Length(const val& arr) {
    if (!ok()) return 0;
    if (IsMissing(arr)) {
        FailText("expected an array");
        return 0;
    }
    // The length goes through Int, so an object without a numeric length fails here. A negative
    // length counts as empty, which also keeps the size_t cast in ReadArray from wrapping to a
    // huge value.
    const int n = Int(arr["length"], "length");
    return n < 0 ? 0 : n;
}

CPoint Reader::Point(const val& v) {
    // Named locals fix the reading order, since C++ leaves the evaluation order of constructor
    // arguments open. If both coordinates are bad, x is the one reported.
    const int x = Member(v, "x");
    const int y = Member(v, "y");
    return CPoint(x, y);
}

CPointIndex Reader::Ref(const val& v) {
    const int o = Member(v, "outlineIndex");
    const int p = Member(v, "pointIndex");
    return CPointIndex(o, p);
}

namespace {
// The elements of a page array, each read by one.
template <class T, class F>
std::vector<T> ReadArray(Reader& r, const val& arr, F&& one) {
    std::vector<T> out;
    const int n = r.Length(arr);
    out.reserve(static_cast<size_t>(n));
    // The loop tests ok() after the push, so a rejected element is still stored. If the second of
    // three indices is bad, the result is the first index followed by 0, and the third is never
    // read.
    for (int i = 0; i < n && r.ok(); ++i) out.push_back(one(arr[i]));
    return out;
}
}  // namespace

std::vector<int> Reader::Indices(const val& arr) {
    return ReadArray<int>(*this, arr, [&](const val& e) { return Int(e, "index"); });
}

std::vector<CPoint> Reader::Points(const val& arr) {
    return ReadArray<CPoint>(*this, arr, [&](const val& e) { return Point(e); });
}

std::vector<CPointIndex> Reader::Refs(const val& arr) {
    return ReadArray<CPointIndex>(*this, arr, [&](const val& e) { return Ref(e); });
}

// With withAttr false, attr keeps its default and its absence is no error.
std::vector<QorLib::CPreviewPoint> Reader::PreviewPoints(const val& arr, bool withAttr) {
    return ReadArray<QorLib::CPreviewPoint>(*this, arr, [&](const val& e) {
        QorLib::CPreviewPoint p;
        p.x = Member(e, "x");
        p.y = Member(e, "y");
        if (withAttr) p.attr = Member(e, "attr");
        // A tangent counts only when both parts are own properties of the element; one alone is
        // ignored. Testing ok() first matters because a missing element has already failed in
        // Member, and calling hasOwnProperty on it would throw.
        if (ok() && e.hasOwnProperty("tangentX") && e.hasOwnProperty("tangentY")) {
            p.hasTangent = true;
            p.tangentX = Int(e["tangentX"], "tangentX");
            p.tangentY = Int(e["tangentY"], "tangentY");
        }
        return p;
    });
}

// Every field is required; the first absent one fails the read and the rest become 0.
CLineType Reader::LineType(const val& v) {
    CLineType t;
    t.dataType = Member(v, "dataType");
    t.runningPriority = Member(v, "runningPriority");
    t.runningPitch = Member(v, "runningPitch");
    t.zigzagWidthLeft = Member(v, "zigzagWidthLeft");
    t.zigzagWidthRight = Member(v, "zigzagWidthRight");
    t.zigzagNumStitch = Member(v, "zigzagNumStitch");
    t.zigzagPitch = Member(v, "zigzagPitch");
    return t;
}

CBackTack Reader::BackTack(const val& v) {
    CBackTack b;
    b.backTackEntryMode = Member(v, "backTackEntryMode");
    b.backTackEntryNumStitch = Member(v, "backTackEntryNumStitch");
    b.backTackExitMode = Member(v, "backTackExitMode");
    b.backTackExitNumStitch = Member(v, "backTackExitNumStitch");
    return b;
}

CNeedleBackTack Reader::NeedleBackTack(const val& v) {
    CNeedleBackTack b;
    b.numBackTack = Member(v, "numBackTack");
    b.numBackTackStitch = Member(v, "numBackTackStitch");
    return b;
}

CImagePlacement Reader::Image(const val& v) {
    CImagePlacement img;
    img.x = Member(v, "x");
    img.y = Member(v, "y");
    img.width = Member(v, "width");
    img.height = Member(v, "height");
    img.scaleX = MemberDouble(v, "scaleX");
    img.scaleY = MemberDouble(v, "scaleY");
    // The Member calls above have already rejected a missing v, so ok() guards this direct
    // property lookup.
    if (ok()) img.isLocked = Bool(v["isLocked"]);
    return img;
}

CDxfOptions Reader::DxfOptions(const val& v) {
    CDxfOptions o;
    // Options are optional as a whole: a missing argument yields the defaults of CDxfOptions and
    // no error.
    if (IsMissing(v)) return o;
    auto dbl = [&](const char* name, double& field) {
        const val m = v[name];
        // Only undefined means "left out" and keeps the default. A null is passed on to Double
        // like a supplied value.
        if (!m.isUndefined()) field = Double(m, name);
    };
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
    if (!layers.isUndefined()) {
        const int n = Length(layers);
        for (int i = 0; i < n && ok(); ++i) {
            const val e = layers[i];
            // Missing entries, and those lacking name or asGuide, are skipped silently, while a
            // name of the wrong type fails the whole read. The undefined test must precede
            // isString(), or an absent name would become an error.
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

// Raises a JavaScript exception, so control does not come back to the caller.
void ThrowTypeError(const char* message) { val::global("TypeError").new_(val(std::string(message))).throw_(); }

// ---------------------------------------------------------------- a module function's arguments

void ReadParameter(Reader& r, const val& v, const char* name, int& out) { out = r.Int(v, name); }
void ReadParameter(Reader& r, const val& v, const char* name, double& out) { out = r.Double(v, name); }
// Reads as double and then narrows, so digits beyond float precision are lost.
void ReadParameter(Reader& r, const val& v, const char* name, float& out) {
    out = static_cast<float>(r.Double(v, name));
}
// This overload and the string one leave the Reader untouched, so they cannot set an error.
void ReadParameter(Reader&, const val& v, const char*, bool& out) { out = Reader::Bool(v); }
void ReadParameter(Reader&, const std::string& v, const char*, std::string& out) { out = v; }
// The parameter name is unused for compound types, because their errors name the offending member
// instead.
void ReadParameter(Reader& r, const val& v, const char*, CPoint& out) { out = r.Point(v); }
void ReadParameter(Reader& r, const val& v, const char*, CPointIndex& out) { out = r.Ref(v); }
void ReadParameter(Reader& r, const val& v, const char*, std::vector<int>& out) { out = r.Indices(v); }
void ReadParameter(Reader& r, const val& v, const char*, std::vector<CPoint>& out) { out = r.Points(v); }
void ReadParameter(Reader& r, const val& v, const char*, std::vector<CPointIndex>& out) { out = r.Refs(v); }
void ReadParameter(Reader& r, const val& v, const char*, std::vector<QorLib::CPreviewPoint>& out) {
    out = r.PreviewPoints(v, false);
}
void ReadParameter(Reader& r, const val& v, const char*, CLineType& out) { out = r.LineType(v); }
void ReadParameter(Reader& r, const val& v, const char*, CBackTack& out) { out = r.BackTack(v); }
void ReadParameter(Reader& r, const val& v, const char*, CNeedleBackTack& out) { out = r.NeedleBackTack(v); }
void ReadParameter(Reader& r, const val& v, const char*, CImagePlacement& out) { out = r.Image(v); }
void ReadParameter(Reader& r, const val& v, const char*, CDxfOptions& out) { out = r.DxfOptions(v); }

// ---------------------------------------------------------------- results

val ToPage(const CPoint& p) {
    val o = val::object();
    o.set("x", p.x);
    o.set("y", p.y);
    return o;
}

// An empty vector gives an empty array, never null.
val ToPage(const std::vector<CPoint>& points) {
    val arr = val::array();
    for (size_t i = 0; i < points.size(); ++i) arr.set(static_cast<unsigned>(i), ToPage(points[i]));
    return arr;
}

// No value becomes null, so the page must test for it before reading fields. The property names
// match those Reader::Image reads, so the object can be passed back in.
val ToPage(const std::optional<CImagePlacement>& img) {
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

val ToPage(const std::optional<CTangentInfo>& t) {
    if (!t) return val::null();
    val o = val::object();
    o.set("tangentX", t->tangentX);
    o.set("tangentY", t->tangentY);
    o.set("radian", t->radian);
    return o;
}

val ToPage(const std::vector<CDxfLayerInfo>& layers) {
    val arr = val::array();
    for (size_t i = 0; i < layers.size(); ++i) {
        val e = val::object();
        e.set("name", layers[i].name);
        e.set("colorNumber", layers[i].colorNumber);
        arr.set(static_cast<unsigned>(i), e);
    }
    return arr;
}

val ToPage(const std::vector<COrderEntry>& entries) {
    val arr = val::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        val e = val::object();
        e.set("index", entries[i].index);
        e.set("swap", entries[i].swap);
        arr.set(static_cast<unsigned>(i), e);
    }
    return arr;
}

}  // namespace page
