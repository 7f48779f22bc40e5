#pragma once
// The file system's view of the operating system: UTF-8 paths, '/' separators, and
// case-insensitive lookup of names (the program's data mixes the case of its file
// and folder names). A thin layer over platform/os, in the shapes the devices use.

#include <cstdio>
#include <string>
#include <vector>

namespace bl_os {

struct DirEntry {
    std::string name; // UTF-8, without folder
    bool directory = false;
};

// Turns '\' into '/' and folds repeated separators.
std::string NormaliseSeparators(const std::string& path);

// Finds the existing path that matches `path` without regard to case, component by
// component. A last component that does not exist is kept as given below the
// resolved folder (so a new file can be created there). Returns false when a folder
// on the way does not exist.
bool Resolve(const std::string& path, std::string& out);

bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);
bool ListDirectory(const std::string& path, std::vector<DirEntry>& out);
bool MakeDirectory(const std::string& path);
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool ChangeDirectory(const std::string& path);
// fopen on a resolved path; creating a file keeps the lookup cache current.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Case-insensitive match with '*' and '?' wildcards as the Windows search does it:
// "*.*" also matches names without a dot.
bool WildcardMatch(const std::string& pattern, const std::string& name);

} // namespace bl_os
