#pragma once
// The tools every campaign mission's script uses: the rules by which a map's actors are
// filed by name, the look-up of a filed actor (which may have left the scene since), the
// weather fade-out, the standard cutscene begin and end, achievements given once, the
// "set on fire" rule, and the reading and writing of a mission's own saved fields with
// their counts bounded by the bytes left.

#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class EArchive;
class EGenericObject;
class EMission;
class EMissionInfo;
class EPerson;
class EVehicle;

namespace missionkit {

// Names compare ignoring case: exactly, or by their start.
bool NameIs(Actor* actor, const char* name);
bool NameBegins(Actor* actor, const char* prefix);

// A filed actor as its kind; null for -1, an actor the scene no longer knows or one of
// another kind.
template <class T>
T* Resolve(int32_t id) {
    EScene* scene = GetScene();
    if (!scene || id < 0) return nullptr;
    return dynamic_cast<T*>(scene->FindActor(id));
}

// The identifier of the first actor of the list that the scene still knows, as kind T.
template <class T>
std::vector<T*> ResolveAll(const std::vector<int32_t>& ids) {
    std::vector<T*> found;
    for (int32_t id : ids)
        if (T* actor = Resolve<T>(id)) found.push_back(actor);
    return found;
}

// A weather layer fading to nothing: the intensity falls in a straight line from the
// start value to 0 over the duration. A duration of 0 or less reaches 0 at the first step
// (it would divide by zero otherwise).
struct LayerFade {
    bool mFinished = false;
    float mStart = 0.0f;
    float mCurrent = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;

    // One step of that many seconds while not finished; true when the intensity in
    // mCurrent is to be applied.
    bool Step(float seconds);
};

// The weather layers the scene has: rain, dust (the storm) and lightning; a layer the
// scene lacks reads 0 and ignores what is set.
enum class Weather { kRain, kStorm, kLightning };
float GetWeatherIntensity(Weather layer);
void SetWeatherIntensity(Weather layer, float intensity);

// A mission parameter file's float; a key the loaded file lacks gives 0, and without a
// file the value keeps what it was.
void ReadFloat(EMissionInfo& info, const char* key, float& value);

// A cutscene with the cinema bars: ECutscene::Start with its two flags, the bars in,
// optionally the mouse cursor hidden. The end: bars out, ECutscene::End without restoring
// the camera, optionally the unit info bar and the navigator closed and the cursor shown.
void BeginCutscene(EMission& mission, bool keepLimits, bool delayedRelease, bool hideCursor);
void EndCutscene(EMission& mission, bool closePanels);
// A camera move to a named location with the usual ramps (eased out, not in).
void MoveCameraTo(const char* location, float seconds);

// Gives the achievement (0-45) when it is not achieved yet and shows it; false when it
// was achieved already.
bool AwardOnce(int number);

// The object's fire: the last of its fire children with fuel left that is not burning is
// lit. False when there is none.
bool SetOnFire(EGenericObject* object);

// Every fire of the object with fuel left that is not burning is lit (each ignition asks
// the mission). Nothing for null.
void IgniteAll(EGenericObject* object);

// Effect objects shown with their effect started, or the effect stopped and hidden.
void ShowEffectObjects(const std::vector<int32_t>& ids, bool show);

// A free spot near the point for the actor: searched within 200, then 700, then 1000
// world units (steps of 50); false when none of them finds one.
bool FreeSpotNear(Actor* actor, const VisVector_cl& point, VisVector_cl& spot);

// A rotation facing from one point to another in the ground plane; the given one when
// they meet.
VisMatrix3x3_cl Facing(const VisVector_cl& from, const VisVector_cl& to, const VisMatrix3x3_cl& otherwise);

// The squad's healthy persons and working vehicles among the actors moved out of a scene's
// way: the persons to free spots near the centre (facing the object when there is one, their
// actions dropped when asked), the vehicles near their destinations with their actions
// dropped; one without a free spot is taken off the map.
void MoveSquadAway(const std::vector<Actor*>& actors, const VisVector_cl& centre,
                   const EGenericObject* faceTo, bool clearPersonsActions);

// A squad vehicle still waiting hidden at the map's edge until the mission calls it in,
// or a person riding in one: neither is part of the squad yet.
bool WaitsToBeBroughtIn(const EGenericObject* object);
// The persons a vehicle carries (its seats, then its transport places) that the scene knows.
std::vector<EPerson*> Occupants(const EVehicle* vehicle);

// The statistic "Injured Persons Blocked" (the hurt still trapped under an object) when
// the program keeps it; else the mission counts them on the map: the hurt persons still
// enclosed in an object or a car.
int32_t CountTrappedInjured(const EMission& mission);

// The length of one simulation step in seconds (the game's, else 1 / q4_tickspersecond).
float StepSeconds();

// A timer added and started in one go (fires once).
void StartTimer(EMission& mission, const char* name, float seconds);

// Saved fields: one kind at a time, in the order given. Reading stops at the first field
// the archive cannot give (the archive then says it is damaged).
void WriteBools(EArchive& archive, std::initializer_list<bool> values);
void ReadBools(EArchive& archive, std::initializer_list<bool*> values);
void WriteFloats(EArchive& archive, std::initializer_list<float> values);
void ReadFloats(EArchive& archive, std::initializer_list<float*> values);
void WriteInts(EArchive& archive, std::initializer_list<int32_t> values);
void ReadInts(EArchive& archive, std::initializer_list<int32_t*> values);
// A count of 32-bit identifiers and then each, as the free play stores them; reading
// refuses a count beyond the bytes left before anything is made for it.
using fpcommon::ReadIdList;
using fpcommon::WriteIdList;

} // namespace missionkit
