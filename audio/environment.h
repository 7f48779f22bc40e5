#pragma once
// The 3-D listener. Vectors are game axes (z up) and reach the sound API as (x, z, y).
// Settings made deferred are committed by Update: at the next frame when a setter
// asked for it, else at most 0.2 s late.

class IDirectSound3DListener;

class AEnvironment {
public:
    static AEnvironment* GetInstance() { return s_instance; }

    AEnvironment();
    virtual ~AEnvironment();
    AEnvironment(const AEnvironment&) = delete;
    AEnvironment& operator=(const AEnvironment&) = delete;

    bool Initialize();
    bool SetupListenerDefaults();
    void ReleaseListener();
    bool HasListener() const { return mListener != nullptr; }

    bool SetPosition(float x, float y, float z, bool immediate);
    bool GetPosition(float& x, float& y, float& z) const;
    bool SetVelocity(float x, float y, float z, bool immediate);
    bool GetVelocity(float& x, float& y, float& z) const;
    bool SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, bool immediate);
    bool GetOrientation(float& fx, float& fy, float& fz, float& tx, float& ty, float& tz) const;
    bool Commit();
    void RequestCommit() { mCommitRequest = true; }
    void Update();

private:
    IDirectSound3DListener* mListener = nullptr;
    double mLastCommit = 0.0;
    bool mCommitRequest = false;
    inline static AEnvironment* s_instance = nullptr;
};
