// The reader's single pass and its reading of files in pieces give exactly what reading in two
// passes (sections first, then the tables and the entities) gives, also for drawings whose
// sections are repeated, out of order or unfinished.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dxf_model_text.h"
#include "dxf_test_support.h"
#include "file/dxf/dxf_file.h"

using namespace dxftest;
using F = CDxfFile;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A bound on block copies that refuses the expansion bomb among the fixtures quickly.
constexpr size_t kCopies = 20000;

// Reads text in one pass and in two; both must agree on the result and, on success, the model.
int ReadBothWays(const std::string& text, std::string* model = nullptr) {
    // Each way of reading gets its own object, so nothing left by the first can help or disturb
    // the second.
    CDxfFile one, two;
    // Both readers need the same bound. With different ones, a drawing that expands heavily could
    // be refused by one and accepted by the other, and the result codes would differ for no fault
    // of the reading.
    one.SetMaxCopiedItems(kCopies);
    two.SetMaxCopiedItems(kCopies);
    const int rcOne = one.ReadData(Bytes(text));
    const int rcTwo = two.ReadDataInTwoPasses(Bytes(text));
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns int.
    EXPECT_EQ(rcOne, rcTwo);
    // Models are compared only when both readings succeed. After a failure the caller's string
    // stays as it was, so callers must check the result before using it.
    if (rcOne == 0 && rcTwo == 0) {
        EXPECT_EQ(ModelText(one), ModelText(two));
        if (model) *model = ModelText(one);
    }
    return rcOne;
}

// The two tables define the same layer RED with color 1 here and color 5 in the next, so the color
// found after reading tells which section was used.
const Groups kTables = {{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "RED"}, {62, "1"}, {0, "ENDTAB"}};
const Groups kOtherTables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "RED"}, {62, "5"}, {0, "ENDTAB"}};
// Base point (1, 2) and layer IN identify this block. The other one has the same name B, with base
// point (9, 9) and layer OTHER, so an insert of B shows which definition it got.
const Groups kBlocks = Block("B", 1, 2, Line("IN", 0, 0, 3, 4));
const Groups kOtherBlocks = Block("B", 9, 9, Line("OTHER", 0, 0, 1, 1));
// Gives two top-level objects when block B exists. Without it the insert is dropped and only the
// line remains, which is why the layout with no blocks section expects 1.
const Groups kEntities = Concat({Line("RED", 0, 0, 10, 10), Insert("B", "RED", 5, 5)});
// The layer group stands between the x and the y of the start point. The reader must refuse this
// with -1 when it is in the entities section that counts, and ignore it in one that a later
// section replaces or after the end of the file.
const Groups kBadEntities = {{0, "LINE"}, {10, "1"}, {8, "late layer"}, {20, "1"}, {11, "2"}, {21, "2"}};
const Groups kEof = {{0, "EOF"}};

struct LayoutCase {
    const char* name;
    Groups groups;
    int result;
    // Not looked at when the expected result is -1, so the failing layouts just carry 0.
    size_t objects;  // top-level objects on success
};

class DxfReaderLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Checks the result code and the agreement of both ways first, then counts the objects with a
// fresh reader. The count catches a mistake that both ways share, which comparing them with each
// other cannot.
TEST_P(DxfReaderLayouts, OnePassReadsAsTwoPasses) {
    const LayoutCase& c = GetParam();
    const std::string text = Text(c.groups);
    EXPECT_EQ(ReadBothWays(text), c.result);
    CDxfFile f;
    // An inserted block counts as one object here, since its contents are held in the block's own
    // list.
    if (f.ReadData(Bytes(text)) == 0) EXPECT_EQ(f.GetObjects().size(), c.objects);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Layouts, DxfReaderLayouts,
    ::testing::Values(
        LayoutCase{"usual_order",
                   Concat({Section("TABLES", kTables), Section("BLOCKS", kBlocks), Section("ENTITIES", kEntities), kEof}),
                   0, 2},
        LayoutCase{"blocks_after_the_entities_that_insert_them",
                   Concat({Section("ENTITIES", kEntities), Section("BLOCKS", kBlocks), kEof}), 0, 2},
        LayoutCase{"tables_after_entities",
                   Concat({Section("BLOCKS", kBlocks), Section("ENTITIES", kEntities), Section("TABLES", kTables), kEof}),
                   0, 2},
        LayoutCase{"two_entities_sections_the_last_counts",
                   Concat({Section("BLOCKS", kBlocks), Section("ENTITIES", kEntities),
                           Section("ENTITIES", Line("SECOND", 1, 1, 2, 2)), kEof}),
                   0, 1},
        LayoutCase{"a_malformed_entities_section_replaced_by_a_later_one",
                   Concat({Section("ENTITIES", kBadEntities), Section("ENTITIES", Line("SECOND", 1, 1, 2, 2)), kEof}), 0,
                   1},
        LayoutCase{"a_malformed_last_entities_section",
                   Concat({Section("ENTITIES", Line("FIRST", 1, 1, 2, 2)), Section("ENTITIES", kBadEntities), kEof}), -1,
                   0},
        LayoutCase{"entities_running_into_the_next_section",
                   Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, Line("FIRST", 1, 1, 2, 2),
                           Section("ENTITIES", Line("SECOND", 1, 1, 2, 2)), kEof}),
                   0, 1},
        LayoutCase{"two_tables_sections",
                   Concat({Section("TABLES", kTables), Section("TABLES", kOtherTables), Section("ENTITIES", kEntities),
                           Section("BLOCKS", kBlocks), kEof}),
                   0, 2},
        LayoutCase{"tables_running_into_the_entities",
                   Concat({{{0, "SECTION"}, {2, "TABLES"}}, kTables, Section("ENTITIES", Line("RED", 0, 0, 1, 1)), kEof}),
                   0, 1},
        LayoutCase{"two_blocks_sections_the_last_counts",
                   Concat({Section("BLOCKS", kBlocks), Section("BLOCKS", kOtherBlocks), Section("ENTITIES", kEntities),
                           kEof}),
                   0, 2},
        LayoutCase{"blocks_running_into_the_entities",
                   Concat({{{0, "SECTION"}, {2, "BLOCKS"}}, kBlocks, Section("ENTITIES", kEntities), kEof}), 0, 2},
        LayoutCase{"insert_without_any_blocks_section",
                   Concat({Section("ENTITIES", kEntities), Section("OBJECTS", {}), kEof}), 0, 1},
        LayoutCase{"unknown_and_repeated_other_sections",
                   Concat({Section("HEADER", {}), Section("THUMBNAIL", Line("NOT AN ENTITY", 0, 0, 1, 1)), Section("HEADER", {}),
                           Section("ENTITIES", kEntities), Section("BLOCKS", kBlocks), kEof}),
                   0, 2},
        LayoutCase{"section_name_missing_after_the_entities",
                   Concat({Section("ENTITIES", kEntities), {{0, "SECTION"}, {8, "X"}}, kEof}), -1, 0},
        LayoutCase{"no_end_of_file", Concat({Section("BLOCKS", kBlocks), Section("ENTITIES", kEntities)}), -1, 0},
        LayoutCase{"end_of_file_inside_the_entities", Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, kEntities, kEof}), -1,
                   0},
        LayoutCase{"only_text_after_end_of_file", Concat({Section("ENTITIES", Line("A", 0, 0, 1, 1)), kEof, kBadEntities}),
                   0, 1}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(DxfReaderLayout, BlocksAfterTheEntitiesAreResolvedNotDropped) {
    const std::string text = Text(Concat({Section("ENTITIES", kEntities), Section("BLOCKS", kBlocks), kEof}));
    CDxfFile f;
    ASSERT_EQ(f.ReadData(Bytes(text)), 0);
    // The size and the type are asserted before the element is indexed and cast, as going on after
    // a mismatch would be undefined behavior.
    ASSERT_EQ(f.GetObjects().size(), 2u);
    ASSERT_EQ(f.GetObjects()[1]->GetType(), F::OBJ_BLOCK);
    const auto& b = static_cast<const F::CDxfFileBlock&>(*f.GetObjects()[1]);
    // The base point comes from the block definition, not from the insert, which is placed at (5,
    // 5). Finding (1, 2) shows that the later section was really used.
    EXPECT_EQ(b.basePoint, (F::CDxfPoint{1, 2}));
    ASSERT_EQ(b.objects.size(), 1u);
    EXPECT_EQ(b.objects[0]->layer, "IN");
}

TEST(DxfReaderLayout, TheLastTablesAndBlocksSectionsCount) {
    const std::string text =
        Text(Concat({Section("TABLES", kTables), Section("TABLES", kOtherTables), Section("BLOCKS", kBlocks),
                     Section("BLOCKS", kOtherBlocks), Section("ENTITIES", kEntities), kEof}));
    CDxfFile f;
    ASSERT_EQ(f.ReadData(Bytes(text)), 0);
    // Color 5 is from the second tables section; 1 would mean that the first had won.
    EXPECT_EQ(f.GetLayerColor("RED"), 5);
    const auto& b = static_cast<const F::CDxfFileBlock&>(*f.GetObjects().at(1));
    ASSERT_EQ(b.objects.size(), 1u);
    EXPECT_EQ(b.objects[0]->layer, "OTHER");
}

// ---------------------------------------------------------------- files read in pieces

std::vector<std::string> DrawingFiles() {
    // Looks only at the directories themselves, not below them, and takes just the lower-case
    // extension. The iterator throws if a directory does not exist, and the order of the files is
    // unspecified, so tests must not depend on it.
    std::vector<std::string> files;
    for (const char* dir : {QOR_DXF_FIXTURE_DIR,
#ifdef QOR_DXF_GENERATED_DIR
                            QOR_DXF_GENERATED_DIR
#endif
         }) {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".dxf") files.push_back(e.path().string());
    }
    return files;
}

TEST(DxfReaderPieces, FilesReadInSmallPiecesReadAsWholeImages) {
    const std::vector<std::string> files = DrawingFiles();
    // Keeps the test from passing without having compared anything when the directory is empty or
    // wrong.
    ASSERT_GE(files.size(), 20u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string text = ReadFile(path);
        CDxfFile whole;
        // Every reader in this test gets the same bound, so that a file refused for its copies is
        // refused in each of them.
        whole.SetMaxCopiedItems(kCopies);
        const int rc = whole.ReadData(Bytes(text));
        std::string twoPasses;
        // Filled only if the reading succeeds. It is the text of the one-pass model, already
        // checked to equal the two-pass one.
        EXPECT_EQ(ReadBothWays(text, &twoPasses), rc);
        // Sizes of 16 and 61 put piece ends at different places in the text, at 16, 32, 48 against
        // 61, 122, 183, so a line or number cut in one run may be whole in another.
        for (size_t chunk : {16, 61, 4096}) {
            CDxfFile pieces;
            pieces.SetMaxCopiedItems(kCopies);
            pieces.SetReadChunk(chunk);
            EXPECT_EQ(pieces.Read(path), rc) << chunk;
            if (rc == 0) EXPECT_EQ(ModelText(pieces), twoPasses) << chunk;
        }
    }
}

TEST(DxfReaderPieces, LinesLongerThanAPieceAndCrLfAcrossPieces) {
    ScratchDir dir("dxf_pieces");
    // With pieces of 16 bytes this one name spans more than 300 of them, so the reader has to join
    // a line over many reads.
    const std::string longLayer(5000, 'L');
    const Groups g = Concat({Section("BLOCKS", kBlocks),
                             Section("ENTITIES", Concat({Line(longLayer, 1.25, 2.5, 3.75, 5), kEntities})), kEof});
    // With two-character line ends, a piece can end between the CR and the LF. Sizes 16 and 17
    // below shift the cuts against each other, which makes such a split more likely to be met.
    const std::string text = Text(g, "\r\n");
    const std::string path = dir.File("long.dxf");
    WriteFile(path, text);
    std::string expected;
    // An assertion, because after a failed reading the expected text would be empty and the
    // comparisons below would mean nothing.
    ASSERT_EQ(ReadBothWays(text, &expected), 0);
    for (size_t chunk : {16, 17, 1000}) {
        CDxfFile f;
        f.SetReadChunk(chunk);
        ASSERT_EQ(f.Read(path), 0) << chunk;
        EXPECT_EQ(ModelText(f), expected) << chunk;
        // The long line comes before the other entities, so it is object 0. Checking its layer
        // against the original string shows that no reading cut the name short, which equal models
        // alone would not prove.
        EXPECT_EQ(f.GetObjects()[0]->layer, longLayer);
    }
}

}  // namespace
