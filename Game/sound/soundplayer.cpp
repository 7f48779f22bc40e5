/*
 * Plays and stops samples through the slot layer, AHelper, in a networked and a local form. A
 * networked play checks its conditions, takes a number, asks the helper to play under it, and on a
 * host hands the result to the share hook. A local play takes an odd number and goes straight to
 * the helper. Both forms report their outcome to the optional observer, and the counter in the
 * single instance serves them together, so their numbers never coincide between two resets.
 */
#include "Game/sound/soundplayer.h"

#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "audio/helper.h"
#include "platform/engine/vmath.h"

#include <utility>

namespace {

std::function<void(const ESoundPlayer::Request&)>& Observer() {
    static std::function<void(const ESoundPlayer::Request&)> observer;
    return observer;
}

// Reports after the attempt and hands the answer back unchanged, so a method can return through
// it. A bool answer reaches the observer as 1 or 0 in the handle field.
template <class T>
T Told(const char* operation, const BLWString& file, bool loop, T answer) {
    if (Observer()) Observer()({operation, file, loop, int32_t(answer), {}});
    return answer;
}

std::function<void(GameState&, const ESoundPlayer::Shared&)>& ShareHook() {
    static std::function<void(GameState&, const ESoundPlayer::Shared&)> hook;
    return hook;
}

void Share(GameState& game, const ESoundPlayer::Shared& sent) {
    if (ShareHook()) ShareHook()(game, sent);
}

// A null game counts as not hosting, which lets StopSample ask without a check of its own; Client
// treats null the same way.
bool Hosting(const GameState* game) {
    return game && IsHostingType(game->GetSessionType());
}

bool Client(const GameState* game) {
    return game && IsClientType(game->GetSessionType());
}

// The number of a networked play: even, except on a client (see the header).
int32_t NetworkedNumber(const GameState* game) {
    ESoundPlayer& player = ESoundPlayer::Instance();
    return Client(game) ? player.NextLocalSampleId() : player.NextNetworkedSampleId();
}

} // namespace

ESoundPlayer& ESoundPlayer::Instance() {
    static ESoundPlayer instance;
    return instance;
}

// There is one slot: a new observer replaces the old one, and an empty function turns reporting
// off.
void ESoundPlayer::SetRequestObserver(std::function<void(const Request&)> observer) {
    Observer() = std::move(observer);
}

void ESoundPlayer::SetShareHook(std::function<void(GameState& game, const Shared& sent)> hook) {
    ShareHook() = std::move(hook);
}

void ESoundPlayer::Reset() {
    // Starting at 1 makes the first number 2 or 3, so 0 is never handed out and can mean that
    // nothing played.
    mCounter = 1;
    if (AHelper* helper = AHelper::GetInstance()) helper->ResetHandleCounter();
}

int32_t ESoundPlayer::PlaySample2d(const BLWString& file, bool loop) {
    GameState* game = GameState::Current();
    AHelper* helper = AHelper::GetInstance();
    // This test comes before NetworkedNumber, so a refused play leaves the counter as it was. The
    // observer still hears of it, with the answer 0.
    if (!game || !helper || helper->Get2DVolume() <= 0.0f) return Told("PlaySample2d", file, loop, 0);
    const int32_t handle = helper->PlaySample2D(file, loop, NetworkedNumber(game));
    // A sound that failed here is not sent. The handle travels with the request, so a later
    // StopSample can name the same sound on the clients.
    if (handle > 0 && Hosting(game))
        Share(*game, {Shared::kPlay2d, file, {}, 0.0f, 0.0f, 0.0f, loop, handle});
    return Told("PlaySample2d", file, loop, handle);
}

int32_t ESoundPlayer::PlaySample3d(const BLWString& file, float x, float y, float z, bool loop) {
    GameState* game = GameState::Current();
    AHelper* helper = AHelper::GetInstance();
    if (!game || !helper || helper->Get3DVolume() <= 0.0f) return Told("PlaySample3d", file, loop, 0);
    const int32_t handle = helper->PlaySample3DAt(file, x, y, z, loop, NetworkedNumber(game));
    if (handle > 0 && Hosting(game)) Share(*game, {Shared::kPlay3d, file, {}, x, y, z, loop, handle});
    return Told("PlaySample3d", file, loop, handle);
}

// The position form plays once; a looping sound needs the form with separate coordinates.
int32_t ESoundPlayer::PlaySample3dAt(const BLWString& file, const VisVector_cl& position) {
    return PlaySample3d(file, position.x, position.y, position.z, false);
}

// Takes no number, since the sound plays again under the handle it already has. The answer is
// therefore success or failure, not a handle.
bool ESoundPlayer::PlaySample3dByRef(int32_t handle, float x, float y, float z, bool loop) {
    GameState* game = GameState::Current();
    AHelper* helper = AHelper::GetInstance();
    if (!game || !helper || helper->Get3DVolume() <= 0.0f) return Told("PlaySample3dByRef", {}, loop, false);
    if (!helper->PlaySample3D(handle, x, y, z, loop)) return Told("PlaySample3dByRef", {}, loop, false);
    // An odd handle belongs to a sound of this machine alone. On a client the same number could
    // name a different local sound, so it must not be sent.
    if (Hosting(game) && IsNetworkedSampleId(handle))
        Share(*game, {Shared::kPlay3dByRef, {}, {}, x, y, z, loop, handle});
    return Told("PlaySample3dByRef", {}, loop, true);
}

bool ESoundPlayer::PlaySample3dByRefAt(int32_t handle, const VisVector_cl& position, bool loop) {
    return PlaySample3dByRef(handle, position.x, position.y, position.z, loop);
}

int32_t ESoundPlayer::PlaySample3dAndReplace(const BLWString& file, const BLWString& replacement, float x,
                                             float y, float z) {
    GameState* game = GameState::Current();
    AHelper* helper = AHelper::GetInstance();
    if (!game) return Told("PlaySample3dAndReplace", file, false, 0);
    // The number is taken before the helper is looked at, so without a helper the answer is 0 but
    // the counter has still moved on.
    const int32_t number = NetworkedNumber(game);
    const int32_t handle = helper ? helper->PlaySample3DAndReplace(file, replacement, x, y, z, number) : 0;
    if (handle > 0 && Hosting(game))
        Share(*game, {Shared::kPlay3dAndReplace, file, replacement, x, y, z, false, handle});
    return Told("PlaySample3dAndReplace", file, false, handle);
}

void ESoundPlayer::StopSample(int32_t handle) {
    if (AHelper* helper = AHelper::GetInstance()) helper->StopSample(handle);
    GameState* game = GameState::Current();
    // The stop is sent without asking whether the sample still plays here, and odd handles stay on
    // this machine.
    if (Hosting(game) && IsNetworkedSampleId(handle))
        Share(*game, {Shared::kStop, {}, {}, 0.0f, 0.0f, 0.0f, false, handle});
    Told("StopSample", {}, false, handle);
}

int32_t ESoundPlayer::PlaySample2dLocal(const BLWString& file, bool loop) {
    // Taken before the helper is known, so a failed play uses up a number too. With the counter at
    // 4 this sound gets 9 and the next networked one 10.
    const int32_t number = Instance().NextLocalSampleId();
    AHelper* helper = AHelper::GetInstance();
    return Told("PlaySample2dLocal", file, loop, helper ? helper->PlaySample2D(file, loop, number) : 0);
}

int32_t ESoundPlayer::PlaySample2dQueuedLocal(const BLWString& file, const BLWString& next1,
                                              const BLWString& next2, const BLWString& next3) {
    const int32_t number = Instance().NextLocalSampleId();
    AHelper* helper = AHelper::GetInstance();
    const int32_t handle = helper ? helper->PlaySample2DQueued(file, next1, next2, next3, number) : 0;
    // Calls the observer directly because Told has no room for the samples that follow.
    if (Observer()) Observer()({"PlaySample2dQueuedLocal", file, false, handle, {next1, next2, next3}});
    return handle;
}

int32_t ESoundPlayer::PlaySample3dLocal(const BLWString& file, float x, float y, float z, bool loop) {
    const int32_t number = Instance().NextLocalSampleId();
    AHelper* helper = AHelper::GetInstance();
    return Told("PlaySample3dLocal", file, loop,
                helper ? helper->PlaySample3DAt(file, x, y, z, loop, number) : 0);
}

int32_t ESoundPlayer::PlaySample3dAtLocal(const BLWString& file, const VisVector_cl& position) {
    return PlaySample3dLocal(file, position.x, position.y, position.z, false);
}

int32_t ESoundPlayer::PlaySample3dAndReplaceLocal(const BLWString& file, const BLWString& replacement,
                                                  float x, float y, float z) {
    const int32_t number = Instance().NextLocalSampleId();
    AHelper* helper = AHelper::GetInstance();
    return Told("PlaySample3dAndReplaceLocal", file, false,
                helper ? helper->PlaySample3DAndReplace(file, replacement, x, y, z, number) : 0);
}

bool ESoundPlayer::PlaySample3dByRefLocal(int32_t handle, float x, float y, float z, bool loop) {
    AHelper* helper = AHelper::GetInstance();
    // Without a helper the right side is not evaluated and the answer is false. The handle is
    // reused, so the counter stays put.
    return Told("PlaySample3dByRefLocal", {}, loop, helper && helper->PlaySample3D(handle, x, y, z, loop));
}

bool ESoundPlayer::PlaySample3dByRefAtLocal(int32_t handle, const VisVector_cl& position, bool loop) {
    return PlaySample3dByRefLocal(handle, position.x, position.y, position.z, loop);
}

// Stops the sound just as StopSample does but tells no client. A host that ends a networked sound
// this way silences it only on its own machine.
void ESoundPlayer::StopSampleLocal(int32_t handle) {
    if (AHelper* helper = AHelper::GetInstance()) helper->StopSample(handle);
    Told("StopSampleLocal", {}, false, handle);
}
