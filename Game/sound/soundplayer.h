#pragma once
// The one entry through which the game plays its sound samples. Every sound it starts
// gets a number, which it plays under as the requested handle of the sound-slot layer
// (AHelper); a multiplayer host also sends the networked sounds to its clients, so that
// every machine plays them under the same handle and can stop them by it later.
//
// Numbers: networked sounds take counter x 2 (even), local ones counter x 2 + 1 (odd);
// every numbered play advances the counter, played or not. The slot layer's own
// automatic handles are negative, so they never meet these. On a client the networked
// operations play locally and take odd numbers too: the host's even handles arrive
// there, and a client's own even number could take one of them first.
//
// Local operations are never sent and test neither the volumes nor the game.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>

class GameState;
class VisVector_cl;

class ESoundPlayer {
public:
    // The front end (made on first use; the game's constructor resets its numbering).
    static ESoundPlayer& Instance();

    // --- Networked (sent to the clients when hosting) ---------------------------------
    // The handle, 0 or less when nothing played. No game, or the 2-D (3-D) category
    // volume at 0: 0, and no number is used.
    static int32_t PlaySample2d(const BLWString& file, bool loop);
    static int32_t PlaySample3d(const BLWString& file, float x, float y, float z, bool loop);
    static int32_t PlaySample3dAt(const BLWString& file, const VisVector_cl& position);
    // Plays again, at a position, a sound loaded before under handle.
    static bool PlaySample3dByRef(int32_t handle, float x, float y, float z, bool loop);
    static bool PlaySample3dByRefAt(int32_t handle, const VisVector_cl& position, bool loop);
    // Plays file, then replacement in its place; no volume test.
    static int32_t PlaySample3dAndReplace(const BLWString& file, const BLWString& replacement, float x,
                                          float y, float z);
    static void StopSample(int32_t handle);

    // --- Local (this machine only, odd numbers) ---------------------------------------
    static int32_t PlaySample2dLocal(const BLWString& file, bool loop);
    static int32_t PlaySample2dQueuedLocal(const BLWString& file, const BLWString& next1,
                                           const BLWString& next2 = BLWString(),
                                           const BLWString& next3 = BLWString());
    static int32_t PlaySample3dLocal(const BLWString& file, float x, float y, float z, bool loop);
    static int32_t PlaySample3dAtLocal(const BLWString& file, const VisVector_cl& position);
    static int32_t PlaySample3dAndReplaceLocal(const BLWString& file, const BLWString& replacement, float x,
                                               float y, float z);
    static bool PlaySample3dByRefLocal(int32_t handle, float x, float y, float z, bool loop);
    static bool PlaySample3dByRefAtLocal(int32_t handle, const VisVector_cl& position, bool loop);
    static void StopSampleLocal(int32_t handle);

    // --- Numbering -----------------------------------------------------------------
    int32_t NextNetworkedSampleId() { return mCounter++ * 2; }
    int32_t NextLocalSampleId() { return mCounter++ * 2 + 1; }
    static bool IsNetworkedSampleId(int32_t handle) { return handle % 2 == 0; }
    // Counter back to 1; the slot layer's automatic handles start again below 0.
    void Reset();
    int32_t GetCounter() const { return mCounter; }

    // Test access: every play or stop asked for (operation name, file, loop, the answer).
    struct Request {
        const char* operation = "";
        BLWString file;
        bool loop = false;
        int32_t handle = 0;
        // The samples a queued play lets follow the first (empty ones are none).
        BLWString queued[3];
    };
    static void SetRequestObserver(std::function<void(const Request&)> observer);

    // A networked play or stop as a hosting game sends it to its clients. The
    // multiplayer events install the sender at start-up; without one nothing is sent.
    struct Shared {
        enum Kind { kPlay2d, kPlay3d, kPlay3dByRef, kPlay3dAndReplace, kStop };
        Kind kind = kPlay2d;
        BLWString file;
        BLWString replacement;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        bool loop = false;
        int32_t handle = 0;
    };
    static void SetShareHook(std::function<void(GameState& game, const Shared& sent)> hook);

private:
    ESoundPlayer() = default;
    virtual ~ESoundPlayer() = default;

    int32_t mCounter = 1;
};
