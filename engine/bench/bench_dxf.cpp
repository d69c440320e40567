// Reading a 10 MB DXF drawing into the drawing model, beside the floor of any reader (the file
// read and scanned: split into lines once, every group code read) and beside dxflib reading the
// same file into a comparable model; the peak of heap bytes while reading; the layer list the
// import dialog asks for; the whole import (placement, conversion, outlines) and the export.
// The drawing is written once by the ezdxf generator of the tests (or given by QOR_DXF_BENCH_FILE).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "editor/program_editor.h"
#include "file/dxf/dxf_file.h"
#include "file/dxf/dxf_import.h"
#include "file/dxf/dxf_text.h"
#include "file/file_io.h"

#ifdef QOR_HAVE_DXFLIB
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#endif

namespace {

// The benchmark drawing: QOR_DXF_BENCH_FILE, else generated into the temporary directory.
const std::string& DrawingPath() {
    static const std::string path = [] {
        if (const char* given = std::getenv("QOR_DXF_BENCH_FILE")) return std::string(given);
        const std::string p = (std::filesystem::temp_directory_path() / "qor_bench_dxf_10mb.dxf").string();
#if defined(QOR_EZDXF_PYTHON) && defined(QOR_DXF_GENERATOR)
        std::error_code ec;
        if (!std::filesystem::exists(p, ec) || std::filesystem::file_size(p, ec) < 10u * 1024u * 1024u) {
            const std::string cmd =
                std::string("'") + QOR_EZDXF_PYTHON + "' '" + QOR_DXF_GENERATOR + "' --big '" + p + "' 10";
            std::fprintf(stderr, "generating %s with ezdxf...\n", p.c_str());
            if (std::system(cmd.c_str()) != 0) return std::string();
        }
#endif
        return p;
    }();
    return path;
}

bool HaveDrawing(benchmark::State& state) {
    std::error_code ec;
    if (DrawingPath().empty() || !std::filesystem::exists(DrawingPath(), ec)) {
        state.SkipWithError("no benchmark drawing (needs ezdxf, or QOR_DXF_BENCH_FILE)");
        return false;
    }
    return true;
}

size_t CountObjects(const CDxfFile::CObjectList& list) {
    size_t n = 0;
    for (const auto& o : list) {
        ++n;
        if (o->GetType() == CDxfFile::OBJ_BLOCK)
            n += CountObjects(static_cast<const CDxfFile::CDxfFileBlock&>(*o).objects);
    }
    return n;
}

double FileSize() { return static_cast<double>(std::filesystem::file_size(DrawingPath())); }

// The floor: the whole file read into memory, split into lines once and every group code read.
void BM_DxfReadScanFloor(benchmark::State& state) {
    if (!HaveDrawing(state)) return;
    long long codes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> data;
        if (!ReadWholeFile(DrawingPath(), data, CDxfFile::kMaxFileSize)) {
            state.SkipWithError("the drawing could not be read");
            return;
        }
        const char* p = reinterpret_cast<const char*>(data.data());
        const char* const end = p + data.size();
        bool codeLine = true;
        codes = 0;
        while (p < end) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
            const char* e = nl ? static_cast<const char*>(nl) : end;
            const std::string_view line = dxf::TrimLine(std::string_view(p, static_cast<size_t>(e - p)));
            int code = 0;
            if (codeLine && dxf::ParseGroupCode(line, code)) codes += code;
            codeLine = !codeLine;
            p = e + 1;
        }
        benchmark::DoNotOptimize(codes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize()));
}
BENCHMARK(BM_DxfReadScanFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

// The reader into the drawing model; peak/file: the most heap bytes held while reading, over the
// file's size.
void BM_DxfRead(benchmark::State& state) {
    if (!HaveDrawing(state)) return;
    size_t objects = 0;
    long long peak = 0;
    for (auto _ : state) {
        const long long before = bench::BytesInUse();
        bench::ResetPeak();
        {
            CDxfFile file;
            if (file.Read(DrawingPath()) != 0) {
                state.SkipWithError("the reader refused the drawing");
                return;
            }
            objects = CountObjects(file.GetObjects());
            benchmark::DoNotOptimize(objects);
        }
        peak = std::max(peak, bench::PeakBytes() - before);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["peak/file"] = static_cast<double>(peak) / FileSize();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize()));
}
BENCHMARK(BM_DxfRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->ComputeStatistics("min", bench::Fastest);

// The layer list (the module's GetDxfLayerInfo): read, then the layers in order of first use.
void BM_DxfLayerInfo(benchmark::State& state) {
    if (!HaveDrawing(state)) return;
    CProgramEditor editor{CInitParams{}};
    size_t layers = 0;
    for (auto _ : state) {
        layers = editor.GetDxfLayerInfo(DrawingPath()).size();
        if (layers == 0) {
            state.SkipWithError("no layers read");
            return;
        }
    }
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_DxfLayerInfo)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

#ifdef QOR_HAVE_DXFLIB
// dxflib into a model of the same kind: every entity kept with its layer and points, and the
// vertices, control points, fit points and knots of polylines and splines.
class CDxflibModel : public DL_CreationAdapter {
public:
    struct Obj {
        int kind;
        std::string layer;
        std::vector<double> values;
    };
    std::vector<Obj> objects;
    std::vector<std::pair<std::string, int>> layers;

    void addLayer(const DL_LayerData& d) override { layers.emplace_back(d.name, attributes.getColor()); }
    void addLine(const DL_LineData& d) override { Add(1, {d.x1, d.y1, d.x2, d.y2}); }
    void addArc(const DL_ArcData& d) override { Add(2, {d.cx, d.cy, d.radius, d.angle1, d.angle2}); }
    void addCircle(const DL_CircleData& d) override { Add(3, {d.cx, d.cy, d.radius}); }
    void addEllipse(const DL_EllipseData& d) override { Add(4, {d.cx, d.cy, d.mx, d.my, d.ratio, d.angle1, d.angle2}); }
    void addPolyline(const DL_PolylineData& d) override { Add(5, {static_cast<double>(d.flags)}); }
    void addVertex(const DL_VertexData& d) override { Last().insert(Last().end(), {d.x, d.y, d.bulge}); }
    void addSpline(const DL_SplineData& d) override {
        Add(8, {static_cast<double>(d.flags), static_cast<double>(d.degree)});
    }
    void addControlPoint(const DL_ControlPointData& d) override { Last().insert(Last().end(), {d.x, d.y}); }
    void addFitPoint(const DL_FitPointData& d) override { Last().insert(Last().end(), {d.x, d.y}); }
    void addKnot(const DL_KnotData& d) override { Last().push_back(d.k); }
    void addInsert(const DL_InsertData& d) override { Add(6, {d.ipx, d.ipy, d.sx, d.sy, d.angle}); }
    void addSolid(const DL_SolidData& d) override {
        Add(7, {d.x[0], d.y[0], d.x[1], d.y[1], d.x[2], d.y[2], d.x[3], d.y[3]});
    }

private:
    void Add(int kind, std::initializer_list<double> v) { objects.push_back(Obj{kind, attributes.getLayer(), v}); }
    std::vector<double>& Last() {
        if (objects.empty()) objects.push_back(Obj{0, std::string(), {}});
        return objects.back().values;
    }
};

void BM_DxfReadDxflib(benchmark::State& state) {
    if (!HaveDrawing(state)) return;
    size_t objects = 0;
    for (auto _ : state) {
        DL_Dxf dxf;
        CDxflibModel model;
        if (!dxf.in(DrawingPath(), &model)) {
            state.SkipWithError("dxflib refused the drawing");
            return;
        }
        objects = model.objects.size();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(DrawingPath())));
}
BENCHMARK(BM_DxfReadDxflib)->Unit(benchmark::kMillisecond)->MinTime(2.0)->ComputeStatistics("min", bench::Fastest);
#endif

// The whole import of the drawing as guide data (no stitch generation): read, place, convert, build.
// At one engine unit per drawing unit: at full size its random splines would need more punch
// points than an import makes.
void BM_DxfExtractAsGuide(benchmark::State& state) {
    if (!HaveDrawing(state)) return;
    CProgramEditor editor{CInitParams{}};
    CDxfOptions options;
    options.doMoveToCenter = true;
    options.scaleFactor = 0.05;
    for (const CDxfLayerInfo& l : editor.GetDxfLayerInfo(DrawingPath()))
        options.selectedLayers.push_back({l.name, true});
    size_t outlines = 0;
    for (auto _ : state) {
        CDxfExtraction ex;
        const EErrorCode rc = editor.ExtractDxfData(DrawingPath(), options, false, ex);
        if (rc != err::SUCCESS) {
            state.SkipWithError(("the extraction failed with " + std::to_string(static_cast<int>(rc))).c_str());
            return;
        }
        outlines = ex.outlines.size();
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_DxfExtractAsGuide)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Fastest);

// Conversion of curves that become spline runs: 1,000 clamped cubic B-splines of 25 control
// points and 1,000 elliptical arcs, each some 20 to 60 mm across (read once, converted per run).
void BM_DxfConvertCurves(benchmark::State& state) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    auto group = [&text](int code, double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%d\n%.6f\n", code, v);
        text += b;
    };
    for (int k = 0; k < 1000; ++k) {
        const double cx = (k % 40) * 60.0, cy = (k / 40) * 60.0;
        text += "0\nSPLINE\n8\n0\n70\n8\n71\n3\n";
        for (int i = 0; i < 29; ++i) group(40, std::clamp(i - 3, 0, 22));
        for (int i = 0; i < 25; ++i) {
            const double a = i * 0.23 + k * 0.01;
            group(10, cx + 20.0 * std::cos(a) * (1.0 + 0.3 * std::sin(5.0 * a)));
            group(20, cy + 20.0 * std::sin(a) * (1.0 + 0.3 * std::sin(5.0 * a)));
        }
        text += "0\nELLIPSE\n8\n0\n";
        group(10, cx);
        group(20, cy - 2000.0);
        group(11, 10.0 + k % 20);
        group(21, 5.0);
        group(40, 0.4);
        group(41, 0.1 * (k % 30));
        group(42, 3.0 + 0.1 * (k % 30));
    }
    text += "0\nENDSEC\n0\nEOF\n";
    CDxfFile file;
    if (file.ReadData(std::vector<uint8_t>(text.begin(), text.end())) != 0) {
        state.SkipWithError("the reader refused the drawing");
        return;
    }
    size_t points = 0;
    for (auto _ : state) {
        std::vector<dxf::CPunchList> lists;
        if (!dxf::ConvertObjects(file.GetObjects(), dxf::CLayerFilter(), dxf::CPlacement(), lists)) {
            state.SkipWithError("the conversion ran out of points");
            return;
        }
        points = 0;
        for (const auto& l : lists) points += l.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["punch points"] = static_cast<double>(points);
}
BENCHMARK(BM_DxfConvertCurves)->Unit(benchmark::kMillisecond);

// Export of a needle list of 200,000 points in runs of 100.
void BM_DxfBuildImage(benchmark::State& state) {
    std::vector<CNeedlePoint> list;
    for (int i = 0; i < 200000; ++i)
        list.emplace_back((i * 37) % 40000 - 20000, (i * 91) % 30000 - 15000,
                          i % 100 == 0 ? CNeedlePoint::FEED : CNeedlePoint::STITCH);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string image = CDxfFile::BuildImage(list);
        bytes = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DxfBuildImage)->Unit(benchmark::kMillisecond);

}  // namespace
