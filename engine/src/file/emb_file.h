// The EMB program file: outlines with their sewing properties, punch points and needle data.
// One object serves one module call: either Read + ToOutlines, or the setters + MakeImage + Write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/codes.h"
#include "model/machine.h"
#include "model/outline_list.h"
#include "model/types.h"

class CEmbFile {
public:
    static constexpr size_t kReadLimit = 64u * 1024u * 1024u;
    static constexpr size_t kBlockBufferSize = 64u * 1024u * 1024u;
    static constexpr size_t kFixedSize = 2332;  // headers and reserved space before the outline block
    static constexpr int kVersion = 244;
    static constexpr int kMinVersion = 230;
    static constexpr size_t kCommentBytes = 37;
    static constexpr size_t kModelNameBytes = 10;
    static constexpr int kMaxAreaSide = 65540;  // engine units

    CEmbFile() = default;
    virtual ~CEmbFile() = default;
    CEmbFile(const CEmbFile&) = delete;
    CEmbFile& operator=(const CEmbFile&) = delete;

    // Reading: the whole file, at most sizeLimit bytes.
    EErrorCode Read(const std::string& path, size_t sizeLimit);
    // The same on bytes already in memory.
    EErrorCode ReadImage(std::vector<uint8_t> bytes, size_t sizeLimit);
    // Outlines of the image read, completed against the machine; DONE_NOTHING without outlines.
    EErrorCode ToOutlines(const CMachine& machine);

    // Writing: the image of the values set, then the file.
    EErrorCode MakeImage();
    bool Write(const std::string& path) const;
    const std::vector<uint8_t>& Image() const { return image_; }

    void SetComment(const std::string& text);
    const std::string& GetComment() const { return comment_; }
    void SetModelName(const std::string& name);
    const std::string& GetModelName() const { return modelName_; }
    void SetEndCode(int code) { endCode_ = code; }
    int GetEndCode() const { return endCode_; }
    // Width and height in engine units; a side outside 0..kMaxAreaSide leaves the area 0 by 0.
    void SetSewingArea(int width, int height);
    int GetSewingAreaWidth() const { return areaWidth_; }
    int GetSewingAreaHeight() const { return areaHeight_; }
    void SetStartPoint(const CPoint& p) { startPoint_.Set(p.x, p.y); }
    const CPoint& GetStartPoint() const { return startPoint_; }
    void SetOutlines(const COutlineList& outlines);
    const COutlineList& GetOutlines() const { return outlines_; }
    double GetUnit() const { return unit_; }
    const CPoint& GetOrigin() const { return origin_; }

    // Size of each of the two block buffers of MakeImage (smaller only in tests).
    void SetBlockBufferSize(size_t bytes) { blockBufferSize_ = bytes; }

private:
    void ClearImage();

    std::vector<uint8_t> image_;
    size_t imageSize_ = 0;  // file bytes in image_ (the buffer holds zero padding behind them)
    bool imageValid_ = false;
    bool outlinesValid_ = false;

    std::string comment_;
    std::string modelName_;
    double unit_ = 0.05;   // EMB unit in millimetres
    double factor_ = 1.0;  // engine units to EMB units (writing) or EMB units to engine units (reading)
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    CPoint origin_;
    int endCode_ = 111;
    CPoint startPoint_;
    COutlineList outlines_;

    uint32_t outlineBlockOffset_ = 0;
    uint32_t outlineBlockSize_ = 0;
    uint32_t stitchBlockOffset_ = 0;
    uint32_t stitchBlockSize_ = 0;

    size_t blockBufferSize_ = kBlockBufferSize;
};
