#pragma once
// The words of a spoken sentence. Each token kind knows how the sentence it heads goes on
// (Evaluate: 0 wait for more, 1 done, 2 refused), what it does the moment it is queued
// (OnPushed: 0 go on to the head's evaluation, else the sentence's result) and whether
// the queue is emptied before it joins (GetPushMode: 3 empties, 0 keeps).

#include <cstdint>

class EVoiceInterpreter;

class EVoiceToken {
public:
    enum Kind {
        kNone = 0,
        kCommand = 1,
        kLetter = 2,
        kNumber = 3,
        kVehicle = 4,
        kCrew = 5,
        kLocation = 6,
        kCameraSlot = 7
    };
    enum Result { kWait = 0, kDone = 1, kRefused = 2 };
    static constexpr int kEmptyQueue = 3;

    EVoiceToken(int32_t type, int32_t value) : mType(type), mValue(value) {}
    virtual ~EVoiceToken() = default;
    EVoiceToken(const EVoiceToken&) = delete;
    EVoiceToken& operator=(const EVoiceToken&) = delete;

    virtual int Evaluate(EVoiceInterpreter& queue) = 0;
    virtual int OnPushed(EVoiceInterpreter&) { return kWait; }
    virtual int GetPushMode(const EVoiceInterpreter&) const { return 0; }

    int32_t mType = kNone;
    int32_t mValue = 0;
};

class EVoiceCommandToken : public EVoiceToken {
public:
    enum Word {
        kQuit = 1,
        kSelect,
        kGoHome,
        kEmptyCar,
        kFireDept,
        kPolice,
        kAmbulance,
        kTechnical,
        kClose,
        kSend,
        kSendTo,
        kAddCrew,
        kRemoveCrew,
        kAddVehicle,
        kRemoveVehicle,
        kBriefing,
        kObjectives,
        kMap,
        kTips,
        kQuest,
        kMainMenu,
        kCamera,
        kSet,
        kDelete
    };
    explicit EVoiceCommandToken(int32_t word) : EVoiceToken(kCommand, word) {}
    // A sendto leaving the queue, done or not, withdraws the order waiting for its target.
    ~EVoiceCommandToken() override;
    int Evaluate(EVoiceInterpreter& queue) override;
    int OnPushed(EVoiceInterpreter& queue) override;
    int GetPushMode(const EVoiceInterpreter& queue) const override;
};

class EVoiceLetterToken : public EVoiceToken {
public:
    explicit EVoiceLetterToken(int32_t column) : EVoiceToken(kLetter, column) {}
    int Evaluate(EVoiceInterpreter& queue) override;
    int OnPushed(EVoiceInterpreter& queue) override;
};

class EVoiceNumberToken : public EVoiceToken {
public:
    explicit EVoiceNumberToken(int32_t number) : EVoiceToken(kNumber, number) {}
    int Evaluate(EVoiceInterpreter&) override { return kRefused; }
};

class EVoiceVehicleToken : public EVoiceToken {
public:
    static constexpr int kKinds = 29;
    explicit EVoiceVehicleToken(int32_t kind) : EVoiceToken(kVehicle, kind) {}
    int Evaluate(EVoiceInterpreter& queue) override;
    int OnPushed(EVoiceInterpreter& queue) override;
    // The catalogue name of a kind ("" outside 0-28) and its announcement sample.
    static const char* GetName(int kind);
    static int GetAnnouncement(int kind);
};

class EVoiceCrewToken : public EVoiceToken {
public:
    static constexpr int kKinds = 14;
    explicit EVoiceCrewToken(int32_t kind) : EVoiceToken(kCrew, kind) {}
    int Evaluate(EVoiceInterpreter& queue) override;
    int OnPushed(EVoiceInterpreter& queue) override;
    static const char* GetName(int kind);
};

class EVoiceLocationToken : public EVoiceToken {
public:
    explicit EVoiceLocationToken(int32_t number) : EVoiceToken(kLocation, number) {}
    int Evaluate(EVoiceInterpreter& queue) override;
};

class EVoiceCameraSlotToken : public EVoiceToken {
public:
    // Slots 1-3; any other number makes slot 0, which nothing accepts.
    explicit EVoiceCameraSlotToken(int32_t slot)
        : EVoiceToken(kCameraSlot, slot >= 1 && slot <= 3 ? slot : 0) {}
    int Evaluate(EVoiceInterpreter&) override { return kRefused; }
};
