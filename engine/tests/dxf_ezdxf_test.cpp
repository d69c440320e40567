// The reader on drawings written by ezdxf (R12, R2000, R2018, CRLF line ends), compared object by
// object with what ezdxf itself reads from the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"

using F = CDxfFile;
using nlohmann::json;

namespace {

#ifdef QOR_DXF_GENERATED_DIR
const std::string kDir = QOR_DXF_GENERATED_DIR;
#else
const std::string kDir;
#endif

// A file that can't be opened leaves the stream empty, and json::parse throws on empty input. A
// lost expectation file therefore fails the test instead of being compared as an empty list.
json Load(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Only elements 0 and 1 of the JSON array are read, so a third coordinate there would go
// unnoticed. EXPECT_DOUBLE_EQ allows a few units in the last place, so both readers must have
// parsed practically the same number from the text.
void ExpectPoint(const F::CDxfPoint& p, const json& j, const std::string& what) {
    EXPECT_DOUBLE_EQ(p.x, j[0].get<double>()) << what;
    EXPECT_DOUBLE_EQ(p.y, j[1].get<double>()) << what;
}

// Declared ahead because the two functions call each other: a block reference holds a list of
// objects, and that list may hold block references again.
void ExpectObjects(const F::CObjectList& list, const json& expected, const std::string& where);

// Picks the comparison by the type name in the expectation, not by the object's own type. An
// ASSERT in here returns from this function only, so the caller still goes on to the next object
// of its list.
void ExpectObject(const F::CDxfFileObject& o, const json& e, const std::string& where) {
    const std::string type = e["type"];
    // The description grows with the nesting, for example "a.dxf #3 INSERT on SEW > #0 LINE on 0",
    // so a failure deep in a block names its whole path.
    const std::string at = where + " " + type + " on " + e["layer"].get<std::string>();
    EXPECT_EQ(o.layer, e["layer"].get<std::string>()) << at;
    // The colour is compared only where the expectation gives one; an entry without it makes no
    // demand on the reader's value.
    if (e.contains("color")) EXPECT_EQ(o.colorNumber, e["color"].get<int>()) << at;
    if (type == "LINE") {
        // The type has to be asserted before the static_cast: with another kind of object the cast
        // would read members that are not there. The branches below keep the same order.
        ASSERT_EQ(o.GetType(), F::OBJ_LINE) << at;
        const auto& l = static_cast<const F::CDxfFileLine&>(o);
        ExpectPoint(l.start, e["start"], at);
        ExpectPoint(l.end, e["end"], at);
    } else if (type == "ARC") {
        ASSERT_EQ(o.GetType(), F::OBJ_ARC) << at;
        const auto& a = static_cast<const F::CDxfFileArc&>(o);
        ExpectPoint(a.center, e["center"], at);
        EXPECT_DOUBLE_EQ(a.radius, e["radius"].get<double>()) << at;
        // Both angles are compared as read from the drawing, in degrees. Turning them into a sweep
        // or adding whole turns is left to the import, so a reader that normalised them would fail
        // here.
        EXPECT_DOUBLE_EQ(a.startAngle, e["start_angle"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(a.endAngle, e["end_angle"].get<double>()) << at;
    } else if (type == "CIRCLE") {
        ASSERT_EQ(o.GetType(), F::OBJ_CIRCLE) << at;
        const auto& c = static_cast<const F::CDxfFileCircle&>(o);
        ExpectPoint(c.center, e["center"], at);
        EXPECT_DOUBLE_EQ(c.radius, e["radius"].get<double>()) << at;
    } else if (type == "ELLIPSE") {
        ASSERT_EQ(o.GetType(), F::OBJ_ELLIPSE) << at;
        const auto& el = static_cast<const F::CDxfFileEllipse&>(o);
        ExpectPoint(el.center, e["center"], at);
        // In DXF the major axis is a vector from the centre, not a point of the drawing, and the
        // two parameters are in radians, unlike the degrees of an ARC.
        ExpectPoint(el.majorAxis, e["major_axis"], at);
        EXPECT_DOUBLE_EQ(el.ratio, e["ratio"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(el.startParam, e["start_param"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(el.endParam, e["end_param"].get<double>()) << at;
    } else if (type == "POLYLINE") {
        ASSERT_EQ(o.GetType(), F::OBJ_POLYLINE) << at;
        const auto& p = static_cast<const F::CDxfFilePolyline&>(o);
        EXPECT_EQ(p.closed, e["closed"].get<bool>()) << at;
        EXPECT_EQ(p.smooth, e["smooth"].get<bool>()) << at;
        const json& vs = e["vertices"];
        // Equal counts are asserted first, since the loop indexes both sides with the same i.
        ASSERT_EQ(p.vertices.size(), vs.size()) << at;
        for (size_t i = 0; i < vs.size(); ++i) {
            EXPECT_EQ(static_cast<int>(p.vertices[i].kind), vs[i]["kind"].get<int>()) << at << " vertex " << i;
            ExpectPoint(p.vertices[i].point, vs[i]["point"], at);
            EXPECT_DOUBLE_EQ(p.vertices[i].bulge, vs[i]["bulge"].get<double>()) << at;
        }
    } else if (type == "SOLID") {
        ASSERT_EQ(o.GetType(), F::OBJ_SOLID) << at;
        const auto& s = static_cast<const F::CDxfFileSolid&>(o);
        // Four corners are compared for a triangle too, so its entry in the expectation must list
        // four as well.
        for (int i = 0; i < 4; ++i) ExpectPoint(s.corners[i], e["corners"][i], at);
    } else if (type == "SPLINE") {
        ASSERT_EQ(o.GetType(), F::OBJ_SPLINE) << at;
        const auto& s = static_cast<const F::CDxfFileSpline&>(o);
        EXPECT_EQ(s.flags, e["flags"].get<int>()) << at;
        EXPECT_EQ(s.degree, e["degree"].get<int>()) << at;
        ExpectPoint(s.startTangent, e["start_tangent"], at);
        ExpectPoint(s.endTangent, e["end_tangent"], at);
        // Control points, fit points and knots are independent lists, and each count is asserted
        // before its elements are indexed. An expectation with an empty list also proves that the
        // reader added nothing to it.
        ASSERT_EQ(s.controlPoints.size(), e["control_points"].size()) << at;
        for (size_t i = 0; i < s.controlPoints.size(); ++i) ExpectPoint(s.controlPoints[i], e["control_points"][i], at);
        ASSERT_EQ(s.fitPoints.size(), e["fit_points"].size()) << at;
        for (size_t i = 0; i < s.fitPoints.size(); ++i) ExpectPoint(s.fitPoints[i], e["fit_points"][i], at);
        ASSERT_EQ(s.knots.size(), e["knots"].size()) << at;
        for (size_t i = 0; i < s.knots.size(); ++i) EXPECT_DOUBLE_EQ(s.knots[i], e["knots"][i].get<double>()) << at;
    } else if (type == "INSERT") {
        ASSERT_EQ(o.GetType(), F::OBJ_BLOCK) << at;
        // The object carries both the values of the reference (insertion point, rotation, scales,
        // rows and columns) and those of the block definition (base point, flags), so one entry of
        // the expectation covers the two.
        const auto& b = static_cast<const F::CDxfFileBlock&>(o);
        EXPECT_EQ(b.blockName, e["name"].get<std::string>()) << at;
        ExpectPoint(b.insertionPoint, e["insert"], at);
        ExpectPoint(b.basePoint, e["base_point"], at);
        EXPECT_DOUBLE_EQ(b.rotation, e["rotation"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(b.scaleX, e["xscale"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(b.scaleY, e["yscale"].get<double>()) << at;
        EXPECT_EQ(b.rowCount, e["row_count"].get<int>()) << at;
        EXPECT_EQ(b.columnCount, e["column_count"].get<int>()) << at;
        EXPECT_DOUBLE_EQ(b.rowSpacing, e["row_spacing"].get<double>()) << at;
        EXPECT_DOUBLE_EQ(b.columnSpacing, e["column_spacing"].get<double>()) << at;
        EXPECT_EQ(b.blockFlags, e["block_flags"].get<int>()) << at;
        // The block's contents hang below the reference and are compared by the same function,
        // which is how nested references are followed to any depth.
        ExpectObjects(b.objects, e["objects"], at + " >");
    } else {
        // A type without a branch counts as a failure; otherwise a new kind of entity in the
        // generated drawings would pass without having been compared.
        ADD_FAILURE() << "unexpected type " << type;
    }
}

// Objects are matched by position, so the reader must keep the order of the drawing as well as its
// contents. On unequal counts the function returns before any index can run past the shorter list.
void ExpectObjects(const F::CObjectList& list, const json& expected, const std::string& where) {
    ASSERT_EQ(list.size(), expected.size()) << where;
    for (size_t i = 0; i < list.size(); ++i) ExpectObject(*list[i], expected[i], where + " #" + std::to_string(i));
}

// Loads the list of generated drawings that most tests below loop over. When the directory macro
// was not defined, kDir is empty and the skip in SetUp keeps the test body from running.
class DxfEzdxfDrawings : public ::testing::Test {
protected:
    void SetUp() override {
        if (kDir.empty()) GTEST_SKIP() << "no Python with ezdxf at configure time";
        manifest_ = Load(kDir + "/manifest.json");
        // Without a minimum, an empty manifest would let the loops run zero times and the tests
        // pass having checked nothing.
        ASSERT_GE(manifest_.size(), 4u);
    }
    json manifest_;
};

// Every drawing gets its own CDxfFile, so nothing read from one can show up in the comparison of
// the next.
TEST_F(DxfEzdxfDrawings, ObjectsMatchWhatEzdxfReads) {
    for (const json& m : manifest_) {
        const std::string file = m["file"];
        SCOPED_TRACE(file);
        const json exp = Load(kDir + "/" + m["expect"].get<std::string>());
        CDxfFile f;
        ASSERT_EQ(f.Read(kDir + "/" + file), 0);
        ExpectObjects(f.GetObjects(), exp["objects"], file);
    }
}

TEST_F(DxfEzdxfDrawings, LayerColoursMatchTheLayerTable) {
    for (const json& m : manifest_) {
        const std::string file = m["file"];
        SCOPED_TRACE(file);
        const json exp = Load(kDir + "/" + m["expect"].get<std::string>());
        CDxfFile f;
        ASSERT_EQ(f.Read(kDir + "/" + file), 0);
        const auto& colors = f.GetLayerColors();
        // The equal size and the lookup of each expected name together prove that both tables hold
        // the same layers: an extra layer changes the size, a missing one is not found.
        EXPECT_EQ(colors.size(), exp["layer_colors"].size());
        for (const auto& [name, color] : exp["layer_colors"].items()) {
            const auto it = colors.find(name);
            ASSERT_NE(it, colors.end()) << name;
            EXPECT_EQ(it->second, color.get<int>()) << name;
        }
        // DXF marks a layer that is switched off by a negative colour number. The reader must keep
        // the sign, so colour 3 on a layer that is off reads as -3.
        EXPECT_EQ(f.GetLayerColor("OFFLAYER"), -3);
    }
}

TEST_F(DxfEzdxfDrawings, LayerInfoListsLayersInOrderOfUse) {
    CProgramEditor editor{CInitParams{}};
    for (const json& m : manifest_) {
        const std::string file = m["file"];
        SCOPED_TRACE(file);
        const json exp = Load(kDir + "/" + m["expect"].get<std::string>());
        // Goes through the editor and not CDxfFile, and is compared index by index, so a list
        // sorted by name or by layer table would fail.
        const std::vector<CDxfLayerInfo> info = editor.GetDxfLayerInfo(kDir + "/" + file);
        ASSERT_EQ(info.size(), exp["layer_info"].size());
        for (size_t i = 0; i < info.size(); ++i) {
            EXPECT_EQ(info[i].name, exp["layer_info"][i]["name"].get<std::string>());
            EXPECT_EQ(info[i].colorNumber, exp["layer_info"][i]["color"].get<int>());
        }
    }
}

TEST_F(DxfEzdxfDrawings, EveryTruncationOfARealDrawingIsRefusedCleanly) {
    // Cut the R2000 drawing at many places: a cut before the final EOF group is refused.
    std::ifstream in(kDir + "/drawing_r2000.dxf", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The text is read in binary, so the cuts below fall at true byte positions.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last "EOF" is the one that closes the drawing; cutting below its position guarantees
    // that no prefix contains it.
    const size_t eof = text.rfind("EOF");
    ASSERT_NE(eof, std::string::npos);
    // Starts with the empty file and goes on in steps of 97 bytes, so cuts land inside group
    // codes, values and line ends alike.
    for (size_t cut = 0; cut < eof; cut += 97) {
        CDxfFile f;
        EXPECT_EQ(f.ReadData(std::vector<uint8_t>(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut))), -1)
            << cut;
    }
    // The counterpart of the loop: the uncut text is accepted, so the refusals come from the cuts
    // and not from the drawing itself.
    CDxfFile whole;
    EXPECT_EQ(whole.ReadData(std::vector<uint8_t>(text.begin(), text.end())), 0);
}

// The import of ezdxf drawings puts every line, arc, circle and polyline where ezdxf's own block
// transformation (virtual entities of rotated, nested, offset block references) puts it.
TEST_F(DxfEzdxfDrawings, ImportedOutlinesLandWhereEzdxfPlacesThem) {
    // These drawings have a manifest of their own; the one loaded by the fixture is not used here.
    const json manifest = Load(kDir + "/import_manifest.json");
    ASSERT_EQ(manifest.size(), 2u);
    CProgramEditor editor{CInitParams{}};
    for (const json& m : manifest) {
        const std::string file = m["file"];
        SCOPED_TRACE(file);
        const json expected = Load(kDir + "/" + m["expect"].get<std::string>());
        CDxfExtraction ex;
        ASSERT_EQ(editor.ExtractDxfData(kDir + "/" + file, CDxfOptions(), false, ex), err::SUCCESS);
        ASSERT_EQ(ex.outlines.size(), expected.size());
        // Compares with the punch points directly, so the expectation is in engine units. The
        // tolerance applies to x and y separately.
        auto near = [](const CPoint& p, const json& e, const std::string& what) {
            // Rounding to engine units, once more after each rotation.
            EXPECT_LE(std::fabs(p.x - e[0].get<double>()), 1.5) << what;
            EXPECT_LE(std::fabs(p.y - e[1].get<double>()), 1.5) << what;
        };
        size_t sew = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const json& e = expected[i];
            const std::string what = "outline " + std::to_string(i) + " " + e["type"].get<std::string>();
            const auto& pp = ex.outlines[i].GetPunchPoints();
            ASSERT_GE(pp.size(), 2u) << what;
            // Counts the outlines that ezdxf puts on SEW, as the expected result of the selective
            // import at the end of the loop.
            if (e["layer"] == "SEW") ++sew;
            if (e["type"] == "CIRCLE") {
                EXPECT_EQ(ex.outlines[i].GetOutlineSubType(), COutline::SUBTYPE_CIRCLE) << what;
                near(pp[1], e["center"], what);
                // A circle's punch points are a point on it and then the centre. Where on the
                // circle the first one lies is not compared, only its distance from the centre.
                const double r = std::hypot(pp[0].x - pp[1].x, pp[0].y - pp[1].y);
                EXPECT_LE(std::fabs(r - e["radius"].get<double>()), 1.5) << what;
            } else {
                EXPECT_EQ(ex.outlines[i].GetOutlineSubType(), COutline::SUBTYPE_POLYLINE_OPEN) << what;
                near(pp.front(), e["first"], what);
                near(pp.back(), e["last"], what);
            }
        }
        CDxfOptions sewOnly;
        sewOnly.selectedLayers = {{"SEW", false}};
        // The same ex is filled again; the count can only equal sew if the earlier outlines were
        // replaced and not added to.
        ASSERT_EQ(editor.ExtractDxfData(kDir + "/" + file, sewOnly, false, ex), err::SUCCESS);
        EXPECT_EQ(ex.outlines.size(), sew);
    }
}

// Every generated drawing imports in full, as sewing data and as guide data.
TEST_F(DxfEzdxfDrawings, EveryDrawingImports) {
    CProgramEditor editor{CInitParams{}};
    for (const json& m : manifest_) {
        const std::string file = kDir + "/" + m["file"].get<std::string>();
        SCOPED_TRACE(file);
        CDxfOptions options;
        for (const CDxfLayerInfo& l : editor.GetDxfLayerInfo(file))
            options.selectedLayers.push_back({l.name, l.name == "GUIDE"});
        options.doMoveToCenter = true;
        options.extractPerLayerOutlines = true;
        CDxfExtraction ex;
        ASSERT_EQ(editor.ExtractDxfData(file, options, true, ex), err::SUCCESS);
        EXPECT_EQ(ex.layers.size(), options.selectedLayers.size());
        size_t perLayer = 0;
        for (const auto& l : ex.layers) perLayer += l.outlines.size();
        // The records per layer must add up to the combined list, so no outline is missing from
        // its layer or listed under two.
        EXPECT_EQ(perLayer, ex.outlines.size());
        for (const COutline& o : ex.outlines) EXPECT_EQ(o.IsGuide(), o.GetNeedlePoints().empty());
        // The editor is shared by all drawings and its program keeps growing, so the count is
        // compared as a difference.
        const int before = editor.History().GetOutlines().Count();
        ASSERT_EQ(editor.OpenDxfFile(file, options), err::SUCCESS);
        EXPECT_EQ(editor.History().GetOutlines().Count(), before + ex.outlines.Count());
    }
}

}  // namespace
