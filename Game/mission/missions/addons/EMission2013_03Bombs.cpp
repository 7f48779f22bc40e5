// The bomb phase: the countdown, the defusing by "Use", the flight to the last live bomb
// and its explosion, and the dispatch of every camera flight's end.
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Bombing.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/GameVariables.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using missionkit::Resolve;

namespace m1303b {

// Opening, progress and completion all pass this same name, so they address one objective entry.
const BLString kFirstObjective("MX03_OBJECTIVE_01");

// A null action name matches nothing, which keeps strcmp from being handed a null pointer; name
// itself must not be null.
bool IsAction(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

// The first action of the list with that name, or null.
EAction* FindAction(EGenericObject* object, const char* name) {
    // A null object simply yields no list, so callers may pass on the result of Resolve untested.
    EActionList* list = object ? object->GetActionList() : nullptr;
    if (!list) return nullptr;
    for (auto* n = list->GetHead(); n; n = n->next)
        if (n->value && std::strcmp(n->value->GetName(), name) == 0) return n->value;
    return nullptr;
}

// The object a technician is using, or null.
EGenericObject* UsedBy(int32_t technicianId) {
    auto* technician = Resolve<EPerson>(technicianId);
    // The technician may be null here: FindAction then returns null and the next test ends the
    // search.
    EAction* use = FindAction(technician, "EActionUse");
    if (!use) return nullptr;
    EActionInfo info;
    use->GetInfo(info);
    return Resolve<EGenericObject>(info.Data0.GetInt());
}

} // namespace m1303b

using namespace m1303b;

// Gives the slot, 0 to kBombCount - 1, or -1 for an id that is no bomb. Negative ids are turned
// away first, because a negative entry in mBombIds would otherwise match one.
int EMission2013_03::BombIndex(int32_t id) const {
    if (id < 0) return -1;
    for (int i = 0; i < kBombCount; ++i)
        if (mBombIds[i] == id) return i;
    return -1;
}

// Gives the bomb an EActionBomb that runs for the given time. A null bomb, one under physics or
// one that is not idle is passed over without a report, so a caller cannot rely on the action
// having been pushed.
void EMission2013_03::ArmBomb(EGenericObject* bomb, float seconds) {
    if (!bomb || bomb->mPhysicsActive || !bomb->IsIdle()) return;
    PushActionWith<EActionBomb>(*bomb, kPushInterrupt, PushPhysics::kRefuse,
                                [&](EActionBomb& action) { return action.Init(bomb, seconds, 1); });
}

// --- Camera flights --------------------------------------------------------------------

void EMission2013_03::OnCameraPathEnded() {
    // One end event serves all the flights, so mCutsceneState alone decides what follows. Code
    // that starts a flight must keep the state in step with it; an end that arrives in another
    // state, such as kBombExplosion, does nothing here.
    switch (mCutsceneState) {
        case kOpeningFlight: EndOpeningCutscene(); break;
        case kBombFlight: StartBombExplosion(); break;
        case kRocketFlight: ShowConvoy(); break;
        case kWheelFlight: GetTimers().StartTimer(BLString("camerawaitafter")); break;
        default: break;
    }
}

void EMission2013_03::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    GetObjectives().AddWithCounts(kFirstObjective, 0, kBombCount);
    // The bombs are armed only after the flight, so the opening takes nothing from their time.
    // Each one runs 100 seconds past mBombFailTime: a fail time of 600 arms it with 700.
    for (int32_t id : mBombIds) ArmBomb(Resolve<EGenericObject>(id), mBombFailTime + 100.0f);
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

// Picks the live bomb nearest to the camera's target point and flies that bomb's path in slow
// motion. Without a scene or a live bomb it returns before changing the state, the speed or
// mBombExploded.
void EMission2013_03::StartBombFlight() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Without a camera the distances are measured from this origin.
    VisVector_cl target(0, 0, 0, 1);
    if (ESceneCamera* camera = scene->GetCamera()) camera->GetTargetPoint(target);
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < kBombCount; ++i) {
        auto* bomb = Resolve<EGenericObject>(mBombIds[i]);
        // Defused bombs drop out here because OnEquipmentUsed hides them.
        if (!bomb || bomb->mHidden || !bomb->HasAction("EActionBomb")) continue;
        const VisVector_cl& at = bomb->mPosition;
        const float dx = at.x - target.x, dy = at.y - target.y, dz = at.z - target.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Strictly nearer replaces: a tie goes to the lower number.
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    if (nearest < 0) return;
    char name[16];
    // Path names count from 1 with two digits, while slots count from 0: slot 2 gives "bomb03".
    std::snprintf(name, sizeof name, "bomb%02d", nearest + 1);
    mCameraPaths[kPathBomb].Set(name, 300.0f, 0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    // Set before Play, since OnCameraPathEnded chooses the next step by this state.
    mCutsceneState = kBombFlight;
    SetGameSpeed(mSlowMotionSpeed);
    GetMissionScriptDisplay()->UpdateSpeedButtons();
    mBombExploded = true;
    // A map without a course to the bomb would hold the flight for ever: the bombs go off
    // at once instead.
    if (mCameraPaths[kPathBomb].Play(true) == 0) StartBombExplosion();
}

// Entered when the bomb flight ends, or straight from StartBombFlight when no path plays. Both
// ways come through here with slow motion on, so this is where normal speed returns.
void EMission2013_03::StartBombExplosion() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    // This record's course is never named: it flies nowhere, and the explosion scene lasts
    // as long as its timer.
    mCameraPaths[kPathUnnamed].Play(false);
    mCutsceneState = kBombExplosion;
    SetGameSpeed(1.0f);
    GetMissionScriptDisplay()->UpdateSpeedButtons();
    for (int32_t id : mBombIds) {
        auto* bomb = Resolve<EGenericObject>(id);
        if (bomb && bomb->HasAction("EActionBomb")) ArmBomb(bomb, 0.1f);
    }
    GetTimers().StartTimer(BLString("showbombexplosiontimer"));
}

// Undoes only the scene's display and state; the objectives and mBombExploded stay as they are.
void EMission2013_03::EndBombExplosion() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

// --- Defusing --------------------------------------------------------------------------

int EMission2013_03::OnActionStart(const char* action, EActionInfo* info) {
    if (!info || !IsAction(action, "EActionUse")) return 0;
    if (BombIndex(info->Data0.GetInt()) < 0) return 0;
    // Data2 may carry a pointer to the duration, and the defuse time is written through it.
    // Without that pointer the duration is left alone.
    if (auto* duration = info->Data2.GetPointerAs<float>()) *duration = mBombDefuseTime;
    // With three bombs already defused, a technician starting on another can open the second
    // phase.
    CheckTechnicianDefusing();
    return 0;
}

void EMission2013_03::OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object || BombIndex(object->GetID()) < 0) return;
    // Once the final flight or the explosion is on, a finished use no longer counts as a defusing.
    if (mCutsceneState == kBombFlight || mCutsceneState == kBombExplosion) return;
    if (object->IsAnyFireChildBurning() || object->mHidden) return;
    // Hiding also marks the bomb as dealt with: the mHidden test above turns away a second call
    // for it, so the counter rises once per bomb.
    object->Hide();
    ++mDefusedBombs;
    GetObjectives().SetCount(kFirstObjective, mDefusedBombs);
    if (mDefusedBombs < kBombCount) {
        // One voice a second at most: a defusing inside that second is answered once when
        // it is over.
        const BLString timer("BombDefuseTimer");
        if (GetTimers().IsRunning(timer)) {
            mHint20Pending = true;
        } else {
            PlayHintVoice(u"M03_sw2013_hint20");
            GetTimers().StartTimer(timer);
        }
    } else if (mDefusedBombs == kBombCount) {
        PlaySupervisorMessage(u"M03_sw2013_superv_obj01");
        GetObjectives().SetDone(kFirstObjective, true);
    }
    CheckTechnicianDefusing();
}

// Opens the second phase once three bombs are defused and a technician has EActionUse as his sole
// action. It is asked when a use starts and again after a defusing, because either event can be
// the one that completes the condition.
void EMission2013_03::CheckTechnicianDefusing() {
    if (mDefusedBombs < 3 || mSecondPhase) return;
    for (int32_t id : mTechnicianIds) {
        auto* technician = Resolve<EPerson>(id);
        if (technician && technician->HasAction("EActionUse") && technician->GetActionCount() == 1) {
            BeginSecondPhase();
            return;
        }
    }
}

// Refuses only "Use", and only on an object that one of the technicians is already using. Other
// commands pass, as does a call without a unit or a command name.
bool EMission2013_03::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    if (!unit || !command || BLString(command).Compare("Use") != 0) return true;
    for (int32_t id : mTechnicianIds) {
        EGenericObject* used = UsedBy(id);
        // The null test matters: without it a "Use" with no target would match a technician who is
        // using nothing.
        if (used && used == target) return false;
    }
    return true;
}
