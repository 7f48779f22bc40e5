#include "tools/mediagen/output.h"

#include <cstdio>
#include <filesystem>

namespace mediagen {

bool MediaOut::Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path(mRoot) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        mError = "cannot write " + path.string();
        return false;
    }
    mNames.push_back(relative);
    return true;
}

bool MediaOut::Record(const std::string& relative) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(mRoot) / relative, ec)) {
        mError = "the program's writer did not write " + relative;
        return false;
    }
    mNames.push_back(relative);
    return true;
}

} // namespace mediagen
