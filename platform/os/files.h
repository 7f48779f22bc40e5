#pragma once
// Files and folders by UTF-8 path. Paths may use '\' or '/' between their parts, and
// names are found regardless of case: the program's data names files in whatever
// case it likes, the disk keeps its own. Listings of folders are cached for that
// lookup; creating or deleting through these functions refreshes the cache, and a
// name the cache does not know is asked of the disk (its exact name, then its folder
// read again when that changed) before it counts as missing, so files and folders
// made by other programs are found too.

#include "platform/os/time.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// '\' becomes '/', repeated separators fold into one and a trailing one is dropped
// ("/" itself stays).
std::string NormalizePath(std::string_view path);

// Finds the existing file or folder that matches `path` part by part without regard
// to ASCII case; an exact match of a part wins over others. `out` gets the path as it
// is on disk, with '/' separators. False when nothing matches.
bool ResolvePath(std::string_view path, std::string& out);
// The same for a path about to be created: the folders on the way must exist (found
// regardless of case); the last part is the existing entry's name when one matches,
// else kept as given. False when a folder on the way is missing.
bool ResolvePathForCreate(std::string_view path, std::string& out);
// Forgets every cached folder listing (lookups refresh stale listings themselves;
// this only frees them).
void InvalidatePathCache();

bool PathExists(std::string_view path);
bool IsFolder(std::string_view path);
bool IsFile(std::string_view path);
// Size in bytes of a file; false for folders and missing files.
bool GetFileSize(std::string_view path, uint64_t& size);
// Time of the last change of a file or folder (UTC).
bool GetFileModificationTime(std::string_view path, FILETIME& out);

// Creates one folder level; false when it already exists (in any case) or the
// folder above it is missing.
bool CreateFolder(std::string_view path);
// Deletes a file (not a folder); false when there is none.
bool DeleteFile(std::string_view path);
// Deletes an empty folder.
bool RemoveFolder(std::string_view path);
// Renames a file or folder; false when the source does not exist or the target does
// (in any case). With `replaceExisting` a file in the way (in any case) is replaced
// in one step, under its own name; a folder never is.
bool MoveFile(std::string_view from, std::string_view to, bool replaceExisting = false);
// fopen with a resolved path: modes with 'r' need the file; 'w' and 'a' create it
// (in the existing entry's case when there is one). Null on failure.
std::FILE* OpenFile(std::string_view path, const char* mode);

// Windows file-search pattern matching: '*' any run of characters, '?' one character
// (or none at the end of the name or before a dot), "*.*" everything, "name.*" also
// "name", and "*.ext" ends at the name's last dot. Ignores ASCII case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

struct FindEntry {
    std::string name; // without its folder
    bool isFolder = false;
    uint64_t size = 0;
    FILETIME lastWrite;
};

// A search over one folder: "folder/pattern" with the folder found regardless of case
// and the pattern matched by MatchWildcard. "." and ".." are reported like any other
// entry, first; the rest follow in case-insensitive name order.
class FileSearch {
public:
    // Starts a search; false when the folder is missing or nothing matches.
    bool First(std::string_view pattern);
    // Moves to the next match; false after the last one.
    bool Next();
    // The current match (an empty entry when there is none).
    const FindEntry& Entry() const;
    void Close();

private:
    std::vector<FindEntry> mEntries;
    size_t mIndex = 0;
};

} // namespace os
