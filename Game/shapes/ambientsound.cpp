// The scene's ambient sounds: which sound each shown ambient polygon plays and which grid
// cells carry its bit. The polygons are map shapes, so the scene's part that reads them
// stands with them.

#include "Game/scene/ambientsounds.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/ambientpolygon.h"
#include "audio/environment.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"

void EScene::RebuildAmbientSounds() {
    if (mAmbientSounds) {
        mAmbientSounds->Clear();
        mAmbientSounds->LoadFireSamples();
    }
    mGrid->ClearAmbientBits();
    if (!mAmbientSounds) return;
    for (auto* n = mAmbientPolygons.First(); n; n = mAmbientPolygons.Next(n)) {
        auto* polygon = static_cast<EAmbientPolygon*>(n->GetValue());
        if (polygon->mHidden) continue;
        int bit = -1;
        if (!mAmbientSounds->FindSound(polygon->mSoundName, bit))
            bit = mAmbientSounds->AddSound(polygon->mSoundName);
        if (bit != -1) mGrid->AddAmbientPolygon(polygon->mPolygon, uint32_t(bit));
    }
}

void EScene::RefreshAmbientSounds() {
    for (auto* n = mAmbientPolygons.First(); n; n = mAmbientPolygons.Next(n))
        mGrid->RemoveAmbientPolygon(static_cast<EAmbientPolygon*>(n->GetValue())->mPolygon, 0xFFFFFFFFu);
    RebuildAmbientSounds();
}

void EScene::StopAllSounds() {
    if (mAmbientSounds) {
        mAmbientSounds->Clear();
        mAmbientSounds->ReleaseAll();
    }
    mGrid->ClearAmbientBits();
    if (AHelper* helper = AHelper::GetInstance()) helper->ReleaseAll();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
    // Deferred listener settings would otherwise wait for the next frame's commit.
    if (AEnvironment* listener = AEnvironment::GetInstance()) listener->Commit();
}
