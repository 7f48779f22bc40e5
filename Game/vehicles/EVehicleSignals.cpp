// What a vehicle shows and sounds besides its model: the siren, parking, brake and
// hazard lights, the voice-number badge and the health bar over it, and the train that
// pulls wagons behind it.

#include "Game/vehicles/EVehicle.h"

#include "Game/prototypes/lightdefinition.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/world/lightsource.h"
#include "Game/world/screenmask.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vscreenmask.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Runs the lamps, sounds and screen marks of a vehicle and pulls its wagons along. Setters such as
// PlaySiren, SetBrakeLights and SetVoiceNumber store a sound handle, a timer or a set of masks,
// and the update methods then age that state by the game's step time. A handle of -1 stands for no
// sound, and the updates drop or replace a handle whose sample has ended. DrawOverlay computes the
// mask rectangles afresh from the projected position, so nothing about their place is kept between
// calls. Wagons are held by id and offset, and UpdateTrain looks them up in the scene before it
// moves them.
constexpr const char* kTrainStart = "mod:Audio/FX/Vehicles/Train06.wav";
constexpr const char* kTrainRunning = "mod:Audio/FX/Vehicles/Train01.wav";
constexpr const char* kTrainBraking = "mod:Audio/FX/Vehicles/Train05.wav";

// False also means "editor view" to DrawOverlay, which then chooses the health bar by the view
// flags instead of the selection.
bool VehicleSignalsInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

// Without a game the step is 0: the timers stand still, and UpdateTrain has to guard its division
// by it.
float VehicleSignalsStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// The siren of a type code, "" for none (the first row only when its file exists).
const char* DefaultSiren(int32_t code) {
    // A code without a row gives the empty text, at which PlaySiren ends without a sound.
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 101: {
            static const char* const file = "mod:Audio/FX/sirens/Swsiren03.wav";
            return BLFileSystem::Exists(BLString(file).ToWide()) ? file : "";
        }
        case 5:
        case 6:
        case 7:
        case 8:
        case 11:
        case 13:
        case 200:
        case 201:
        case 202: return "mod:Audio/FX/sirens/Swsiren01.wav";
        case 10: return "mod:Audio/FX/sirens/Swsiren05.wav";
        case 14:
        case 15:
        case 17:
        case 18:
        case 300: return "mod:Audio/FX/sirens/Swsiren02.wav";
        case 20:
        case 21:
        case 23:
        case 24: return "mod:Audio/FX/sirens/Swsiren04.wav";
        case 30: return "mod:Audio/FX/sirens/Swsiren06.wav";
        default: return "";
    }
}

// No audio helper counts as not playing, so UpdateSirenSound then gives its handle up.
bool SamplePlaying(int32_t handle) {
    AHelper* helper = AHelper::GetInstance();
    return helper && helper->IsSamplePlaying(handle);
}

std::unique_ptr<EScreenMask> NumberMask(int digit) {
    char file[48];
    // Takes one decimal digit, 0 to 9; SetVoiceNumber splits larger numbers first. Even the
    // longest int would fit into the 48 bytes.
    std::snprintf(file, sizeof file, "mod:Textures/number%d.dds", digit);
    return std::make_unique<EScreenMaskFile>(file, -2);
}

} // namespace

// ---- siren ---------------------------------------------------------------------------------

void EVehicle::PlaySiren(float seconds) {
    // A call with 0 seconds leaves a running siren as it is, while a positive time stops it and
    // starts over. The old handle must go before the checks below, because they can return without
    // setting a new one.
    if (mSirenSound > 0) {
        if (seconds <= 0.0f) return;
        ESoundPlayer::StopSample(mSirenSound);
        mSirenSound = -1;
    }
    if (!AreBlueLightsOn() && !IsHistoricTLF()) return;
    // A time of 0 means no limit of its own: UpdateSirenSound then waits for the sample to end. A
    // request for 90 seconds is cut to 60.
    mSirenTime = std::clamp(seconds, 0.0f, 60.0f);
    BLWString file = mSirenFile;
    if (file.IsEmpty() || !BLFileSystem::Exists(file))
        file = BLString(DefaultSiren(GetVehicleType())).ToWide();
    if (file.IsEmpty()) return;
    mSirenSound = ESoundPlayer::PlaySample3d(file, mPosition.x, mPosition.y, mPosition.z, mSirenTime > 0.0f);
}

void EVehicle::UpdateSirenSound() {
    if (mSirenSound < 1) return;
    // The sample can end by itself, so this comes before the handle is used for volume or
    // position. Dropping the handle also lets PlaySiren accept a call with 0 seconds again.
    if (!SamplePlaying(mSirenSound)) {
        mSirenSound = -1;
        return;
    }
    if (mSirenTime > 0.0f) {
        mSirenTime -= VehicleSignalsStepTime();
        if (mSirenTime <= 0.0f) {
            ESoundPlayer::StopSample(mSirenSound);
            mSirenSound = -1;
            return;
        }
        // Fades the siren over its last second by using the time left as the volume factor: with
        // 0.25 seconds left the factor is 0.25.
        if (mSirenTime <= 1.0f)
            if (AHelper* helper = AHelper::GetInstance())
                helper->SetSampleVolumeFactor(mSirenSound, mSirenTime);
    }
    if (AHelper* helper = AHelper::GetInstance())
        helper->SetSamplePosition(mSirenSound, mPosition.x, mPosition.y, mPosition.z, false);
}

// ---- lights --------------------------------------------------------------------------------

void EVehicle::SetLightsOff(bool off) {
    // An unchanged value does no work, so a loader that needs the lamps set again first puts
    // mLightsOff to the opposite value.
    if (off == mLightsOff) return;
    mLightsOff = off;
    // Copies made by the factory on request (network shadows) leave the lights alone.
    if (mConstructFlag) return;
    for (ELightSource* light : mLights) {
        if (!light) continue;
        // A hidden vehicle's lamps stay dark; showing it switches them as the map says.
        if (off || mHidden) {
            light->SetEnabled(false);
        } else {
            auto state = mLightStates.find(light->GetId());
            // A lamp with no entry in mLightStates is switched on; an entry of 0 keeps that lamp
            // dark even when the vehicle's lights are on.
            light->SetEnabled(state == mLightStates.end() || state->second != 0);
        }
    }
    SetHeadlights(!off);
}

void EVehicle::SetBrakeLights(bool on) {
    EGenericObject::SetBrakeLights(on);
    // Switching on again while the lights burn renews the full second, so repeated braking keeps
    // them lit without flicker.
    mBrakeLightTime = on ? 1.0f : 0.0f;
}

void EVehicle::UpdateBrakeLights() {
    // Outside a running game the timer does not count down, so lights switched on there stay on.
    if (!VehicleSignalsInGame() || mBrakeLightTime <= 0.0f) return;
    mBrakeLightTime -= VehicleSignalsStepTime();
    // Goes through the setter so that the generic object's lights and the timer, which becomes 0,
    // end together.
    if (mBrakeLightTime <= 0.0f) SetBrakeLights(false);
}

void EVehicle::SetHazardLights(bool on) {
    mHazardLights = on;
    for (ELightSource* light : mLights)
        if (light && (light->GetLightType() == 8 || light->GetLightType() == 9))
            light->mBlinkerState = on ? 3 : 0;
}

void EVehicle::UpdateHazardLights() {
    // An idle vehicle blinks and one with actions does not; civil vehicles are left alone. The
    // lamps are touched only when the wanted state differs from mHazardLights, not at every
    // update.
    if (IsCivilVehicle()) return;
    const bool busy = HasActions();
    if (busy && mHazardLights)
        SetHazardLights(false);
    else if (!busy && !mHazardLights)
        SetHazardLights(true);
}

// ---- voice number and overlay --------------------------------------------------------------

void EVehicle::TakeVoiceNumber() {
    // The scene sets the number through SetVoiceNumber, which builds the badge.
    if (EScene* scene = GetScene()) scene->AssignVehicleNumber(this);
}

void EVehicle::GiveBackVoiceNumber() {
    if (EScene* scene = GetScene()) scene->FreeVehicleNumber(this, false);
    // A number the scene did not hand out (or no scene) goes all the same.
    SetVoiceNumber(-1);
}

void EVehicle::SetVoiceNumber(int32_t number) {
    // Setting the same number again keeps the present masks, so they are not built anew.
    if (number == mVoiceNumber) return;
    mVoiceNumber = number;
    // The second mask has to be empty for a one-digit number, since DrawOverlay tells the width of
    // the badge by it.
    for (auto& mask : mNumberMasks) mask.reset();
    // A number out of range is still stored, but gets no badge.
    if (number < 1 || number > 99) return;
    if (number < 10) {
        mNumberMasks[0] = NumberMask(number);
    } else {
        // 47 gives a 4 in the first mask and a 7 in the second; 7 alone would go into the first.
        mNumberMasks[0] = NumberMask(number / 10);
        mNumberMasks[1] = NumberMask(number % 10);
    }
    mNumberMasks[2] = std::make_unique<EScreenMaskFile>("mod:Textures/voice_vehicle.dds", -2);
    mNumberMasks[3] = std::make_unique<EScreenMask>(-2);
}

void EVehicle::HideOverlay() {
    for (auto& mask : mNumberMasks)
        if (mask) mask->Hide();
    if (mBadgeLine) mBadgeLine->Hide();
    if (mHealthBar) mHealthBar->Hide();
    if (mHealthBarFrame) mHealthBarFrame->Hide();
    HideExtinguishingBar();
}

void EVehicle::DrawOverlay() {
    UpdateHighlightIcon();
    if (!mEntity) return;
    auto hideNumbers = [this] {
        for (auto& mask : mNumberMasks)
            if (mask) mask->Hide();
        if (mBadgeLine) mBadgeLine->Hide();
    };
    auto hideBar = [this] {
        if (mHealthBar) mHealthBar->Hide();
        if (mHealthBarFrame) mHealthBarFrame->Hide();
    };
    // The generic progress bar's two masks.
    auto hideProgress = [this] {
        for (VisScreenMask_cl* mask : mBarMasks)
            if (mask) mask->SetVisibleBitmask(0);
    };
    const bool game = VehicleSignalsInGame();
    // The hiding comes before the drawing, which tests the voice setting again and so does not
    // bring these masks back when it is off.
    if (mHidden || !q4_voiceactive.GetBool()) hideNumbers();
    if ((mHidden || !IsSelected() || !IsInCameraView()) && game) {
        hideBar();
        hideProgress();
    }
    if (mHidden) return;

    if (!mHealthBarFrame) mHealthBarFrame = std::make_unique<EScreenMask>(-2);
    if (!mHealthBar) mHealthBar = std::make_unique<EScreenMask>(-2);

    // The anchor: above the highest of the box's top corners, at the vehicle's x.
    const VisVector_cl at = mEntity->GetPosition();
    // This first projection supplies the x of the anchor; its y is replaced by the first corner in
    // the loop below.
    float x = 0.0f, y = 0.0f;
    bool projected = Vision::Game.Project2D(mPosition, x, y);
    const VisBoundingBox_cl box = LocalBox();
    const VisVector_cl &lo = box.m_vMin, &hi = box.m_vMax;
    const float corners[4][2] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, lo.y}, {hi.x, hi.y}};
    for (const auto& c : corners) {
        float cx = 0.0f, cy = 0.0f;
        const VisVector_cl corner = at + VisVector_cl(c[0], c[1], hi.z);
        if (!Vision::Game.Project2D(corner, cx, cy)) {
            projected = false;
            break;
        }
        // Screen y grows downwards, so the smallest value is the highest corner: 120, 118, 125 and
        // 122 give 118. The address test picks out the first corner, which works because the loop
        // takes the corners by reference; a copy would not match.
        if (&c == &corners[0] || cy < y) y = cy;
    }
    // One point that cannot be projected is enough to hide everything, since the anchor would rest
    // on incomplete values.
    if (!projected) {
        hideNumbers();
        hideBar();
        hideProgress();
        return;
    }
    // The engine's projection gives the view's pixels, which the masks are drawn in.

    constexpr int kR = 220, kG = 226, kB = 0, kA = 255;
    if (mVoiceNumber >= 1 && mVoiceNumber <= 99 && q4_voiceactive.GetBool()) {
        // With x 400 and y 300 the digits of 47 stand at 423 to 431 and 431 to 439, and the frame
        // runs from 361 to 440. For one digit the frame ends at 432.
        const bool two = mNumberMasks[1] != nullptr;
        if (two) {
            mNumberMasks[1]->SetRect(x + 31, y - 23, x + 39, y - 7, kR, kG, kB, kA);
            mNumberMasks[1]->Show();
        }
        if (mNumberMasks[0]) {
            mNumberMasks[0]->SetRect(x + 23, y - 23, x + 31, y - 7, kR, kG, kB, kA);
            mNumberMasks[0]->Show();
        }
        if (mNumberMasks[2]) {
            mNumberMasks[2]->SetRect(x - 38, y - 23, x + 26, y - 7, kR, kG, kB, kA);
            mNumberMasks[2]->Show();
        }
        if (mNumberMasks[3]) {
            mNumberMasks[3]->SetRect(x - 39, y - 24, two ? x + 40 : x + 32, y - 6, kR, kG, kB, kA);
            mNumberMasks[3]->Show();
        }
        // A thin line from the middle of the vehicle up to the badge.
        float mx = 0.0f, my = 0.0f;
        const VisVector_cl middle = mPosition + VisVector_cl(0, 0, (hi.z - lo.z) * 0.5f);
        if (Vision::Game.Project2D(middle, mx, my)) {
            int w = 0, h = 0;
            if (VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                context->GetSize(w, h);
            // Drawn only when both ends lie inside the view. Without a render context the width
            // and height stay 0, so the test fails and the line is hidden.
            if (x >= 0 && y - 7 >= 0 && my >= 0 && x < float(w) && my < float(h) && y - 7 < float(h)) {
                if (!mBadgeLine) mBadgeLine = std::make_unique<EScreenMask>(-2);
                mBadgeLine->SetRect(x, y - 7, x + 1, my, kR, kG, kB, kA);
                mBadgeLine->Show();
            } else if (mBadgeLine) {
                mBadgeLine->Hide();
            }
        } else if (mBadgeLine) {
            mBadgeLine->Hide();
        }
    }

    const bool showBar = (game && IsSelected()) || (!game && (GetEditorViewFlags() & 0x8000u) == 0);
    if (showBar) {
        // Down to a tenth of the maximum the bar shows health in green; below that, or while
        // smoking, it is red and shows what is left until smoke level 10. With health and maximum
        // both 0 the strict comparison picks the red case, which avoids dividing 0 by 0.
        const bool normal = !mSmoking && mHealth > 0.1f * mMaxHealth;
        const float f = normal ? std::clamp(mHealth / mMaxHealth, 0.0f, 1.0f)
                               : std::clamp((10.0f - mSmokeLevel) / 10.0f, 0.0f, 1.0f);
        if (normal) {
            mHealthBarFrame->SetRect(x - 21, y - 5, x + 21, y, 40, 140, 40, 150);
            // The fill is 40 pixels wide at most: half health ends it at x, and a smoke level of 4
            // gives 0.6 and ends it at x + 4.
            mHealthBar->SetRect(x - 20, y - 4, x - 20 + 40 * f, y - 1, 80, 250, 80, 170);
        } else {
            mHealthBarFrame->SetRect(x - 21, y - 5, x + 21, y, 140, 40, 40, 150);
            mHealthBar->SetRect(x - 20, y - 4, x - 20 + 40 * f, y - 1, 250, 80, 80, 170);
        }
        mHealthBarFrame->Show();
        mHealthBar->Show();
        if (game) DrawExtinguishingBar();
    } else if (IsBurning()) {
        // The generic progress bar of a burning unit, for the smoke: its level out of 10.
        if (mSmoking) {
            // The bar draws from the shared fire level, so the smoke level is put there before the
            // call.
            mFireLevel = mSmokeLevel;
            mBarMaximum = 10.0f;
        }
        DrawExtinguishingBar();
        hideBar();
    } else {
        hideBar();
    }
}

// ---- train ---------------------------------------------------------------------------------

bool EVehicle::AttachWagon(EGenericObject* object) {
    if (!object) return false;
    // The offset is taken at the moment of coupling, so the wagon must already stand in its place
    // behind the train.
    mWagons.emplace_back(object->mID, object->mPosition - mPosition);
    object->SetParentObject(this);
    return true;
}

bool EVehicle::DetachWagon(EGenericObject* object) {
    if (!object) return false;
    auto it =
        std::find_if(mWagons.begin(), mWagons.end(), [&](const auto& w) { return w.first == object->mID; });
    if (it == mWagons.end()) return false;
    mWagons.erase(it);
    object->SetParentObject(nullptr);
    return true;
}

void EVehicle::StopTrain() {
    SetPathSpeed(0.0f, 0.5f);
    // The old sound is released before its handle is overwritten; afterwards nothing could stop
    // it. The braking sound takes over the same handle, so UpdateTrain follows it with the running
    // sound once it has ended and the train still moves.
    if (mTrainSound != -1) {
        DetachSound(mTrainSound);
        ESoundPlayer::StopSample(mTrainSound);
    }
    mTrainSound = ESoundPlayer::PlaySample3d(BLString(kTrainBraking).ToWide(), mPosition.x, mPosition.y,
                                             mPosition.z, false);
}

void EVehicle::UpdateTrain() {
    if (mWagons.empty()) return;
    if (!mHasMoved) {
        if (mTrainSound != -1 && SamplePlaying(mTrainSound)) ESoundPlayer::StopSampleLocal(mTrainSound);
        return;
    }
    auto burning = [](EGenericObject* o) { return o->IsAnyFireChildBurning() || o->mBurnState == kBurnFull; };
    if (burning(this)) StopTrain();
    // The handle drives the order of sounds: -1 plays the start, and a sample that has ended is
    // followed by the running sound.
    if (mTrainSound == -1) {
        mTrainSound = ESoundPlayer::PlaySample3dLocal(BLString(kTrainStart).ToWide(), mPosition.x,
                                                      mPosition.y, mPosition.z, false);
        AttachSound(mTrainSound);
    } else if (!SamplePlaying(mTrainSound)) {
        mTrainSound = ESoundPlayer::PlaySample3dLocal(BLString(kTrainRunning).ToWide(), mPosition.x,
                                                      mPosition.y, mPosition.z, true);
        AttachSound(mTrainSound);
    }
    EScene* scene = GetScene();
    if (!scene) return;
    // Speeds are distance per fiftieth of a second: a step of 0.04 seconds gives 2, and a wagon
    // moved by 5 gets the speed 2.5.
    const float step = VehicleSignalsStepTime() * 50.0f;
    if (mWagons.size() == 1) {
        EGenericObject* wagon = scene->FindObject(mWagons[0].first);
        if (!wagon) return;
        // The wagon hangs on the coupling at the locomotive's back and turns towards it.
        const VisVector_cl offset = mWagons[0].second;
        VisVector_cl c = offset;
        const float length = c.GetLength();
        const VisBoundingBox_cl box = LocalBox();
        // Splits the offset at the locomotive's end. With a box 800 long and an offset of 600, the
        // first 400 reach the coupling and turn with the locomotive, while the other 200 turn with
        // the wagon. The length test avoids a division by 0.
        if (length > 0.0f) c = c * ((box.m_vMax.x - box.m_vMin.x) * 0.5f / length);
        const VisVector_cl coupling = mPosition + mRotation * c;
        const VisMatrix3x3_cl turn = VisMath_cl::LookAt(wagon->mPosition, coupling);
        VisVector_cl target = coupling + turn * (offset - c);
        ERouteFinder& router = ERouteFinder::Get();
        if (router.HasCollision(wagon, target, turn, 0, 0.0f)) {
            VisVector_cl free = target;
            // With no free place the wagon stays where it is and still takes the new turn; its
            // speed then comes out as 0.
            target = router.FindFreePositionNear(wagon, free, 50.0f, 0) ? free : wagon->mPosition;
        }
        const float moved = (target - wagon->mPosition).GetLength();
        wagon->SetTransformSmoothed(target, turn, true);
        wagon->mCurrentSpeed = step > 0.0f ? moved / step : 0.0f;
        wagon->SetMoving(true);
        if (burning(wagon)) StopTrain();
        return;
    }
    for (const auto& [id, offset] : mWagons) {
        EGenericObject* wagon = scene->FindObject(id);
        if (!wagon) continue;
        // Several wagons keep their offset and their own rotation, with no coupling and no
        // collision test.
        wagon->SetTransformSmoothed(mPosition + offset, wagon->mRotation, true);
        wagon->mCurrentSpeed = step > 0.0f ? offset.GetLength() / step : 0.0f;
        wagon->SetMoving(true);
        if (burning(wagon)) {
            StopTrain();
            // One burning wagon stops the whole train, and the wagons after it are not moved in
            // this step.
            break;
        }
    }
}
