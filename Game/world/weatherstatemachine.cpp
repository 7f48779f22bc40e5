/*
 * Draws, times and blends the freeplay's weather. LoadParameters fills the state list, Start takes
 * the first state, and Update then changes state when the drawn duration has run out and has
 * ApplyToScene set the layers. SetState snapshots mBlended into mFrom, and ApplyToScene recomputes
 * mBlended from that snapshot and the current state's values, so the two share the blend between
 * them. mCurrent, mSpecial and mSavedState own nothing: they point into the list or to the shared
 * default state. Special weather goes through PrepareSpecialState, EnterSpecialState and
 * LeaveSpecialState in that order.
 */
#include "Game/world/weatherstatemachine.h"

#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ManagerRegistry.h"
#include "Game/state/SessionType.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::unique_ptr<EWeatherStateMachine> sMachine;

constexpr const char16_t* kSpecialStateName = u"SpecialState";

// A character outside ASCII becomes '?', which ends the number for strtof; null gives 0.
float ToFloat(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text) narrow += *text < 128 ? char(*text) : '?';
    return std::strtof(narrow.c_str(), nullptr);
}

int32_t GameTick() {
    GameState* game = GameState::Current();
    return game ? game->GetTick() : 0;
}

int SessionType() {
    GameState* game = GameState::Current();
    return game ? game->GetSessionType() : session::SinglePlayer;
}

int ClockRate() {
    EScene* scene = GetScene();
    return scene ? scene->mTimeSpeed : 0;
}

// Kept above 0 because SetState and ApplyToScene divide by it.
float TicksPerSecond() {
    const int t = GetTicksPerSecond();
    return float(t > 0 ? t : 20);
}

// SerializeFrom asks before and after its reads, so damage from earlier reads is not counted
// against it.
bool Damaged(EArchive& archive) {
    if (auto* memory = dynamic_cast<EMemoryArchive*>(&archive)) return memory->IsDamaged();
    return archive.IsDamaged();
}

} // namespace

// ---- states -----------------------------------------------------------------------------

bool EWeatherState::Load(const BLXmlElement& element) {
    const char16_t* stateName = element.Attribute("name");
    if (!stateName) {
        ConPrint("?missing name in weather state");
        return false;
    }
    name = BLWString(stateName);
    if (const char16_t* v = element.Attribute("minduration")) minDuration = ToFloat(v);
    if (const char16_t* v = element.Attribute("maxduration")) maxDuration = ToFloat(v);
    values.Load(element);
    for (const BLXmlElement* t = element.FirstChildElement("transition"); t;
         t = t->NextSiblingElement("transition")) {
        EWeatherTransition transition;
        if (const char16_t* w = t->Attribute("weight")) transition.weight = ToFloat(w);
        const char16_t* destination = t->Attribute("state");
        if (!destination) {
            ConPrint("?missing state in weather transition");
            ConPrint("?failed loading transition in weather state '%S'", name.GetText());
            return false;
        }
        transition.destinationName = BLWString(destination);
        transitions.push_back(std::move(transition));
    }
    return true;
}

// Runs once the whole list is loaded, so a transition may lead to a state further down the
// document. Each name is dropped when its pointer is set, so this is done once per load.
bool EWeatherState::ResolveTransitions(const EWeatherStateList& list) {
    for (EWeatherTransition& t : transitions) {
        t.destination = list.Find(t.destinationName.GetText());
        if (!t.destination) {
            ConPrint("?destination weather state '%S' not found", t.destinationName.GetText());
            ConPrint("?in state '%S'", name.GetText());
            return false;
        }
        t.destinationName = BLWString();
    }
    return true;
}

// Each later transition replaces the choice with the chance weight / sum so far, which makes the
// final shares proportional to the weights. With weights 1, 2, 1 the second is taken with 2/3 and
// the third with 1/4, so the shares are 1/4, 2/3 x 3/4 = 1/2 and 1/4.
EWeatherState* EWeatherState::ChooseNextState(BLRandom& random) {
    if (transitions.empty()) return this;
    size_t chosen = 0;
    float sum = transitions[0].weight;
    for (size_t i = 1; i < transitions.size(); ++i) {
        sum += transitions[i].weight;
        if (random.Chance(transitions[i].weight / sum)) chosen = i;
    }
    return transitions[chosen].destination;
}

// ---- the list ---------------------------------------------------------------------------

bool EWeatherStateList::Load(const BLXmlElement* element) {
    Clear();
    if (!element) return false;
    for (const BLXmlElement* w = element->FirstChildElement("weather"); w;
         w = w->NextSiblingElement("weather")) {
        auto state = std::make_unique<EWeatherState>();
        if (!state->Load(*w)) return false;
        mStates.push_back(std::move(state));
    }
    for (auto& state : mStates)
        if (!state->ResolveTransitions(*this)) return false;
    // An unknown name leaves mInitial null: the load still succeeds and ChooseInitialState picks
    // at random.
    if (const char16_t* initial = element->Attribute("initial")) mInitial = Find(initial);
    return true;
}

// Destroys the states, so pointers into the list must be let go first, as LoadParameters does.
void EWeatherStateList::Clear() {
    mStates.clear();
    mInitial = nullptr;
}

EWeatherState* EWeatherStateList::Find(const char16_t* name) const {
    if (!name) return nullptr;
    for (const auto& state : mStates)
        if (state->name.Compare(name) == 0) return state.get();
    return nullptr;
}

EWeatherState* EWeatherStateList::ChooseInitialState(BLRandom& random) const {
    if (mStates.empty()) return GetDefaultState();
    if (mInitial) return mInitial;
    return mStates[random.NextBelow(uint32_t(mStates.size()))].get();
}

// Appending may move the vector's storage, but each state has its own allocation, so mCurrent and
// the transitions' pointers stay valid.
EWeatherState* EWeatherStateList::GetSpecialState() {
    if (!mStates.empty() && mStates.back()->name.Compare(kSpecialStateName) == 0) return mStates.back().get();
    auto state = std::make_unique<EWeatherState>();
    state->name = BLWString(kSpecialStateName);
    mStates.push_back(std::move(state));
    return mStates.back().get();
}

// One object for the whole program, outside the list, so Clear does not touch it.
EWeatherState* EWeatherStateList::GetDefaultState() {
    static EWeatherState state;
    return &state;
}

// ---- the machine ------------------------------------------------------------------------

EWeatherStateMachine* EWeatherStateMachine::Get() {
    return sMachine.get();
}

void EWeatherStateMachine::Create() {
    if (!sMachine) sMachine = std::make_unique<EWeatherStateMachine>();
}

void EWeatherStateMachine::Destroy() {
    sMachine.reset();
}

void InstallWeatherStateMachine(ManagerRegistry& registry) {
    registry.Install("EWeatherStateMachine", EWeatherStateMachine::Create, EWeatherStateMachine::Destroy);
}

void EWeatherStateMachine::LoadParameters(const BLXmlElement* climate) {
    // The states go: nothing may point into the old list any more.
    mCurrent = nullptr;
    mSpecial = nullptr;
    mSavedState = nullptr;
    // A load that fails part way has already stored states, perhaps with unresolved transitions,
    // so they are dropped.
    if (!mStates.Load(climate)) mStates.Clear();
}

void EWeatherStateMachine::Start(uint32_t seed) {
    if (seed != 0)
        mRandom.Seed(seed);
    else
        mRandom.SeedFromTime();
    // mBlended gets the state's values before SetState copies it into mFrom, so the game opens in
    // full weather without a blend. Only the wind may still turn, as SetState draws its direction
    // afterwards.
    EWeatherState* state = mStates.ChooseInitialState(mRandom);
    mFrom = state->values;
    mBlended = state->values;
    // A special state of an earlier game is over.
    mSpecial = nullptr;
    mSavedState = nullptr;
    SetState(state, -1.0f);
}

void EWeatherStateMachine::SetState(EWeatherState* state, float direction) {
    if (!state) return;
    // The turn is measured from the outgoing state, so it comes before mCurrent changes. Adding
    // 360 before fmod keeps the result from being negative: from 10 degrees, a draw of 0 gives 10
    // - 60 + 360 = 310, and one of 32767 gives 430, which wraps to 70.
    if (direction != -1.0f)
        state->values.windDirection = direction;
    else if (mCurrent)
        state->values.windDirection = std::fmod(
            mCurrent->values.windDirection + 120.0f * float(os::rand()) / 32767.0f - 60.0f + 360.0f, 360.0f);
    else
        state->values.windDirection = 360.0f * float(os::rand()) / 32767.0f;
    mCurrent = state;
    mStartTick = GameTick();
    // Taken from the last blend, not from the old state's values, so a change that interrupts
    // another does not jump. It also carries the old state's exitDuration, which Blend put there.
    mFrom = mBlended;
    // One tick is (r / 60) / T game minutes: at rate 24 and 20 ticks per second that is 0.02, so
    // 60 minutes become 3000 ticks. The count is fixed here; a later change of clock speed does
    // not stretch it.
    const float d = state->minDuration + mRandom.NextFloat() * (state->maxDuration - state->minDuration);
    // A clock rate of 1 or less counts as 24 for the duration, which also keeps the divisor above
    // 0.
    const int rate = ClockRate();
    const float r = float(rate > 1 ? rate : 24);
    const float ticks = std::floor(d / ((r / 60.0f) / TicksPerSecond()) + 0.5f);
    // A duration out of the counter's range (or no number at all) runs as long as it can.
    mDurationTicks = ticks >= 0.0f && ticks < 2147483520.0f ? int32_t(ticks) : (ticks < 0.0f ? 0 : INT32_MAX);
    // SessionType() answers SinglePlayer without a game, so the dereference relies on that not
    // being a hosting type.
    if (IsHostingType(SessionType()) && GetShareHooks().changed)
        GetShareHooks().changed(*GameState::Current(), state->name, state->values.windDirection);
}

EWeatherStateMachine::ShareHooks& EWeatherStateMachine::GetShareHooks() {
    static ShareHooks hooks;
    return hooks;
}

void EWeatherStateMachine::SetStateByName(const char16_t* name, float direction) {
    if (EWeatherState* state = mStates.Find(name)) SetState(state, direction);
}

void EWeatherStateMachine::Update() {
    if (!mCurrent) return;
    // A client never draws here, and a special state suspends drawing from the moment it is
    // prepared. The subtraction is done in 64 bits so that distant ticks cannot overflow.
    if (!IsClientType(SessionType()) && !mSpecial &&
        int64_t(GameTick()) - int64_t(mStartTick) >= int64_t(mDurationTicks))
        SetState(mCurrent->ChooseNextState(mRandom), -1.0f);
    ApplyToScene();
}

void EWeatherStateMachine::ApplyToScene() {
    if (!mCurrent) return;
    // Game minutes since the change: 750 ticks at rate 24 and 20 ticks per second are 750 x 0.4 /
    // 20 = 15.
    const float t =
        float(int64_t(GameTick()) - int64_t(mStartTick)) * (float(ClockRate()) / 60.0f) / TicksPerSecond();
    // mFrom stays fixed during a change, so every step is computed afresh from t and no error adds
    // up. This comes before the scene test so that the next snapshot is right even without a
    // scene.
    EWeatherValues::Blend(mFrom, mCurrent->values, t, mBlended);
    EScene* scene = GetScene();
    if (!scene) return;
    if (scene->mFog) {
        scene->mFog->SetDensity(mBlended.fog);
        scene->mFog->SetColorComponent(0, mBlended.color.r);
        scene->mFog->SetColorComponent(1, mBlended.color.g);
        scene->mFog->SetColorComponent(2, mBlended.color.b);
    }
    if (scene->mRain) scene->mRain->SetIntensity(mBlended.rain);
    if (scene->mHail) scene->mHail->SetIntensity(mBlended.hail);
    if (scene->mMeteor) scene->mMeteor->SetIntensity(mBlended.meteor);
    if (scene->mSnow) scene->mSnow->SetIntensity(mBlended.snow);
    if (scene->mStorm) scene->mStorm->SetIntensity(mBlended.storm);
    if (scene->mWind) {
        scene->mWind->SetStrength(mBlended.wind);
        scene->mWind->SetDirection(mBlended.windDirection);
    }
    if (scene->mFlash) scene->mFlash->SetFrequency(mBlended.flash);
}

BLWString EWeatherStateMachine::GetCurrentStateName() const {
    return mCurrent ? mCurrent->name : BLWString();
}

EWeatherValues* EWeatherStateMachine::PrepareSpecialState() {
    // From here on Update draws nothing, so a prepared state must be left again with
    // LeaveSpecialState even if it is never entered.
    mSpecial = mStates.GetSpecialState();
    EWeatherValues& v = mSpecial->values;
    // The state object is reused, so its durations are set back on each call. A positive
    // exitDuration overrides the changeDuration of the state that follows.
    v.changeDuration = 15.0f;
    v.exitDuration = 15.0f;
    v.color.a = 255;
    if (EScene* scene = GetScene()) {
        if (scene->mFog) {
            v.fog = scene->mFog->GetDensity();
            v.color = BLColor::FromBytes(scene->mFog->GetColorComponent(0), scene->mFog->GetColorComponent(1),
                                         scene->mFog->GetColorComponent(2), 255);
        }
        if (scene->mRain) v.rain = scene->mRain->GetIntensity();
        if (scene->mHail) v.hail = scene->mHail->GetIntensity();
        if (scene->mMeteor) v.meteor = scene->mMeteor->GetIntensity();
        if (scene->mSnow) v.snow = scene->mSnow->GetIntensity();
        if (scene->mStorm) v.storm = scene->mStorm->GetIntensity();
        if (scene->mWind) {
            v.wind = scene->mWind->GetStrength();
            v.windDirection = scene->mWind->GetDirection();
        }
        if (scene->mFlash) v.flash = scene->mFlash->GetFrequency();
    }
    return &v;
}

void EWeatherStateMachine::EnterSpecialState() {
    if (!mSpecial) return;
    if (IsHostingType(SessionType())) {
        // A copy, so that the local state keeps its sounds. It is sent before SetState, whose own
        // hook then reports the state's name.
        EWeatherValues sent = mSpecial->values;
        sent.sound = BLWString();
        sent.sound2 = BLWString();
        if (GetShareHooks().specialEntered) GetShareHooks().specialEntered(*GameState::Current(), sent);
    }
    mSavedState = mCurrent;
    SetState(mSpecial, -1.0f);
}

// With nothing saved the current state simply runs on. A saved state returns through SetState and
// so gets a fresh duration and wind, not the rest of its old ones.
void EWeatherStateMachine::LeaveSpecialState() {
    mSpecial = nullptr;
    if (mSavedState) {
        EWeatherState* saved = mSavedState;
        mSavedState = nullptr;
        SetState(saved, -1.0f);
    }
}

bool EWeatherStateMachine::SerializeTo(EArchive& archive) {
    mFrom.SerializeTo(archive);
    mBlended.SerializeTo(archive);
    // Stored by name because a pointer means nothing in a later run.
    archive.WriteWideString(GetCurrentStateName());
    uint32_t words[4];
    mRandom.GetState(words);
    for (uint32_t w : words) archive.WriteUInt(w);
    archive.WriteInt(mStartTick);
    return true;
}

// Everything is read into locals and taken over at the end, so a false return leaves the current
// weather as it was.
bool EWeatherStateMachine::SerializeFrom(EArchive& archive) {
    const bool damagedBefore = Damaged(archive);
    EWeatherValues from, blended;
    if (!from.SerializeFrom(archive) || !blended.SerializeFrom(archive)) return false;
    BLWString name;
    archive.ReadWideString(name);
    uint32_t words[4] = {};
    int32_t startTick = 0;
    bool ok = true;
    for (uint32_t& w : words) ok = archive.ReadUInt(w) > 0 && ok;
    ok = archive.ReadInt(startTick) > 0 && ok;
    if (!ok || (!damagedBefore && Damaged(archive))) return false;
    mFrom = from;
    mBlended = blended;
    // mCurrent is set directly: SetState would restart the blend, draw a duration and call the
    // share hook.
    EWeatherState* state = mStates.Find(name.GetText());
    // The fallback draws before the generator's saved words are back.
    mCurrent = state ? state : mStates.ChooseInitialState(mRandom);
    mRandom.SetState(words);
    mStartTick = startTick;
    return true;
}
