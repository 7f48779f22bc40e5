#pragma once
// The base of everything a game object does over time. An action lives in its owner's
// EActionList, which steps the first action once per simulation step, asks the running
// mission before it starts and tells it when it ends (see EActionList).
//
// Every action class has a class-name constant (one address per class: mission scripts
// may compare names by address), a factory registered under that name and an 8-bit type
// id that multiplayer clients receive for an object's current action. Declare them with
// Q4_ACTION_CLASS in the class body, define kClassName in the .cpp and register the
// class with RegisterActionClass<T>() (Game/objects/ActionRegistry.h).
//
// Saved form of the base part, which every class writes before its own fields:
//   text   parameter (int32 length + bytes)
//   int32  the owner's object identifier in the scene, -1 for none
//   bool   interruptible
//   bool   started

#include "Game/common/archive.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EGenericObject;
class ParticleEffect;

// One class-defined word of the action info record. Wide enough for a pointer: some
// actions hand the address of one of their own fields to the mission's hooks.
class EActionInfoWord {
public:
    int32_t GetInt() const { return static_cast<int32_t>(static_cast<uint32_t>(mBits)); }
    uint32_t GetUInt() const { return static_cast<uint32_t>(mBits); }
    float GetFloat() const;
    void* GetPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mBits)); }
    template <class T>
    T* GetPointerAs() const {
        return static_cast<T*>(GetPointer());
    }

    void SetInt(int32_t v) { mBits = static_cast<uint32_t>(v); }
    void SetUInt(uint32_t v) { mBits = v; }
    void SetFloat(float v);
    void SetPointer(void* p) { mBits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
    bool IsZero() const { return mBits == 0; }

private:
    uint64_t mBits = 0;
};

// What an action tells the mission about itself: its owner and eight class-defined
// words (most classes put their target's identifier in Data0). Built zeroed.
struct EActionInfo {
    EGenericObject* Owner = nullptr;
    EActionInfoWord Data0, Data1, Data2, Data3, Data4, Data5, Data6, Data7;

    EActionInfoWord& Word(int index);
};

// Result codes of EAction::Update.
enum EActionResult : int32_t {
    kActionContinue = 0,    // runs again next step
    kActionFinished = 1,    // done: leaves the list (unless the mission keeps it)
    kActionClearList = 2,   // the whole list is interrupted and cleared
    kActionRemoveOwner = 3, // done, and the owner leaves the map
};

class EAction : public BLNamedObject, public ESerializable {
public:
    EAction();
    ~EAction() override;
    EAction(const EAction&) = delete;
    EAction& operator=(const EAction&) = delete;

    virtual uint8_t GetTypeId() const = 0;
    // The class-name constant (the same address for every instance of a class). The
    // name text of BLNamedObject is a different thing: the factory's name, set only on
    // actions made by name.
    virtual const char* GetName() const = 0;
    // Stores the owner; true. Each class's own Init calls it first.
    virtual bool Init(EGenericObject* owner);
    // Notice that the action leaves the list without ending by itself; interrupted is
    // true when the whole list is being interrupted.
    virtual void Abort(bool interrupted);
    // One step; an EActionResult (other values act as kActionContinue).
    virtual int32_t Update() = 0;
    // Fills the record for the mission's hooks; the base sets only Owner and clears the
    // eight words.
    virtual EActionInfo& GetInfo(EActionInfo& info);
    // Kept for its place among the operations; no action gives it a meaning.
    virtual float GetFloatValue();
    // The owner holds its rifle raised at a target (the aiming actions say so; the person
    // shows its aim marker then).
    virtual bool IsAiming() const { return false; }

    // The saved base part (see the top of this file).
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // In a hosting multiplayer game, queues the running effect (its template name,
    // position, orientation and identifier, which a free effect of the manager gets
    // first) for the clients; elsewhere nothing. Null is ignored.
    static void BroadcastParticleEffect(ParticleEffect* effect);

    // Reads a narrow text into out (empty for a stored length 0); false when the text is
    // cut short or the archive is damaged. For the actions' readers, which must tell a
    // failed text from an empty one.
    static bool ReadText(EArchive& archive, BLString& out);

    // The simulated seconds of the current step: the running game's tick length, or one
    // step of q4_tickspersecond while no game has ticked yet.
    static float GetTickLength();

    // The last running number handed out (0 before the first action).
    static int32_t GetLastNumber();

    EGenericObject* mOwner = nullptr;
    // Unique per process, rising from 1; never saved.
    int32_t mNumber;
    // Free tag text, compared without regard to case by its readers.
    BLString mParameter;
    // While false, the push methods refuse to interrupt or replace the action.
    bool mInterruptible = true;
    // Set by the list after every step of the action.
    bool mStarted = false;
};

// The class-name constant, the type id and the two answers every action class gives.
// The type id is set when the class is registered.
#define Q4_ACTION_CLASS(Class)                                                                               \
public:                                                                                                      \
    static const char kClassName[];                                                                          \
    static inline uint8_t sTypeId = 0;                                                                       \
    static uint8_t GetStaticTypeId() {                                                                       \
        return sTypeId;                                                                                      \
    }                                                                                                        \
    uint8_t GetTypeId() const override {                                                                     \
        return sTypeId;                                                                                      \
    }                                                                                                        \
    const char* GetName() const override {                                                                   \
        return kClassName;                                                                                   \
    }
