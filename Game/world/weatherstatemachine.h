#pragma once
// The freeplay's weather: named weather states with a duration range, target values for
// the weather layers and weighted transitions to other states. When a state's drawn
// duration has run out the machine draws the next one, and every step it blends the
// layers from where they stood at the change towards the state's values. Freeplay
// events that need a particular weather take over with the special state and give the
// weather back later. In a multiplayer game only the host draws; it sends each change
// and each special state, and clients follow.
//
// Time here is game minutes of the scene's clock: n steps are n x (r / 60) / T minutes
// at clock rate r and T steps per second.

#include "Game/world/weathervalues.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BLXmlElement;
class EArchive;
class GameState;
class ManagerRegistry;
class EWeatherState;
class EWeatherStateList;

struct EWeatherTransition {
    EWeatherState* destination = nullptr; // not owned; null until resolved
    float weight = 1.0f;
    // Held only until the transition is resolved.
    BLWString destinationName;
};

class EWeatherState {
public:
    BLWString name;
    float minDuration = 60.0f; // game minutes
    float maxDuration = 180.0f;
    EWeatherValues values;
    std::vector<EWeatherTransition> transitions;

    // The "weather" element: name (required), durations, values, transitions.
    bool Load(const BLXmlElement& element);
    // Every transition's destination found by name in the list.
    bool ResolveTransitions(const EWeatherStateList& list);
    // Weighted in one pass; the state itself when it has no transitions.
    EWeatherState* ChooseNextState(BLRandom& random);
};

class EWeatherStateList {
public:
    // The "weather" children of the element, in document order, then the transitions and
    // the "initial" state. False on the first fault (the caller clears the list).
    bool Load(const BLXmlElement* element);
    void Clear();
    // The first state of that name without regard to case.
    EWeatherState* Find(const char16_t* name) const;
    // The shared default state without states; else the initial one, else a random one.
    EWeatherState* ChooseInitialState(BLRandom& random) const;
    // The last state when it is the "SpecialState"; else a new one of that name appended.
    EWeatherState* GetSpecialState();

    int GetCount() const { return int(mStates.size()); }
    EWeatherState* GetState(int i) const { return mStates[size_t(i)].get(); }
    EWeatherState* GetInitialState() const { return mInitial; }

    // With the defaults and no name; never in a list.
    static EWeatherState* GetDefaultState();

private:
    std::vector<std::unique_ptr<EWeatherState>> mStates;
    EWeatherState* mInitial = nullptr;
};

class EWeatherStateMachine {
public:
    EWeatherStateMachine() = default;
    virtual ~EWeatherStateMachine() = default;
    EWeatherStateMachine(const EWeatherStateMachine&) = delete;
    EWeatherStateMachine& operator=(const EWeatherStateMachine&) = delete;

    // The program's machine (null before the managers are made).
    static EWeatherStateMachine* Get();
    static void Create();
    static void Destroy();

    // What a hosting game sends its clients when the weather changes: the state taken
    // with its wind, and the special weather entered (its sounds left out). The
    // multiplayer events install the senders at start-up; without them nothing is sent.
    struct ShareHooks {
        std::function<void(GameState& game, const BLWString& state, float windDirection)> changed;
        std::function<void(GameState& game, const EWeatherValues& special)> specialEntered;
    };
    static ShareHooks& GetShareHooks();

    // The "climate" element replaces every state; a faulty one leaves none.
    void LoadParameters(const BLXmlElement* climate);
    // A freeplay game starts: generator seeded from the clock (or from the seed, when not 0:
    // a seeded free play has the same weather every run), the initial state taken.
    void Start(uint32_t seed = 0);
    // direction -1: the state's wind turns by up to 60 degrees from the current one's.
    void SetState(EWeatherState* state, float direction);
    // Nothing when no state has the name.
    void SetStateByName(const char16_t* name, float direction);
    // Once per simulation step: a host (or single player) draws the next state when the
    // current one has run its time; then the layers are set.
    void Update();
    void ApplyToScene();
    void Pause() {}
    void Resume() {}

    BLWString GetCurrentStateName() const;
    // The lightning frequency the layers got last.
    float GetFlashFrequency() const { return mBlended.flash; }

    bool IsSpecialStateActive() const { return mSpecial != nullptr; }
    // The special state's values, filled from the layers as they are now, for the caller
    // to change before entering it.
    EWeatherValues* PrepareSpecialState();
    void EnterSpecialState();
    void LeaveSpecialState();

    // from, blended, the current state's name, the generator's four words, startTick.
    bool SerializeTo(EArchive& archive);
    bool SerializeFrom(EArchive& archive);

    EWeatherStateList& GetStates() { return mStates; }
    BLRandom& GetRandom() { return mRandom; }
    EWeatherState* GetCurrentState() const { return mCurrent; }
    EWeatherState* GetSavedState() const { return mSavedState; }
    const EWeatherValues& GetFrom() const { return mFrom; }
    const EWeatherValues& GetBlended() const { return mBlended; }
    int32_t GetStartTick() const { return mStartTick; }
    int32_t GetDurationTicks() const { return mDurationTicks; }

private:
    EWeatherStateList mStates;
    BLRandom mRandom;
    EWeatherState* mCurrent = nullptr;
    EWeatherState* mSpecial = nullptr;
    EWeatherState* mSavedState = nullptr;
    int32_t mStartTick = 0;
    int32_t mDurationTicks = 0;
    EWeatherValues mFrom;
    EWeatherValues mBlended;
};

void InstallWeatherStateMachine(ManagerRegistry& registry);
