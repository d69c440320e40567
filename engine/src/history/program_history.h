// The program history: the sewing program in a ring of 64 entries (undo and redo), with the dirty
// flag, the comment and the image placement.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/codes.h"
#include "model/edit_params.h"
#include "model/needle_point.h"
#include "model/outline_list.h"
#include "model/types.h"

// Declared without its definition, which suffices because this header takes it by reference alone.
class CNeedleListPieces;

struct CEditState {
    EStatus status = prgstatus::INPUT_NONE;
    CPointIndex position;  // (-1, 0)
    int cursorKind = 0;    // 0 none, 1 outline, 2 punch point, 3 needle point
};

class CProgramHistory {
public:
    static constexpr int kHistorySize = 64;
    static constexpr int kCommentBytes = 63;

    // One complete state of the program: start point, outlines, stitch total, end code and editing
    // state sit together in each ring place. The comment, the image placement and the dirty flag
    // lie outside, so there is one of each however many entries are filled.
    struct Entry {
        bool valid = false;
        CPoint startPoint;
        COutlineList outlines;
        int totalStitches = 0;
        int endCode = 111;
        CEditState editState;
    };

    CProgramHistory(const CPoint& defaultStartPoint, int maxStitches);

    // Ring operations.
    void PushEntry();
    void CopyPrevious();
    void DropCurrentEntry();

    EErrorCode CommitOutlines(const COutlineList& list, bool moveStartToBeginning);
    EErrorCode ReplaceOutlines(const COutlineList& list, const CPoint& startPoint);
    EErrorCode AppendOutlines(const COutlineList& list);
    EErrorCode ReorderOutlines(const std::vector<int>& order);

    void SetStartPoint(const CPoint& p, bool newEntry);
    EErrorCode SetStartPointToBeginning();
    void SetEndCode(int code, bool newEntry);
    int GetEndCode() const { return Current().endCode; }
    void DeleteAll();

    EErrorCode Undo();
    EErrorCode Redo();
    // The ring wraps, so positions are compared for equality and not by size: with oldest_ 60 and
    // current_ 2 there are still six steps back. Standing on oldest_ ends the undo steps, which
    // limits them to 63 for 64 entries.
    bool CanUndo() const { return current_ != oldest_; }
    bool CanRedo() const { return current_ != newest_; }
    bool IsDirty() const { return dirty_; }
    void SetClean() { dirty_ = false; }
    void SetDirty() { dirty_ = true; }

    CPoint GetStartPoint() const;
    CPoint GetOutlineStartPoint(int index) const;
    // Refers into the current ring entry and does not check valid. A caller that keeps the
    // reference still holds that same entry once current_ has moved on.
    const COutlineList& GetOutlines() const { return Current().outlines; }
    bool HasData() const { return Current().valid; }
    // A valid entry may have no outlines; it then counts as data but not as sewing data.
    bool HasSewingData() const { return Current().valid && !Current().outlines.empty(); }
    int GetTotalNumStitch() const { return Current().totalStitches; }
    int GetRemainingCapacity() const;
    int GetStitchCapacity() const { return stitchCapacity_; }
    void SetStitchCapacity(int maxStitches);
    // Stitches of a program as the history counts them (connections included).
    static int CountStitches(const COutlineList& list, const CPoint& startPoint);
    const CPoint& GetDefaultStartPoint() const { return defaultStartPoint_; }

    // The program needle list of the current entry (empty for an invalid entry).
    std::vector<CNeedlePoint> BuildNeedleList(int connectStep) const;
    // The same list handed on in pieces (nothing for an invalid entry).
    void BuildNeedleList(int connectStep, CNeedleListPieces& out) const;

    void SetEditState(EStatus status, const CPointIndex& position, int kind);
    void SetPreviousEditState(EStatus status, const CPointIndex& position, int kind);
    CEditState GetEditState() const;

    void SetComment(const std::string& text);
    const std::string& GetComment() const { return comment_; }
    void SetImage(const CImagePlacement& image) { image_ = image; }
    const CImagePlacement& GetImage() const { return image_; }

    // Ring positions, for tests.
    int CurrentIndex() const { return current_; }
    int OldestIndex() const { return oldest_; }
    int NewestIndex() const { return newest_; }

private:
    static int Next(int i) { return (i + 1) % kHistorySize; }
    // Adding kHistorySize - 1 instead of subtracting 1 keeps the dividend from going negative:
    // Prev(0) is 63 % 64 = 63, whereas -1 % 64 would give -1, outside the array.
    static int Prev(int i) { return (i + kHistorySize - 1) % kHistorySize; }
    Entry& Current() { return entries_[current_]; }
    const Entry& Current() const { return entries_[current_]; }
    void ClearEntry(Entry& e) const;
    static void Recount(Entry& e);

    std::array<Entry, kHistorySize> entries_;
    // Positions in entries_, to be kept within 0 to 63. While all three are equal, neither CanUndo
    // nor CanRedo holds.
    int current_ = 0;
    int oldest_ = 0;
    int newest_ = 0;
    bool dirty_ = false;
    CPoint defaultStartPoint_;
    int stitchCapacity_ = 0;
    std::string comment_;
    CImagePlacement image_;
};
