#pragma once
// A file path split into four parts: device (up to and including the first
// ':'), folder (up to and including the last '/' or '\'), file name without
// extension, and extension (from the last '.' of the file name, dot included).
// Device + folder + name + extension always gives the path again, so callers
// rebuild paths from the parts with a new name or ending.

#include "re_dodeziz/string.h"

class BLPath {
public:
    BLPath() = default;
    explicit BLPath(const char16_t* path) { Set(path); }
    explicit BLPath(const BLWString& path) { Set(path.GetText()); }
    void Set(const char16_t* path);

    const BLWString& GetDevice() const { return mDevice; }
    const BLWString& GetFolder() const { return mFolder; }
    const BLWString& GetName() const { return mName; }
    const BLWString& GetExtension() const { return mExtension; }
    BLWString GetFull() const;

    BLWString mDevice, mFolder, mName, mExtension;
};

class BLPathNarrow {
public:
    BLPathNarrow() = default;
    explicit BLPathNarrow(const char* path) { Set(path); }
    explicit BLPathNarrow(const BLString& path) { Set(path.GetText()); }
    void Set(const char* path);

    const BLString& GetDevice() const { return mDevice; }
    const BLString& GetFolder() const { return mFolder; }
    const BLString& GetName() const { return mName; }
    const BLString& GetExtension() const { return mExtension; }
    BLString GetFull() const;

    BLString mDevice, mFolder, mName, mExtension;
};
