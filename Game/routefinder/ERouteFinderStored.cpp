// The route finder's stored parts: the map file's test cases and the save game's part.

#include "Game/routefinder/ERouteFinder.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

namespace {

// Checks a stored count against the bytes left before a loop trusts it. Ten targets of 16 bytes
// need 160 bytes left; the 64-bit product can't overflow for huge counts, and negative counts
// fail.
bool FitsFile(BLFile* file, int32_t count, int32_t bytesEach) {
    return count >= 0 && int64_t(count) * bytesEach <= int64_t(file->GetLength() - file->GetPosition());
}

} // namespace

// Writes the count, then each case in the order ReadTestCases expects. The start pose is written
// only when the flag before it is set. After a failed write, ok skips the case's remaining writes
// and the function returns false.
bool ERouteFinder::WriteTestCases(BLFile* file) const {
    if (!file || !WriteI32ToFile(file, int32_t(mTestCases.size()))) return false;
    for (const ERouteTestCase& test : mTestCases) {
        bool ok = WriteStringToFile(file, test.mName) && WriteBoolToFile(file, test.mHasStart);
        if (test.mHasStart)
            ok = ok && WriteFloatsToFile(file, test.mStartPosition, 4) &&
                 WriteFloatsToFile(file, test.mStartOrientation, 9);
        ok = ok && WriteI32ToFile(file, int32_t(test.mTargets.size()));
        for (const VisVector_cl& target : test.mTargets) {
            const float xyzw[4] = {target.x, target.y, target.z, target.w};
            ok = ok && WriteFloatsToFile(file, xyzw, 4);
        }
        if (!ok || !WriteI32ToFile(file, test.mSelected)) return false;
    }
    return true;
}

// The old cases go first, even if reading then fails. A failure partway keeps the cases read
// completely and drops the unfinished one.
bool ERouteFinder::ReadTestCases(BLFile* file) {
    mTestCases.clear();
    int32_t count = 0;
    // Each case takes at least its name's length and terminator, the start flag, the
    // target count and the selection.
    if (!file || !ReadI32FromFile(file, count) || !FitsFile(file, count, 14)) return false;
    for (int32_t i = 0; i < count; ++i) {
        ERouteTestCase test;
        int32_t targets = 0;
        if (!ReadStringFromFile(file, test.mName) || !ReadBoolFromFile(file, test.mHasStart)) return false;
        if (test.mHasStart && (!ReadFloatsFromFile(file, test.mStartPosition, 4) ||
                               !ReadFloatsFromFile(file, test.mStartOrientation, 9)))
            return false;
        // A target is four floats, hence 16 bytes.
        if (!ReadI32FromFile(file, targets) || !FitsFile(file, targets, 16)) return false;
        for (int32_t t = 0; t < targets; ++t) {
            float xyzw[4];
            if (!ReadFloatsFromFile(file, xyzw, 4)) return false;
            test.mTargets.emplace_back(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
        }
        if (!ReadI32FromFile(file, test.mSelected)) return false;
        mTestCases.push_back(std::move(test));
    }
    return true;
}
