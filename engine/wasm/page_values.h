// Page values read into the engine's values and the engine's results made into page values.
// Page values are read member by member; a value that should be a number and is not fails the
// call with a TypeError before any engine state changes. Status codes and enumeration values
// cross as plain numbers.
#pragma once

#include <emscripten/val.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qorlib.h"

namespace page {

using emscripten::val;

// Collects the first failure of a call's reading; later reads do nothing.
class Reader {
public:
    bool ok() const { return error_[0] == '\0'; }
    const char* error() const { return error_; }

    void Fail(const char* what);
    void FailText(const char* text);

    static bool IsNumeric(const val& v) { return v.isNumber() || v.isTrue() || v.isFalse(); }
    static bool IsMissing(const val& v) { return v.isUndefined() || v.isNull(); }

    int Int(const val& v, const char* what);
    double Double(const val& v, const char* what);
    static bool Bool(const val& v) { return v.as<bool>(); }

    val Object(const val& v, const char* what);
    int Member(const val& obj, const char* name);
    double MemberDouble(const val& obj, const char* name);
    int Length(const val& arr);

    CPoint Point(const val& v);
    CPointIndex Ref(const val& v);
    std::vector<int> Indices(const val& arr);
    std::vector<CPoint> Points(const val& arr);
    std::vector<CPointIndex> Refs(const val& arr);
    // withAttr: each point's attr is read too.
    std::vector<QorLib::CPreviewPoint> PreviewPoints(const val& arr, bool withAttr);
    CLineType LineType(const val& v);
    CBackTack BackTack(const val& v);
    CNeedleBackTack NeedleBackTack(const val& v);
    CImagePlacement Image(const val& v);
    // Missing members keep their defaults; a null or undefined object gives all of them.
    CDxfOptions DxfOptions(const val& v);

private:
    char error_[160] = {0};
};

[[noreturn]] void ThrowTypeError(const char* message);

// Runs f with a reader; the TypeError is raised only after f's locals are gone.
template <class F>
auto Call(F&& f) -> decltype(f(std::declval<Reader&>())) {
    using R = decltype(f(std::declval<Reader&>()));
    static thread_local char message[160];
    message[0] = '\0';
    std::optional<R> result;
    {
        Reader r;
        result.emplace(f(r));
        if (!r.ok()) {
            std::snprintf(message, sizeof(message), "%s", r.error());
            result.reset();
        }
    }
    if (message[0] != '\0') ThrowTypeError(message);
    return std::move(*result);
}

// ---------------------------------------------------------------- a module function's arguments

// The type the binding takes a parameter of type T as: strings as strings, all else as page values.
template <class T>
struct PageParameter {
    using type = val;
};
template <>
struct PageParameter<std::string> {
    using type = std::string;
};

// A parameter of a module function from its page value, by the parameter's type; name is the
// parameter's name in type errors.
void ReadParameter(Reader& r, const val& v, const char* name, int& out);
void ReadParameter(Reader& r, const val& v, const char* name, double& out);
void ReadParameter(Reader& r, const val& v, const char* name, float& out);
void ReadParameter(Reader& r, const val& v, const char* name, bool& out);
void ReadParameter(Reader& r, const std::string& v, const char* name, std::string& out);
void ReadParameter(Reader& r, const val& v, const char* name, CPoint& out);
void ReadParameter(Reader& r, const val& v, const char* name, CPointIndex& out);
void ReadParameter(Reader& r, const val& v, const char* name, std::vector<int>& out);
void ReadParameter(Reader& r, const val& v, const char* name, std::vector<CPoint>& out);
void ReadParameter(Reader& r, const val& v, const char* name, std::vector<CPointIndex>& out);
void ReadParameter(Reader& r, const val& v, const char* name, std::vector<QorLib::CPreviewPoint>& out);
void ReadParameter(Reader& r, const val& v, const char* name, CLineType& out);
void ReadParameter(Reader& r, const val& v, const char* name, CBackTack& out);
void ReadParameter(Reader& r, const val& v, const char* name, CNeedleBackTack& out);
void ReadParameter(Reader& r, const val& v, const char* name, CImagePlacement& out);
void ReadParameter(Reader& r, const val& v, const char* name, CDxfOptions& out);

// ---------------------------------------------------------------- results

inline int ToPage(EErrorCode c) { return static_cast<int>(c); }
inline int ToPage(int v) { return v; }
inline bool ToPage(bool v) { return v; }
inline double ToPage(double v) { return v; }
inline std::string ToPage(const std::string& v) { return v; }
val ToPage(const CPoint& p);
val ToPage(const std::vector<CPoint>& points);
val ToPage(const std::optional<CImagePlacement>& image);
val ToPage(const std::optional<CTangentInfo>& tangent);
val ToPage(const std::vector<CDxfLayerInfo>& layers);
val ToPage(const std::vector<COrderEntry>& entries);

}  // namespace page
