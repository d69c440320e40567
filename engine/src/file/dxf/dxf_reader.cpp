// Reading half of CDxfFile: one pass over the groups to find the sections and the end of file,
// then the LAYER table and the entities. The text stays in one buffer; groups are views into it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_text.h"
#include "file/file_io.h"

namespace {

using std::string_view;

// Entity types with a parser.
enum EEntity { ENT_OTHER, ENT_LINE, ENT_ARC, ENT_CIRCLE, ENT_ELLIPSE, ENT_POLYLINE, ENT_LWPOLYLINE, ENT_SOLID,
               ENT_SPLINE, ENT_INSERT, ENT_MLINE };

EEntity EntityOf(string_view v) {
    switch (v.size()) {
        case 3: return v == "ARC" ? ENT_ARC : ENT_OTHER;
        case 4: return v == "LINE" ? ENT_LINE : ENT_OTHER;
        case 5:
            if (v == "SOLID") return ENT_SOLID;
            if (v == "MLINE") return ENT_MLINE;
            return ENT_OTHER;
        case 6:
            if (v == "CIRCLE") return ENT_CIRCLE;
            if (v == "SPLINE") return ENT_SPLINE;
            if (v == "INSERT") return ENT_INSERT;
            return ENT_OTHER;
        case 7: return v == "ELLIPSE" ? ENT_ELLIPSE : ENT_OTHER;
        case 8: return v == "POLYLINE" ? ENT_POLYLINE : ENT_OTHER;
        case 10: return v == "LWPOLYLINE" ? ENT_LWPOLYLINE : ENT_OTHER;
        default: return ENT_OTHER;
    }
}

int SectionOf(string_view v) {
    if (v == "HEADER") return CDxfFile::SECTION_HEADER;
    if (v == "CLASSES") return CDxfFile::SECTION_CLASSES;
    if (v == "TABLES") return CDxfFile::SECTION_TABLES;
    if (v == "BLOCKS") return CDxfFile::SECTION_BLOCKS;
    if (v == "ENTITIES") return CDxfFile::SECTION_ENTITIES;
    if (v == "OBJECTS") return CDxfFile::SECTION_OBJECTS;
    return -1;
}

using dxf::ParseInt;
using dxf::ParseReal;

}  // namespace

class CDxfFile::CReader {
public:
    explicit CReader(CDxfFile& file)
        : file_(file), text_(reinterpret_cast<const char*>(file.text_.data())), size_(file.text_.size()) {}

    int Run() {
        if (!ScanSections()) return -1;
        if (sections_[SECTION_TABLES].valid && !ReadLayerTable()) return -1;
        if (sections_[SECTION_ENTITIES].valid) {
            Seek(sections_[SECTION_ENTITIES]);
            int height = 0;
            if (!ReadEntities(file_.objects_, false, 0, height)) return -1;
        }
        return file_.objects_.empty() ? -1 : 0;
    }

private:
    struct CGroup {
        int code = 0;
        string_view value;
    };
    // A cursor position: byte offset and line index of the next line.
    struct CMark {
        size_t offset = 0;
        size_t line = 0;
        bool valid = false;
    };
    // One block definition of the BLOCKS section, read on its first use.
    struct CBlockDef {
        enum EState { UNREAD, READING, READ };
        CMark content;  // the group 0 after the block's header
        CDxfPoint base;
        bool hasBaseX = false;
        bool hasBaseY = false;
        int flags = 0;
        EState state = UNREAD;
        int height = 0;       // nesting height of its block references (1 for none)
        size_t items = 0;     // objects, vertices, points and knots, nested ones included
        CObjectList objects;
    };

    // ------------------------------------------------------------ cursor

    bool NextLine(string_view& out) {
        if (pos_ >= size_) return false;
        const char* start = text_ + pos_;
        const size_t rest = size_ - pos_;
        const void* nl = std::memchr(start, '\n', rest);
        const size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : rest;
        pos_ += nl ? len + 1 : len;
        ++line_;
        out = dxf::TrimLine(string_view(start, len));
        return true;
    }

    // False when fewer than two lines remain or the code line is not an integer.
    bool ReadGroup(CGroup& g) {
        groupOffset_ = pos_;
        groupLine_ = line_;
        string_view code;
        if (!NextLine(code) || !dxf::ParseGroupCode(code, g.code)) return false;
        return NextLine(g.value);
    }

    // Leaves the group just read for the caller's loop.
    void Unread() {
        pos_ = groupOffset_;
        line_ = groupLine_;
    }

    CMark Mark() const { return CMark{pos_, line_, true}; }
    void Seek(const CMark& m) {
        pos_ = m.offset;
        line_ = m.line;
    }

    // ------------------------------------------------------------ sections and tables

    bool ScanSections() {
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code != 0) continue;
            if (g.value == "EOF") return true;
            if (g.value != "SECTION") continue;
            const CMark at = Mark();
            if (!ReadGroup(g) || g.code != 2) return false;
            const int s = SectionOf(g.value);
            if (s >= 0) {
                sections_[s] = at;
                file_.sectionLines_[s] = at.line;
            }
        }
    }

    bool ReadLayerTable() {
        Seek(sections_[SECTION_TABLES]);
        bool inTable = false;
        bool layerTable = false;
        bool entries = false;
        std::string current = "NULL";
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0 && (g.value == "ENDSEC" || g.value == "EOF")) return g.value == "ENDSEC";
            if (entries) {
                if (g.code == 2) {
                    current.assign(g.value);
                } else if (g.code == 62) {
                    const int color = ParseInt(g.value);
                    const auto it = file_.layerColors_.find(current);
                    if (it != file_.layerColors_.end())
                        it->second = color;
                    else
                        file_.layerColors_.emplace(current, color);
                }
                continue;
            }
            if (g.code == 0) {
                if (g.value == "TABLE") {
                    inTable = true;
                    layerTable = false;
                } else if (g.value == "ENDTAB") {
                    inTable = false;
                    layerTable = false;
                } else if (g.value == "LAYER" && layerTable) {
                    entries = true;
                }
            } else if (g.code == 2 && inTable && g.value == "LAYER") {
                layerTable = true;
            }
        }
    }

    // ------------------------------------------------------------ entities

    // Reads entities up to (0, ENDSEC), or (0, ENDBLK) inside a block definition. height receives
    // the nesting height of the block references read (0 without any).
    bool ReadEntities(CObjectList& out, bool inBlock, int depth, int& height) {
        height = 0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code != 0) continue;
            const string_view v = g.value;
            if (inBlock) {
                if (v == "ENDBLK") return true;
                if (v == "ENDSEC" || v == "EOF" || v == "BLOCK") return false;
            } else {
                if (v == "ENDSEC") return true;
                if (v == "EOF") return false;
            }
            bool ok = true;
            switch (EntityOf(v)) {
                case ENT_LINE: ok = ParseLine(out); break;
                case ENT_ARC: ok = ParseArc(out); break;
                case ENT_CIRCLE: ok = ParseCircle(out); break;
                case ENT_ELLIPSE: ok = ParseEllipse(out); break;
                case ENT_POLYLINE: ok = ParsePolyline(out); break;
                case ENT_LWPOLYLINE: ok = ParseLwPolyline(out); break;
                case ENT_SOLID: ok = ParseSolid(out); break;
                case ENT_SPLINE: ok = ParseSpline(out); break;
                case ENT_INSERT: {
                    int h = 0;
                    ok = ParseInsert(out, depth, h);
                    height = std::max(height, h);
                    break;
                }
                case ENT_MLINE:  // recognised, not read
                case ENT_OTHER: break;
            }
            if (!ok) return false;
        }
    }

    // A field of a fixed-field entity: its group code and where the value goes.
    struct CField {
        int code;
        double* target;
    };

    // LINE, ARC, CIRCLE and ELLIPSE: layer first, colour, and the fields; the entity ends as soon
    // as every field has been read. A group 0 before that means a truncated entity.
    bool ParseFixed(CDxfFileObject& obj, const CField* fields, int count) {
        bool layer = false;
        unsigned have = 0;
        const unsigned all = (1u << count) - 1u;
        CGroup g;
        while (have != all) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) return false;
            if (g.code == 8) {
                obj.layer.assign(g.value);
                layer = true;
                continue;
            }
            if (g.code == 62) {
                if (!layer) return false;
                obj.colorNumber = ParseInt(g.value);
                continue;
            }
            for (int i = 0; i < count; ++i) {
                if (fields[i].code == g.code) {
                    if (!layer) return false;
                    *fields[i].target = ParseReal(g.value);
                    have |= 1u << i;
                    break;
                }
            }
        }
        return true;
    }

    bool ParseLine(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileLine>();
        const CField f[] = {{10, &obj->start.x}, {20, &obj->start.y}, {11, &obj->end.x}, {21, &obj->end.y}};
        if (!ParseFixed(*obj, f, 4)) return false;
        out.push_back(std::move(obj));
        return true;
    }

    bool ParseArc(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileArc>();
        const CField f[] = {{10, &obj->center.x}, {20, &obj->center.y}, {40, &obj->radius}, {50, &obj->startAngle},
                            {51, &obj->endAngle}};
        if (!ParseFixed(*obj, f, 5)) return false;
        out.push_back(std::move(obj));
        return true;
    }

    bool ParseCircle(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileCircle>();
        const CField f[] = {{10, &obj->center.x}, {20, &obj->center.y}, {40, &obj->radius}};
        if (!ParseFixed(*obj, f, 3)) return false;
        out.push_back(std::move(obj));
        return true;
    }

    bool ParseEllipse(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileEllipse>();
        const CField f[] = {{10, &obj->center.x},    {20, &obj->center.y}, {11, &obj->majorAxis.x},
                            {21, &obj->majorAxis.y}, {40, &obj->ratio},    {41, &obj->startParam},
                            {42, &obj->endParam}};
        if (!ParseFixed(*obj, f, 7)) return false;
        out.push_back(std::move(obj));
        return true;
    }

    static void SetBulge(CDxfFilePolyline::CVertex& v, double bulge) {
        v.bulge = bulge;
        v.kind = std::fabs(bulge) > 1e-12 ? CDxfFilePolyline::VERTEX_BULGE : CDxfFilePolyline::VERTEX_STRAIGHT;
    }

    // POLYLINE: header groups up to the first VERTEX, then vertices up to SEQEND.
    bool ParsePolyline(CObjectList& out) {
        auto obj = std::make_unique<CDxfFilePolyline>();
        bool layer = false;
        int flags = 0;
        int surface = 0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                if (g.value == "VERTEX") break;
                if (g.value != "SEQEND") return false;
                obj->closed = (flags & 1) != 0;
                obj->smooth = (flags & 4) != 0 || surface != 0;
                out.push_back(std::move(obj));
                return true;
            }
            switch (g.code) {
                case 8: obj->layer.assign(g.value); layer = true; break;
                case 62: obj->colorNumber = ParseInt(g.value); break;
                case 70: flags = ParseInt(g.value); break;
                case 75: surface = ParseInt(g.value); break;
                default: break;
            }
        }
        if (!layer) return false;
        obj->closed = (flags & 1) != 0;
        obj->smooth = (flags & 4) != 0 || surface != 0;
        CDxfFilePolyline::CVertex v;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                obj->vertices.push_back(v);
                if (g.value == "SEQEND") break;
                if (g.value != "VERTEX") return false;
                v = CDxfFilePolyline::CVertex();
                continue;
            }
            switch (g.code) {
                case 10: v.point.x = ParseReal(g.value); break;
                case 20: v.point.y = ParseReal(g.value); break;
                case 42: SetBulge(v, ParseReal(g.value)); break;
                case 70:
                    if (ParseInt(g.value) & 1) v.kind = CDxfFilePolyline::VERTEX_CURVE_FIT;
                    break;
                default: break;
            }
        }
        out.push_back(std::move(obj));
        return true;
    }

    // LWPOLYLINE: header up to the first group 10, then the counted vertices. Widths (40, 41)
    // drop the whole entity; fewer vertices than counted is a malformed entity.
    bool ParseLwPolyline(CObjectList& out) {
        auto obj = std::make_unique<CDxfFilePolyline>();
        long long count = 0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 10) break;
            if (g.code == 0) {
                if (count > 0) return false;
                Unread();
                out.push_back(std::move(obj));
                return true;
            }
            switch (g.code) {
                case 8: obj->layer.assign(g.value); break;
                case 62: obj->colorNumber = ParseInt(g.value); break;
                case 70: obj->closed = (ParseInt(g.value) & 1) != 0; break;
                case 90: count = ParseInt(g.value); break;
                default: break;
            }
        }
        if (count < 0) return false;
        if (count == 0) {
            Unread();
            out.push_back(std::move(obj));
            return true;
        }
        // Each vertex takes at least two groups of two lines: never reserve past the text.
        obj->vertices.reserve(static_cast<size_t>(std::min<long long>(count, static_cast<long long>((size_ - pos_) / 8 + 1))));
        CDxfFilePolyline::CVertex cur;
        cur.point.x = ParseReal(g.value);
        bool open = true;
        long long done = 0;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 40 || g.code == 41) return true;  // per-vertex widths: dropped
            if (open) {
                if (g.code == 20) {
                    cur.point.y = ParseReal(g.value);
                    continue;
                }
                if (g.code == 42) {
                    SetBulge(cur, ParseReal(g.value));
                    continue;
                }
                obj->vertices.push_back(cur);
                ++done;
                if (done == count) {
                    Unread();
                    break;
                }
                if (g.code == 10) {
                    cur = CDxfFilePolyline::CVertex();
                    cur.point.x = ParseReal(g.value);
                    continue;
                }
                open = false;
            }
            if (g.code == 10) {
                cur = CDxfFilePolyline::CVertex();
                cur.point.x = ParseReal(g.value);
                open = true;
            } else if (g.code == 0) {
                return false;  // the count runs past the vertices
            }
        }
        out.push_back(std::move(obj));
        return true;
    }

    // SOLID: up to the next group 0; the layer and the first three corners are required.
    bool ParseSolid(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileSolid>();
        bool layer = false;
        unsigned have = 0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                Unread();
                break;
            }
            switch (g.code) {
                case 8: obj->layer.assign(g.value); layer = true; break;
                case 62: obj->colorNumber = ParseInt(g.value); break;
                case 10: obj->corners[0].x = ParseReal(g.value); have |= 0x01; break;
                case 20: obj->corners[0].y = ParseReal(g.value); have |= 0x02; break;
                case 11: obj->corners[1].x = ParseReal(g.value); have |= 0x04; break;
                case 21: obj->corners[1].y = ParseReal(g.value); have |= 0x08; break;
                case 12: obj->corners[3].x = ParseReal(g.value); have |= 0x10; break;
                case 22: obj->corners[3].y = ParseReal(g.value); have |= 0x20; break;
                case 13: obj->corners[2].x = ParseReal(g.value); have |= 0x40; break;
                case 23: obj->corners[2].y = ParseReal(g.value); have |= 0x80; break;
                default: break;
            }
        }
        if (!layer || (have & 0x3F) != 0x3F) return false;
        obj->hasFourthCorner = (have & 0xC0) != 0;
        if (!obj->hasFourthCorner) obj->corners[2] = obj->corners[3];
        out.push_back(std::move(obj));
        return true;
    }

    // SPLINE: up to the next group 0; each 20 adds a control point, each 21 a fit point.
    bool ParseSpline(CObjectList& out) {
        auto obj = std::make_unique<CDxfFileSpline>();
        double controlX = 0.0;
        double fitX = 0.0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                Unread();
                break;
            }
            switch (g.code) {
                case 8: obj->layer.assign(g.value); break;
                case 62: obj->colorNumber = ParseInt(g.value); break;
                case 70: obj->flags = ParseInt(g.value); break;
                case 71: obj->degree = ParseInt(g.value); break;
                case 10: controlX = ParseReal(g.value); break;
                case 20: obj->controlPoints.push_back(CDxfPoint{controlX, ParseReal(g.value)}); break;
                case 11: fitX = ParseReal(g.value); break;
                case 21: obj->fitPoints.push_back(CDxfPoint{fitX, ParseReal(g.value)}); break;
                case 12: obj->startTangent.x = ParseReal(g.value); break;
                case 22: obj->startTangent.y = ParseReal(g.value); break;
                case 13: obj->endTangent.x = ParseReal(g.value); break;
                case 23: obj->endTangent.y = ParseReal(g.value); break;
                case 40: obj->knots.push_back(ParseReal(g.value)); break;
                default: break;
            }
        }
        out.push_back(std::move(obj));
        return true;
    }

    // INSERT: its groups up to the next group 0, then the block's objects copied in.
    bool ParseInsert(CObjectList& out, int depth, int& height) {
        height = 0;
        auto obj = std::make_unique<CDxfFileBlock>();
        bool layer = false;
        unsigned have = 0;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                Unread();
                break;
            }
            if (g.code == 2) {
                obj->blockName.assign(g.value);
                have |= 1;
                continue;
            }
            if (g.code == 8) {
                obj->layer.assign(g.value);
                layer = true;
                continue;
            }
            double* real = nullptr;
            int* integer = nullptr;
            switch (g.code) {
                case 10: real = &obj->insertionPoint.x; have |= 2; break;
                case 20: real = &obj->insertionPoint.y; have |= 4; break;
                case 41: real = &obj->scaleX; break;
                case 42: real = &obj->scaleY; break;
                case 44: real = &obj->columnSpacing; break;
                case 45: real = &obj->rowSpacing; break;
                case 50: real = &obj->rotation; break;
                case 70: integer = &obj->columnCount; break;
                case 71: integer = &obj->rowCount; break;
                default: continue;
            }
            if (!layer) return false;
            if (real) *real = ParseReal(g.value);
            if (integer) *integer = ParseInt(g.value);
        }
        if (!layer || have != 7) return false;
        if (!sections_[SECTION_BLOCKS].valid) return true;  // nothing to resolve against: dropped

        CBlockDef* def = nullptr;
        if (!FindBlock(obj->blockName, def)) return false;
        if (!def->hasBaseX || !def->hasBaseY) return false;
        if (def->state == CBlockDef::READING) return false;  // the block inserts itself
        if (def->state == CBlockDef::UNREAD) {
            if (depth + 1 > kMaxBlockDepth) return false;
            def->state = CBlockDef::READING;
            const CMark resume = Mark();
            Seek(def->content);
            int inner = 0;
            const bool ok = ReadEntities(def->objects, true, depth + 1, inner);
            Seek(resume);
            if (!ok) return false;
            def->height = inner + 1;
            def->items = CountItems(def->objects);
            def->state = CBlockDef::READ;
        }
        if (depth + def->height > kMaxBlockDepth) return false;
        height = def->height;
        if (def->objects.empty()) return true;  // an empty block: dropped
        if (copied_ > file_.maxCopiedItems_ || def->items > file_.maxCopiedItems_ - copied_) return false;
        copied_ += def->items;

        obj->basePoint = def->base;
        obj->blockFlags = def->flags;
        obj->objects.reserve(def->objects.size());
        for (const auto& o : def->objects) obj->objects.push_back(CloneObject(*o));
        out.push_back(std::move(obj));
        return true;
    }

    static size_t CountItems(const CObjectList& list) {
        size_t n = 0;
        for (const auto& o : list) {
            n += 1;
            switch (o->GetType()) {
                case OBJ_POLYLINE: n += static_cast<const CDxfFilePolyline&>(*o).vertices.size(); break;
                case OBJ_SPLINE: {
                    const auto& s = static_cast<const CDxfFileSpline&>(*o);
                    n += s.fitPoints.size() + s.controlPoints.size() + s.knots.size();
                    break;
                }
                case OBJ_BLOCK: n += CountItems(static_cast<const CDxfFileBlock&>(*o).objects); break;
                default: break;
            }
        }
        return n;
    }

    // ------------------------------------------------------------ block definitions

    // Finds the first definition (0, BLOCK) named name, scanning the BLOCKS section only as far as
    // needed; definitions passed on the way are remembered. False when the section ends first.
    bool FindBlock(string_view name, CBlockDef*& def) {
        const auto known = blocks_.find(name);
        if (known != blocks_.end()) {
            def = &known->second;
            return true;
        }
        if (blockScanDone_) return false;
        const CMark resume = Mark();
        Seek(blockScanStarted_ ? blockScan_ : sections_[SECTION_BLOCKS]);
        blockScanStarted_ = true;
        bool found = false;
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) break;
            if (g.code != 0) continue;
            if (g.value == "ENDSEC" || g.value == "EOF") {
                blockScanDone_ = true;
                break;
            }
            if (g.value != "BLOCK") continue;
            std::string blockName;
            bool named = false;
            CBlockDef d;
            bool complete = false;
            for (;;) {
                if (!ReadGroup(g)) break;
                if (g.code == 0) {
                    Unread();
                    complete = true;
                    break;
                }
                switch (g.code) {
                    case 2:
                        if (!named) blockName.assign(g.value);
                        named = true;
                        break;
                    case 10: d.base.x = ParseReal(g.value); d.hasBaseX = true; break;
                    case 20: d.base.y = ParseReal(g.value); d.hasBaseY = true; break;
                    case 70: d.flags = ParseInt(g.value); break;
                    default: break;
                }
            }
            if (!complete) break;
            if (!named) continue;
            d.content = Mark();
            const auto ins = blocks_.try_emplace(std::move(blockName), std::move(d));
            if (ins.second && ins.first->first == name) {
                def = &ins.first->second;
                found = true;
                break;
            }
        }
        blockScan_ = Mark();
        if (!found) blockScanDone_ = true;
        Seek(resume);
        return found;
    }

    CDxfFile& file_;
    const char* text_;
    size_t size_;
    size_t pos_ = 0;
    size_t line_ = 0;
    size_t groupOffset_ = 0;
    size_t groupLine_ = 0;
    CMark sections_[NUM_SECTIONS];
    std::map<std::string, CBlockDef, std::less<>> blocks_;
    CMark blockScan_;
    bool blockScanStarted_ = false;
    bool blockScanDone_ = false;
    size_t copied_ = 0;
};

int CDxfFile::Read(const std::string& path) {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path, data, kMaxFileSize)) {
        objects_.clear();
        layerColors_.clear();
        return -1;
    }
    return ReadData(std::move(data));
}

int CDxfFile::ReadData(std::vector<uint8_t> data) {
    objects_.clear();
    layerColors_.clear();
    std::fill(std::begin(sectionLines_), std::end(sectionLines_), size_t{0});
    text_ = std::move(data);
    try {
        CReader reader(*this);
        return reader.Run();
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}
