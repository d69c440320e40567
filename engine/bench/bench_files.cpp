// Saving and opening a program of 100,000 needle points as EMB and SEW through the editor.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/program_editor.h"
#include "file/emb_file.h"
#include "file/sew_file.h"
#include "geometry/outline_geometry.h"
#include "model/outline.h"
#include "stitch/program_needle_list.h"

namespace {
// Times saving, opening, encoding and decoding one synthetic program, first through a whole editor
// and a temporary file, then through the format classes on data in memory. Every benchmark starts
// from the same outlines, so their figures can be set side by side. The editor benchmarks commit
// the program, work on one file and delete it at the end. The others prepare their input before
// the loop and use a fresh format object or output list in each pass.
constexpr int kOutlines = 20;
constexpr int kPointsPerOutline = 5000;  // 100,000 needle points in all

// Polyline outlines with zigzag-like stitches (moves below 127 in both axes), joined by feeds,
// every hundredth point with a code; the program fits a 6000 x 6000 sewing area.
COutlineList Program() {
    COutlineList list;
    for (int i = 0; i < kOutlines; ++i) {
        // Rows start 290 apart and are 40 high, so they never overlap; the last starts at -3000 +
        // 19 * 290 = 2510 and reaches 2550, inside the 3000 limit of the 6000 area.
        const int y0 = -3000 + i * 290;
        std::vector<CNeedlePoint> np;
        np.reserve(kPointsPerOutline);
        for (int k = 0; k < kPointsPerOutline; ++k) {
            CNeedlePoint p(-2500 + k, y0 + (k % 2) * 40, k ? CNeedlePoint::STITCH : CNeedlePoint::ATTR_NONE);
            // True for k = 50, 150 and so on to 4950: 50 codes per outline, 1,000 in the program,
            // none on a first or last point.
            if (k % 100 == 50) p.InsertCode(CNeedlePointCode::SEWING_SPEED, 12);
            np.push_back(p);
        }
        COutline o;
        o.type = COutline::TYPE_OUTLINE;
        o.subType = COutline::SUBTYPE_POLYLINE_OPEN;
        // The punch points give just the two ends of the row, for the first outline (-2500, -3000)
        // and (2499, -2960), as k = 4999 is odd. The zigzag exists only in the needle points.
        o.punchPoints = {CPunchPoint(np.front().x, np.front().y),
                         CPunchPoint(np.back().x, np.back().y, CPunchPoint::LINE)};
        UpdateOutlineMask(o);
        o.SetNeedlePoints(np, CMachine(), false);
        list.push_back(std::move(o));
    }
    return list;
}

// The area spans 20000 each way, and the stitch limit is twice the 100,000 needle points, which
// leaves room for the feeds between outlines.
std::unique_ptr<CProgramEditor> Editor() {
    CInitParams p;
    p.left = -10000;
    p.top = 10000;
    p.right = 10000;
    p.bottom = -10000;
    p.maxStitches = 200000;
    auto ed = std::make_unique<CProgramEditor>(p);
    ed->History().CommitOutlines(Program(), true);
    return ed;
}

// The process id keeps two simultaneous runs off each other's files. Within one process the save
// and open benchmarks of a format share a path, so each removes its file when done.
std::string Path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("qor_bench_") + std::to_string(::getpid()) + name))
        .string();
}
}  // namespace

static void BM_SaveEmb(benchmark::State& state) {
    auto ed = Editor();
    const std::string path = Path(".emb");
    for (auto _ : state) {
        if (ed->SaveEmbFile(path, "M1") != err::SUCCESS) state.SkipWithError("save failed");
    }
    // Has to come before the removal; every pass saves to the same path, so this is the size the
    // last one left.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveEmb)->Unit(benchmark::kMillisecond);

static void BM_OpenEmb(benchmark::State& state) {
    auto ed = Editor();
    const std::string path = Path(".emb");
    ed->SaveEmbFile(path, "M1");
    for (auto _ : state) {
        if (ed->OpenEmbFile(path) != err::SUCCESS) state.SkipWithError("open failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenEmb)->Unit(benchmark::kMillisecond);

static void BM_SaveSew(benchmark::State& state) {
    auto ed = Editor();
    const std::string path = Path(".sew");
    for (auto _ : state) {
        if (ed->SaveSewFile(path) != err::SUCCESS) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveSew)->Unit(benchmark::kMillisecond);

static void BM_OpenSew(benchmark::State& state) {
    auto ed = Editor();
    const std::string path = Path(".sew");
    ed->SaveSewFile(path);
    for (auto _ : state) {
        if (ed->OpenSewFile(path) != err::SUCCESS) state.SkipWithError("open failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenSew)->Unit(benchmark::kMillisecond);

// The format classes alone, without the file system and the history.

static void BM_EmbMakeImage(benchmark::State& state) {
    const COutlineList program = Program();
    for (auto _ : state) {
        CEmbFile emb;
        emb.SetOutlines(program);
        // The side is 20000, the span of the area in Editor, or 6000, a close fit since the
        // program reaches y = -3000.
        emb.SetSewingArea(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
        if (emb.MakeImage() != err::SUCCESS) state.SkipWithError("image failed");
        benchmark::DoNotOptimize(emb.Image().data());
    }
}
BENCHMARK(BM_EmbMakeImage)->Arg(20000)->Arg(6000)->Unit(benchmark::kMillisecond);

static void BM_EmbReadToOutlines(benchmark::State& state) {
    CEmbFile writer;
    writer.SetOutlines(Program());
    writer.SetSewingArea(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    writer.MakeImage();
    const std::vector<uint8_t> image = writer.Image();
    const CMachine machine;
    for (auto _ : state) {
        CEmbFile emb;
        if (emb.ReadImage(image, CEmbFile::kReadLimit) != err::SUCCESS || emb.ToOutlines(machine) != err::SUCCESS)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(emb.GetOutlines().size());
    }
}
BENCHMARK(BM_EmbReadToOutlines)->Arg(20000)->Arg(6000)->Unit(benchmark::kMillisecond);

static std::vector<CNeedlePoint> FlatList() {
    std::vector<CNeedlePoint> list;
    int count = 0;
    // The start point is the first needle point of the first outline, so there is no distance to
    // cover before sewing. Stitches move 1 across and 40 up or down, under the 127 passed here.
    MakeProgramNeedlePoints(Program(), CPoint(-2500, -3000), 127, list, count);
    return list;
}

static void BM_SewMakeImage(benchmark::State& state) {
    const std::vector<CNeedlePoint> list = FlatList();
    for (auto _ : state) {
        // The list is moved into the file object, so each pass needs its own copy; copying some
        // 100,000 points is kept out of the time.
        state.PauseTiming();
        std::vector<CNeedlePoint> copy = list;  // the editor hands its list over
        CSewFile sew;
        sew.SetNeedleList(std::move(copy));
        state.ResumeTiming();
        if (sew.MakeImage(200000, 400, 1048576) != CSewFile::IMAGE_OK) state.SkipWithError("image failed");
        benchmark::DoNotOptimize(sew.Image().data());
    }
}
BENCHMARK(BM_SewMakeImage)->Unit(benchmark::kMillisecond);

static void BM_SewDecode(benchmark::State& state) {
    CSewFile writer;
    writer.SetNeedleList(FlatList());
    writer.MakeImage(200000, 400, 1048576);
    const std::vector<uint8_t> image = writer.Image();
    for (auto _ : state) {
        CSewFile sew;
        // Stitches are decoded from the image just read, so the order matters; if reading fails,
        // decoding is skipped.
        if (!sew.ReadImage(image, 1048576) || !sew.DecodeStitches(200000)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(sew.GetNeedleList().size());
    }
}
BENCHMARK(BM_SewDecode)->Unit(benchmark::kMillisecond);

static void BM_SewStitchesToOutlines(benchmark::State& state) {
    const std::vector<CNeedlePoint> list = FlatList();
    const CMachine machine;
    for (auto _ : state) {
        COutlineList outlines;
        if (StitchesToOutlines(list, machine, outlines) != err::SUCCESS) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(outlines.size());
    }
}
BENCHMARK(BM_SewStitchesToOutlines)->Unit(benchmark::kMillisecond);
