#include "file/file_io.h"

#include <cstdio>
#include <fstream>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, size_t spare) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) return false;
    in.seekg(0, std::ios::beg);
    out.reserve(static_cast<size_t>(size) + spare);
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    const std::string tmp = path + ".part";
    {
        std::ofstream outFile(tmp, std::ios::binary | std::ios::trunc);
        if (!outFile) return false;
        if (!data.empty()) outFile.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        outFile.flush();
        if (!outFile) {
            outFile.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
#ifdef __EMSCRIPTEN__
    // The in-memory file system keeps a file that a rename replaces in its name lookup, where it
    // shows up again once the new file is removed; removing the old file first avoids that.
    std::remove(path.c_str());
#endif
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
