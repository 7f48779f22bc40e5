/*
 * Holds the DirectSound 3-D listener and passes position, velocity and orientation between it and
 * the game. Initialize needs a mixer that already has a device; without a listener the setters and
 * getters return false and Update does nothing. Deferred settings pile up in DirectSound until
 * Commit, which Update calls on request or after a time limit.
 */
#include "audio/environment.h"

#include "audio/mixer.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/console/console.h"
#include "render/ViewHelper.h"
#include "ui/TimeManager.h"

AEnvironment::AEnvironment() {
    s_instance = this;
}

AEnvironment::~AEnvironment() {
    ReleaseListener();
    // A newer instance may have taken the place since, and it must stay reachable.
    if (s_instance == this) s_instance = nullptr;
}

bool AEnvironment::Initialize() {
    AMixer* mixer = AMixer::GetInstance();
    IDirectSound8* device = mixer ? mixer->GetDevice() : nullptr;
    if (!device) return false;
    // The listener interface is reached through a primary buffer with 3-D control. DirectSound
    // wants such a buffer described with size 0 and no format.
    DSBUFFERDESC desc{kDSBufferDescSize32, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = device->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) {
        ConPrintAndLog("?AEnvironment::Initialize(): CreateSoundBuffer failed [0x%08X]", unsigned(hr));
        return false;
    }
    void* p = nullptr;
    hr = primary->QueryInterface(IID_IDirectSound3DListener, &p);
    // The listener holds its own reference, so the buffer is let go whether or not the query
    // succeeded.
    primary->Release();
    if (FAILED(hr)) {
        ConPrintAndLog("?AEnvironment::Initialize(): failed to query listener interface [0x%08X]",
                       unsigned(hr));
        return false;
    }
    mListener = static_cast<IDirectSound3DListener*>(p);
    SetupListenerDefaults();
    mCommitRequest = false;
    return true;
}

bool AEnvironment::SetupListenerDefaults() {
    if (!mListener) return false;
    // In the API's axes: at the origin, at rest, facing +z with +y up. Then come the metres in one
    // game unit, a rolloff factor of 5 and a Doppler factor of 1.
    DS3DLISTENER params{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0},
                        UnitsToMeters(1.0f),  5.0f,      1.0f};
    const HRESULT hr = mListener->SetAllParameters(&params, DS3D_IMMEDIATE);
    if (FAILED(hr)) {
        ConPrintAndLog("!AEnvironment::SetupListenerDefaults(): failed so set all parameters [0x%08X]",
                       unsigned(hr));
        return false;
    }
    return true;
}

void AEnvironment::ReleaseListener() {
    if (mListener) mListener->Release();
    mListener = nullptr;
}

bool AEnvironment::SetPosition(float x, float y, float z, bool immediate) {
    // Exchanging y and z turns the game's (1, 2, 3) into (1, 3, 2) for the API; the getters make
    // the same exchange to undo it.
    return mListener &&
           SUCCEEDED(mListener->SetPosition(x, z, y, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AEnvironment::GetPosition(float& x, float& y, float& z) const {
    DS3DLISTENER p{};
    // DirectSound checks the size field and rejects the structure without it. When the call fails
    // the output arguments keep their values, so callers can preset a default.
    p.dwSize = sizeof(p);
    if (!mListener || FAILED(mListener->GetAllParameters(&p))) return false;
    x = p.vPosition.x, y = p.vPosition.z, z = p.vPosition.y;
    return true;
}

bool AEnvironment::SetVelocity(float x, float y, float z, bool immediate) {
    return mListener &&
           SUCCEEDED(mListener->SetVelocity(x, z, y, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AEnvironment::GetVelocity(float& x, float& y, float& z) const {
    DS3DLISTENER p{};
    p.dwSize = sizeof(p);
    if (!mListener || FAILED(mListener->GetAllParameters(&p))) return false;
    x = p.vVelocity.x, y = p.vVelocity.z, z = p.vVelocity.y;
    return true;
}

// Both vectors go in one call, front first and then top, each with y and z exchanged.
bool AEnvironment::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                  bool immediate) {
    return mListener && SUCCEEDED(mListener->SetOrientation(fx, fz, fy, tx, tz, ty,
                                                            immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AEnvironment::GetOrientation(float& fx, float& fy, float& fz, float& tx, float& ty, float& tz) const {
    DS3DLISTENER p{};
    p.dwSize = sizeof(p);
    if (!mListener || FAILED(mListener->GetAllParameters(&p))) return false;
    fx = p.vOrientFront.x, fy = p.vOrientFront.z, fz = p.vOrientFront.y;
    tx = p.vOrientTop.x, ty = p.vOrientTop.z, tz = p.vOrientTop.y;
    return true;
}

bool AEnvironment::Commit() {
    return mListener && SUCCEEDED(mListener->CommitDeferredSettings());
}

void AEnvironment::Update() {
    if (!mListener) return;
    const double now = TimeManager::GetInstance()->GetTime();
    // Measured from the last commit made here; a direct call of Commit does not restart the 0.2
    // seconds.
    if (now - mLastCommit > 0.2) mCommitRequest = true;
    if (!mCommitRequest) return;
    mCommitRequest = false;
    mLastCommit = now;
    Commit();
}
