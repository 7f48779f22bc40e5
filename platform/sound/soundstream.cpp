/*
 * Keeps one process-wide table of numbered events and ties lists of them to play positions in a
 * sound buffer. The handle functions take the sound lock before touching the table, whereas
 * SignalEvent and EventExists do not lock and rely on the caller for it. A wait only looks at the
 * current state and can consume a signal.
 */
#include "platform/sound/soundstream.h"

#include "platform/sound/soundinternal.h"

#include <map>

const GUID IID_IDirectSoundNotify = {
    0xb0210783, 0x89cd, 0x11d0, {0xaf, 0x08, 0x00, 0xa0, 0xc9, 0x25, 0xcd, 0x16}};

namespace {

struct EventState {
    bool manualReset = false;
    bool signalled = false;
};

std::map<HANDLE, EventState>& Events() {
    static std::map<HANDLE, EventState> events;
    return events;
}
HANDLE gLastEvent = kNoEvent;

} // namespace

namespace sound {

void SignalEvent(HANDLE event) {
    auto it = Events().find(event);
    if (it != Events().end()) it->second.signalled = true;
}

bool EventExists(HANDLE event) {
    return Events().count(event) != 0;
}

} // namespace sound

HANDLE CreateEventA(void*, bool manualReset, bool initiallySignalled, const char*) {
    Q4_SOUND_LOCK;
    // The counter stops at its top value. Wrapping would hand out 0, which is kNoEvent, and then
    // numbers that may still be in use.
    if (gLastEvent == 0xFFFFFFFFu) return kNoEvent;
    const HANDLE h = ++gLastEvent;
    Events()[h] = {manualReset, initiallySignalled};
    return h;
}

bool CloseHandle(HANDLE event) {
    Q4_SOUND_LOCK;
    return Events().erase(event) != 0;
}

bool SetEvent(HANDLE event) {
    Q4_SOUND_LOCK;
    if (!sound::EventExists(event)) return false;
    sound::SignalEvent(event);
    return true;
}

bool ResetEvent(HANDLE event) {
    Q4_SOUND_LOCK;
    auto it = Events().find(event);
    if (it == Events().end()) return false;
    it->second.signalled = false;
    return true;
}

DWORD WaitForAnyEvent(const HANDLE* events, DWORD count, DWORD timeoutMs) {
    Q4_SOUND_LOCK;
    if (!events || count == 0 || count > 64 || timeoutMs != 0) return WAIT_FAILED;
    // All handles are checked before a signal is consumed, so a failed wait changes nothing. It
    // also keeps operator[] below from adding an entry for an unknown handle.
    for (DWORD i = 0; i < count; ++i)
        if (!sound::EventExists(events[i])) return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i) {
        EventState& e = Events()[events[i]];
        if (!e.signalled) continue;
        // With two signalled auto-reset events, one wait returns WAIT_OBJECT_0 and the next
        // WAIT_OBJECT_0 + 1.
        if (!e.manualReset) e.signalled = false;
        return WAIT_OBJECT_0 + i;
    }
    return WAIT_TIMEOUT;
}

namespace sound {

DWORD BufferNotify::AddRef() {
    // References are counted on the owning buffer, not here.
    return mOwner->AddRef();
}
DWORD BufferNotify::Release() {
    return mOwner->Release();
}

HRESULT BufferNotify::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetNotificationPositions");
    if (FAILED(f)) return Record("SetNotificationPositions", f, {double(count)});
    if (count > 64 || (count > 0 && !positions) || mOwner->IsPlayingNow())
        return Record("SetNotificationPositions", DSERR_INVALIDPARAM, {double(count)});
    const DWORD size = DWORD(mOwner->mData->size());
    // Built aside and moved in after the last check, so a bad entry leaves the old list in force.
    // A count of 0 clears the list.
    std::vector<DSBPOSITIONNOTIFY> copy;
    for (DWORD i = 0; i < count; ++i) {
        if (positions[i].dwOffset >= size || !EventExists(positions[i].hEventNotify))
            return Record("SetNotificationPositions", DSERR_INVALIDPARAM, {double(count)});
        copy.push_back(positions[i]);
    }
    mOwner->mNotify = std::move(copy);
    // Recorded as the count, then every offset.
    std::vector<double> args{double(count)};
    for (const auto& p : mOwner->mNotify) args.push_back(double(p.dwOffset));
    return RecordList("SetNotificationPositions", f, std::move(args));
}

} // namespace sound
