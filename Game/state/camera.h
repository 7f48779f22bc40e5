#pragma once
// The program's camera object: a name, a flag byte, a position and an orientation (yaw,
// pitch, roll in degrees, R = Rz(yaw) Ry(pitch) Rx(roll), looking along column 0), handed
// on to an engine camera when one is attached. Cameras can be filed by name in a
// process-wide registry, which then owns them.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class VisContextCamera_cl;

class ECamera {
public:
    explicit ECamera(const char* name = "");
    virtual ~ECamera();
    ECamera(const ECamera&) = delete;
    ECamera& operator=(const ECamera&) = delete;

    virtual uint8_t GetFlag() const { return mFlag; }
    virtual void SetPosition(const VisVector_cl& position);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetOrientation(const VisVector_cl& yawPitchRoll);
    virtual void SetOrientation(float yaw, float pitch, float roll);
    virtual VisVector_cl* GetPositionRef() { return &mPosition; }
    // The orientation as yaw, pitch, roll (degrees).
    virtual VisVector_cl& GetOrientation(VisVector_cl& out) const;
    virtual VisMatrix3x3_cl& GetRotationMatrix(VisMatrix3x3_cl& out) const;

    void SetFlag(uint8_t flag) { mFlag = flag; }
    const BLString& GetName() const { return mName; }
    const VisVector_cl& GetPosition() const { return mPosition; }
    // The engine camera that follows this one (null: none).
    void SetEngineCamera(VisContextCamera_cl* camera);
    VisContextCamera_cl* GetEngineCamera() const { return mEngineCamera; }

protected:
    BLString mName;
    uint8_t mFlag = 0;
    VisVector_cl mPosition{0, 0, 0};
    VisVector_cl mOrientation{0, 0, 0};

private:
    void PushToEngine();
    VisContextCamera_cl* mEngineCamera = nullptr;
};

// Files camera under name; false (nothing filed, the caller keeps it) when the name is
// taken. Names are compared without regard to case. The registry owns filed cameras.
bool RegisterNamedCamera(const char* name, ECamera* camera);
ECamera* FindNamedCamera(const char* name);
// Deletes every filed camera (shut-down, tests).
void DestroyNamedCameras();
