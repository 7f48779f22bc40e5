#pragma once
// The file-stream hook: every media file the engine reads (models, sequence sets,
// textures) comes through Vision::File, which asks the installed stream manager. The
// application installs one backed by its own file system (devices such as "mod:" and
// "base:", mounts, compressed files); without one, names are looked up below a list of
// data folders on disk, the device prefix dropped, regardless of case and of '\' or '/'.

#include <cstdint>
#include <string>
#include <vector>

class IVFileStreamManager {
public:
    virtual ~IVFileStreamManager() = default;
    // The whole file's bytes; false when it does not exist or cannot be read.
    virtual bool ReadFile(const char* name, std::vector<uint8_t>& out) = 0;
    virtual bool Exists(const char* name) = 0;
};

// Reads from data folders on disk, first match wins.
class VisDiskFileStreamManager_cl : public IVFileStreamManager {
public:
    void AddDataDirectory(const std::string& folder);
    void ClearDataDirectories() { m_folders.clear(); }
    int GetDataDirectoryCount() const { return int(m_folders.size()); }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override;
    bool Exists(const char* name) override;

private:
    bool Resolve(const char* name, std::string& path) const;
    std::vector<std::string> m_folders;
};

class VisFile_cl {
public:
    // The manager in use; null restores the disk manager.
    void SetStreamManager(IVFileStreamManager* m) { m_pManager = m; }
    IVFileStreamManager* GetStreamManager() { return m_pManager ? m_pManager : &m_disk; }
    VisDiskFileStreamManager_cl& GetDiskManager() { return m_disk; }

    bool ReadFile(const char* name, std::vector<uint8_t>& out) {
        return name && *name && GetStreamManager()->ReadFile(name, out);
    }
    bool Exists(const char* name) { return name && *name && GetStreamManager()->Exists(name); }

    // A name's lookup key: ASCII lower case, '/' separators, no leading separator, no
    // repeated ones ("\Models\\Box.MODEL" and "models/box.model" are the same file).
    static std::string MakeKey(const char* name);
    // The name without a device prefix ("mod:Models/x" -> "Models/x").
    static std::string StripDevice(const char* name);

private:
    IVFileStreamManager* m_pManager = nullptr;
    VisDiskFileStreamManager_cl m_disk;
};

namespace Vision {
extern VisFile_cl File;
} // namespace Vision
