// The unit info bar's per-frame status: the state bars and icons of what is shown, the
// heart monitor of a treated patient with its sound, and the pictures and health bars of
// a vehicle's seats.

#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/infobarshared.h"

#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "ui/TimeManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>

namespace {

using namespace infobar;

// Monitor picks between these two by whether the patient's mLife is above zero, not by the life
// state.
const char16_t* const kHeartbeat = u"mod:Audio/FX/misc/72_ecg_heartbeat.wav";
const char16_t* const kFlatLine = u"mod:Audio/FX/misc/73_ecg_flatline.wav";
// Game time after which Monitor stops a sample that is still recorded as running.
constexpr float kSampleLength = 5.7f;
constexpr float kStripSpeed = 55.0f;
constexpr float kStripWrap = 409.6f;
constexpr float kPieceWidth = 512.0f;
constexpr float kPieceHeight = 72.0f;

const char16_t* const kEmptySeat = u"base:gui/Infobar/infoscreen_infobar_leer.dds";
const char16_t* const kGenericOn = u"base:gui/Infobar/icon_infobar_on.dds";
const char16_t* const kGenericOver = u"base:gui/Infobar/icon_infobar_ov.dds";
const char16_t* const kGenericDown = u"base:gui/Infobar/icon_infobar_cl.dds";
const char16_t* const kDogSeat = u"mod:units/personnel/ambulance/030dog leader/icon_dog_infobar_on.dds";

const UIColor kGreen = Colour(0, 1, 0);
const UIColor kRed = Colour(1, 0, 0);
const UIColor kOrange = Colour(1, 0.5f, 0);
const UIColor kBlack = Colour(0, 0, 0);

// Works on mHealth, while the transport icons and the heart monitor go by mLife. The lower bound
// of 1 on the maximum keeps a zero mMaxHealth from dividing by zero; 50 of 200 gives 0.25.
float LifeFraction(const EPerson* p) {
    return Clamp01(p->mHealth / std::max(p->mMaxHealth, 1.0f));
}

float VitalFraction(const EPerson* p) {
    return Clamp01(p->GetVitalFraction());
}

// A dying person without mRevival already counts as dead here, so in StatusPerson only a dying
// person with mRevival reaches the orange bar.
bool IsDead(const EPerson* p) {
    return p->mLifeState == EPerson::kDead || (p->mLifeState == EPerson::kDying && !p->mRevival);
}

// Ids of 0 and below mean nobody, and a missing scene or an object that is no EPerson also gives
// null. Callers have to test the result, as a seat's occupant can vanish between frames.
EPerson* FindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id > 0 ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
}

// Puts no separator between the parts, so the folder must bring its own trailing slash.
BLWString Joined(const BLWString& folder, const char16_t* name) {
    BLWString out = folder;
    out += name;
    return out;
}

// A seat's pictures are set again only when they change: a picture that cannot be loaded
// is not asked for again each frame.
void SetThree(UIGeneralButton* b, BLWString& shown, const BLWString& on, const BLWString& over,
              const BLWString& down) {
    // The three paths joined by a bar form one cache key. SetAll keeps its single path in the same
    // string, so a seat that changes between one picture and three is seen as changed and gets its
    // images set again.
    BLWString key = on;
    key += u"|";
    key += over;
    key += u"|";
    key += down;
    if (shown == key) return;
    // Recorded before the images are set, so the outcome of loading has no influence on the next
    // comparison.
    shown = key;
    b->SetStateImage(on, UISelectable::kNormal);
    b->SetStateImage(over, UISelectable::kHighlighted);
    b->SetStateImage(down, UISelectable::kPressed);
}

void SetAll(UIGeneralButton* b, BLWString& shown, const BLWString& picture) {
    if (shown == picture) return;
    shown = picture;
    b->SetAllStateImages(picture);
}

} // namespace

// Can be called in any frame: with nothing recorded it only resets the fields. A sample that
// Monitor already stopped after its time is not stopped a second time. Clearing mMonitorRecorded
// is what lets the next treatment start a new sound.
void CSw3Infos::StopMonitor() {
    if (mMonitorRecorded && !mMonitorEnded) ESoundPlayer::StopSampleLocal(mMonitorSound);
    mMonitorSound = 0;
    mMonitorRecorded = false;
    mMonitorEnded = false;
}

// The bar grows upwards from a fixed lower edge, so height and Y must change together. With a
// height of 60 and a bottom of 100, a fraction of 0.25 gives a bar 15 high at Y 85. Fractions
// outside 0 to 1 are clamped, so callers may pass raw quotients.
void CSw3Infos::SetBar(IconSet& set, float fraction, const UIColor& colour) {
    const float h = Clamp01(fraction) * set.height;
    set.state->SetHeight(h);
    set.state->SetY(set.bottom - h, 0.0f);
    set.state->SetImageColor(colour);
    set.state->Show();
}

void CSw3Infos::TransportIcons(IconSet& set, EPerson* p) {
    const float vital = p->mLife / std::max(p->mMaxLife, 1.0f);
    // Both conditions must hold: 75 of 100 life is just enough, but a contaminated person is
    // refused at full life too. The on and off icons exclude each other, and the tooltip follows
    // them.
    if (!p->IsContaminated() && vital >= 0.75f) {
        set.transportOn->Show();
        set.transportOff->Hide();
        set.transport->SetTooltip(BLWString(u"ID_TOOLTIP_TRANSPRTW"));
    } else {
        set.transportOff->Show();
        set.transportOn->Hide();
        set.transport->SetTooltip(BLWString(u"ID_TOOLTIP_NO_TRANSPRTW"));
    }
    set.transport->Show();
}

void CSw3Infos::ContaminationIcon(IconSet& set, EPerson* p) {
    // Accepts null as not contaminated. The position chosen below depends on whether hc is hidden,
    // so callers must settle hc first.
    if (!p || !p->IsContaminated()) {
        set.contam->Hide();
        return;
    }
    // Places are inside the icon's own area, beside the hazard icon when that shows.
    set.contam->SetX(set.hc->IsHidden() ? 10.0f : 70.0f, 0.0f);
    set.contam->Show();
    // Only one kind is shown when several are set: index 0 wins over index 2, and whatever else
    // made IsContaminated true gets the chemical picture.
    const char16_t* picture = p->mContaminated[0]   ? u"mod:Textures/contam_atomic.dds"
                              : p->mContaminated[2] ? u"mod:Textures/contam_biologic.dds"
                                                    : u"mod:Textures/contam_chemical.dds";
    set.contam->SetBitmap(BLWString(picture), false);
}

void CSw3Infos::UpdateStatus() {
    // Without the layout's elements there is nothing to update, and the steps below use them
    // unchecked.
    if (!mSelected) return;
    EGenericObject* o = GetShownObject();
    // The shown object may have left the scene since the last frame; its monitor sound must not go
    // on without it.
    if (!o) return StopMonitor();
    // Persons return here because StatusPerson decides itself whether the monitor keeps running.
    // Vehicles and other objects fall through to the stop at the end.
    if (auto* person = dynamic_cast<EPerson*>(o); person && o->GetType() == kActorPerson)
        return StatusPerson(person);
    if (auto* vehicle = dynamic_cast<EVehicle*>(o); vehicle && o->GetType() == kActorVehicle)
        StatusVehicle(vehicle);
    StopMonitor();
}

void CSw3Infos::StatusPerson(EPerson* o) {
    // p is the person whose state is displayed, o the one selected. The two lookups are chained:
    // the holder is taken from the person found first, and a failed lookup keeps the previous p.
    EPerson* p = o;
    if (o->mTransportVehicleId >= 0)
        if (EPerson* in = FindPersonById(o->mTransportVehicleId)) p = in;
    if (p->mHolderId >= 0)
        if (EPerson* holder = FindPersonById(p->mHolderId)) p = holder;

    if (!p->mStatusFlag && p->mLifeState >= EPerson::kInjured && p->GetRoleType() != EPerson::kRoleSquad)
        SetLinkedText(BLWString(u"ID_VICTIM_UNKNOWN"));
    // Without mStatusFlag neither bars nor icons are touched, so everything below may rely on the
    // flag being set for p.
    if (!p->mStatusFlag) return StopMonitor();

    const bool open = IsOpen();
    if (IsDead(p)) {
        SetBar(mMain, 1.0f, kBlack);
        // The black bar also covers a dying person without mRevival, but the dead icon is kept for
        // kDead and for an open bar.
        if (open && p->mLifeState == EPerson::kDead && !p->mRevival)
            mMain.dead->Show();
        else
            mMain.dead->Hide();
    } else if (p->mLifeState == EPerson::kHealthy) {
        SetBar(mMain, LifeFraction(p), kGreen);
    } else {
        SetBar(mMain, VitalFraction(p), p->mLifeState == EPerson::kDying ? kOrange : kRed);
        // Transport icons need an open bar and a patient that cannot bark; otherwise they are
        // hidden again, as an earlier frame may have shown them.
        if (!CanBark(p) && open) {
            TransportIcons(mMain, p);
        } else {
            mMain.transportOn->Hide();
            mMain.transportOff->Hide();
            mMain.transport->Hide();
        }
        if (CanBark(p)) {
            mMain.hcOn->Hide();
            mMain.hcOff->Hide();
            mMain.hc->Hide();
        }
    }
    // Must come after the hc icon was hidden above, because the contamination icon moves from 70
    // to 10 when hc is gone.
    ContaminationIcon(mMain, p);

    // A carried person takes precedence over a led one, and -1 means none. A treatment target is
    // considered only when both are absent, so the monitor does not run while p carries or leads
    // someone.
    int32_t linked = p->mCarriedPersonId != -1 ? p->mCarriedPersonId : p->mLedObjectId;
    bool monitor = false;
    if (linked == -1 && p->IsTreating()) {
        linked = p->GetTreatTarget();
        monitor = true;
    } else if (linked != -1) {
        // Puts both strips back to their start, so that a later treatment begins its trace from
        // there.
        mStripA = mStripB = kStripStart;
    }
    int32_t repaired = -1;
    if (p->IsRepairing()) {
        mRepair->Show();
        repaired = p->GetRepairTarget();
    } else {
        mRepair->Hide();
    }
    // Compares with the ids the bar holds, so a new partner or repair target leads to a fresh
    // selection without force. It passes o, since p may be the holder and would change what is
    // selected.
    if (linked != mLinkedPersonId || repaired != mRepairedVehicleId) SetSelection(o, false);

    bool keepMonitor = false;
    // A linked person uses the same icon set as a repaired vehicle and wins over it; the vehicle
    // is drawn only when no person is linked.
    if (linked >= 0) {
        EPerson* q = FindPersonById(linked);
        if (!q) {
            mLinked.contam->Hide();
        } else {
            if (monitor) {
                Monitor(q);
                keepMonitor = true;
            }
            // Tests kDead itself instead of IsDead, so a linked person who is dying without
            // mRevival still gets the orange vital bar.
            if (q->mLifeState == EPerson::kDead && q->mStatusFlag) {
                SetBar(mLinked, 1.0f, kBlack);
                if (open && !q->mRevival)
                    mLinked.dead->Show();
                else
                    mLinked.dead->Hide();
            } else if (q->mLifeState >= EPerson::kInjured && q->mStatusFlag) {
                SetBar(mLinked, VitalFraction(q), q->mLifeState == EPerson::kDying ? kOrange : kRed);
                if (open) {
                    TransportIcons(mLinked, q);
                } else {
                    mLinked.transportOn->Hide();
                    mLinked.transportOff->Hide();
                    mLinked.transport->Hide();
                }
            } else {
                SetBar(mLinked, LifeFraction(q), kGreen);
            }
            ContaminationIcon(mLinked, q);
        }
    } else if (repaired >= 0) {
        EScene* scene = GetScene();
        auto* v = scene ? dynamic_cast<EVehicle*>(scene->FindObject(repaired)) : nullptr;
        if (v) {
            ShowSecondPortrait(v);
            SetBar(mLinked, Clamp01(v->mHealth / std::max(v->mMaxHealth, 1.0f)), kGreen);
        }
    }
    // Only a treatment target that was found in this frame keeps the sound; a finished treatment
    // or a vanished patient ends it here.
    if (!keepMonitor) StopMonitor();
}

void CSw3Infos::Monitor(EPerson* q) {
    // The monitor element may be detached from the info place, so it is attached again before it
    // is shown.
    if (!mEkg->GetParent()) mInfo->AddChild(mEkg);
    mEkg->Show();
    const bool heartbeat = q->mLife > 0.0f;
    const Neighbours& n = GetNeighbours();
    // The time source set in Neighbours goes first, then the running game. With neither, time
    // stays at 0 and the sample does not run out.
    const float now = n.gameTime ? n.gameTime() : Game::Current() ? Game::Current()->GetGameTime() : 0.0f;
    if (mMonitorRecorded) {
        if (mMonitorHeartbeat != heartbeat) {
            // The other kind stops at once and the wanted one starts below.
            StopMonitor();
        } else if (!mMonitorEnded && now - mMonitorStart > kSampleLength) {
            // A finished sample stays recorded so that it does not start again.
            ESoundPlayer::StopSampleLocal(mMonitorSound);
            // Tells StopMonitor that this handle has already been stopped.
            mMonitorEnded = true;
        }
    }
    if (!mMonitorRecorded) {
        // A sample that cannot be played (handle 0) is recorded all the same: it is not
        // asked for again each frame.
        mMonitorSound = ESoundPlayer::PlaySample2dLocal(BLWString(heartbeat ? kHeartbeat : kFlatLine), true);
        mMonitorRecorded = true;
        mMonitorHeartbeat = heartbeat;
        mMonitorStart = now;
        mMonitorEnded = false;
    }

    // At a frame time of 0.02 seconds the strips move 1.1 to the left. Both offsets advance,
    // though only one is drawn, depending on the heartbeat.
    const float step = kStripSpeed * GetFrameTime();
    mStripA -= step;
    mStripB -= step;
    auto place = [](UIElement* piece, float x) {
        piece->SetX(x, 0.0f); // inside the monitor's window
        piece->SetWidth(kPieceWidth);
        piece->SetHeight(kPieceHeight);
    };
    if (!heartbeat) {
        // Parks the heartbeat strip at -409.6. When the heart beats again, the first piece
        // continues there and the second enters just below 102.4, so the window is covered at
        // once.
        mStripA = -kStripWrap;
        while (mStripB < kStripStart) mStripB += kStripWrap;
        // After wrapping, mStripB lies between -921.6 and -512, which puts the piece between
        // -409.6 and 0. One piece is enough to fill the window.
        place(mStrip[0], mStripB + kPieceWidth);
        mStrip[0]->Show();
        mStrip[1]->Hide();
        return;
    }
    while (mStripA < kStripStart) mStripA += kStripWrap;
    for (int k = 0; k < 2; ++k) {
        // From the start, a step of 1.1 gives -922.7, which wraps to -513.1. The first piece is
        // then wholly left of the window and hidden, while the second stands at -1.1 and fills it.
        const float x = mStripA + kPieceWidth * float(k);
        if (x > -kPieceWidth && x < 102.4f && IsOpen()) {
            place(mStrip[k], x);
            mStrip[k]->Show();
        } else {
            mStrip[k]->Hide();
        }
    }
}

void CSw3Infos::StatusVehicle(EVehicle* v) {
    const float maximum = v->mMaxHealth;
    const float health = v->mHealth;
    // With a maximum of 200 this holds from 20 up to just below 200: an undamaged vehicle and one
    // under a tenth of its health are both excluded.
    const bool repairable = health < maximum && health >= maximum * 0.1f;
    if (v->IsCivilVehicle()) {
        if (repairable) {
            mTransRepOn->Show();
            mTransRep->Show();
        } else {
            mTransRepOn->Hide();
            mTransRep->Hide();
        }
        // An intact civil vehicle shows its health in green. Otherwise the bar turns red and runs
        // down with mWreckTime: 4 gives 0.6, and from 10 on SetBar clamps it to empty.
        if (!v->mWreck && health > maximum * 0.1f)
            SetBar(mMain, health / std::max(maximum, 1.0f), kGreen);
        else
            SetBar(mMain, (10.0f - v->mWreckTime) / 10.0f, kRed);
        // Civil vehicles end here, so their seats are not refreshed.
        return;
    }
    if (repairable) {
        mTransRep->Show();
        // A vehicle without a kind is treated like one whose code is not 30 and shows the
        // additional element.
        if (!v->GetKind() || v->GetKind()->GetTypeCode() != 30)
            mTransRepOn->Show();
        else
            mTransRepOn->Hide();
    } else {
        mTransRep->Hide();
        mTransRepOn->Hide();
    }
    SetBar(mMain, health / std::max(maximum, 1.0f), kGreen);
    StatusSeats(v);
}

void CSw3Infos::StatusSeats(EVehicle* v) {
    // Zero entries are skipped and the rest close up: 0, 17, 0, 23 fills seats 0 and 1 with 17 and
    // 23. A seat number is therefore no index into the vehicle's own list. Occupants beyond kSeats
    // are dropped, which keeps the arrays in bounds.
    int32_t passengers[kSeats], transports[kSeats];
    int passengerCount = 0, transportCount = 0;
    for (int32_t id : v->mPassengers)
        if (id != 0 && passengerCount < kSeats) passengers[passengerCount++] = id;
    for (int32_t id : v->mTransports)
        if (id != 0 && transportCount < kSeats) transports[transportCount++] = id;
    EUnitCatalogue* catalogue = GetUnitCatalogue();

    for (int i = 0; i < kSeats; ++i) {
        Seat& seat = mPassengerSeats[i];
        // Button and bar start hidden and are shown again only where they apply. The last pass
        // reads the bar's visibility as the sign that the seat has a person who was found.
        seat.button->Hide();
        seat.bar->Hide();
        if (i >= passengerCount) {
            seat.person = -1;
            continue;
        }
        // Occupants can move up a seat between frames, so the previous one's tooltip must not
        // remain.
        seat.button->SetTooltip(BLWString());
        seat.person = passengers[i];
        EPerson* p = FindPerson(seat.person);
        if (!p) {
            // The seat keeps the id of a person who cannot be found and shows the empty picture,
            // with its bar left hidden.
            SetAll(seat.button, seat.pictures, BLWString(kEmptySeat));
            seat.button->Show();
            continue;
        }
        const Portrait* entry = FindPortrait(PrototypeName(p));
        if (entry && !entry->unitFolder.IsEmpty()) {
            SetThree(seat.button, seat.pictures, Joined(entry->unitFolder, u"icon_infobar_on.dds"),
                     Joined(entry->unitFolder, u"icon_infobar_ov.dds"),
                     Joined(entry->unitFolder, u"icon_infobar_cl.dds"));
        } else if (p->mLifeState == EPerson::kHealthy && !p->mPlaceholder && !CanBark(p)) {
            // Healthy persons get separate normal, highlighted and pressed pictures. The remaining
            // cases below get one picture for all states, so the button does not react to the
            // pointer.
            SetThree(seat.button, seat.pictures, BLWString(kGenericOn), BLWString(kGenericOver),
                     BLWString(kGenericDown));
        } else {
            SetAll(seat.button, seat.pictures, BLWString(kGenericOn));
        }
        if (entry && !entry->tooltipId.IsEmpty()) seat.button->SetTooltip(entry->tooltipId);
        seat.bar->Show();
        seat.button->Show();
    }

    for (int j = 0; j < kSeats; ++j) {
        Seat& seat = mTransportSeats[j];
        seat.button->Hide();
        seat.bar->Hide();
        if (j >= transportCount) {
            seat.person = -1;
            continue;
        }
        seat.button->SetTooltip(BLWString());
        seat.person = transports[j];
        EPerson* p = FindPerson(seat.person);
        if (!p) {
            SetAll(seat.button, seat.pictures, BLWString(kEmptySeat));
            seat.button->Show();
            continue;
        }
        const Portrait* entry = FindPortrait(PrototypeName(p));
        // An unwell occupant gets a single picture for all button states in the branches below.
        const bool unwell = p->mLifeState != EPerson::kHealthy || p->mPlaceholder;
        // Tested before the portrait table, so the dog picture wins even when the table has an
        // entry.
        if (CanBark(p)) {
            SetAll(seat.button, seat.pictures, BLWString(kDogSeat));
        } else if (entry && !entry->pictureName.IsEmpty()) {
            // The entry's own pictures are used only for prototypes the unit catalogue knows; with
            // no catalogue, everyone gets the generic ones.
            const bool known = catalogue && catalogue->FindPersonnelByPrototype(PrototypeName(p));
            if (!known)
                SetThree(seat.button, seat.pictures, BLWString(kGenericOn), BLWString(kGenericOver),
                         BLWString(kGenericDown));
            else if (unwell)
                SetAll(seat.button, seat.pictures, Joined(entry->unitFolder, u"icon_infobar_on.dds"));
            else
                SetThree(seat.button, seat.pictures, Joined(entry->unitFolder, u"icon_infobar_on.dds"),
                         Joined(entry->unitFolder, u"icon_infobar_ov.dds"),
                         Joined(entry->unitFolder, u"icon_infobar_cl.dds"));
        } else if (unwell) {
            SetAll(seat.button, seat.pictures, BLWString(kGenericOn));
        } else {
            SetThree(seat.button, seat.pictures, BLWString(kGenericOn), BLWString(kGenericOver),
                     BLWString(kGenericDown));
        }
        if (entry && !entry->tooltipId.IsEmpty()) seat.button->SetTooltip(entry->tooltipId);
        seat.bar->Show();
        seat.button->Show();
    }

    // Seat bars are placed by screen position relative to this panel, unlike SetBar. With the
    // panel at 700, a bottom of 60 and a height of 40, half health gives a bar 20 high at 740. A
    // null colour leaves the bar's colour as it is.
    auto bar = [this](Seat& seat, float f, const UIColor* colour) {
        const float h = Clamp01(f) * seat.height;
        seat.bar->SetHeight(h);
        PlaceScreenY(seat.bar, ScreenY(this) + seat.bottom - h);
        if (colour) seat.bar->SetImageColor(*colour);
    };
    // Runs after both seat loops because it relies on the visibility they set. Passengers show
    // mHealth whatever their life state.
    for (Seat& seat : mPassengerSeats)
        if (!seat.bar->IsHidden())
            if (EPerson* p = FindPerson(seat.person)) bar(seat, LifeFraction(p), nullptr);
    // Transported persons are coloured by state: healthy ones show health in green, others their
    // vital fraction in red. Without mStatusFlag the bar has no height, so the condition stays
    // hidden.
    for (Seat& seat : mTransportSeats) {
        if (seat.bar->IsHidden()) continue;
        EPerson* p = FindPerson(seat.person);
        if (!p) continue;
        if (!p->mStatusFlag)
            bar(seat, 0.0f, &kBlack);
        else if (p->mLifeState == EPerson::kHealthy)
            bar(seat, LifeFraction(p), &kGreen);
        else
            bar(seat, VitalFraction(p), &kRed);
    }
}
