/*
 * Carries a host's sound commands to its clients: Write() puts an event's fields into the archive,
 * Read() takes them back in the same order on the other side, and Execute() hands them to the
 * AHelper instance. File names go through the shared ESerialStringTable, positions as three plain
 * numbers. A bad name or position does not stop Read(); it sets the archive's damage mark.
 * Execute() does its own check of the handle, which ties later replays and stops to the sound
 * first played.
 */
#include "net/game/mpsoundevents.h"

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "audio/helper.h"

#include <cmath>

namespace {

// Even and above 0: a handle of the host's networked numbering.
bool HostHandle(int32_t handle) {
    // The events' default handle of -1 fails here, so an event whose handle was never filled in
    // plays nothing. 6 passes; 7 is odd, and -2 is even but not above 0.
    return handle > 0 && handle % 2 == 0;
}

void WriteFile(EMemoryArchive& archive, const std::u16string& file) {
    ESerialStringTable::Get()->WriteWideStringObject(archive, BLWString(std::u16string_view(file)));
}

void ReadFile(EMemoryArchive& archive, std::u16string& file) {
    BLWString text;
    // A result of 0 means the table gave no string. The file keeps its former value, and the
    // caller goes on reading its other fields, so the damage mark is the only sign of the failure.
    if (ESerialStringTable::Get()->ReadWideStringObject(archive, text) == 0) {
        archive.MarkDamaged();
        return;
    }
    file = std::u16string(text.View());
}

void WritePosition(EMemoryArchive& archive, const VisVector_cl& v) {
    archive.Write(v.x);
    archive.Write(v.y);
    archive.Write(v.z);
}

// A position no honest host writes damages the record.
void ReadPosition(EMemoryArchive& archive, VisVector_cl& v) {
    archive.Read(v.x);
    archive.Read(v.y);
    archive.Read(v.z);
    // The components are already stored in v at this point, so a NaN or an infinity stays there;
    // the mark on the archive is what tells the record is bad.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) archive.MarkDamaged();
}

BLWString Wide(const std::u16string& text) {
    return BLWString(std::u16string_view(text));
}

} // namespace

// --- 16 ---

void MPPlaySample2dEvent::Execute() {
    // Without a helper the event is dropped, not kept for later.
    AHelper* helper = AHelper::GetInstance();
    if (helper && HostHandle(mHandle)) helper->PlaySample2D(Wide(mFile), mLoop, mHandle);
}

bool MPPlaySample2dEvent::Write(EMemoryArchive& archive) {
    // The record holds bare values with nothing to tell them apart, so Read() must keep this
    // order: file, loop, handle.
    WriteFile(archive, mFile);
    archive.Write(mLoop);
    archive.Write(mHandle);
    return true;
}

bool MPPlaySample2dEvent::Read(EMemoryArchive& archive) {
    ReadFile(archive, mFile);
    archive.Read(mLoop);
    archive.Read(mHandle);
    // True even when ReadFile() has marked the archive as damaged; the result says nothing about
    // the record's state.
    return true;
}

// --- 17 ---

void MPPlaySample3dEvent::Execute() {
    AHelper* helper = AHelper::GetInstance();
    if (helper && HostHandle(mHandle))
        helper->PlaySample3DAt(Wide(mFile), mPosition.x, mPosition.y, mPosition.z, mLoop, mHandle);
}

bool MPPlaySample3dEvent::Write(EMemoryArchive& archive) {
    WriteFile(archive, mFile);
    WritePosition(archive, mPosition);
    archive.Write(mLoop);
    archive.Write(mHandle);
    return true;
}

bool MPPlaySample3dEvent::Read(EMemoryArchive& archive) {
    ReadFile(archive, mFile);
    ReadPosition(archive, mPosition);
    archive.Read(mLoop);
    archive.Read(mHandle);
    return true;
}

// --- 18 ---

void MPPlaySample3dByRefEvent::Execute() {
    AHelper* helper = AHelper::GetInstance();
    // No file name is sent with this event: the handle alone picks the sample, so it depends on an
    // earlier event having loaded one under the same handle.
    if (helper && HostHandle(mHandle))
        helper->PlaySample3D(mHandle, mPosition.x, mPosition.y, mPosition.z, mLoop);
}

bool MPPlaySample3dByRefEvent::Write(EMemoryArchive& archive) {
    archive.Write(mHandle);
    WritePosition(archive, mPosition);
    archive.Write(mLoop);
    return true;
}

// The answer stays false, as the framework never looks at it; a record cut short is
// told by the archive's damage mark.
bool MPPlaySample3dByRefEvent::Read(EMemoryArchive& archive) {
    archive.Read(mHandle);
    ReadPosition(archive, mPosition);
    archive.Read(mLoop);
    return false;
}

// --- 19 ---

void MPPlaySample3dAndReplaceEvent::Execute() {
    AHelper* helper = AHelper::GetInstance();
    if (helper && HostHandle(mHandle))
        helper->PlaySample3DAndReplace(Wide(mFile), Wide(mReplacement), mPosition.x, mPosition.y, mPosition.z,
                                       mHandle);
}

bool MPPlaySample3dAndReplaceEvent::Write(EMemoryArchive& archive) {
    // Both names have the same form in the record, so swapping them on one side only would go
    // unnoticed and play the replacement first.
    WriteFile(archive, mFile);
    WriteFile(archive, mReplacement);
    WritePosition(archive, mPosition);
    archive.Write(mHandle);
    return true;
}

bool MPPlaySample3dAndReplaceEvent::Read(EMemoryArchive& archive) {
    ReadFile(archive, mFile);
    ReadFile(archive, mReplacement);
    ReadPosition(archive, mPosition);
    archive.Read(mHandle);
    return true;
}

// --- 20 ---

void MPStopSampleEvent::Execute() {
    AHelper* helper = AHelper::GetInstance();
    // The same check as for playing keeps a stop record from reaching sounds outside the host's
    // numbering, such as one under an odd handle.
    if (helper && HostHandle(mHandle)) helper->StopSample(mHandle);
}

bool MPStopSampleEvent::Write(EMemoryArchive& archive) {
    archive.Write(mHandle);
    return true;
}

bool MPStopSampleEvent::Read(EMemoryArchive& archive) {
    archive.Read(mHandle);
    return true;
}
