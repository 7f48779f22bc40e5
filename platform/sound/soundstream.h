#pragma once
// Position notifications of sound buffers, and the events they signal.
//
// A buffer made with DSBCAPS_CTRLPOSITIONNOTIFY hands out an IDirectSoundNotify; the
// positions set through it are byte offsets, and the event of a position is signalled
// when the play cursor passes it. The layer checks the cursor whenever it tops up the
// buffer's queue (every render slice of the loopback device, every feeder pass of a
// real one, and every status or cursor query), so an event is set within a slice of
// the cursor passing. Events are numbered handles that are never reused in a run;
// they are only polled.

#include "platform/sound/dsound.h"

using HANDLE = uint32_t;
inline constexpr HANDLE kNoEvent = 0;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
};

extern const GUID IID_IDirectSoundNotify;

class IDirectSoundNotify : public IUnknownLike {
public:
    // Up to 64 positions inside the buffer, each with a live event; any other layout
    // answers DSERR_INVALIDPARAM and keeps the old positions. Refused while playing.
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;
};

// A new event (auto-reset unless manualReset), never signalled unless asked;
// kNoEvent only when the numbers have run out.
HANDLE CreateEventA(void* security, bool manualReset, bool initiallySignalled, const char* name);
bool CloseHandle(HANDLE event);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);
// The first signalled event of the array in array order: WAIT_OBJECT_0 + its index,
// and an auto-reset one is unsignalled again (only that one). WAIT_TIMEOUT when none
// is signalled (the wait never blocks: only 0 is accepted as time-out); WAIT_FAILED
// when a handle is unknown or closed.
DWORD WaitForAnyEvent(const HANDLE* events, DWORD count, DWORD timeoutMs);
