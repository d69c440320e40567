// The table of the module functions, in the order the module publishes them. It is expanded into
// the declarations of qorlib.h, the members of CProgramEditor that do the work, the forwarders of
// src/module/ with their answers before Init, and the registration of the binding. A new module
// function is one line here and its work (a CProgramEditor member, or a function of src/module/).
//
// Each line is one of
//   EDIT(result, name, answer before Init, parameters...)  CProgramEditor::name does the work
//   READ(result, name, answer before Init, parameters...)  the same, a const member
//   FREE(result, name, parameters...)                      needs no editor; src/module/ defines it
//   PAGE(name)                                             the binding alone defines it (promises, handles)
// and a parameter is (type, name) or (type, name, "name in the page's type errors"). The answer
// before Init may use the parameters. Lengths are in 0.05 mm, angles in degrees.
#pragma once

// clang-format off
#define QORLIB_FUNCTIONS(EDIT, READ, FREE, PAGE)                                                                    \
    /* Setup and settings. */                                                                                      \
    FREE(void, Init, (float, ignored, "argument 1"), (int, left), (int, top), (int, right), (int, bottom),         \
         (bool, autoStart), (int, startX), (int, startY), (int, ignored9, "argument 9"),                           \
         (int, ignored10, "argument 10"), (int, maxStitches), (int, maxPitch), (int, connectStep),                 \
         (int, maxFileSize))                                                                                        \
    FREE(void, Deinit)                                                                                             \
    FREE(std::string, GetVersion)                                                                                  \
    EDIT(void, UpdateMachine, , (int, left), (int, top), (int, right), (int, bottom), (int, maxStitches),          \
         (int, maxPitch), (int, connectStep), (int, maxFileSize))                                                  \
    EDIT(void, SetCheckInRange, , (bool, on))                                                                      \
    /* "feed", "stitch", "running" or "baste"; any other string is "feed". */                                      \
    EDIT(void, SetDefaultOutlineConnection, , (const std::string&, connection))                                    \
    EDIT(void, SetAutoFeedInsertToStart, , (bool, on))                                                             \
    EDIT(void, SetForceAppendToEnd, , (bool, on))                                                                  \
    EDIT(void, SetSewingProperty, , (int, index), (int, value))                                                    \
    EDIT(void, SetInputProperty, , (int, index), (int, value))                                                     \
    /* Files, through a path of the module's file system. */                                                       \
    EDIT(EErrorCode, OpenSewFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path))                        \
    EDIT(EErrorCode, AppendSewFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path),                      \
         (bool, insertLeadingSplit))                                                                               \
    EDIT(EErrorCode, SaveSewFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path))                        \
    EDIT(EErrorCode, OpenEmbFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path))                        \
    EDIT(EErrorCode, AppendEmbFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path),                      \
         (bool, insertLeadingSplit))                                                                               \
    EDIT(EErrorCode, SaveEmbFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path),                        \
         (const std::string&, modelName))                                                                          \
    READ(std::string, GetEmbModelName, std::string(), (const std::string&, path))                                 \
    EDIT(EErrorCode, OpenDxfFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path),                        \
         (const CDxfOptions&, options))                                                                            \
    PAGE(OpenDxfFileAsync)                                                                                         \
    PAGE(ExtractDxfDataAsync)                                                                                      \
    READ(std::vector<CDxfLayerInfo>, GetDxfLayerInfo, {}, (const std::string&, path))                             \
    EDIT(EErrorCode, SaveDxfFile, err::FAIL_NO_EDITOR_INSTANCE, (const std::string&, path))                        \
    /* Read-out. */                                                                                                \
    READ(std::vector<COutline>, GetOutlines, {})                                                                   \
    READ(std::vector<CNeedlePoint>, GetNeedlePoints, {})                                                           \
    PAGE(GetRectFromPointer)                                                                                       \
    READ(int, GetEndCode, 0)                                                                                       \
    READ(int, GetTotalNumStitch, 0)                                                                                \
    READ(CPoint, GetStartPoint, CPoint(0, 0))                                                                      \
    READ(std::optional<CImagePlacement>, GetImage, std::nullopt)                                                   \
    READ(std::string, GetComment, std::string())                                                                   \
    READ(bool, IsDirty, false)                                                                                     \
    READ(bool, HasSewingData, false)                                                                               \
    READ(bool, CanUndo, false)                                                                                     \
    READ(bool, CanRedo, false)                                                                                     \
    READ(double, GetEstimatedSewingTime, -1.0, (double, sewingSpeed), (double, feedSpeed), (double, trimTime))     \
    READ(std::optional<CTangentInfo>, GetPunchPointTangent, std::nullopt, (const CPointIndex&, ref))               \
    /* Program settings and history. */                                                                           \
    EDIT(void, SetStartPoint, , (const CPoint&, point))                                                            \
    EDIT(EErrorCode, SetStartPointToBeginning, err::FAIL_NO_EDITOR_INSTANCE)                                       \
    EDIT(void, SetEndCode, , (int, code))                                                                          \
    EDIT(void, SetComment, , (const std::string&, text))                                                           \
    EDIT(void, SetImage, , (const CImagePlacement&, image))                                                        \
    EDIT(void, SetClean, )                                                                                         \
    EDIT(EErrorCode, UndoRedo, err::FAIL, (bool, undo))                                                            \
    EDIT(void, DeleteAll, )                                                                                        \
    /* Checks. */                                                                                                  \
    READ(std::vector<CPoint>, GetSmallPitchPoints, {}, (int, threshold))                                           \
    READ(std::vector<CPoint>, GetNearbyPunchPoints, {}, (int, threshold))                                          \
    READ(std::vector<CPoint>, GetDeviatedPitchPoints, {}, (double, ratio))                                         \
    READ(std::vector<CNeedlePoint>, FindCodes, {}, (int, id))                                                      \
    /* Input: "line", "curve", "arc", "rectangle", "circle-radius", "circle-diameter", "circle-three", */          \
    /* "semicircle", "ellipse", "stitch", "feed" or "baste"; any other type does nothing. */                       \
    EDIT(EErrorCode, InputData, err::DONE_NOTHING, (const std::string&, type), (const std::vector<CPoint>&, points)) \
    EDIT(EErrorCode, AddEmptyOutlines, err::FAIL_NO_EDITOR_INSTANCE)                                               \
    /* Outline editing. */                                                                                         \
    EDIT(EErrorCode, DeleteOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices))                        \
    EDIT(EErrorCode, MoveOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (const CPoint&, vector))  \
    EDIT(EErrorCode, BatchMoveOutlines,                                                                            \
         indices.size() != vectors.size() ? err::FAIL_INVALID_ARG : err::DONE_NOTHING,                             \
         (const std::vector<int>&, indices), (const std::vector<CPoint>&, vectors))                                \
    EDIT(EErrorCode, RotateOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (int, centerMode),     \
         (const CPoint&, center), (double, degrees, "angle"))                                                      \
    EDIT(EErrorCode, CopyOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (const CPoint&, vector))  \
    EDIT(EErrorCode, CutOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices))                           \
    EDIT(EErrorCode, PasteOutlines, err::DONE_NOTHING, (const CPoint&, vector))                                    \
    EDIT(EErrorCode, MirrorMoveOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (int, axis),       \
         (const CPoint&, start), (const CPoint&, end))                                                             \
    EDIT(EErrorCode, MirrorCopyOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (int, axis),       \
         (const CPoint&, start), (const CPoint&, end))                                                             \
    EDIT(EErrorCode, OffsetMoveOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (int, direction),  \
         (double, distance))                                                                                       \
    EDIT(EErrorCode, OffsetCopyOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (int, direction),  \
         (double, distance), (int, copies))                                                                        \
    EDIT(EErrorCode, ScaleOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices), (double, scaleX),       \
         (double, scaleY), (int, centerMode), (const CPoint&, center))                                             \
    EDIT(EErrorCode, SetLineType, err::DONE_NOTHING, (const std::vector<int>&, indices),                           \
         (const CLineType&, lineType))                                                                             \
    EDIT(EErrorCode, SetBackTack, err::DONE_NOTHING, (const std::vector<int>&, indices),                           \
         (const CBackTack&, backTack))                                                                             \
    EDIT(EErrorCode, SwapOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices))                          \
    /* connection: 0 feed, 1 stitch, 2 running, 3 baste. */                                                        \
    EDIT(EErrorCode, ChangeConnection, err::DONE_NOTHING, (const std::vector<int>&, indices),                      \
         (int, connection, "value"))                                                                               \
    EDIT(EErrorCode, ConcatOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices))                        \
    /* sortType: ESortType. */                                                                                     \
    EDIT(EErrorCode, SortOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices),                          \
         (int, sortType, "value"))                                                                                 \
    EDIT(EErrorCode, ReorderOutlines, err::DONE_NOTHING, (const std::vector<int>&, order))                         \
    EDIT(EErrorCode, ConvertOutlinesToGuide, err::DONE_NOTHING, (const std::vector<int>&, indices))                \
    EDIT(EErrorCode, ConvertGuideToOutlines, err::DONE_NOTHING, (const std::vector<int>&, indices))                \
    EDIT(EErrorCode, RegenerateSewingPoints, err::DONE_NOTHING, (const std::vector<int>&, indices))                \
    PAGE(GetOptimizedSewingOrdersAsync)                                                                            \
    /* FAIL for an order of another length than the program's. */                                                  \
    EDIT(EErrorCode, ApplyOptimizedSewingOrder, err::FAIL_NO_EDITOR_INSTANCE,                                      \
         (const std::vector<COrderEntry>&, order))                                                                 \
    /* Needle points and codes. */                                                                                 \
    EDIT(EErrorCode, DeleteNeedlePoints, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs))               \
    EDIT(EErrorCode, MoveNeedlePoints, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs),                 \
         (const CPoint&, vector))                                                                                  \
    EDIT(EErrorCode, AddNeedlePoint, err::DONE_NOTHING, (const CPointIndex&, ref), (const CPoint&, position))      \
    EDIT(EErrorCode, ChangeNeedlePointsAttr, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs),           \
         (int, attr), (bool, baste))                                                                               \
    EDIT(EErrorCode, ChangeNeedlePointAttr, err::DONE_NOTHING, (const CPointIndex&, ref), (int, attr),             \
         (bool, baste))                                                                                            \
    EDIT(EErrorCode, DivideNeedlePoint, err::DONE_NOTHING, (const CPointIndex&, ref))                              \
    EDIT(EErrorCode, SetBackTackOnNeedlePoint, err::DONE_NOTHING, (const CPointIndex&, ref),                       \
         (const CNeedleBackTack&, backTack))                                                                       \
    EDIT(EErrorCode, SetCode, err::FAIL, (int, outlineIndex), (int, needlePointIndex), (int, id), (int, data),     \
         (int, subData))                                                                                           \
    EDIT(EErrorCode, DeleteCode, err::FAIL, (int, outlineIndex), (int, needlePointIndex), (int, id),               \
         (int, subData))                                                                                           \
    /* Punch points. */                                                                                            \
    EDIT(EErrorCode, DeletePunchPoints, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs))                \
    EDIT(EErrorCode, MovePunchPoints, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs),                  \
         (const CPoint&, vector))                                                                                  \
    EDIT(EErrorCode, AddPunchPoint, err::DONE_NOTHING, (const CPointIndex&, ref))                                  \
    EDIT(EErrorCode, DividePunchPoint, err::DONE_NOTHING, (const CPointIndex&, ref))                               \
    EDIT(EErrorCode, ChangePunchPointsAttr, err::DONE_NOTHING, (const std::vector<CPointIndex>&, refs),            \
         (int, attr))                                                                                              \
    EDIT(EErrorCode, ChangePunchPointSplineAttr, err::DONE_NOTHING, (const CPointIndex&, ref),                     \
         (double, degrees, "angle"))                                                                               \
    /* Previews of shapes and offsets (no editor needed). */                                                      \
    FREE(std::vector<CPoint>, PlotSpline, (const std::vector<QorLib::CPreviewPoint>&, points), (double, pitch))   \
    FREE(std::vector<CPoint>, PlotSplineWithTangent, (const std::vector<QorLib::CPreviewPoint>&, points),         \
         (double, pitch))                                                                                          \
    FREE(std::vector<CPoint>, PlotOffsetPolyline, (const std::vector<QorLib::CPreviewPoint>&, points),            \
         (double, distance), (int, direction), (bool, closed), (double, pitch))                                    \
    FREE(std::vector<CPoint>, PlotOffsetCircle, (const std::vector<QorLib::CPreviewPoint>&, points),              \
         (double, distance), (int, direction), (double, pitch))                                                    \
    FREE(std::vector<CPoint>, PlotOffsetCircle3, (const std::vector<QorLib::CPreviewPoint>&, points),             \
         (double, distance), (int, direction), (double, pitch))                                                    \
    FREE(std::vector<CPoint>, PlotOffsetEllipse, (const std::vector<QorLib::CPreviewPoint>&, points),             \
         (double, distance), (int, direction), (double, pitch))
// clang-format on

// ---------------------------------------------------------------- expanding the parameters

// QORLIB_PARAMETERS(params...)  the declaration's parameter list: const CPoint& vector, int axis
// QORLIB_ARGUMENTS(params...)   the names, to pass them on: vector, axis
// QORLIB_PAGE_NAMES(params...)  the names in the page's type errors, each followed by a comma
#define QORLIB_PARAMETERS(...) QORLIB_DROP_FIRST(~QORLIB_FOR_EACH(QORLIB_PARAMETER_, __VA_ARGS__))
// Takes the same list as QORLIB_PARAMETERS and keeps the names alone, so a forwarder built from
// one table line can pass on exactly what it declared, in the same order. For (int, id), (int,
// data) the loop gives ~ , id , data and the drop leaves id, data. An empty list gives ~ alone, so
// nothing remains between the parentheses of the call.
#define QORLIB_ARGUMENTS(...) QORLIB_DROP_FIRST(~QORLIB_FOR_EACH(QORLIB_ARGUMENT_, __VA_ARGS__))
// There is no QORLIB_DROP_FIRST here because the comma follows each entry instead of leading it.
// (int, axis), (double, degrees, "angle") becomes "axis", "angle", with the last comma kept; a
// braced initializer accepts that, a function call does not. Entries stay in parameter order, so
// the entry at position n names parameter n. An empty list expands to nothing, and the place of
// use must allow for that.
#define QORLIB_PAGE_NAMES(...) QORLIB_FOR_EACH(QORLIB_PAGE_NAME_, __VA_ARGS__)

// The comma leads because this macro cannot tell whether another parameter follows; the one
// surplus comma then stands at the front, where QORLIB_DROP_FIRST removes it together with the ~.
// The trailing ... swallows the optional quoted name, so (double, degrees, "angle") gives , double
// degrees. The type is a single macro argument: one with a comma outside parentheses, such as a
// template with two arguments, would be split, so it needs an alias.
#define QORLIB_PARAMETER_(type, name, ...) , type name
// The type is accepted only to keep the name in second place, and is then discarded along with any
// quoted name: (int, connection, "value") gives , connection. The name is emitted as a plain
// identifier that must match the one QORLIB_PARAMETER_ declares. It must also be unique within its
// table line, as ignored, ignored9 and ignored10 are in Init, because two parameters of one
// function definition cannot share a name.
#define QORLIB_ARGUMENT_(type, name, ...) , name
// Puts the quoted name, when there is one, ahead of the parameter's own name as a string and takes
// whichever comes first. (double, degrees, "angle") makes QORLIB_FIRST_("angle", "degrees") and
// yields "angle"; (int, axis) makes QORLIB_FIRST_("axis") and yields "axis". __VA_OPT__ adds the
// separating comma only when a third element is present. With a fixed comma, (int, axis) would
// begin with an empty argument, and that empty argument would be chosen.
#define QORLIB_PAGE_NAME_(type, name, ...) QORLIB_FIRST_(__VA_ARGS__ __VA_OPT__(, ) #name),
// Appends a ~ so that QORLIB_FIRST_ONE_ has something for its ... even when a single entry
// arrives: QORLIB_FIRST_("axis") becomes QORLIB_FIRST_ONE_("axis", ~). The ~ itself is not
// selected as long as the caller passes at least one entry, which QORLIB_PAGE_NAME_ does by adding
// #name in both cases.
#define QORLIB_FIRST_(...) QORLIB_FIRST_ONE_(__VA_ARGS__, ~)
// Everything after the first top-level comma lands in the ... and vanishes: ("angle", "degrees",
// ~) leaves "angle". The preprocessor does not split inside a string literal or inside nested
// parentheses, so a quoted name such as "argument 9" comes through whole, and would do so even if
// it held a comma.
#define QORLIB_FIRST_ONE_(first, ...) first
// The extra call is what makes the drop work. The argument arrives as one piece,
// ~QORLIB_FOR_EACH(...), and is fully expanded while it replaces __VA_ARGS__; only on the rescan
// does QORLIB_DROP_FIRST_ see the commas that the loop produced. If QORLIB_PARAMETERS called
// QORLIB_DROP_FIRST_ directly, the whole unexpanded loop would count as first and be thrown away,
// leaving each function with an empty parameter list.
#define QORLIB_DROP_FIRST(...) QORLIB_DROP_FIRST_(__VA_ARGS__)
// Discards the text up to the first top-level comma, and the comma with it: (~ , int left , int
// top) leaves int left , int top, since __VA_ARGS__ brings back the separators between the
// remaining arguments. With (~) alone, as for Deinit or SetClean, nothing follows and the result
// is empty. Leaving out the variadic part in this way is allowed from C++20, the standard that
// also brings __VA_OPT__.
#define QORLIB_DROP_FIRST_(first, ...) __VA_ARGS__

// m applied to each parenthesised parameter in turn (up to 4^4 of them).
#define QORLIB_FOR_EACH(m, ...) __VA_OPT__(QORLIB_EXPAND_(QORLIB_FOR_EACH_STEP_(m, __VA_ARGS__)))
// Handles one parameter and leaves a postponed call for the rest. Writing m next to param, which
// carries its own parentheses, forms the call: QORLIB_ARGUMENT_ (int, id) gives , id. The macro
// cannot name itself, because the preprocessor does not expand a macro inside its own expansion.
// Instead it leaves QORLIB_FOR_EACH_AGAIN_ () (m, rest) for a later scan. After the last parameter
// __VA_OPT__ leaves nothing behind, and that ends the loop; further scans then change nothing.
#define QORLIB_FOR_EACH_STEP_(m, param, ...) m param __VA_OPT__(QORLIB_FOR_EACH_AGAIN_ QORLIB_PARENS_(m, __VA_ARGS__))
// Gives back the name of the step macro without calling it. When a later scan meets
// QORLIB_FOR_EACH_AGAIN_ () (m, (int, b), (int, c)), the empty pair is consumed here, the name
// QORLIB_FOR_EACH_STEP_ takes its place, and the list already standing behind it becomes its
// arguments. That scan is outside the earlier expansion of the step macro, so the name is free to
// expand again.
#define QORLIB_FOR_EACH_AGAIN_() QORLIB_FOR_EACH_STEP_
// Delays the repetition by one scan. A function-like macro is called only if an opening
// parenthesis comes next, and in the step's replacement QORLIB_FOR_EACH_AGAIN_ is followed by this
// name instead. By the time the name has turned into (), the scan has already passed
// QORLIB_FOR_EACH_AGAIN_. Writing () there directly would expand the step at once, inside itself,
// where its name is blocked and would stay blocked in later scans.
#define QORLIB_PARENS_ ()
// Supplies the repeated scans that the postponed steps wait for, each scan moving the loop on by
// one parameter. The nesting multiplies: 4 calls of QORLIB_EXPAND3_, 16 of QORLIB_EXPAND2_ and 64
// of QORLIB_EXPAND1_. Init has the longest list in the table, 14 parameters, so it needs 13 scans
// after its first step. A list that outlasted the scans would leave QORLIB_FOR_EACH_AGAIN_ in the
// generated text, which then fails to compile.
#define QORLIB_EXPAND_(...) QORLIB_EXPAND3_(QORLIB_EXPAND3_(QORLIB_EXPAND3_(QORLIB_EXPAND3_(__VA_ARGS__))))
// Each level calls a differently named one below it, because a macro that called itself would not
// be expanded again. Nesting the four calls, instead of setting them side by side, makes the
// output of the inner call the input of the next, so progress through the list accumulates. The
// same blocking applies to an m that uses QORLIB_FOR_EACH itself: the inner loop would stay
// unexpanded.
#define QORLIB_EXPAND3_(...) QORLIB_EXPAND2_(QORLIB_EXPAND2_(QORLIB_EXPAND2_(QORLIB_EXPAND2_(__VA_ARGS__))))
// The parameter has to be ... at this and the other levels, because the text passing through
// already holds top-level commas. After two steps of QORLIB_PARAMETERS it looks like , int left ,
// int top followed by the postponed call. A macro with one named parameter would reject that as
// too many arguments, whereas __VA_ARGS__ hands it on with its commas and its empty first argument
// intact.
#define QORLIB_EXPAND2_(...) QORLIB_EXPAND1_(QORLIB_EXPAND1_(QORLIB_EXPAND1_(QORLIB_EXPAND1_(__VA_ARGS__))))
// Returns its arguments as they are; the effect lies in the scan the preprocessor makes on the
// way. Given , id QORLIB_FOR_EACH_AGAIN_ () (QORLIB_ARGUMENT_, (int, data)), that scan expands the
// postponed step and leaves , id , data. Once no postponed step remains, the text passes through
// unchanged, so short lists give the same result however many scans are left over.
#define QORLIB_EXPAND1_(...) __VA_ARGS__

// A list entry that a consumer leaves out.
#define QORLIB_NONE(...)
