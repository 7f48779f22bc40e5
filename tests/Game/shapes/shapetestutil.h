#pragma once
// Helpers of the shape tests: a scratch folder, file bytes and the console's newest line.

#include "re_dodeziz/console/console.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace shapetest {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        mPath = std::filesystem::temp_directory_path() /
                ("q4shapes_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const char* name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline BLWString WidePath(const std::string& path) {
    return BLWString(path.c_str());
}

// The console's newest line with its channel character, "" when none.
inline std::string LastConsoleLine() {
    BLString* line = GetConsole()->GetLines()[BLConsole::kLines - 1];
    return line ? std::string(line->GetText()) : std::string();
}

} // namespace shapetest
