/*
 * Fills in a fixed objective list and marks two persons once the map is loaded, then spends each
 * step on holding one objective's counts and reading the keyboard. The keys act directly on the
 * scene's rain, objects and camera and on the cutscene, with no state kept here between steps.
 * Keys are read as held down, not as pressed once, so an action repeats on every step until the
 * key is let go. A player command arrives separately and can unlock an achievement.
 */
#include "Game/mission/missions/EMissionSandbox.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "platform/os/keys.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

EMissionSandbox::EMissionSandbox() {
    SetMissionIndex(kMissionIndex);
}

void EMissionSandbox::OnMapLoaded() {
    SetMissionIndex(kMissionIndex);
    EMission::OnMapLoaded();
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M03_OBJECTIVE_01"), 0, 3);
    objectives.Add(BLString("M03_OBJECTIVE_02"));
    objectives.AddWithCounts(BLString("M03_OBJECTIVE_03"), 0, 4);
    objectives.Add(BLString("M03_OBJECTIVE_04"));
    objectives.AddWithCounts(BLString("M03_OBJECTIVE_05"), 0, 4);
    // Its values are the test bed's own business; a missing file is no fault.
    GetInfo().Load("missionSandbox.xml");
    if (EScene* scene = GetScene()) {
        if (auto* p1 = dynamic_cast<EPerson*>(scene->FindPersonByName("p1"))) p1->mPersonFlags = 1;
        if (auto* p2 = dynamic_cast<EPerson*>(scene->FindPersonByName("p2"))) p2->mPersonFlags = 5;
    }
}

void EMissionSandbox::Update() {
    EMission::Update();
    // Rewritten on every step, so the 0 of 4 given at set-up shows as 2 of 3 from the first step
    // on.
    GetObjectives().SetCount(BLString("M03_OBJECTIVE_05"), 2);
    GetObjectives().SetTotal(BLString("M03_OBJECTIVE_05"), 3);
    PollDebugKeys();
}

void EMissionSandbox::PollDebugKeys() {
    EScene* scene = GetScene();
    const bool shiftCtrl = os::IsKeyDown(os::VK_SHIFT) && os::IsKeyDown(os::VK_CONTROL);
    for (int key : {0, 1}) {
        if (!os::IsKeyDown(os::VK_F1 + key) || !scene || !scene->mRain) continue;
        EWeatherLayer& rain = *scene->mRain;
        // A held key moves the rain by 0.02 a step, so going from none to full takes about fifty
        // steps; the clamp keeps it within 0 and 1.
        const float intensity = std::clamp(rain.GetIntensity() + (key == 0 ? -0.02f : 0.02f), 0.0f, 1.0f);
        rain.SetIntensity(intensity);
        // At 0.01 or less the layer is hidden altogether.
        rain.SetVisible(intensity > 0.01f);
    }
    if (os::IsKeyDown(os::VK_F3) && scene) {
        // Exploding may change the scene's lists: the objects are gathered first.
        std::vector<int32_t> targets;
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (n->value && strcasecmp(n->value->GetNarrowName().GetText(), "ToExplode") == 0)
                targets.push_back(n->value->GetID());
        // Each id is looked up afresh, because one explosion may already have removed a later
        // target; such an id is skipped.
        for (int32_t id : targets)
            if (EGenericObject* object = scene->FindObject(id)) object->Explode();
    }
    if (!shiftCtrl) return;
    for (int i = 0; i < 5; ++i) {
        if (!os::IsKeyDown(os::VK_F1 + i)) continue;
        if (ECutscene* cutscene = GetCutscene()) {
            // Ending the cutscene first lets it start anew even when it is already running.
            cutscene->End(true, 0.0f);
            cutscene->Start(true, false);
        }
        char name[8];
        // The key index counts from 0 and the camera names from 1: F1 gives "cam1", F5 "cam5". The
        // name and its terminator fit the eight bytes.
        std::snprintf(name, sizeof name, "cam%d", i + 1);
        if (scene) scene->StartNamedCameraMove(name, 1.0f, false, true);
    }
    if (os::IsKeyDown(os::VK_SPACE))
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, 0.0f);
    if (os::IsKeyDown(os::VK_F6)) PlayHintVoice(u"HINT_M01_04");
}

void EMissionSandbox::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* /*target*/) {
    if (!command || strcasecmp(command, "GetShears") != 0) return;
    GetAchievements()->Unlock(0);
    GetMissionScriptDisplay()->ShowAchievement(0);
}
