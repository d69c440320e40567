// Reading half of CDxfFile. One pass over the groups finds the sections and the end of file and
// reads the LAYER table, the block headers and the entities on its way, so that each line is
// split and each number read once. A drawing whose layout that pass cannot read the same way as
// a scan of the sections followed by the tables and the entities (sections repeated or nested,
// entities before the blocks they insert, a failure on the way) is read again in those two
// passes. A file is read through a window that moves with the cursor; groups are views into it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_text.h"
#include "file/file_io.h"

namespace {

using std::string_view;

// Entity types with a parser.
enum EEntity {
    ENT_OTHER,
    ENT_LINE,
    ENT_ARC,
    ENT_CIRCLE,
    ENT_ELLIPSE,
    ENT_POLYLINE,
    ENT_LWPOLYLINE,
    ENT_SOLID,
    ENT_SPLINE,
    ENT_INSERT,
    ENT_MLINE
};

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
    // The whole image in memory.
    CReader(CDxfFile& file, const uint8_t* data, size_t size)
        : file_(file), win_(reinterpret_cast<const char*>(data)), winEnd_(size), size_(size) {}
    // A file read through a window of about chunk bytes.
    CReader(CDxfFile& file, const CInputFile& input, size_t chunk)
        : file_(file), input_(&input), size_(input.Size()), chunk_(std::max<size_t>(chunk, 16)),
          nextRead_(std::min(chunk_, kFirstRead)) {}

    int Run(bool twoPassesOnly) {
        if (!twoPassesOnly) {
            int rc = -1;
            if (RunOnePass(rc)) return ioError_ ? -1 : rc;
            if (ioError_) return -1;
            Restart();
        }
        return RunTwoPasses();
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
        int height = 0;    // nesting height of its block references (1 for none)
        size_t items = 0;  // objects, vertices, points and knots, nested ones included
        CObjectList objects;
    };

    // The first read after a seek is small: a block definition far back needs only its lines.
    static constexpr size_t kFirstRead = size_t{64} * 1024;

    // ------------------------------------------------------------ passes

    // The single pass. True when it decided the result (rc); false when the drawing must be read
    // in two passes instead.
    bool RunOnePass(int& rc) {
        onePass_ = true;
        bool inBlocks = false;  // from the BLOCKS section's name to the first ENDSEC after it
        CGroup g;
        for (;;) {
            if (!NextGroupZero(g)) return Decided(rc, -1);
            if (g.value == "EOF") break;
            if (inBlocks) {
                if (g.value == "ENDSEC") {
                    inBlocks = false;
                    blockScanDone_ = true;
                } else if (g.value == "BLOCK") {
                    bool complete = false;
                    ReadBlockHeader(complete);
                    if (!complete) return Decided(rc, -1);
                } else if (g.value == "SECTION") {
                    return false;
                }
                continue;
            }
            if (g.value != "SECTION") continue;
            const CMark at = Mark();
            if (!ReadGroup(g) || g.code != 2) return Decided(rc, -1);
            const int s = SectionOf(g.value);
            if (s < 0) continue;
            const bool read = s == SECTION_TABLES || s == SECTION_BLOCKS || s == SECTION_ENTITIES;
            if (read && sections_[s].valid) return false;  // the last one counts: read it in two passes
            sections_[s] = at;
            file_.sectionLines_[s] = at.line;
            if (s == SECTION_TABLES) {
                if (!ReadLayerTableHere()) return false;
            } else if (s == SECTION_ENTITIES) {
                int height = 0;
                if (!ReadEntities(file_.objects_, false, 0, height)) return false;
            } else if (s == SECTION_BLOCKS) {
                inBlocks = true;
                blockScanStarted_ = true;
            }
        }
        // An INSERT dropped for want of a BLOCKS section that came later.
        if (droppedInsert_ && sections_[SECTION_BLOCKS].valid) return false;
        return Decided(rc, file_.objects_.empty() ? -1 : 0);
    }

    static bool Decided(int& rc, int value) {
        rc = value;
        return true;
    }

    // Everything the single pass built is dropped; the cursor returns to the start.
    void Restart() {
        onePass_ = false;
        file_.objects_.clear();
        file_.layerColors_.clear();
        std::fill(std::begin(file_.sectionLines_), std::end(file_.sectionLines_), size_t{0});
        for (CMark& m : sections_) m = CMark();
        blocks_.clear();
        blockScan_ = CMark();
        blockScanStarted_ = false;
        blockScanDone_ = false;
        droppedInsert_ = false;
        copied_ = 0;
        Seek(CMark{0, 0, true});
    }

    // The sections first, then the LAYER table and the entities.
    int RunTwoPasses() {
        if (!ScanSections()) return -1;
        if (sections_[SECTION_TABLES].valid && !ReadLayerTable()) return -1;
        if (sections_[SECTION_ENTITIES].valid) {
            Seek(sections_[SECTION_ENTITIES]);
            int height = 0;
            if (!ReadEntities(file_.objects_, false, 0, height)) return -1;
        }
        return file_.objects_.empty() ? -1 : 0;
    }

    // ------------------------------------------------------------ cursor

    bool NextLine(string_view& out) {
        if (pos_ >= size_) return false;
        for (;;) {
            const char* start = win_ + (pos_ - winBegin_);
            const char* end = win_ + (winEnd_ - winBegin_);
            const char* nl = dxf::FindLineEnd(start, end);
            if (nl != end || winEnd_ == size_) {
                const size_t len = static_cast<size_t>(nl - start);
                pos_ += nl != end ? len + 1 : len;
                ++line_;
                out = dxf::TrimLine(string_view(start, len));
                return true;
            }
            if (!Refill()) return false;
        }
    }

    // Moves the window on: keeps the bytes from the start of the group being read (so that it
    // can be read again) and reads the next piece of the file after them.
    bool Refill() {
        if (!input_ || ioError_) return false;
        const size_t keep = std::min(groupOffset_, pos_);
        const size_t kept = winEnd_ - keep;
        const size_t want = std::min(nextRead_, size_ - winEnd_);
        if (kept + want > capacity_) {
            const size_t cap = std::max(kept + want, capacity_ * 2);
            std::unique_ptr<char[]> grown(new char[cap]);
            if (kept) std::memcpy(grown.get(), win_ + (keep - winBegin_), kept);
            buffer_ = std::move(grown);
            capacity_ = cap;
        } else if (kept) {
            std::memmove(buffer_.get(), win_ + (keep - winBegin_), kept);
        }
        win_ = buffer_.get();
        winBegin_ = keep;
        if (!input_->ReadAt(winEnd_, buffer_.get() + kept, want)) {
            ioError_ = true;
            winEnd_ = winBegin_ + kept;
            return false;
        }
        winEnd_ += want;
        nextRead_ = std::min(nextRead_ * 2, chunk_);
        return true;
    }

    // False when fewer than two lines remain or the code line is not an integer.
    bool ReadGroup(CGroup& g) {
        groupOffset_ = pos_;
        groupLine_ = line_;
        if (ReadCodeInWindow(g.code)) return NextLine(g.value);
        string_view code;
        if (!NextLine(code) || !dxf::ParseGroupCode(code, g.code)) return false;
        return NextLine(g.value);
    }

    // The common code line, read as it is scanned: spaces, digits, spaces or CR, LF, all inside
    // the window. Anything else is left to NextLine and ParseGroupCode (which then decide alike).
    bool ReadCodeInWindow(int& code) {
        const char* const first = win_ + (pos_ - winBegin_);
        const char* const end = win_ + (winEnd_ - winBegin_);
        const char* p = first;
        while (p < end && *p == ' ') ++p;
        const char* const digits = p;
        int v = 0;
        while (p < end && p - digits < 9) {
            const unsigned d = static_cast<unsigned>(*p) - static_cast<unsigned>('0');
            if (d > 9) break;
            v = v * 10 + static_cast<int>(d);
            ++p;
        }
        if (p == digits) return false;
        while (p < end && (*p == ' ' || *p == '\r')) ++p;
        if (p == end || *p != '\n') return false;
        code = v;
        pos_ += static_cast<size_t>(p + 1 - first);
        ++line_;
        return true;
    }

    // Leaves the group just read for the caller's loop.
    void Unread() {
        pos_ = groupOffset_;
        line_ = groupLine_;
    }

    // Reads on to the next group 0; false when the lines run out first.
    bool NextGroupZero(CGroup& g) {
        do {
            if (!ReadGroup(g)) return false;
        } while (g.code != 0);
        return true;
    }

    // The groups of an entity or header up to the next group 0, which is left for the caller; f(g)
    // for each, false to stop with a failure. False also when the lines run out first.
    template <class F>
    bool ReadGroupsOfEntity(F&& f) {
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0) {
                Unread();
                return true;
            }
            if (!f(g)) return false;
        }
    }

    CMark Mark() const { return CMark{pos_, line_, true}; }
    void Seek(const CMark& m) {
        pos_ = m.offset;
        line_ = m.line;
        groupOffset_ = pos_;
        groupLine_ = line_;
        if (pos_ < winBegin_ || pos_ > winEnd_) {  // outside the window: start a new one there
            winBegin_ = winEnd_ = pos_;
            win_ = buffer_.get();
            nextRead_ = std::min(chunk_, kFirstRead);
        }
    }

    // ------------------------------------------------------------ sections and tables

    bool ScanSections() {
        CGroup g;
        for (;;) {
            if (!NextGroupZero(g)) return false;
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
        return ReadLayerTableHere();
    }

    // The LAYER table from the cursor (just after the TABLES section's name) to ENDSEC.
    bool ReadLayerTableHere() {
        bool inTable = false;
        bool layerTable = false;
        bool entries = false;
        std::string current = "NULL";
        CGroup g;
        for (;;) {
            if (!ReadGroup(g)) return false;
            if (g.code == 0 && (g.value == "ENDSEC" || g.value == "EOF")) return g.value == "ENDSEC";
            if (onePass_ && g.code == 0 && g.value == "SECTION") return false;
            if (entries) {
                if (g.code == 2) {
                    current.assign(g.value);
                } else if (g.code == 62) {
                    const int color = ParseInt(g.value);
                    const auto it = file_.layerColors_.find(current);
                    if (it != file_.layerColors_.end()) it->second = color;
                    else file_.layerColors_.emplace(current, color);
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
            if (!NextGroupZero(g)) return false;
            const string_view v = g.value;
            if (onePass_ && v == "SECTION") return false;  // a section inside: read in two passes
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
        const CField f[] = {{10, &obj->center.x},
                            {20, &obj->center.y},
                            {40, &obj->radius},
                            {50, &obj->startAngle},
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
                case 8:
                    obj->layer.assign(g.value);
                    layer = true;
                    break;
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
        obj->vertices.reserve(
            static_cast<size_t>(std::min<long long>(count, static_cast<long long>((size_ - pos_) / 8 + 1))));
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
        const bool read = ReadGroupsOfEntity([&](const CGroup& g) {
            switch (g.code) {
                case 8:
                    obj->layer.assign(g.value);
                    layer = true;
                    break;
                case 62: obj->colorNumber = ParseInt(g.value); break;
                case 10:
                    obj->corners[0].x = ParseReal(g.value);
                    have |= 0x01;
                    break;
                case 20:
                    obj->corners[0].y = ParseReal(g.value);
                    have |= 0x02;
                    break;
                case 11:
                    obj->corners[1].x = ParseReal(g.value);
                    have |= 0x04;
                    break;
                case 21:
                    obj->corners[1].y = ParseReal(g.value);
                    have |= 0x08;
                    break;
                case 12:
                    obj->corners[3].x = ParseReal(g.value);
                    have |= 0x10;
                    break;
                case 22:
                    obj->corners[3].y = ParseReal(g.value);
                    have |= 0x20;
                    break;
                case 13:
                    obj->corners[2].x = ParseReal(g.value);
                    have |= 0x40;
                    break;
                case 23:
                    obj->corners[2].y = ParseReal(g.value);
                    have |= 0x80;
                    break;
                default: break;
            }
            return true;
        });
        if (!read) return false;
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
        const bool read = ReadGroupsOfEntity([&](const CGroup& g) {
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
            return true;
        });
        if (!read) return false;
        out.push_back(std::move(obj));
        return true;
    }

    // INSERT: its groups up to the next group 0, then the block's objects copied in.
    bool ParseInsert(CObjectList& out, int depth, int& height) {
        height = 0;
        auto obj = std::make_unique<CDxfFileBlock>();
        bool layer = false;
        unsigned have = 0;
        const bool read = ReadGroupsOfEntity([&](const CGroup& g) {
            if (g.code == 2) {
                obj->blockName.assign(g.value);
                have |= 1;
                return true;
            }
            if (g.code == 8) {
                obj->layer.assign(g.value);
                layer = true;
                return true;
            }
            double* real = nullptr;
            int* integer = nullptr;
            switch (g.code) {
                case 10:
                    real = &obj->insertionPoint.x;
                    have |= 2;
                    break;
                case 20:
                    real = &obj->insertionPoint.y;
                    have |= 4;
                    break;
                case 41: real = &obj->scaleX; break;
                case 42: real = &obj->scaleY; break;
                case 44: real = &obj->columnSpacing; break;
                case 45: real = &obj->rowSpacing; break;
                case 50: real = &obj->rotation; break;
                case 70: integer = &obj->columnCount; break;
                case 71: integer = &obj->rowCount; break;
                default: return true;
            }
            if (!layer) return false;
            if (real) *real = ParseReal(g.value);
            if (integer) *integer = ParseInt(g.value);
            return true;
        });
        if (!read || !layer || have != 7) return false;
        if (!sections_[SECTION_BLOCKS].valid) {  // nothing to resolve against: dropped
            droppedInsert_ = true;
            return true;
        }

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
            if (!NextGroupZero(g)) break;
            if (g.value == "ENDSEC" || g.value == "EOF") {
                blockScanDone_ = true;
                break;
            }
            if (g.value != "BLOCK") continue;
            bool complete = false;
            auto* added = ReadBlockHeader(complete);
            if (!complete) break;
            if (added && added->first == name) {
                def = &added->second;
                found = true;
                break;
            }
        }
        blockScan_ = Mark();
        if (!found) blockScanDone_ = true;
        Seek(resume);
        return found;
    }

    // The header groups of a block definition, after its (0, BLOCK), up to the next group 0
    // (left for the caller). The first definition of a name is remembered; returns the entry
    // when this header added it. complete is false when the lines ran out first.
    std::pair<const std::string, CBlockDef>* ReadBlockHeader(bool& complete) {
        std::string blockName;
        bool named = false;
        CBlockDef d;
        complete = ReadGroupsOfEntity([&](const CGroup& g) {
            switch (g.code) {
                case 2:
                    if (!named) blockName.assign(g.value);
                    named = true;
                    break;
                case 10:
                    d.base.x = ParseReal(g.value);
                    d.hasBaseX = true;
                    break;
                case 20:
                    d.base.y = ParseReal(g.value);
                    d.hasBaseY = true;
                    break;
                case 70: d.flags = ParseInt(g.value); break;
                default: break;
            }
            return true;
        });
        if (!complete) return nullptr;
        if (!named) return nullptr;
        d.content = Mark();
        const auto ins = blocks_.try_emplace(std::move(blockName), std::move(d));
        return ins.second ? &*ins.first : nullptr;
    }

    CDxfFile& file_;
    const CInputFile* input_ = nullptr;  // null when the whole image is in memory
    const char* win_ = nullptr;          // the window: bytes winBegin_..winEnd_ of the text
    size_t winBegin_ = 0;
    size_t winEnd_ = 0;
    size_t size_ = 0;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t chunk_ = 0;
    size_t nextRead_ = 0;
    bool ioError_ = false;
    bool onePass_ = false;
    bool droppedInsert_ = false;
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

namespace {
template <class F>
int Guarded(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}
}  // namespace

void CDxfFile::ClearModel() {
    objects_.clear();
    layerColors_.clear();
    std::fill(std::begin(sectionLines_), std::end(sectionLines_), size_t{0});
}

int CDxfFile::Read(const std::string& path) {
    ClearModel();
    CInputFile input;
    if (!input.Open(path, kMaxFileSize)) return -1;
    return Guarded([&] {
        CReader reader(*this, input, readChunk_);
        return reader.Run(false);
    });
}

int CDxfFile::ReadData(std::vector<uint8_t> data) {
    ClearModel();
    return Guarded([&] {
        CReader reader(*this, data.data(), data.size());
        return reader.Run(false);
    });
}

int CDxfFile::ReadDataInTwoPasses(std::vector<uint8_t> data) {
    ClearModel();
    return Guarded([&] {
        CReader reader(*this, data.data(), data.size());
        return reader.Run(true);
    });
}
