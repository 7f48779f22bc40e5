#pragma once
// The sound events (types 16-20): a multiplayer host sends its networked sounds to the
// clients, which play and stop them under the host's handle. File names travel as
// table strings. A client executes only handles that the host's networked numbering can
// give (even and above 0): an automatic or local handle would play under a number the
// host's later stop could never reach.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <string>

// 16: a 2-D sound.
class MPPlaySample2dEvent : public MPEvent {
public:
    static constexpr int32_t kType = 16;
    MPPlaySample2dEvent() : MPEvent(kType) {}
    MPPlaySample2dEvent(std::u16string file, bool loop, int32_t handle)
        : MPEvent(kType), mFile(std::move(file)), mLoop(loop), mHandle(handle) {}
    const char* GetName() const override { return "MPPlaySample2dEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mFile;
    bool mLoop = false;
    int32_t mHandle = -1;
};

// 17: a 3-D sound at a position.
class MPPlaySample3dEvent : public MPEvent {
public:
    static constexpr int32_t kType = 17;
    MPPlaySample3dEvent() : MPEvent(kType) {}
    MPPlaySample3dEvent(std::u16string file, const VisVector_cl& position, bool loop, int32_t handle)
        : MPEvent(kType), mFile(std::move(file)), mPosition(position), mLoop(loop), mHandle(handle) {}
    const char* GetName() const override { return "MPPlaySample3dEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mFile;
    VisVector_cl mPosition;
    bool mLoop = false;
    int32_t mHandle = -1;
};

// 18: a sound loaded before under the handle, played again at a position.
class MPPlaySample3dByRefEvent : public MPEvent {
public:
    static constexpr int32_t kType = 18;
    MPPlaySample3dByRefEvent() : MPEvent(kType) {}
    MPPlaySample3dByRefEvent(int32_t handle, const VisVector_cl& position, bool loop)
        : MPEvent(kType), mHandle(handle), mPosition(position), mLoop(loop) {}
    const char* GetName() const override { return "MPPlaySample3dByRefEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mHandle = -1;
    VisVector_cl mPosition;
    bool mLoop = false;
};

// 19: a 3-D sound followed by a replacement in its place.
class MPPlaySample3dAndReplaceEvent : public MPEvent {
public:
    static constexpr int32_t kType = 19;
    MPPlaySample3dAndReplaceEvent() : MPEvent(kType) {}
    MPPlaySample3dAndReplaceEvent(std::u16string file, std::u16string replacement,
                                  const VisVector_cl& position, int32_t handle)
        : MPEvent(kType), mFile(std::move(file)), mReplacement(std::move(replacement)), mPosition(position),
          mHandle(handle) {}
    const char* GetName() const override { return "MPPlaySample3dAndReplaceEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mFile;
    std::u16string mReplacement;
    VisVector_cl mPosition;
    int32_t mHandle = -1;
};

// 20: stops the sound of the handle.
class MPStopSampleEvent : public MPEvent {
public:
    static constexpr int32_t kType = 20;
    explicit MPStopSampleEvent(int32_t handle = -1) : MPEvent(kType), mHandle(handle) {}
    const char* GetName() const override { return "MPStopSampleEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mHandle;
};
