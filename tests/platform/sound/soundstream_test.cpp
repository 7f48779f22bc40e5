/*
 * Tests the event handles that streaming waits on, first alone and then driven by a playing
 * buffer. The second test registers byte positions with one shared event and renders on the
 * loopback device in small steps. It polls the event after each step, so the signals counted show
 * how often the cursor passed a position.
 */
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "platform/sound/soundstream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SoundEvents, TheFirstSignalledInArrayOrderIsTakenAndOnlyItIsReset) {
    const HANDLE a = CreateEventA(nullptr, false, false, nullptr);
    const HANDLE b = CreateEventA(nullptr, false, false, nullptr);
    const HANDLE manual = CreateEventA(nullptr, true, true, nullptr);
    EXPECT_GT(b, a); // numbers only grow
    const HANDLE ab[] = {a, b};
    EXPECT_EQ(WaitForAnyEvent(ab, 2, 0), WAIT_TIMEOUT);
    // Set in reverse order to show that the array decides and not time: a is taken first and
    // reset, b stays signalled for the next wait, and the third finds nothing.
    SetEvent(b);
    SetEvent(a);
    EXPECT_EQ(WaitForAnyEvent(ab, 2, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForAnyEvent(ab, 2, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForAnyEvent(ab, 2, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForAnyEvent(&manual, 1, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForAnyEvent(&manual, 1, 0), WAIT_OBJECT_0); // stays until reset
    ResetEvent(manual);
    EXPECT_EQ(WaitForAnyEvent(&manual, 1, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_FALSE(CloseHandle(a));
    SetEvent(b);
    // b is signalled, yet the closed handle beside it fails the whole wait.
    EXPECT_EQ(WaitForAnyEvent(ab, 2, 0), WAIT_FAILED); // a closed handle fails the wait
    const HANDLE c = CreateEventA(nullptr, false, false, nullptr);
    EXPECT_GT(c, manual); // a closed number is not given out again
    for (HANDLE h : {b, manual, c}) CloseHandle(h);
}

TEST(SoundEvents, PositionsSignalWhenThePlayCursorPassesThem) {
    SoundTestDevice device;
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};
    const DWORD bytes = 96000; // one second, four quarters
    DSBUFFERDESC d{sizeof(DSBUFFERDESC),
                   DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2,
                   bytes,
                   0,
                   &f,
                   GUID_NULL};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &p), DS_OK);
    auto* notify = static_cast<IDirectSoundNotify*>(p);
    const HANDLE e = CreateEventA(nullptr, false, false, nullptr);
    std::vector<DSBPOSITIONNOTIFY> at;
    // Marks the last byte of each quarter: 23999, 47999, 71999 and 95999. The offset 96000 tried
    // below lies outside the buffer.
    for (DWORD i = 0; i < 4; ++i) at.push_back({bytes / 4 * (i + 1) - 1, e});
    DSBPOSITIONNOTIFY outside[] = {{bytes, e}};
    EXPECT_EQ(notify->SetNotificationPositions(1, outside), DSERR_INVALIDPARAM);
    // The offset is valid here, so the refusal comes from a handle that names no event.
    DSBPOSITIONNOTIFY unknown[] = {{0, 0xFFFFFFF0u}};
    EXPECT_EQ(notify->SetNotificationPositions(1, unknown), DSERR_INVALIDPARAM);
    ASSERT_EQ(notify->SetNotificationPositions(4, at.data()), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(notify->SetNotificationPositions(4, at.data()), DSERR_INVALIDPARAM); // not while playing
    // Every quarter second of sound passes one position: one signal each.
    const int rate = SoundTestDevice::GetRate();
    int signals = 0;
    for (int frame = 0; frame < 120; ++frame) { // two seconds in frames of 1/60 s
        device.Render(rate / 60);
        DWORD status = 0;
        b->GetStatus(&status);
        // An auto-reset event holds one signal however often it is set. Positions lie 15 steps
        // apart, so polling at each step misses none: two laps of four give 8.
        signals += WaitForAnyEvent(&e, 1, 0) == WAIT_OBJECT_0;
    }
    EXPECT_EQ(signals, 8);
    notify->Release();
    b->Release();
    // A buffer made without the flag has no notification interface.
    d.dwFlags = DSBCAPS_GETCURRENTPOSITION2;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    // Reuses the description with the flag removed, so that flag alone accounts for the refusal.
    EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, &p), DSERR_NOINTERFACE);
    b->Release();
    ds->Release();
    CloseHandle(e);
}

} // namespace
