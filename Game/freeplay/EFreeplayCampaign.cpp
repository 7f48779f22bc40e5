// The static campaign (mode 2): a freeplay map played as one campaign mission. Its intro,
// the quest check that ends it once every task is fulfilled, the vehicle locks of the
// quest, the mission's fixed weather and ambient sounds, and the map areas its events
// must lie in.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/Supervisor.h"
#include "audio/soundsystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>

namespace {

// Weather layers show only above this intensity.
constexpr float kCampaignLayerThreshold = 0.01f;

// Gives -1 when there is no campaign progress. The solved test below uses the same next mission
// index, so both speak of the same quest.
int32_t CampaignQuestIndex() {
    const ECampaignProgress* progress = GetCampaignProgress();
    return progress ? progress->GetNextMissionIndex() : -1;
}

bool CampaignQuestSolved() {
    const ECampaignProgress* progress = GetCampaignProgress();
    return progress && progress->IsQuestSolved(progress->GetNextMissionIndex());
}

void CampaignQueue(const BLWString& id) {
    if (!id.IsEmpty()) Supervisor::QueueMessage(id.GetText());
}

// Flag 0 locks the vehicles of the open vehicle tasks in the browsers, 1 unlocks those of
// every vehicle task.
void CampaignSetVehicleLock(const EFreeplayMissionSection& mission, int flag) {
    // Tasks of type 1 name a vehicle. Locking passes over fulfilled tasks so that a vehicle
    // already released stays free, while unlocking takes them all, whatever their state.
    EMissionDisplay* display = GetMissionDisplay();
    for (const EFPQuestTask& task : mission.mQuestTasks)
        if (task.mType == 1 && (flag == 1 || !task.mFulfilled))
            display->SelectVehicle(task.mVehicleId.ToNarrow().GetText(), flag);
}

} // namespace

void EFreeplay::ShowCampaignIntro() {
    if (!CampaignQuestSolved()) CampaignQueue(mMissionSection.mIntroTextId);
}

// Locks again what is still open; it does not unlock the vehicle of a task fulfilled in the
// meantime.
void EFreeplay::RefreshQuests() {
    GetMissionDisplay()->SetCountdownText("");
    CampaignSetVehicleLock(mMissionSection, 0);
}

void EFreeplay::CheckQuest() {
    if (mMode != 2 || mCampaignSolved) return;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    std::vector<EFPQuestTask>& tasks = mMissionSection.mQuestTasks;
    // A quest already recorded as solved is accepted only at the start of the game. Its tasks are
    // marked fulfilled and its vehicles freed, but the solved text is not queued and the progress
    // is not written again.
    if (mTickCount <= 1 && CampaignQuestSolved()) {
        mCampaignSolved = true;
        for (EFPQuestTask& task : tasks) task.mFulfilled = true;
        CampaignSetVehicleLock(mMissionSection, 1);
        display->RequestSideWindowState(1, 150.0f);
        return;
    }
    const auto open =
        std::find_if(tasks.begin(), tasks.end(), [](const EFPQuestTask& t) { return !t.mFulfilled; });
    // With no tasks at all nothing is found open, so the quest counts as solved at once.
    if (open != tasks.end()) {
        // Only the first open task counts: an event task hides every later message.
        if (open->mType != 3) {
            // Reaching the amount is enough: with mBudgetCheck at 1000, 999 does nothing and 1000
            // triggers. The test passes again on later checks while the task stays open, so the
            // text id is emptied after queueing to send the message once.
            if (open->mCheckSpecialMessage && GetMoney() >= open->mBudgetCheck) {
                open->mSpecialMessageReached = true;
                if (!open->mSpecialMessageId.IsEmpty()) {
                    CampaignQueue(open->mSpecialMessageId);
                    open->mSpecialMessageId = BLWString();
                }
                display->RequestSideWindowState(5, 60.0f);
            }
        } else {
            display->RequestSideWindowState(0, 0.0f);
        }
        return;
    }
    // Set before the rest, so the early return at the top lets the ending run a single time.
    mCampaignSolved = true;
    CampaignQueue(mMissionSection.mSolvedTextId);
    // Skipped without campaign progress, which also keeps the index -1 from being passed on.
    if (ECampaignProgress* progress = GetCampaignProgress()) progress->SetQuestSolved(CampaignQuestIndex());
    display->CollapseSideWindow(1);
    display->RequestSideWindowState(1, 150.0f);
}

void EFreeplay::ApplyMissionWeather() {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    const EFreeplayMissionSection& mission = mMissionSection;
    // Restarting a looping sound is heard: only a changed name does it.
    if (!(mission.mSoundName == mSoundName) || !(mission.mSound2Name == mSound2Name)) {
        // A change of either name restarts both sounds. Resetting the entry puts its handle back
        // to -1, so a sound the mission no longer names is left out by the volume code below.
        for (EFreeplayLoopingSound* sound : {&mSound, &mSound2}) {
            if (sound->mHandle != -1) display->ReleaseSound(sound->mHandle);
            *sound = EFreeplayLoopingSound();
        }
        // The sounds start at zero volume and get their real one further down in the same call.
        const int start = LinearToDirectSoundVolume(0.0f);
        if (!mission.mSoundName.IsEmpty())
            mSound.mHandle = display->StartLoopingSound(mission.mSoundName, 16, start);
        if (!mission.mSound2Name.IsEmpty())
            mSound2.mHandle = display->StartLoopingSound(mission.mSound2Name, 16, start);
        // Remembered even if a start gave no handle, so a file that does not play is not tried
        // again until a name changes.
        mSoundName = mission.mSoundName;
        mSound2Name = mission.mSound2Name;
    }
    // Worked out on each call, so a change of the volume setting reaches sounds already running: a
    // setting of 0.5 and a mission volume of 0.8 give 0.4 before the conversion.
    const float volume = a_3dvolume.GetFloat();
    if (mSound.mHandle != -1)
        display->SetSoundVolume(mSound.mHandle, LinearToDirectSoundVolume(volume * mission.mSoundVolume));
    if (mSound2.mHandle != -1)
        display->SetSoundVolume(mSound2.mHandle, LinearToDirectSoundVolume(volume * mission.mSound2Volume));

    EScene* scene = GetScene();
    // The sounds above need no scene and are already up to date here.
    if (!scene) return;
    if (scene->mFog) {
        scene->mFog->SetDensity(mission.mFogIntensity);
        scene->mFog->SetColorComponent(0, mission.mFogColor.r);
        scene->mFog->SetColorComponent(1, mission.mFogColor.g);
        scene->mFog->SetColorComponent(2, mission.mFogColor.b);
        // The comparison is strict: an intensity of exactly 0.01 still hides the fog. The same
        // holds for the layers below.
        scene->mFog->SetEnabled(mission.mFogIntensity > kCampaignLayerThreshold);
    }
    const std::pair<EWeatherLayer*, float> layers[] = {{scene->mRain.get(), mission.mRain},
                                                       {scene->mSnow.get(), mission.mSnow},
                                                       {scene->mStorm.get(), mission.mStorm}};
    for (const auto& [layer, intensity] : layers) {
        if (!layer) continue;
        layer->SetIntensity(intensity);
        layer->SetVisible(intensity > kCampaignLayerThreshold);
    }
    // Unlike the layer intensities, the wind is limited here: 1.5 becomes 1.
    if (scene->mWind) scene->mWind->SetStrength(std::clamp(mission.mWind, 0.0f, 1.0f));
}

// Outside the campaign, or with no areas named, each position is accepted. Otherwise one matching
// area is enough, and height plays no part because the polygon is tested with x and y. Without a
// scene, or when no object bears a listed name, the position is refused.
bool EFreeplay::IsInMissionEventArea(const VisVector_cl& position) const {
    if (mMode != 2 || mMissionSection.mEventAreas.empty()) return true;
    EScene* scene = GetScene();
    if (!scene) return false;
    for (const BLWString& name : mMissionSection.mEventAreas) {
        // The search goes on after a name matches, so several objects may share a name and
        // together form one area.
        for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
            auto* area = dynamic_cast<EVirtualObject*>(n->GetValue());
            if (area && area->GetName() == name && area->mPolygon.ContainsPoint(position.x, position.y))
                return true;
        }
    }
    return false;
}
