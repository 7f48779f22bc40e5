#pragma once
// The folder the generator fills: files are written below its root under the names the
// program reads them by, and every name written is remembered (in writing order) for the
// generator's own checks.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mediagen {

class MediaOut {
public:
    explicit MediaOut(std::string root) : mRoot(std::move(root)) {}
    const std::string& Root() const { return mRoot; }
    // Writes the bytes to root/relative (folders made as needed); false with Error() set.
    bool Write(const std::string& relative, const std::vector<uint8_t>& bytes);
    // Makes the folders of a relative folder path below the root (reusing a folder that
    // exists in another letter case); diskPath gets the folder as it is on disk.
    bool MakeFolders(const std::string& relativeFolder, std::string& diskPath);
    // Gives a file already written a second name (a hard link where the disk allows, else a
    // copy), so that one sound found in several folders takes its room once.
    bool Link(const std::string& writtenRelative, const std::string& relative);
    // Records a file written by other code (the program's own writers) after checking it exists.
    bool Record(const std::string& relative);
    const std::vector<std::string>& Names() const { return mNames; }
    const std::string& Error() const { return mError; }
    void SetError(const std::string& error) { mError = error; }

private:
    std::string mRoot;
    std::vector<std::string> mNames;
    std::string mError;
    std::map<std::string, std::string> mFolders; // lower-case relative folder "a/b/" -> on disk
};

} // namespace mediagen
