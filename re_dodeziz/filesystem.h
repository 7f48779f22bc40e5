#pragma once
// The file system: files are named "device:path" ("base:Textures/x.dds",
// "save:/highscores1.xml") or by a plain path ("../media/xgui/x.xml"), with '\' and
// '/' both separating folders and names found regardless of case. Each device has a
// folder and may redirect to other devices ("mounts"): with the follow flag a read
// tries the device's own folder, then each redirect in the order added; writes,
// deletes and new folders always go to the device's own folder.

#include "re_dodeziz/file.h"
#include "re_dodeziz/string.h"

class BLDevice {
public:
    const BLWString& GetName() const { return mName; }
    // The folder as given (relative folders are taken below the root path).
    const BLWString& GetFolder() const { return mFolder; }
    int GetMountCount() const { return static_cast<int>(mMounts.size()); }
    const BLWString& GetMount(int index) const { return mMounts[static_cast<size_t>(index)]; }

private:
    friend class BLFileSystem;
    BLWString mName;
    BLWString mFolder;
    std::vector<BLWString> mMounts;
};

// A running search. Entries come in name order, each name once.
class BLFindData {
public:
    const BLWString& GetName() const { return mEntries[mIndex].name; }
    // 0 a file, 1 a directory.
    int GetKind() const { return mEntries[mIndex].directory ? 1 : 0; }
    bool IsDirectory() const { return mEntries[mIndex].directory; }

private:
    friend class BLFileSystem;
    struct Entry {
        BLWString name;
        bool directory;
    };
    std::vector<Entry> mEntries;
    size_t mIndex = 0;
};

class BLFileSystem {
public:
    // Registers a device (or gives an existing one a new folder). Names are letters,
    // digits and '_', compared without regard to case.
    static bool AddDevice(const BLWString& name, const BLWString& folder);
    static bool RemoveDevice(const BLWString& name);
    // Adds a redirect from one device to another, tried after the device's own folder.
    static bool AddMount(const BLWString& device, const BLWString& target);
    static BLDevice* FindDevice(const BLWString& name);
    // The devices in name order (letter case ignored).
    static int GetDeviceCount();
    static BLDevice* GetDevice(int index);
    // Forgets every device (shut-down, tests).
    static void RemoveAllDevices();

    // The folder put in front of relative folders and paths (empty: the current
    // directory).
    static const BLWString& GetRootPath();
    static void SetRootPath(const BLWString& path);

    // Mode BLFM_READ, BLFM_WRITE (a new file that replaces the old one when it is closed,
    // see BLFile::Close) or BLFM_APPEND (in place); header flag BLFH_COMPRESSED writes the
    // compressed form, which reading recognises by itself. A plain file whose content
    // begins like the compressed form is stored compressed, so that it reads back as
    // written. Null when the file cannot be opened; a damaged compressed file also prints
    // an error naming it.
    static BLFile* Open(const BLWString& name, int mode, bool followMounts = true, int headerFlags = 0);
    // Closes the file and sets the pointer to null; null is allowed (true). False when a
    // written file could not be put in place.
    static bool Close(BLFile** file);
    static bool Exists(const BLWString& name, bool followMounts = true);
    static bool Delete(const BLWString& name, bool followMounts = false);
    static bool Rename(const BLWString& from, const BLWString& to);
    // One level; true when the folder exists afterwards.
    static bool CreateDirectory(const BLWString& name);

    // Pattern: a folder and a name with '*' and '?' ("base:Textures/Decals/*.*").
    // Null when nothing matches, the folder is missing or the device unknown. With
    // follow, the redirects' folders add the names the own folder lacks.
    static BLFindData* FindFirst(const BLWString& pattern, bool followMounts = true);
    static bool FindNext(BLFindData* find);
    static void FindClose(BLFindData* find);

    // The operating-system path of a name in its device's own folder. An unknown
    // device gives an empty path, false and
    // "?BLFileSystem::TransformFilename("%S"): unknown device name in URL".
    static bool TransformFilename(BLWString& out, const BLWString& name);
};
