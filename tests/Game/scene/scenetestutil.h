#pragma once
// Helpers shared by the scene tests: a temporary folder and the console's newest line.

#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/string.h"
#include "tests/support/filebytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenetest {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        mPath = std::filesystem::temp_directory_path() /
                ("q4scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
        // The file system caches folder listings; this folder was made behind its back.
        os::InvalidatePathCache();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    std::string File(const char* name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(in);
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    os::InvalidatePathCache();
}

// The console's newest line with its channel character, "" when none.
inline std::string LastConsoleLine() {
    BLString* line = GetConsole()->GetLines()[BLConsole::kLines - 1];
    return line ? std::string(line->GetText()) : std::string();
}

} // namespace scenetest
