/*
 * Opens the training with a cutscene and hands over to its guide. Start takes an event number,
 * starts the cutscene with its bars, raises the flags, sends the camera on its path and adds the
 * observer under the same number. EndCameraHold releases the camera and ends the cutscene through
 * EndCutscene, which acts once per start because it clears its own flag.
 */
#include "Game/freeplay/events/EFPTraining.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/observers/EFPObserverTraining.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/scene/scene.h"

EFPTraining::EFPTraining() : EFPEvent(BLWString(u"EFPTraining")) {}

bool EFPTraining::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(uint8_t(mCutsceneRunning ? 1 : 0));
    archive.Write(uint8_t(mSecondFlag ? 1 : 0));
    return true;
}

bool EFPTraining::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    uint8_t cutscene = 0, second = 0;
    archive.Read(cutscene);
    archive.Read(second);
    if (archive.IsDamaged()) return false;
    // Both bytes are read before either flag changes; any value but 0 counts as set.
    mCutsceneRunning = cutscene != 0;
    mSecondFlag = second != 0;
    return true;
}

bool EFPTraining::LoadParameters(const BLXmlElement* /*element*/, bool /*reset*/) {
    return true;
}

int EFPTraining::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // A number already held is kept, so a repeated start does not use up another.
    if (mSequenceNumber < 0 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    if (ECutscene* cutscene = freeplay ? freeplay->GetCutscene() : nullptr) {
        cutscene->Start(true, false);
        cutscene->BeginLetterbox(0.0f);
    }
    EMissionDisplay* display = GetMissionDisplay();
    // A hardware cursor stays where it is.
    if (!display->UsesHardwareCursor()) display->CenterCursor();
    // The flags are raised before the flight begins, so that the end of the hold finds them set
    // however soon it comes.
    mCutsceneRunning = true;
    mCameraHold = true;
    mGuideDone = false;
    // Without a course named "cutscene" the flight is a point: it ends at once, and
    // with it the hold.
    if (EScene* scene = GetScene()) scene->StartCameraPath("cutscene", 500.0f, 500.0f);
    if (freeplay) freeplay->AddObserver(new EFPObserverTraining(mSequenceNumber));
    return 2;
}

void EFPTraining::EndCutscene() {
    if (!mCutsceneRunning) return;
    // Cleared before the freeplay is looked up, so the cutscene counts as ended even when none is
    // running.
    mCutsceneRunning = false;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (ECutscene* cutscene = freeplay ? freeplay->GetCutscene() : nullptr) {
        cutscene->EndLetterbox(3.0f, false, 0.0f);
        cutscene->End(false, 0.0f);
    }
}

void EFPTraining::EndCameraHold() {
    mCameraHold = false;
    EndCutscene();
}

namespace fpcommon {

void RegisterTrainingEvent() {
    fpevents::SetFactory(fpevents::GetTrainingRow(), &fpevents::MakeEvent<EFPTraining>);
}

} // namespace fpcommon
