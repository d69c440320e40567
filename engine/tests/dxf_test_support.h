// Helpers of the DXF tests: DXF text from group lists, and a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "file/dxf/dxf_file.h"

namespace dxftest {

using Groups = std::vector<std::pair<int, std::string>>;

inline std::string Text(const Groups& groups, const char* eol = "\n") {
    std::string s;
    for (const auto& [code, value] : groups) {
        s += std::to_string(code);
        s += eol;
        s += value;
        s += eol;
    }
    return s;
}

inline Groups Concat(std::initializer_list<Groups> parts) {
    Groups all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Groups Section(const std::string& name, const Groups& body) {
    return Concat({{{0, "SECTION"}, {2, name}}, body, {{0, "ENDSEC"}}});
}

// A drawing of an ENTITIES section (and optionally BLOCKS and TABLES before it).
inline std::string Drawing(const Groups& entities, const Groups* blocks = nullptr, const Groups* tables = nullptr) {
    Groups all;
    if (tables) all = Concat({all, Section("TABLES", *tables)});
    if (blocks) all = Concat({all, Section("BLOCKS", *blocks)});
    all = Concat({all, Section("ENTITIES", entities), {{0, "EOF"}}});
    return Text(all);
}

inline Groups Line(const std::string& layer, double x0, double y0, double x1, double y1) {
    return {{0, "LINE"},
            {8, layer},
            {10, std::to_string(x0)},
            {20, std::to_string(y0)},
            {30, "0.0"},
            {11, std::to_string(x1)},
            {21, std::to_string(y1)},
            {31, "0.0"}};
}

inline Groups Block(const std::string& name, double bx, double by, const Groups& body) {
    return Concat({{{0, "BLOCK"},
                    {8, "0"},
                    {2, name},
                    {70, "0"},
                    {10, std::to_string(bx)},
                    {20, std::to_string(by)},
                    {30, "0.0"},
                    {3, name}},
                   body,
                   {{0, "ENDBLK"}, {8, "0"}}});
}

inline Groups Insert(const std::string& name, const std::string& layer, double x, double y) {
    return {{0, "INSERT"}, {8, layer}, {2, name}, {10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0.0"}};
}

inline int ReadText(CDxfFile& f, const std::string& text) {
    return f.ReadData(std::vector<uint8_t>(text.begin(), text.end()));
}

// A fresh directory under the system's temporary directory, removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        // Unique per process and per scratch folder: ctest runs the tests of one fixture side by side
        // in processes whose heap addresses may well be the same.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dxftest
