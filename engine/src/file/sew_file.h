// The SEW machine program file: the flat needle list as moves and machine codes.
// One object serves one module call: either Read + DecodeStitches, or the setters + MakeImage + Write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "model/needle_point.h"
#include "model/types.h"

class CSewFile {
public:
    static constexpr int kMaxFileSizeLimit = 1048576;
    static constexpr size_t kCommentBytes = 63;
    static constexpr size_t kFixedSize = 190;  // every block but the stitch records
    static constexpr size_t kMaxNeedleList = 16u * 1024u * 1024u;

    // Results of MakeImage.
    enum EImageResult : int {
        IMAGE_OK = 0,
        IMAGE_INVALID_LIMITS = -1,
        IMAGE_TOO_MANY_STITCHES = -2,
        IMAGE_TOO_LARGE = -3,
        IMAGE_PITCH_OVER = -4,
    };

    CSewFile() = default;
    virtual ~CSewFile() = default;
    CSewFile(const CSewFile&) = delete;
    CSewFile& operator=(const CSewFile&) = delete;

    // Reading: the whole file, at most maxFileSize bytes; header and block directory.
    bool Read(const std::string& path, int maxFileSize);
    bool ReadImage(std::vector<uint8_t> bytes, int maxFileSize);
    // The needle list of the stitch block; fails past maxStitches stitch points.
    bool DecodeStitches(int maxStitches);

    // Writing.
    int MakeImage(int maxStitches, int maxPitch, int maxFileSize);
    // The same for a needle list handed over in pieces, in order, without SetNeedleList: the
    // image and the result are those of MakeImage for the whole list. expectedPoints sizes the
    // first buffer.
    void BeginImage(int maxStitches, int maxPitch, int maxFileSize, size_t expectedPoints);
    void AddNeedlePoints(const CNeedlePoint* points, size_t count);
    int EndImage();
    bool Write(const std::string& path) const;
    const std::vector<uint8_t>& Image() const { return image_; }

    void SetComment(const std::string& text);
    const std::string& GetComment() const { return comment_; }
    void SetEndCode(int code) { endCode_ = code; }
    int GetEndCode() const { return endCode_; }
    // False for a list too long for any image.
    bool SetNeedleList(std::vector<CNeedlePoint> list);
    const std::vector<CNeedlePoint>& GetNeedleList() const { return needles_; }
    // Hands the decoded list over; the file object keeps none afterwards.
    std::vector<CNeedlePoint> TakeNeedleList() {
        needlesValid_ = false;
        return std::move(needles_);
    }
    const CPoint& GetFirstPoint() const { return firstPoint_; }

    // The header's random number and the save time; taken from the clock unless set.
    void SetStamp(uint32_t random, const std::tm& time);

private:
    struct Block {
        uint16_t id = 0;
        size_t offset = 0;  // of the data
        size_t length = 0;
    };
    const Block* FindBlock(uint16_t id) const;
    void ClearImage();

    std::vector<uint8_t> image_;
    std::vector<Block> blocks_;
    bool parsed_[16] = {};

    std::string comment_;
    int endCode_ = 111;
    CPoint firstPoint_;
    std::vector<CNeedlePoint> needles_;
    bool needlesValid_ = false;

    // The image being written between BeginImage and EndImage.
    struct Writing {
        int result = IMAGE_OK;  // the first failure
        bool full = false;      // the records passed the size limit; nothing more is stored
        size_t points = 0;
        long long stitchesLeft = 0;
        long long maxPitch = 0;
        int maxFileSize = 0;
        size_t recordLimit = 0;
        size_t recordBytes = 0;
        int firstX = 0, firstY = 0, prevX = 0, prevY = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::vector<uint8_t> image;  // the records at their place in the image
    };
    Writing w_;

    bool stampSet_ = false;
    uint32_t stampRandom_ = 0;
    std::tm stampTime_{};
};
