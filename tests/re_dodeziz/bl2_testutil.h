#pragma once
// Shared helpers of the file, document, variable and console tests: a scratch
// folder per test and quick access to the console's newest lines.

#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bl2test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/q4bl2_XXXXXX";
        char* p = ::mkdtemp(tmpl);
        mPath = p ? p : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& rel) const { return mPath + "/" + rel; }

private:
    std::string mPath;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return ReadStreamAs<std::vector<unsigned char>>(f);
}

inline std::string ReadText(const std::string& path) {
    auto b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

inline BLWString W(const std::string& s) {
    return BLWString(s.c_str());
}

// The newest console line (with its channel character).
inline std::string LastLine(int back = 0) {
    return GetConsole()->GetLines()[BLConsole::kLines - 1 - back]->GetText();
}

// True when one of the last `count` console lines contains `text`.
inline bool ConsoleHas(const std::string& text, int count = 20) {
    for (int i = 0; i < count; ++i)
        if (LastLine(i).find(text) != std::string::npos) return true;
    return false;
}

} // namespace bl2test
