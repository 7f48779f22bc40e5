/*
 * Writes, links and records files below one root folder. Write and Link first let MakeFolders turn
 * the folder part of a name into its real path on disk, then add the file name as given. A name
 * joins mNames only once its file is in place; on failure the reason is left in mError.
 */
#include "tools/mediagen/output.h"

#include "platform/os/files.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace mediagen {

// The program finds names without regard to letter case, so one folder must not appear
// in two spellings ("Textures" and "textures"): a folder that exists in any case is used.
bool MediaOut::MakeFolders(const std::string& relativeFolder, std::string& diskPath) {
    diskPath = mRoot;
    std::string key;
    size_t start = 0;
    while (start < relativeFolder.size()) {
        size_t end = relativeFolder.find('/', start);
        if (end == std::string::npos) end = relativeFolder.size();
        const std::string part = relativeFolder.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // The key grows with the path, "textures/" and then "textures/trees/", so folders of the
        // same name under different parents stay apart.
        for (char c : part) key += char(std::tolower(static_cast<unsigned char>(c)));
        key += '/';
        // Folders made here are remembered; others (made by the program's own writers) are
        // looked for on disk once.
        auto known = mFolders.find(key);
        if (known != mFolders.end()) {
            diskPath = known->second;
            continue;
        }
        // diskPath already has the spelling found on disk, so only this last part can still differ
        // in case.
        const std::string wanted = diskPath + "/" + part;
        std::string found;
        if (os::ResolvePath(wanted, found) && os::IsFolder(found)) {
            diskPath = mFolders[key] = found;
            continue;
        }
        std::error_code ec;
        // create_directory also answers false for a folder that already exists, which is why
        // is_directory has the last word.
        if (!std::filesystem::create_directory(wanted, ec) && !std::filesystem::is_directory(wanted)) {
            mError = "cannot make the folder " + wanted;
            return false;
        }
        diskPath = mFolders[key] = wanted;
    }
    return true;
}

// An empty vector makes an empty file, and a name without a slash lands in the root. Where Link
// made a hard link, writing to either name again changes both.
bool MediaOut::Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const size_t slash = relative.rfind('/');
    std::string folder, path;
    if (!MakeFolders(slash == std::string::npos ? "" : relative.substr(0, slash), folder)) return false;
    path = folder + "/" + relative.substr(slash == std::string::npos ? 0 : slash + 1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        mError = "cannot write " + path;
        return false;
    }
    mNames.push_back(relative);
    return true;
}

bool MediaOut::Link(const std::string& writtenRelative, const std::string& relative) {
    std::string written;
    if (!os::ResolvePath(mRoot + "/" + writtenRelative, written) || !os::IsFile(written)) {
        mError = "cannot link to " + writtenRelative + ": it was not written";
        return false;
    }
    const size_t slash = relative.rfind('/');
    std::string folder;
    if (!MakeFolders(slash == std::string::npos ? "" : relative.substr(0, slash), folder)) return false;
    const std::string path = folder + "/" + relative.substr(slash == std::string::npos ? 0 : slash + 1);
    std::error_code ec;
    std::filesystem::create_hard_link(written, path, ec);
    // Any failure to link, as on a disk without hard links, leads to a copy; only if that fails
    // too is it an error.
    if (ec &&
        !std::filesystem::copy_file(written, path, std::filesystem::copy_options::overwrite_existing, ec)) {
        mError = "cannot write " + path;
        return false;
    }
    mNames.push_back(relative);
    return true;
}

// The name is kept as the caller spells it; the path found serves only for the check.
bool MediaOut::Record(const std::string& relative) {
    std::string found;
    if (!os::ResolvePath(mRoot + "/" + relative, found) || !os::IsFile(found)) {
        mError = "the program's writer did not write " + relative;
        return false;
    }
    mNames.push_back(relative);
    return true;
}

} // namespace mediagen
