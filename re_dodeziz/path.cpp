/*
 * Splits wide or narrow paths into device, folder, name and extension at offsets from one shared
 * helper; separators stay in the parts, so joining the four in order spells the input again.
 */
#include "re_dodeziz/path.h"

namespace {

// Exclusive end offsets that never decrease: "c:/a.b/f.txt" gives 2, 7, 8 and 12.
struct Cuts {
    int deviceEnd, folderEnd, nameEnd, length;
};

// Only dots after the last separator start an extension, so "a.b/c" has none.
template <typename Ch>
Cuts Split(const Ch* p) {
    Cuts c{0, 0, 0, 0};
    // Null leaves all offsets at zero, hence four empty parts.
    if (!p) return c;
    int len = 0;
    while (p[len]) ++len;
    c.length = len;
    for (int i = 0; i < len; ++i)
        if (p[i] == Ch(':')) {
            c.deviceEnd = i + 1;
            break;
        }
    // Stays so when no separator follows the device: "c:f" has an empty folder.
    c.folderEnd = c.deviceEnd;
    for (int i = len - 1; i >= c.deviceEnd; --i)
        if (p[i] == Ch('/') || p[i] == Ch('\\')) {
            c.folderEnd = i + 1;
            break;
        }
    c.nameEnd = len;
    // The last dot wins and belongs to the extension: "a.tar.gz" gives "a.tar" and ".gz", while
    // ".cfg" has an empty name.
    for (int i = len - 1; i >= c.folderEnd; --i)
        if (p[i] == Ch('.')) {
            c.nameEnd = i;
            break;
        }
    return c;
}

} // namespace

void BLPath::Set(const char16_t* path) {
    Cuts c = Split(path);
    mDevice.Assign(path, c.deviceEnd);
    mFolder.Assign(path ? path + c.deviceEnd : u"", c.folderEnd - c.deviceEnd);
    mName.Assign(path ? path + c.folderEnd : u"", c.nameEnd - c.folderEnd);
    mExtension.Assign(path ? path + c.nameEnd : u"", c.length - c.nameEnd);
}

BLWString BLPath::GetFull() const {
    return mDevice + mFolder + mName + mExtension;
}

void BLPathNarrow::Set(const char* path) {
    Cuts c = Split(path);
    mDevice.Assign(path, c.deviceEnd);
    mFolder.Assign(path ? path + c.deviceEnd : "", c.folderEnd - c.deviceEnd);
    mName.Assign(path ? path + c.folderEnd : "", c.nameEnd - c.folderEnd);
    mExtension.Assign(path ? path + c.nameEnd : "", c.length - c.nameEnd);
}

BLString BLPathNarrow::GetFull() const {
    return mDevice + mFolder + mName + mExtension;
}
