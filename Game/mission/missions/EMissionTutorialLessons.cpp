// The tutorial's lessons in the order the player meets them, and its rules for commands
// and equipment.
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/mission/missions/ETutorialDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Flag put on a house while its lesson runs: the burning house gets it in IgniteBurningHouse and
// loses it when BHET fires, the coolable house gets it once the second hose is taken and loses it
// when CHCT fires.
constexpr uint32_t kCoolable = 0x80;
// The equipment values are compared with mEquipment for equality, not tested as bits, so a person
// matches one of them at most.
constexpr int32_t kEquipShears = 2;
constexpr int32_t kEquipHose = 256;
constexpr int32_t kEquipLiftAllowed = 0x200000;

// Builds the id with at least two digits: 7 gives TUT_OBJECTIVE_07, 12 gives TUT_OBJECTIVE_12.
// Adding, completing and removing an objective all go through here, so the number alone identifies
// it.
BLString Objective(int number) {
    char text[24];
    std::snprintf(text, sizeof text, "TUT_OBJECTIVE_%02d", number);
    return BLString(text);
}

// Widens an ASCII id for the calls that take char16_t text. The eight buffers are used in turn, so
// a returned pointer keeps its text through the next seven calls and is overwritten by the eighth;
// copy the text if it must last longer.
const char16_t* Text(const char* id) {
    // The lessons' texts are ASCII ids; one buffer per call site is enough for the
    // immediate use every caller makes of it.
    static char16_t buffer[8][40];
    static int next = 0;
    char16_t* out = buffer[next++ % 8];
    size_t i = 0;
    // Stops at 39 characters so that the closing zero still fits; a longer id would be cut.
    for (; id[i] && i < 39; ++i) out[i] = char16_t(id[i]);
    out[i] = 0;
    return out;
}

bool SupervisorBusy() {
    return Supervisor::IsBusy();
}

// Action names must match in exact case, unlike timer and command names, which are compared
// without regard to case. A null action matches nothing.
bool IsAction(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

EVehicle* AsVehicle(EGenericObject* o) {
    return dynamic_cast<EVehicle*>(o);
}

// Takes null, so the result of Named or PersonById can be passed in unchecked.
void Unselectable(EGenericObject* o) {
    if (o) o->mSelectable = 0;
}

// Passing false for highlight leaves an existing highlight as it is; it does not switch it off.
// For persons OnSelect clears it.
void Selectable(EGenericObject* o, bool highlight) {
    if (!o) return;
    o->mSelectable = 1;
    if (highlight) o->SetTutorialHighlight(true);
}

bool IsSelectable(EGenericObject* o) {
    return o && o->mSelectable;
}

void RemoveCommands(EGenericObject* o, std::initializer_list<const char*> commands) {
    for (const char* command : commands)
        if (o->HasCommand(command)) o->RemoveCommand(command);
}

// The ground point under the view: where the camera's line of sight meets the ground at
// that height (the middle of the screen). A camera looking level or up, or standing below
// it, has none: the point its distance ahead stands for it.
VisVector_cl ViewGroundPoint(const ESceneCamera& camera, float ground) {
    VisMatrix3x3_cl rotation;
    camera.GetRotationMatrix(rotation);
    // The first column of the rotation matrix is taken as the direction the camera faces.
    const VisVector_cl facing = rotation.GetColumn(0);
    VisVector_cl at;
    camera.GetPosition(at);
    // The height above the ground divided by the fall per unit of sight gives the distance along
    // the view. With the camera at 500, the ground at 100 and facing.z at -0.5, that is 400 / 0.5
    // = 800 units ahead. The small threshold keeps a nearly level view from dividing by almost
    // zero.
    if (facing.z < -1.0e-3f && at.z > ground) return at + facing * ((at.z - ground) / -facing.z);
    return camera.GetTargetPoint(at);
}

// Height is left out, so a hovering helicopter and a marker on the ground compare by x and y
// alone. Neither pointer is checked; callers test the marker first.
float Distance2D(EGenericObject* a, Actor* b) {
    VisVector_cl pa, pb;
    a->GetPosition(pa);
    b->GetPosition(pb);
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
}

// The repeat hints: the timer's number, the objective it waits for and its voice.
struct RepeatHintRow {
    // This number also becomes the suffix of the timer's name and is not the objective's number:
    // hint 9, for example, waits for objective 5.
    int number;
    int objective;
    const char* voice;
};
// Hints missing here, such as 07, 08, 10, 16 and 25, are spoken once by the lesson itself and do
// not repeat. Likewise objectives 1, 6, 18, 21 and 23 have no row, and the lessons add them
// directly.
constexpr RepeatHintRow kRepeatHints[] = {
    {4, 2, "SUPERV_TUTORIAL_04"},   {5, 3, "SUPERV_TUTORIAL_05"},   {6, 4, "SUPERV_TUTORIAL_06"},
    {9, 5, "SUPERV_TUTORIAL_09"},   {11, 7, "SUPERV_TUTORIAL_11"},  {12, 8, "SUPERV_TUTORIAL_12"},
    {13, 9, "SUPERV_TUTORIAL_13B"}, {14, 10, "SUPERV_TUTORIAL_14"}, {15, 11, "SUPERV_TUTORIAL_15"},
    {17, 12, "SUPERV_TUTORIAL_17"}, {18, 13, "SUPERV_TUTORIAL_18"}, {19, 14, "SUPERV_TUTORIAL_19"},
    {20, 15, "SUPERV_TUTORIAL_20"}, {21, 16, "SUPERV_TUTORIAL_21"}, {22, 17, "SUPERV_TUTORIAL_22"},
    {23, 19, "SUPERV_TUTORIAL_23"}, {24, 20, "SUPERV_TUTORIAL_24"}, {26, 22, "SUPERV_TUTORIAL_26"},
    {27, 24, "SUPERV_TUTORIAL_27"}};

// Returns null for a number without a row; both callers then do nothing.
const RepeatHintRow* FindRepeatHint(int number) {
    for (const RepeatHintRow& row : kRepeatHints)
        if (row.number == number) return &row;
    return nullptr;
}

} // namespace

// --- Means of instruction -----------------------------------------------------------------

void EMissionTutorial::StartStepTimer(const char* name, float seconds) {
    GetTimers().AddTimer(BLString(name), 1, seconds);
    GetTimers().StartTimer(BLString(name));
}

// Opens a lesson's waiting period in one call: speaks the hint, adds its objective and starts the
// timer that repeats the voice. StartRepeatHint(5) speaks SUPERV_TUTORIAL_05, adds objective 3 and
// starts Timer_RepeatHint05.
void EMissionTutorial::StartRepeatHint(int number) {
    const RepeatHintRow* row = FindRepeatHint(number);
    if (!row) return;
    PlayHintVoice(Text(row->voice));
    GetObjectives().Add(Objective(row->objective));
    char name[32];
    // The number in the name is the timer's link back to its table row; RepeatHint reads it from
    // there, so both must keep the same prefix.
    std::snprintf(name, sizeof name, "Timer_RepeatHint%02d", number);
    GetTimers().AddTimer(BLString(name), 0, 1.0f);
    GetTimers().StartTimer(BLString(name));
}

// Speaks the hint again for as long as its objective is open. While the supervisor is busy the
// call changes nothing, so a repeat does not cut into another message.
void EMissionTutorial::RepeatHint(const char* name, float seconds) {
    if (SupervisorBusy()) return;
    // A reported time under 3 gets 20 more seconds and nothing is spoken in that call; the voice
    // is considered only at 3 or more.
    if (seconds < 3.0f) {
        GetTimers().AddTime(BLString(name), 20.0f);
        return;
    }
    // Skips the 16 letters of the prefix and reads the rest as a number, so Timer_RepeatHint09
    // gives 9. OnTimer has already checked the prefix, so the pointer stays inside the name; a
    // name with no digits gives 0, which has no row.
    const RepeatHintRow* row = FindRepeatHint(std::atoi(name + std::strlen("Timer_RepeatHint")));
    if (!row) return;
    // Hint 13 needs the second test because its objective, 9, is marked done only when BHET fires,
    // well after the extinguishing began. Without it the voice would go on asking for something
    // already under way.
    const bool waiting =
        !GetObjectives().IsDone(Objective(row->objective)) && (row->number != 13 || !mExtinguishStarted);
    if (waiting)
        PlayHintVoice(Text(row->voice));
    else
        GetTimers().PauseTimer(BLString(name));
}

void EMissionTutorial::Instruct(const char16_t* textId) {
    ETutorialDisplay* display = GetTutorialDisplay();
    // Places the left edge 310 units left of the middle of the screen: on a width of 1920 that is
    // 960 - 310 = 650.
    display->ShowInstruction(textId, display->GetScreenWidth() / 2.0f - 310.0f, -1.0f);
}

// The instruction stays up until something closes it, so a caller also starts a step timer whose
// branch calls CloseInstruction.
void EMissionTutorial::SupervisorVideo(const char16_t* textId) {
    Supervisor::QueueVideoMessage(textId);
    Instruct(textId);
}

// The velocities are zeroed together with the switches, so no scroll, zoom or turning speed is
// left over from the moment the player lost control.
void EMissionTutorial::AllCameraOff() {
    CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = EntryKeyEnabled = false;
    CameraScrollVelocity[0] = CameraScrollVelocity[1] = 0.0f;
    CameraZoomVelocity = CameraRotateVelocity = 0.0f;
}

void EMissionTutorial::OpenPanelsAnimated() {
    ETutorialDisplay* display = GetTutorialDisplay();
    display->OpenPanelAnimated(ETutorialDisplay::kNavigator, 4.0f);
    display->OpenPanelAnimated(ETutorialDisplay::kUnitInfoBar, 2.5f);
    display->OpenPanelAnimated(ETutorialDisplay::kObjectives, 1.0f);
}

// --- Phase 1: the intro -------------------------------------------------------------------

void EMissionTutorial::StartIntro() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    if (EScene* scene = GetScene()) scene->StartCameraPath("cutscene", mIntroCameraSpeed, mIntroCameraSpeed);
    // The stage tells OnCameraPathEnded what to do when the flight ends; stage 1 leads to
    // IntroEnded.
    mCameraStage = 1;
    StartScenery();
    GetTutorialDisplay()->SetHeliCameraIconVisible(false);
}

// Hands over from the intro flight to the first supervisor message. The camera is locked here and
// its controls are then released one at a time by the camera lessons.
void EMissionTutorial::IntroEnded() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    GetTutorialDisplay()->HideIngameGui(false);
    SupervisorVideo(u"SUPERV_TUTORIAL_01");
    AllCameraOff();
    EScene* scene = GetScene();
    // The intro helicopter is found by its name because the named slots hold its destination but
    // not the helicopter itself.
    EGenericObject* heli =
        scene ? dynamic_cast<EGenericObject*>(scene->FindVehicleByName("Intro_Heli")) : nullptr;
    EGenericObject* dest = Named(kIntroHeliDest);
    if (heli && dest) {
        VisVector_cl at;
        dest->GetPosition(at);
        // The point is put on the floor before 150 is added, so the flight height is counted from
        // the ground and not from wherever the destination object stands.
        PlaceOnFloor(at);
        heli->PushActionFlyTo(4, at.x, at.y, at.z + 150.0f, false, 0.0f);
    }
    StartStepTimer("Timer_SMAICTF", 26.0f);
    mCameraStage = 0;
}

// Starts the chain that leads to the first instruction: Timer_HBB after 7 seconds, then Timer_ECI
// after 2 more, which calls FirstInstruction, so 9 seconds in all.
void EMissionTutorial::IntroContinued() {
    mIntroHintShown = true;
    SupervisorVideo(u"SUPERV_TUTORIAL_02");
    StartStepTimer("Timer_HBB", 7.0f);
}

// Brings up the panels with their open and close buttons hidden, so the player cannot fold away
// what the lessons refer to. Timer_O02 later gives the objectives panel its close button back.
void EMissionTutorial::FirstInstruction() {
    ETutorialDisplay* display = GetTutorialDisplay();
    using P = ETutorialDisplay;
    display->ShowPanel(P::kNavigator);
    display->OpenPanelAnimated(P::kNavigator, 4.0f);
    display->SetPanelButtonVisible(P::kNavigator, "btnOpen", false);
    display->SetPanelButtonVisible(P::kNavigator, "btnClose", false);
    display->RefreshPanel(P::kNavigator);
    display->ShowPanel(P::kUnitInfoBar);
    display->SetPanelButtonVisible(P::kUnitInfoBar, "btnOpen", false);
    display->SetPanelButtonVisible(P::kUnitInfoBar, "btnClose", false);
    display->ShowPanel(P::kObjectives);
    if (display->IsObjectivesCollapsed()) display->ExpandObjectives();
    display->OpenPanelAnimated(P::kObjectives, 1.0f);
    display->SetPanelButtonVisible(P::kObjectives, "btnOpen", false);
    display->SetPanelButtonVisible(P::kObjectives, "btnClose", false);
    display->ShowCommandBar();
    display->SetHeliCameraIconVisible(true);
    PlayHintVoice(u"SUPERV_TUTORIAL_03");
    GetObjectives().Add(Objective(1));
    // Objective 1 asks for no deed that is checked: Timer_O02 marks it done when this time is up
    // and then opens the move lesson.
    StartStepTimer("Timer_O02", mMoveCameraXYTime);
}

// --- Phase 2: the camera lessons ----------------------------------------------------------

void EMissionTutorial::StepCameraLessons() {
    ESceneCamera* camera = GetSceneCamera();
    if (!camera) return;
    VisVector_cl position, angles;
    camera->GetPosition(position);
    camera->GetOrientation(angles);
    if (mWatchCameraMove && !GetObjectives().IsDone(Objective(2))) {
        // Either axis has to pass 10 by itself: a move of 8 in x and 8 in y does not count,
        // although the camera travelled more than 11.
        if (std::fabs(position.x - mCameraRefPos.x) > 10.0f ||
            std::fabs(position.y - mCameraRefPos.y) > 10.0f) {
            mWatchCameraMove = false;
            GetObjectives().SetDone(Objective(2), true);
            StartStepTimer("Timer_O03", mRotateCameraTime);
            mCameraRefPos = position;
        }
    }
    if (mWatchCameraRotate && !GetObjectives().IsDone(Objective(3))) {
        const float dx = angles.x - mCameraRefAngles.x, dy = angles.y - mCameraRefAngles.y,
                    dz = angles.z - mCameraRefAngles.z;
        // Here the three angle differences are taken together: 8 on one and 7 on another give
        // about 10.6 and are enough.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > 10.0f) {
            mWatchCameraRotate = false;
            GetObjectives().SetDone(Objective(3), true);
            StartStepTimer("Timer_O04", mMoveCameraZTime);
            mCameraRefAngles = angles;
        }
    }
    if (mWatchCameraZoom && !GetObjectives().IsDone(Objective(4))) {
        // Height alone decides the zoom lesson; the x and y that a zoom may also change are
        // ignored.
        if (std::fabs(position.z - mCameraRefPos.z) > 10.0f) {
            mWatchCameraZoom = false;
            GetObjectives().SetDone(Objective(4), true);
            StartStepTimer("Timer_CS02", mStartCutscene02Time);
            mCameraRefPos = position;
            return;
        }
        // The heading is held towards the west while the player learns to zoom.
        float heading = angles.x < 90.0f ? angles.x + 360.0f : angles.x;
        // Raising angles below 90 by 360 makes the plain difference the shorter way round. A
        // heading of 30 becomes 390, which is 120 above 270, where turning up from 30 would take
        // 240.
        const float difference = std::fabs(heading - 270.0f);
        if (difference > 0.01f) {
            // The turn slows as it nears its goal: twice the remaining angle per second, but at
            // least 10 degrees per second so that it does finish. With 45 degrees left and 30
            // ticks per second this step turns 90 / 30 = 3 degrees.
            const float turn = std::max(2.0f * difference, 10.0f) / float(GetTicksPerSecond());
            // The clamp at 270 on both sides stops the last step from overshooting and swinging
            // back and forth.
            heading = heading > 270.0f ? std::max(270.0f, heading - turn) : std::min(270.0f, heading + turn);
            // Undoes the added 360 before the angle goes back to the camera: 382 becomes 22.
            if (heading >= 360.0f) heading -= 360.0f;
            VisVector_cl target;
            // The target is read before the heading changes and looked at again afterwards, so the
            // view swings round the point the player was looking at. Read after SetOrientation, it
            // would belong to the new heading.
            camera->GetTargetPoint(target);
            camera->SetOrientation(heading, angles.y, angles.z);
            camera->LookAt(target);
        }
    }
}

// --- Hooks --------------------------------------------------------------------------------

void EMissionTutorial::OnTimer(const char* name, float seconds) {
    if (!name) return;
    // Tested by prefix and before the other names, because the number at the end differs from hint
    // to hint.
    if (strncasecmp(name, "Timer_RepeatHint", 16) == 0) {
        RepeatHint(name, seconds);
        return;
    }
    ETutorialDisplay* display = GetTutorialDisplay();
    ESceneCamera* camera = GetSceneCamera();
    auto is = [name](const char* timer) { return strcasecmp(name, timer) == 0; };
    if (is("Timer_SMAICTF")) {
        display->CloseInstruction();
        display->OpenMessageWindow(u"SUPERV_TUTORIAL_01");
    } else if (is("Timer_HBB")) {
        display->CloseInstruction();
        EndLetterbox(0.0f);
        StartStepTimer("Timer_ECI", 2.0f);
    } else if (is("Timer_ECI")) {
        FirstInstruction();
    } else if (is("Timer_O02")) {
        display->SetPanelButtonVisible(ETutorialDisplay::kObjectives, "btnOpen", false);
        display->SetPanelButtonVisible(ETutorialDisplay::kObjectives, "btnClose", true);
        GetObjectives().SetDone(Objective(1), true);
        if (camera) {
            camera->GetPosition(mCameraRefPos);
            // Kept apart from the reference position, which the lessons overwrite: Timer_O03 needs
            // this one to bring the camera back to where the move lesson began.
            mCameraStartPos = mCameraRefPos;
        }
        mWatchCameraMove = true;
        StartRepeatHint(4);
        CameraScrollEnabled = EntryKeyEnabled = true;
    } else if (is("Timer_O03")) {
        // Flies the camera back to its starting place with its present angles. The turn lesson
        // opens when that move ends, in stage 2 of OnCameraPathEnded, so the flight itself is not
        // taken for the player's turning.
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
        if (EScene* scene = GetScene(); scene && camera) {
            VisVector_cl angles;
            camera->GetOrientation(angles);
            scene->AddCameraMove(mCameraStartPos, angles, 3.0f, false, true);
        }
        mCameraStage = 2;
    } else if (is("Timer_O04")) {
        // The height is measured afresh because the camera has been flown back and turned since
        // the last reference was stored.
        if (camera) camera->GetPosition(mCameraRefPos);
        mWatchCameraZoom = true;
        StartRepeatHint(6);
        CameraRotateVelocity = 0.0f;
        CameraRotateEnabled = false;
        CameraZoomEnabled = true;
    } else if (is("Timer_CS02")) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
        BeginLetterbox(0.0f);
        if (EScene* scene = GetScene())
            scene->StartNamedCameraMove("2_cutscene1", mFireTransition[0], false, true);
        // Stages 3, 4 and 5 are the three shots of the fire scene; OnCameraPathEnded moves from
        // one to the next.
        mCameraStage = 3;
        // The car sets off while the camera is still showing the scene. Its arrival in
        // OnPathEndReached, not the end of the camera moves, is what opens the next lesson.
        if (EGenericObject* car = Named(kFireCar)) {
            if (EScene* scene = GetScene())
                if (auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA("Fire_Car_Path")))
                    car->SetPath(path, true, path->mTravelSpeed, false);
            StartStepTimer("Timer_FCELTD", mHint08Time);
        }
        PlayHintVoiceOnly(u"SUPERV_TUTORIAL_07");
        Instruct(u"SUPERV_TUTORIAL_07");
        StartStepTimer("Timer_CTI", 8.0f);
    } else if (is("Timer_FCELTD")) {
        PlayHintVoice(u"SUPERV_TUTORIAL_08");
    } else if (is("Timer_CTI")) {
        display->CloseInstruction();
    } else if (is("FFLC")) {
        FireCrewOut();
    } else if (is("GTNTAFHBTETBH")) {
        CoolingTask();
    } else if (is("BHET")) {
        // BHET and CHCT are started together when the cooling begins. With the default times the
        // burning house gives way after 4 seconds and the cooling counts as finished after 10.
        if (EGenericObject* house = Named(kBurningHouse)) house->RemoveFlags(kCoolable);
        mBurningHouseDamping = true;
        GetObjectives().SetDone(Objective(9), true);
    } else if (is("CHCT")) {
        if (EGenericObject* house = Named(kCoolableHouse)) house->RemoveFlags(kCoolable);
        GetObjectives().SetDone(Objective(11), true);
        StartStepTimer("Timer_CS03", mStartCutscene03Time);
    } else if (is("Timer_CS03")) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
        BeginLetterbox(0.0f);
        if (EScene* scene = GetScene())
            scene->StartNamedCameraMove("3_cutscene1", mAccidentTransition[0], false, true);
        // Stages 6, 7 and 8 are the three shots of the accident scene, run like those of the fire.
        mCameraStage = 6;
        PlayHintVoiceOnly(u"SUPERV_TUTORIAL_16");
        Instruct(u"SUPERV_TUTORIAL_16");
        StartStepTimer("Timer_CTI", 8.0f);
    } else if (is("Timer_FCS")) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
        BeginLetterbox(0.0f);
        SupervisorVideo(u"SUPERV_TUTORIAL_29");
        StartStepTimer("Timer_OEOFCS", 15.0f);
    } else if (is("Timer_OEOFCS")) {
        display->CloseInstruction();
        if (ECutscene* cutscene = GetCutscene()) cutscene->EndLetterbox(0.0f, true, 4.0f);
        StartStepTimer("Timer_MC", 5.0f);
    } else if (is("Timer_MC")) {
        // The end of the closing chain: Timer_FCS, 15 seconds to Timer_OEOFCS, 5 more to here.
        // With the default 8 seconds before Timer_FCS, this comes 28 seconds after the casualty
        // was put aboard.
        mFinished = true;
    }
}

// Continues whatever the finished camera move belonged to: 1 is the intro, 2 the return before the
// turn lesson, 3 to 5 the fire and 6 to 8 the accident. At stage 0 the end of a move is ignored,
// so a sequence must set its stage when it starts a move.
void EMissionTutorial::OnCameraPathEnded() {
    EScene* scene = GetScene();
    ECutscene* cutscene = GetCutscene();
    switch (mCameraStage) {
        case 1: IntroEnded(); break;
        case 2: {
            if (cutscene) cutscene->End(false, 0.0f);
            mCameraStage = 0;
            mWatchCameraRotate = true;
            StartRepeatHint(5);
            CameraScrollEnabled = EntryKeyEnabled = false;
            CameraScrollVelocity[0] = CameraScrollVelocity[1] = 0.0f;
            CameraZoomVelocity = 0.0f;
            CameraRotateEnabled = true;
            // Taken only now that the camera has come to rest, so the turn is measured from the
            // view the player is given.
            if (ESceneCamera* camera = GetSceneCamera()) camera->GetOrientation(mCameraRefAngles);
            break;
        }
        case 3:
            // The camera objectives are cleared away while the scene hides the change; the fire
            // lessons begin with objective 5.
            for (int i = 1; i <= 4; ++i) GetObjectives().Remove(Objective(i));
            if (scene) scene->StartNamedCameraMove("2_cutscene2", mFireTransition[1], false, true);
            mCameraStage = 4;
            break;
        case 4:
            if (scene) scene->StartNamedCameraMove("2_cutscene3", mFireTransition[2], false, true);
            mCameraStage = 5;
            break;
        case 6:
            GetObjectives().Remove(Objective(10));
            GetObjectives().Remove(Objective(11));
            // Started at the first cut so that the helicopter is already flying in and the crew is
            // getting out during the two remaining shots.
            StartAccidentScene();
            if (scene) scene->StartNamedCameraMove("3_cutscene2", mAccidentTransition[1], false, true);
            mCameraStage = 7;
            break;
        case 7:
            if (scene) scene->StartNamedCameraMove("3_cutscene3", mAccidentTransition[2], false, true);
            mCameraStage = 8;
            break;
        case 5:
        case 8:
            EndLetterbox(0.0f);
            if (cutscene) cutscene->End(false, 0.0f);
            // Must be tested before the stage is reset. After the fire scene the player gets no
            // camera control yet; OnPathEndReached switches it on when the fire car arrives. After
            // the accident scene the camera switches are left as they are.
            if (mCameraStage == 5) AllCameraOff();
            mCameraStage = 0;
            OpenPanelsAnimated();
            break;
        default: break;
    }
}

void EMissionTutorial::StartAccidentScene() {
    EScene* scene = GetScene();
    if (EGenericObject* heli = Named(kStreetHeli); heli && scene)
        if (auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA("Street_Heli_Path")))
            heli->PushActionFlyToObject(4, path, false);
    if (EVehicle* car = AsVehicle(Named(kFireDepartment))) {
        // Works on a copy, because a person sent out of the car may be taken off its passenger
        // list while the loop runs.
        const std::vector<int32_t> passengers = car->mPassengers;
        for (int32_t id : passengers) {
            EPerson* p = PersonById(id);
            if (!p) continue;
            p->PushActionLeaveCar(4, car, 0, 0);
            // Without these commands the crew cannot be sent away from the scene. They stay
            // unselectable until the helicopter's crew is out, when OnActionFinished frees them
            // for the shears lesson.
            RemoveCommands(p, {"MoveTo", "EnterCar", "EnterHouse"});
            Unselectable(p);
            mFireDepartmentCrew.push_back(id);
        }
    }
}

// Only one fire is lit, and each fitting one replaces the one before, so the order of the fire
// children decides which. If none fits, nothing is lit but the house still gets its flag.
void EMissionTutorial::IgniteBurningHouse() {
    EGenericObject* house = Named(kBurningHouse);
    if (!house) return;
    EFireObject* last = nullptr;
    for (EFireObject* fire : house->mFireChildren)
        if (fire && fire->mFuel > 0.0f && !fire->IsBurning()) last = fire;
    if (last) last->Ignite();
    house->AddFlags(kCoolable);
}

void EMissionTutorial::FireCrewOut() {
    GetObjectives().SetDone(Objective(6), true);
    PlayHintVoice(u"SUPERV_TUTORIAL_10");
    IgniteBurningHouse();
    mAwaitFirefighter = true;
    StartRepeatHint(11);
    // Only the first person who left the car becomes selectable; the rest were locked as they got
    // out. That leads the player to a single firefighter for the hose.
    if (!mFireCarCrew.empty())
        if (EPerson* first = PersonById(mFireCarCrew.front())) Selectable(first, true);
}

// Comes 5 seconds after the extinguishing began. The one at work already holds a hose and is
// passed over; the others become selectable, and the hose, withdrawn after the first was taken, is
// allowed again.
void EMissionTutorial::CoolingTask() {
    mCoolingTaskGiven = true;
    StartRepeatHint(14);
    bool any = false;
    for (int32_t id : mFireCarCrew)
        if (EPerson* p = PersonById(id); p && p->mEquipment != kEquipHose) {
            Selectable(p, true);
            any = true;
        }
    if (any) mFirehoseAllowed = true;
}

int EMissionTutorial::OnPathEndReached(EPath* path, EGenericObject* object) {
    if (!path || !object) return 0;
    // The scenery has first claim on a path end; one it takes does not reach the lessons.
    if (SceneryPathEnd(path, object)) return 0;
    // The arrival flag makes this run once, so a second end on the same path does not repeat the
    // hint.
    if (object->GetID() == mNamed[kFireCar] &&
        strcasecmp(path->GetNarrowName().GetText(), "Fire_Car_Path") == 0 && !mFireCarArrived) {
        Selectable(object, false);
        mFireCarArrived = true;
        StartRepeatHint(9);
        CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = EntryKeyEnabled = true;
    }
    return 0;
}

// Notes progress and refuses no selection, as the answer is true on every way out. The flags
// tested in each block make sure that a choice counts only in its own lesson and, apart from
// objective 12, only the first time.
bool EMissionTutorial::OnSelect(EGenericObject* object) {
    if (!object) return true;
    const int32_t id = object->GetID();
    auto* person = dynamic_cast<EPerson*>(object);
    if (person) person->SetTutorialHighlight(false);
    auto inList = [id](const std::vector<int32_t>& list) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    if (id == mNamed[kFireCar] && !mFireCarChosen) {
        mFireCarChosen = true;
        GetObjectives().SetDone(Objective(5), true);
        GetObjectives().Add(Objective(6));
    }
    if (person && mAwaitFirefighter && person->IsFirefighter()) {
        mAwaitFirefighter = false;
        GetObjectives().SetDone(Objective(7), true);
        mFirefighterChosen = true;
        StartRepeatHint(12);
        mFirehoseButtonBlinks = mFirehoseAllowed = true;
    }
    if (id == mNamed[kStreetHeli]) {
        // Set at every selection because OnDeselect opens objective 12 again until the helicopter
        // has landed. Marker, flags and the next hint belong to the first selection only.
        GetObjectives().SetDone(Objective(12), true);
        if (!mStreetHeliChosenOnce) {
            mStreetHeliChosenOnce = mLandingMarkerBlinking = mStreetHeliChosen = true;
            StartRepeatHint(18);
        }
    }
    if (person && mCarCutOpen && !mStreetFirefighterChosen && person->IsFirefighter() &&
        inList(mFireDepartmentCrew)) {
        for (int i = 12; i <= 16; ++i) GetObjectives().Remove(Objective(i));
        mStreetFirefighterChosen = true;
        GetObjectives().SetDone(Objective(17), true);
        GetObjectives().Add(Objective(18));
        // From here on only the chosen firefighter can be selected, so the same person has to lift
        // the casualty and carry it to the marker.
        for (int32_t other : mFireDepartmentCrew)
            if (other != id) Unselectable(PersonById(other));
    }
    if (person && mDummyAtMarker && !mMedicChosen && person->CanHeal()) {
        mMedicChosen = true;
        GetObjectives().SetDone(Objective(20), true);
        GetObjectives().Add(Objective(21));
    }
    if (person && mDummyTreated && !mBearerChosen && person->IsStretcherBearer()) {
        mBearerChosen = true;
        GetObjectives().SetDone(Objective(22), true);
        GetObjectives().Add(Objective(23));
        // The medics have done their part and are locked, which leaves the stretcher bearers of
        // this crew to choose from.
        for (int32_t other : mStreetHeliCrew)
            if (EPerson* p = PersonById(other); p && p->CanHeal()) Unselectable(p);
    }
    return true;
}

// Deselecting the helicopter before it has landed takes objective 12 back, since it has to be
// selected to be flown. After the landing the objective stays done.
bool EMissionTutorial::OnDeselect(EGenericObject* object) {
    if (object && object->GetID() == mNamed[kStreetHeli] && mStreetHeliChosenOnce && !mStreetHeliLanded)
        GetObjectives().SetDone(Objective(12), false);
    return true;
}

int EMissionTutorial::OnActionStart(const char* action, EActionInfo* info) {
    if (!info || !info->Owner) return 0;
    // An answer of 0 or more means the scenery has dealt with the action, and the lessons do not
    // see it.
    if (const int answer = SceneryActionStart(action, info); answer >= 0) return answer;
    EGenericObject* unit = info->Owner;
    auto* person = dynamic_cast<EPerson*>(unit);
    // The tests for target >= 0 below keep a target of -1 from matching a named slot that itself
    // holds -1, as the street marker's does once it has been used.
    const int32_t target = info->Data0.GetInt();
    if (IsAction(action, "EActionLeaveCar") && person) {
        if (target == mNamed[kFireCar] && target >= 0 && !mFireCarEmptied) {
            RemoveCommands(person, {"MoveTo", "EnterCar", "EnterHouse"});
            // Only the fire car's crew gets this very high resistance to fire; they are the ones
            // who work at the burning house.
            person->mResistance[EPerson::kReasonFire] = 999999.0f;
            // The list is filled in the order people get out, and FireCrewOut relies on that by
            // picking its first entry.
            mFireCarCrew.push_back(person->GetID());
            Unselectable(person);
        } else if (target == mNamed[kStreetHeli] && target >= 0 && mStreetHeliLanded && !mStreetHeliCrewOut) {
            RemoveCommands(person, {"MoveTo", "EnterCar", "EnterHouse"});
            Unselectable(person);
            mStreetHeliCrew.push_back(person->GetID());
        }
    } else if (IsAction(action, "EActionExtinguish")) {
        if (target == mNamed[kBurningHouse] && target >= 0 && !mExtinguishStarted) {
            // The unit is locked at its work so the player cannot call it away. The started flag
            // also makes MayUnitRunCommand refuse any further Extinguish.
            unit->SetCommandsEnabled(false);
            Unselectable(unit);
            mBurningHouseTaskStarted = mExtinguishStarted = true;
            StartStepTimer("GTNTAFHBTETBH", 5.0f);
        }
    } else if (IsAction(action, "EActionCool")) {
        if (target == mNamed[kCoolableHouse] && target >= 0 && !mCoolingStarted) {
            unit->SetCommandsEnabled(false);
            Unselectable(unit);
            mCoolingStarted = true;
            // Both houses run on time from here: neither timer looks at how the fire or the
            // cooling is really going.
            StartStepTimer("CHCT", mCoolableHouseCoolingTime);
            StartStepTimer("BHET", mBurningHouseExtinguishTime);
        }
    } else if (IsAction(action, "EActionTreatPerson")) {
        // The same step stands in OnActionFinished. Whichever sees the treatment first sets the
        // flag, so the voice is played once.
        if (target == mNamed[kDummy] && target >= 0 && mDummyAtMarker && !mDummyTreatmentStarted) {
            PlayHintVoice(u"SUPERV_TUTORIAL_25");
            mDummyTreatmentStarted = true;
            for (int32_t id : mStreetHeliCrew)
                if (EPerson* p = PersonById(id); p && p->CanHeal()) p->SetCommandsEnabled(false);
        }
    } else if (IsAction(action, "EActionEnterCar") && person) {
        if (target == mNamed[kStreetHeli] && target >= 0 && person->IsStretcherBearer()) {
            // The carried person is hidden before the link is cleared, because the id is needed to
            // find them. The finishing step does not use this link; it goes by mDummyOnStretcher.
            if (EPerson* carried = PersonById(person->mCarriedPersonId)) carried->Hide();
            Unselectable(person);
            person->SetCommandsEnabled(false);
            person->mCarriedPersonId = -1;
        }
    }
    return 0;
}

// Carries most of the progress through the lessons. A step asks for the flag of the step before it
// and for its own flag to be unset, so actions out of order or repeated change nothing.
int EMissionTutorial::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info || !info->Owner) return 0;
    SceneryActionFinished(action, info);
    EGenericObject* unit = info->Owner;
    auto* person = dynamic_cast<EPerson*>(unit);
    const int32_t target = info->Data0.GetInt();
    if (IsAction(action, "EActionLeaveCar")) {
        EVehicle* car = VehicleById(target);
        // Every person leaving ends up here, but only the last one finds the car empty: with a
        // crew of four, the first three change nothing.
        if (car && target == mNamed[kFireCar] && !mFireCarEmptied && car->GetPassengerCount() == 0) {
            mFireCarEmptied = true;
            car->SetCommandsEnabled(false);
            Unselectable(car);
            StartStepTimer("FFLC", 1.0f);
        } else if (car && target == mNamed[kStreetHeli] && mStreetHeliLanded && !mStreetHeliCrewOut &&
                   car->GetPassengerCount() == 0) {
            GetObjectives().SetDone(Objective(14), true);
            mStreetHeliCrewOut = true;
            Unselectable(car);
            StartRepeatHint(20);
            // The shears are released together with the crew that is to fetch them, and withdrawn
            // once one firefighter has them.
            mShearsAllowed = true;
            for (int32_t id : mFireDepartmentCrew) Selectable(PersonById(id), true);
        }
    } else if (IsAction(action, "EActionGetEquipment") && person && person->IsFirefighter()) {
        const int32_t id = person->GetID();
        // The order of these cases separates the two hoses. The first one taken sets
        // mFirehoseTaken; a later one fails this test and counts for the cooling lesson, once
        // CoolingTask has run.
        if (mFirefighterChosen && !mFirehoseTaken && person->mEquipment == kEquipHose) {
            mFirehoseTaken = true;
            GetObjectives().SetDone(Objective(8), true);
            PlayHintVoice(u"SUPERV_TUTORIAL_13A");
            StartRepeatHint(13);
            mFirehoseAllowed = mFirehoseButtonBlinks = false;
            for (int32_t other : mFireCarCrew)
                if (other != id) Unselectable(PersonById(other));
        } else if (mCoolingTaskGiven && !mCoolingHoseTaken && person->mEquipment == kEquipHose) {
            GetObjectives().SetDone(Objective(10), true);
            for (int i = 5; i <= 9; ++i) GetObjectives().Remove(Objective(i));
            mCoolingHoseTaken = true;
            StartRepeatHint(15);
            mFirehoseAllowed = false;
            // The house becomes coolable only when the second hose is in hand.
            if (EGenericObject* house = Named(kCoolableHouse)) house->AddFlags(kCoolable);
            for (int32_t other : mFireCarCrew)
                if (other != id) Unselectable(PersonById(other));
        } else if (mStreetHeliCrewOut && !mShearsTaken && person->mEquipment == kEquipShears) {
            mShearsTaken = true;
            GetObjectives().SetDone(Objective(15), true);
            StartRepeatHint(21);
            mShearsAllowed = false;
            for (int32_t other : mFireDepartmentCrew)
                if (other != id) Unselectable(PersonById(other));
        }
    } else if (IsAction(action, "EActionUseEquipment")) {
        // Data0 names the object worked on and Data2 the equipment used; both must fit, so shears
        // used on another car do not count.
        if (info->Data2.GetInt() == kEquipShears && target == mNamed[kStreetCar] && target >= 0 &&
            mShearsTaken && !mCarCutOpen) {
            mCarCutOpen = true;
            GetObjectives().SetDone(Objective(16), true);
            StartRepeatHint(22);
            if (EPerson* dummy = PersonById(mNamed[kDummy])) {
                dummy->StopAnimations();
                // Puts the casualty at a fixed 60 percent, 60 of 100 for example, whatever
                // happened before, so the later lessons start from a known state.
                dummy->mLife = 0.6f * dummy->mMaxLife;
                Selectable(dummy, false);
            }
            for (int32_t id : mFireDepartmentCrew)
                if (EPerson* p = PersonById(id)) {
                    // Whoever holds the shears is left out, so the next step goes to a firefighter
                    // with free choice of equipment.
                    if (p->mEquipment != kEquipShears)
                        Selectable(p, true);
                    else
                        Unselectable(p);
                }
        }
    } else if (IsAction(action, "EActionLiftPerson")) {
        if (target == mNamed[kDummy] && target >= 0) {
            // The same action serves two lessons: first a firefighter lifts the casualty from the
            // wreck, later, after the treatment, a bearer does so for the stretcher.
            if (mCarCutOpen && !mDummyLifted) {
                mStreetMarkerBlinking = mDummyLifted = true;
                GetObjectives().SetDone(Objective(18), true);
                StartRepeatHint(23);
                // MoveTo was taken away as the crew left its vehicle; the carrier needs it back to
                // reach the marker.
                unit->AssignCommand("MoveTo", true);
            } else if (mDummyTreated && !mDummyOnStretcher) {
                mDummyOnStretcher = true;
                GetObjectives().SetDone(Objective(23), true);
                StartRepeatHint(27);
                Selectable(Named(kStreetHeli), false);
            }
        }
    } else if (IsAction(action, "EActionUnloadPerson")) {
        if (target == mNamed[kDummy] && target >= 0 && mDummyLifted && !mDummyAtMarker) {
            ELiquid* marker = LiquidById(mNamed[kStreetMarker]);
            // Setting the casualty down further than 150 from the marker changes no flag, so it
            // can be lifted and carried on. If the marker is gone, any place counts.
            if (!marker || Distance2D(unit, marker) <= kStreetMarkerReach) {
                if (marker) marker->SetVisible(false);
                mStreetMarkerBlinking = false;
                mNamed[kStreetMarker] = -1;
                GetObjectives().SetDone(Objective(19), true);
                mDummyAtMarker = true;
                StartRepeatHint(24);
                // The fire crew's part is over and they are locked for good, while the medics from
                // the helicopter become selectable.
                for (int32_t id : mFireDepartmentCrew)
                    if (EPerson* p = PersonById(id)) {
                        Unselectable(p);
                        p->SetCommandsEnabled(false);
                    }
                for (int32_t id : mStreetHeliCrew)
                    if (EPerson* p = PersonById(id); p && p->CanHeal()) Selectable(p, true);
            }
        }
    } else if (IsAction(action, "EActionTreatPerson")) {
        if (target == mNamed[kDummy] && target >= 0 && mDummyAtMarker && !mDummyTreatmentStarted) {
            PlayHintVoice(u"SUPERV_TUTORIAL_25");
            mDummyTreatmentStarted = true;
            for (int32_t id : mStreetHeliCrew)
                if (EPerson* p = PersonById(id); p && p->CanHeal()) {
                    p->SetCommandsEnabled(false);
                    Unselectable(p);
                }
        }
    } else if (IsAction(action, "EActionEnterCar") && person) {
        if (target == mNamed[kStreetHeli] && target >= 0 && person->IsStretcherBearer() &&
            mDummyOnStretcher && !mDummyInHeli) {
            mDummyInHeli = true;
            PlayHintVoice(u"SUPERV_TUTORIAL_28");
            GetObjectives().SetDone(Objective(24), true);
            AllCameraOff();
            if (EGenericObject* heli = Named(kStreetHeli)) {
                VisVector_cl at;
                heli->GetPosition(at);
                // Sends the helicopter far off in x and y at its present height, and the lines
                // after it lock it so the player cannot call it back.
                heli->PushActionFlyTo(4, at.x + 5000.0f, at.y + 5000.0f, at.z, false, 1.0f);
                Unselectable(heli);
                heli->SetCommandsEnabled(false);
            }
            Unselectable(person);
            person->SetCommandsEnabled(false);
            StartStepTimer("Timer_FCS", mFinalCutsceneTime);
        }
    } else if (IsAction(action, "EActionFlyTo")) {
        if (unit->GetID() == mNamed[kStreetHeli] && mNamed[kStreetHeli] >= 0) {
            // The first flight that ends is the scripted arrival; later ones are the player's
            // attempts to land. EmptyCar is withheld in between so the crew cannot get out at the
            // wrong place.
            if (!mStreetHeliArrived) {
                Selectable(unit, false);
                if (unit->HasCommand("EmptyCar")) unit->RemoveCommand("EmptyCar");
                unit->SetPath(nullptr, true, 0.0f, false);
                mStreetHeliArrived = true;
                StartRepeatHint(17);
            } else if (mStreetHeliChosen && !mStreetHeliLanded) {
                ELiquid* marker = LiquidById(mNamed[kLandingMarker]);
                // A landing more than 300 from the marker leaves everything as it was, and the
                // player can fly again. Unlike at the street marker, a missing marker counts as
                // not reached.
                if (marker && Distance2D(unit, marker) <= kLandingMarkerReach) {
                    mLandingMarkerBlinking = false;
                    marker->SetVisible(false);
                    // Once down in the right place the helicopter loses its flying commands and
                    // gets EmptyCar back, which leaves unloading as the way on.
                    RemoveCommands(unit, {"FlyTo", "FlyToLanding"});
                    unit->AssignCommand("EmptyCar", true);
                    GetObjectives().SetDone(Objective(12), true);
                    GetObjectives().SetDone(Objective(13), true);
                    mStreetHeliLanded = true;
                    StartRepeatHint(19);
                }
            }
        }
    }
    return 0;
}

void EMissionTutorial::OnPersonTreated(EPerson* person) {
    // Only the casualty's first treatment counts; the bearers could otherwise be offered again
    // later.
    if (!person || person->GetID() != mNamed[kDummy] || mDummyTreated) return;
    GetObjectives().SetDone(Objective(21), true);
    mDummyTreated = true;
    for (int i = 17; i <= 20; ++i) GetObjectives().Remove(Objective(i));
    StartRepeatHint(26);
    for (int32_t id : mStreetHeliCrew)
        if (EPerson* p = PersonById(id); p && p->IsStretcherBearer()) Selectable(p, true);
}

// --- Rules --------------------------------------------------------------------------------

bool EMissionTutorial::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    if (!command) return true;
    // No target becomes -2, which cannot be mistaken for a named slot holding -1.
    const int32_t targetId = target ? target->GetID() : -2;
    if (strcasecmp(command, "Cool") == 0) return targetId == mNamed[kCoolableHouse];
    // Before the task has begun, a selectable unit may extinguish only the burning house, while a
    // unit the player cannot select may act on any target. Once it has begun, the command is
    // refused to all.
    if (strcasecmp(command, "Extinguish") == 0)
        return !mBurningHouseTaskStarted && (targetId == mNamed[kBurningHouse] || !IsSelectable(unit));
    if (strcasecmp(command, "FlyToLanding") == 0) {
        if (!unit || unit->GetID() != mNamed[kStreetHeli] || mNamed[kStreetHeli] < 0) return false;
        EScene* scene = GetScene();
        auto* landing =
            scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("player_heli_landing"))
                  : nullptr;
        ESceneCamera* camera = GetSceneCamera();
        // Without the landing area or a camera there is nothing to check against, so the command
        // is let through.
        if (!landing || !camera) return true;
        const float ground = landing->mPolygon.GetPointCount() > 0 ? landing->mPolygon.GetPoint(0)->z : 0.0f;
        const VisVector_cl view = ViewGroundPoint(*camera, ground);
        // Judged by what the player is looking at, not by the command's target: the middle of the
        // view has to lie inside the landing area, whose first corner supplies the ground height.
        return landing->mPolygon.ContainsPoint(view.x, view.y);
    }
    if (strcasecmp(command, "Lift") == 0) {
        auto* person = dynamic_cast<EPerson*>(unit);
        // Only firefighters are held back, and only while they carry something other than the one
        // permitted value; the bearers lift without this check.
        return !(person && person->IsFirefighter() && person->mEquipment != kEquipLiftAllowed);
    }
    return true;
}

// Hose and shears follow flags that the lessons open and close, which keeps the player from
// fetching them too early or more often than needed. Units that are not persons are not
// restricted.
bool EMissionTutorial::MayTakeEquipment(const char* command, EGenericObject* unit) {
    if (!unit) return false;
    if (!dynamic_cast<EPerson*>(unit) || !command) return true;
    if (strcasecmp(command, "GetFirehose") == 0) return mFirehoseAllowed;
    if (strcasecmp(command, "GetShears") == 0) return mShearsAllowed;
    for (const char* never : {"GetExtinguisher", "GetJumppad", "GetChainsaw", "GetGloves"})
        if (strcasecmp(command, never) == 0) return false;
    return true;
}
