#pragma once
// The host's messages, supervisor videos, object particle switches, the special
// animations of vehicles and the weather (types 15, 21, 34-46, 49, 50, 77, 78, 96, 97).
// Each is raised on the
// host by the operation that performs the change there; the client runs the same
// operation, or only its visible part, on the object with the same identifier.

#include "Game/vehicles/vehicleshare.h"
#include "Game/world/weathervalues.h"
#include "net/mpevent.h"
#include "net/mpvehicleevents.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

#include <cstdint>

#define Q4_MP_EFFECT_EVENT_BODY                                                                              \
    void Execute() override;                                                                                 \
    bool Write(EMemoryArchive& archive) override;                                                            \
    bool Read(EMemoryArchive& archive) override;

// 15: a ticker message for one player (-1 every player) in a colour, by text identifier.
class MPGameMessageEvent : public MPEvent {
public:
    static constexpr int32_t kType = 15;
    MPGameMessageEvent() : MPEvent(kType) {}
    MPGameMessageEvent(int8_t player, const BLColor& colour, const BLString& textId)
        : MPEvent(kType), mPlayer(player), mColour(colour), mTextId(textId) {}
    const char* GetName() const override { return "MPGameMessageEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    int8_t mPlayer = -2;
    BLColor mColour = BLColor::FromBytes(255, 255, 255, 255);
    BLString mTextId;
};

// 21: the supervisor's video message with its voice.
class MPPlaySupervisorVideo : public MPEvent {
public:
    static constexpr int32_t kType = 21;
    MPPlaySupervisorVideo(const BLString& video = BLString(), const BLString& voice = BLString())
        : MPEvent(kType), mVideo(video), mVoice(voice) {}
    const char* GetName() const override { return "MPPlaySupervisorVideo"; }
    Q4_MP_EFFECT_EVENT_BODY
    BLString mVideo;
    BLString mVoice;
};

// An event that names one object or vehicle by its identifier.
class MPObjectIdEvent : public MPEvent {
public:
    MPObjectIdEvent(int32_t type, int32_t id) : MPEvent(type), mID(id) {}
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mID;
};

#define Q4_MP_OBJECT_ID_EVENT(Class, Type)                                                                   \
    class Class : public MPObjectIdEvent {                                                                   \
    public:                                                                                                  \
        static constexpr int32_t kType = Type;                                                               \
        explicit Class(int32_t id = -1) : MPObjectIdEvent(kType, id) {}                                      \
        const char* GetName() const override { return #Class; }                                              \
        void Execute() override;                                                                             \
    };

// The object's particle effect started (34, not restarted), stopped (35), its emission
// paused (96) and resumed (97).
Q4_MP_OBJECT_ID_EVENT(MPStartParticleEffectEvent, 34)
Q4_MP_OBJECT_ID_EVENT(MPStopParticleEffectEvent, 35)
Q4_MP_OBJECT_ID_EVENT(MPPauseParticleEffectEvent, 96)
Q4_MP_OBJECT_ID_EVENT(MPResumeParticleEffectEvent, 97)
// A transporter's transfer aborted: boat transporter (39, 40), loader transporter (43, 44).
Q4_MP_OBJECT_ID_EVENT(MPAbortTFMBUploadEvent, 39)
Q4_MP_OBJECT_ID_EVENT(MPAbortTFMBUnloadEvent, 40)
Q4_MP_OBJECT_ID_EVENT(MPAbortTRLUploadEvent, 43)
Q4_MP_OBJECT_ID_EVENT(MPAbortTRLUnloadEvent, 44)
// The getaway car's rifle (49); the helicopter's rotor dust (46) is in net/mpvehicleevents.h.
Q4_MP_OBJECT_ID_EVENT(MPAddRifleToGetawayCarEvent, 49)

#undef Q4_MP_OBJECT_ID_EVENT

// 36: the turntable ladder's basket plays the named animation.
class MPPlayDLKBasketAnimEvent : public MPEvent {
public:
    static constexpr int32_t kType = 36;
    MPPlayDLKBasketAnimEvent(int32_t vehicleId = -1, const BLString& animation = BLString())
        : MPEvent(kType), mVehicleId(vehicleId), mAnimation(animation) {}
    const char* GetName() const override { return "MPPlayDLKBasketAnimEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    int32_t mVehicleId;
    BLString mAnimation;
};

// A transporter starts taking the other vehicle on or off: boat transporter load (37)
// and unload (38), loader transporter load (41) and unload (42).
class MPTransferEvent : public MPEvent {
public:
    MPTransferEvent(int32_t type, int32_t transporterId, int32_t otherId)
        : MPEvent(type), mTransporterId(transporterId), mOtherId(otherId) {}
    Q4_MP_EFFECT_EVENT_BODY
    int32_t mTransporterId;
    int32_t mOtherId;
};

#define Q4_MP_TRANSFER_EVENT(Class, Type)                                                                    \
    class Class : public MPTransferEvent {                                                                   \
    public:                                                                                                  \
        static constexpr int32_t kType = Type;                                                               \
        Class(int32_t transporterId = -1, int32_t otherId = -1)                                              \
            : MPTransferEvent(kType, transporterId, otherId) {}                                              \
        const char* GetName() const override { return #Class; }                                              \
    };

Q4_MP_TRANSFER_EVENT(MPStartTFMBUploadEvent, 37)
Q4_MP_TRANSFER_EVENT(MPStartTFMBUnloadEvent, 38)
Q4_MP_TRANSFER_EVENT(MPStartTRLUploadEvent, 41)
Q4_MP_TRANSFER_EVENT(MPStartTRLUnloadEvent, 42)

#undef Q4_MP_TRANSFER_EVENT

// 45: a tow truck or caterpillar transporter with or without its load: the prototype's
// model name with its last six characters replaced by "2", or dropped.
class MPChangeModelAsfEvent : public MPEvent {
public:
    static constexpr int32_t kType = 45;
    MPChangeModelAsfEvent(int32_t vehicleId = -1, bool loaded = false)
        : MPEvent(kType), mVehicleId(vehicleId), mLoaded(loaded) {}
    const char* GetName() const override { return "MPChangeModelAsfEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    int32_t mVehicleId;
    bool mLoaded;
};

// 50: the light mast's animation (0 up and on, 1 down and off).
class MPPlayRwLightAnimationEvent : public MPEvent {
public:
    static constexpr int32_t kType = 50;
    MPPlayRwLightAnimationEvent(int32_t vehicleId = -1, uint8_t mode = 0)
        : MPEvent(kType), mVehicleId(vehicleId), mMode(mode) {}
    const char* GetName() const override { return "MPPlayRwLightAnimationEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    int32_t mVehicleId;
    uint8_t mMode;
};

// 77: the host's weather changed to the named state, its wind turned to the direction.
class MPChangeWeatherEvent : public MPEvent {
public:
    static constexpr int32_t kType = 77;
    MPChangeWeatherEvent(const BLWString& state = BLWString(), float direction = 0.0f)
        : MPEvent(kType), mState(state), mDirection(direction) {}
    const char* GetName() const override { return "MPChangeWeatherEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    BLWString mState;
    float mDirection;
};

// 78: the host entered the special weather with these values (sound names empty).
class MPEnableSpecialWeatherEvent : public MPEvent {
public:
    static constexpr int32_t kType = 78;
    explicit MPEnableSpecialWeatherEvent(const EWeatherValues& values = EWeatherValues())
        : MPEvent(kType), mValues(values) {}
    const char* GetName() const override { return "MPEnableSpecialWeatherEvent"; }
    Q4_MP_EFFECT_EVENT_BODY
    EWeatherValues mValues;
};
