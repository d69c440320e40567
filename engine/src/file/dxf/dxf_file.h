// ASCII DXF drawings: the reader that builds the drawing model (layers, blocks, entities) and
// the writer that exports the program's needle points as POLYLINE entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/edit_params.h"
#include "model/needle_point.h"

class CDxfFile {
public:
    // A drawing point in drawing units; only x and y are kept.
    struct CDxfPoint {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const CDxfPoint& o) const { return x == o.x && y == o.y; }
    };

    // Kind of a drawing object.
    enum EObjectType : int {
        OBJ_POINT = 0,
        OBJ_LINE = 1,
        OBJ_ARC = 2,
        OBJ_CIRCLE = 3,
        OBJ_ELLIPSE = 4,
        OBJ_POLYLINE = 5,  // POLYLINE and LWPOLYLINE
        OBJ_BLOCK = 6,     // block reference (INSERT)
        OBJ_SOLID = 7,
        OBJ_SPLINE = 8,
    };

    // Base of every drawing object: layer, colour and kind.
    class CDxfFileObject {
    public:
        virtual ~CDxfFileObject() = default;
        EObjectType GetType() const { return type_; }

        std::string layer = "0";
        int colorNumber = 256;  // 256: by layer

    protected:
        explicit CDxfFileObject(EObjectType type) : type_(type) {}
        CDxfFileObject(const CDxfFileObject&) = default;
        CDxfFileObject& operator=(const CDxfFileObject&) = default;

    private:
        EObjectType type_;
    };

    using CObjectList = std::vector<std::unique_ptr<CDxfFileObject>>;

    class CDxfFileObjPoint : public CDxfFileObject {
    public:
        CDxfFileObjPoint() : CDxfFileObject(OBJ_POINT) {}
        CDxfPoint point;
    };

    class CDxfFileLine : public CDxfFileObject {
    public:
        CDxfFileLine() : CDxfFileObject(OBJ_LINE) {}
        CDxfPoint start;  // 10/20
        CDxfPoint end;    // 11/21
    };

    class CDxfFileArc : public CDxfFileObject {
    public:
        CDxfFileArc() : CDxfFileObject(OBJ_ARC) {}
        CDxfPoint center;         // 10/20
        double radius = 0.0;      // 40
        double startAngle = 0.0;  // 50, degrees
        double endAngle = 0.0;    // 51, degrees
    };

    class CDxfFileCircle : public CDxfFileObject {
    public:
        CDxfFileCircle() : CDxfFileObject(OBJ_CIRCLE) {}
        CDxfPoint center;     // 10/20
        double radius = 0.0;  // 40
    };

    class CDxfFileEllipse : public CDxfFileObject {
    public:
        CDxfFileEllipse() : CDxfFileObject(OBJ_ELLIPSE) {}
        CDxfPoint center;         // 10/20
        CDxfPoint majorAxis;      // 11/21, end of the major axis relative to the centre
        double ratio = 0.0;       // 40, minor / major
        double startParam = 0.0;  // 41
        double endParam = 0.0;    // 42
    };

    class CDxfFilePolyline : public CDxfFileObject {
    public:
        enum EVertexKind : int {
            VERTEX_STRAIGHT = 0,
            VERTEX_BULGE = 1,      // |bulge| > 1e-12: an arc segment to the next vertex
            VERTEX_CURVE_FIT = 2,  // a point added by curve fitting (VERTEX flag 1)
        };
        struct CVertex {
            EVertexKind kind = VERTEX_STRAIGHT;
            CDxfPoint point;
            double bulge = 0.0;
        };

        CDxfFilePolyline() : CDxfFileObject(OBJ_POLYLINE) {}
        bool closed = false;  // flag 1
        bool smooth = false;  // POLYLINE: flag 4 or a non-zero smooth surface type (75)
        std::vector<CVertex> vertices;
    };

    class CDxfFileBlock : public CDxfFileObject {
    public:
        CDxfFileBlock() : CDxfFileObject(OBJ_BLOCK) {}
        CDxfFileBlock(const CDxfFileBlock& other);  // copies the block's objects
        CDxfFileBlock& operator=(const CDxfFileBlock& other);
        CDxfFileBlock(CDxfFileBlock&&) = default;
        CDxfFileBlock& operator=(CDxfFileBlock&&) = default;

        // More than one row or column, or a scale not 1. The spacing alone makes no array: writers
        // put spacing 1.0 beside counts of 1 on plain references.
        bool IsArrayedOrScaled() const { return rowCount > 1 || columnCount > 1 || scaleX != 1.0 || scaleY != 1.0; }

        std::string blockName;       // 2
        CDxfPoint insertionPoint;    // 10/20
        double rotation = 0.0;       // 50, degrees
        double scaleX = 1.0;         // 41
        double scaleY = 1.0;         // 42
        int rowCount = 1;            // 71
        int columnCount = 1;         // 70
        double rowSpacing = 0.0;     // 45
        double columnSpacing = 0.0;  // 44
        CDxfPoint basePoint;         // the block definition's base point (10/20)
        int blockFlags = 0;          // the block definition's flags (70)
        CObjectList objects;         // copies of the block's objects, in file order
    };

    class CDxfFileSolid : public CDxfFileObject {
    public:
        CDxfFileSolid() : CDxfFileObject(OBJ_SOLID) {}
        // Outline order: first (10/20), second (11/21), fourth (13/23), third (12/22).
        CDxfPoint corners[4];
        bool hasFourthCorner = false;  // 13 or 23 given; else the fourth corner equals the third

        const CDxfPoint& First() const { return corners[0]; }
        const CDxfPoint& Second() const { return corners[1]; }
        const CDxfPoint& Third() const { return corners[3]; }
        const CDxfPoint& Fourth() const { return corners[2]; }
    };

    class CDxfFileSpline : public CDxfFileObject {
    public:
        CDxfFileSpline() : CDxfFileObject(OBJ_SPLINE) {}
        int flags = 0;                         // 70
        int degree = 0;                        // 71
        CDxfPoint startTangent;                // 12/22
        CDxfPoint endTangent;                  // 13/23
        std::vector<CDxfPoint> fitPoints;      // 11/21
        std::vector<CDxfPoint> controlPoints;  // 10/20
        std::vector<double> knots;             // 40
    };

    // Sections whose positions the reader records.
    enum ESection : int {
        SECTION_HEADER = 0,
        SECTION_CLASSES = 1,
        SECTION_TABLES = 2,
        SECTION_BLOCKS = 3,
        SECTION_ENTITIES = 4,
        SECTION_OBJECTS = 5,
        NUM_SECTIONS = 6,
    };

    // Write results: 0 success, WRITE_NO_STITCH (fewer than two needle points), WRITE_FAIL.
    static constexpr int WRITE_NO_STITCH = 0x800;
    static constexpr int WRITE_FAIL = -1;

    // Largest file the reader accepts.
    static constexpr size_t kMaxFileSize = size_t{512} * 1024 * 1024;
    // Deepest nesting of block references inside block definitions.
    static constexpr int kMaxBlockDepth = 64;
    // Most objects, vertices, points and knots that block references may copy in one read
    // (the default of SetMaxCopiedItems).
    static constexpr size_t kMaxCopiedItems = 1'000'000;

    CDxfFile();
    ~CDxfFile();
    CDxfFile(const CDxfFile&) = delete;
    CDxfFile& operator=(const CDxfFile&) = delete;

    // Reads the file at path and builds the model: 0, or -1 on any failure (missing or unreadable
    // file, malformed text, an empty object list). After -1 the model may be partly filled.
    int Read(const std::string& path);
    // The same on a file image already in memory.
    int ReadData(std::vector<uint8_t> data);
    // The same in two passes: the sections first, then the LAYER table and the entities (what a
    // drawing of unusual layout falls back to; the reference of the tests).
    int ReadDataInTwoPasses(std::vector<uint8_t> data);
    // Bytes read from a file at a time (tests use small pieces).
    void SetReadChunk(size_t bytes) { readChunk_ = bytes; }
    // Bound on what block references copy; a drawing that needs more is refused.
    void SetMaxCopiedItems(size_t n) { maxCopiedItems_ = n; }

    // Drawing model.
    const CObjectList& GetObjects() const { return objects_; }
    // Layer name -> colour number (group 62 of the layer's table entry).
    const std::map<std::string, int, std::less<>>& GetLayerColors() const { return layerColors_; }
    // The layer's colour, or 256 when the LAYER table has no entry for it.
    int GetLayerColor(std::string_view layer) const;
    // Position of a section (the line index of the group that names it), 0 when absent.
    size_t GetSectionPosition(ESection section) const { return sectionLines_[section]; }

    // Every layer name used by an object, once each, in order of first use (a block reference's
    // objects right after the reference), with its table colour or 256.
    std::vector<CDxfLayerInfo> GetLayerInfo() const;

    // Deep copy of one object.
    static std::unique_ptr<CDxfFileObject> CloneObject(const CDxfFileObject& object);

    // Placement shared by import and export.
    double GetUnitFactor() const { return unitFactor_; }  // drawing unit -> mm (25.4 inch, 1.0 mm)
    void SetUnitFactor(double f) { unitFactor_ = f; }
    double GetEngineUnit() const { return engineUnit_; }  // one engine unit in scaled mm (0.05 / scale)
    void SetEngineUnit(double u) { engineUnit_ = u; }
    const CDxfPoint& GetCenterOffset() const { return centerOffset_; }  // drawing units
    void SetCenterOffset(const CDxfPoint& c) { centerOffset_ = c; }

    // Writing: the flat needle list cut at every FEED into runs, one POLYLINE per run of at least
    // two points, in millimetres. Builds the whole image, then writes it through a temporary file.
    int Write(const std::string& path, const std::vector<CNeedlePoint>& list);
    // The image Write would write (empty for fewer than two points).
    static std::string BuildImage(const std::vector<CNeedlePoint>& list);

private:
    class CReader;
    friend class CReader;

    void ClearModel();

    size_t readChunk_ = size_t{1} << 20;
    size_t sectionLines_[NUM_SECTIONS] = {0, 0, 0, 0, 0, 0};
    std::map<std::string, int, std::less<>> layerColors_;
    CObjectList objects_;
    size_t maxCopiedItems_ = kMaxCopiedItems;
    double unitFactor_ = 1.0;
    double engineUnit_ = 0.05;
    CDxfPoint centerOffset_;
};
