/*
 * Draws and drives the bar for the selected unit: a vehicle with the people in its seats, or a
 * person with whatever he is busy with, plus a line of text that scrolls when it is too long.
 * Create binds the layout's elements and loads the portraits; until it succeeds mOpen and
 * mSelected stay null, which the entry points test. On each Update AutoCloseStep counts down an
 * empty bar, then FollowSelection hands the selection to Refresh, which hides everything and lets
 * RefreshVehicle or RefreshPerson show what applies. The shown object is kept as an id and looked
 * up again at each use. A click on a seat goes through OnEvent to OnSeatClicked, which orders the
 * person out or asks the server to.
 */
#include "GUI/hud/CSw3Infos.h"

#include "GUI/hud/infobarshared.h"
#include "Game/objects/infopanel.h"

#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "net/game/mpinputevents.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cstdio>

// Whether the bar follows the selection by itself each frame.
BLVariable q4_poll_selinfo("q4_poll_selinfo", true);

namespace {

using namespace infobar;

constexpr float kBarWidth = 383.0f;
constexpr float kSlideTime = 0.15f;

// Stand-by pictures for units without a portrait of their own; they are loaded and released
// together with the portraits.
const char16_t* const kMalePicture = u"base:gui/Infobar/civil_male.dds";
const char16_t* const kFemalePicture = u"base:gui/Infobar/civil_female.dds";
const char16_t* const kCivilVehiclePicture = u"base:gui/Infobar/civil_vehicle.dds";

// Null when there is no bitmap manager or no name, so callers test the result. Each picture
// obtained here has to be given back once through ReleasePicture.
Bitmap* LoadPicture(const BLWString& name) {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (!bitmaps || name.IsEmpty()) return nullptr;
    return bitmaps->GetBitmap(name, 1, 2);
}

// Nulls the caller's pointer, so a second release of the same variable does nothing. If the
// manager is already gone the pointer is merely dropped.
void ReleasePicture(Bitmap*& picture) {
    if (!picture) return;
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(picture);
    picture = nullptr;
}

// A negative id stands for no object and is never passed to the scene; without a scene the result
// is null too.
EGenericObject* FindObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

// The cast also turns an id that belongs to something other than a vehicle into null.
EVehicle* FindVehicleById(int32_t id) {
    return dynamic_cast<EVehicle*>(FindObject(id));
}

// 0 also for a missing person or one whose prototype is not a person's; both callers then pick the
// male picture.
int Gender(const EPerson* person) {
    auto* prototype = person ? dynamic_cast<const EPrototypePerson*>(person->mPrototype) : nullptr;
    return prototype ? prototype->mGender : 0;
}

int CountIds(const std::vector<int32_t>& seats) {
    int n = 0;
    for (int32_t id : seats)
        if (id != 0) ++n;
    return n;
}

// One row for each single equipment value, with the portrait key used for it and, where there is
// one, the key used in historic mode. RefreshPerson compares for equality, not by mask: a value of
// 3 matches neither row 1 nor row 2.
const struct {
    int32_t bit;
    const char16_t* key;
    const char16_t* historic;
} kEquipmentKeys[] = {
    {1, u"FIREEXTINGUISHER", u"FIREEXTINGUISHER_HISTORIC"},
    {2, u"SHEARS", nullptr},
    {4, u"CHAINSAW", nullptr},
    {8, u"JUMPPAD", nullptr},
    {16, u"ROADBLOCK", nullptr},
    {32, u"FLASHGRENADE", nullptr},
    {64, u"PISTOL", nullptr},
    {128, u"RIFLE", nullptr},
    {256, u"FIREHOSE", nullptr},
    {512, u"FIREAXE", u"FIREAXE_HISTORIC"},
    {4096, u"REDIRECTSIGN", nullptr},
    {16384, u"MEGAPHONE", nullptr},
    {2097152, u"GLOVES", u"GLOVES_HISTORIC"},
    {8388608, u"HANDCUFFS", nullptr},
    {16777216, u"BARRIERTAPE", nullptr},
};

} // namespace

// The element's top on the screen, with its offset included, so that elements under different
// parents can be compared.
float CSw3Infos::ScreenY(const UIElement* element) {
    UITransform t;
    element->GetScreenTransform(t);
    return t.y + t.offsetY;
}

// SetY works in the parent's coordinates, so the element is moved by the distance still missing on
// the screen. With a local y of 30, a screen y of 500 and a wanted 480 it is set to 30 + (480 -
// 500) = 10.
void CSw3Infos::PlaceScreenY(UIElement* element, float y) {
    const UITransform& t = element->GetTransform();
    element->SetY(t.y + t.offsetY + (y - ScreenY(element)), 0.0f);
}

// One set of callbacks shared by all bars. They may be unset: OnEvent tests openUnitHelp before
// calling it.
CSw3Infos::Neighbours& CSw3Infos::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3Infos::CSw3Infos() {
    // The game's objects clear the panel through these (an exploding vehicle it shows).
    EInfoPanelHooks& hooks = GetInfoPanelHooks();
    // The hooks below capture this, so they must not outlive the bar. The owner field lets the
    // destructor tell whether they are still its own.
    hooks.owner = this;
    hooks.shownObject = [this] { return GetShownObject(); };
    hooks.setSelection = [this](EGenericObject* object, bool force) { SetSelection(object, force); };
}

CSw3Infos::~CSw3Infos() {
    // Hooks that another bar has taken over in the meantime are left alone; only the bar's own are
    // reset.
    if (EInfoPanelHooks& hooks = GetInfoPanelHooks(); hooks.owner == this) hooks = EInfoPanelHooks();
    StopMonitor();
    // The elements show the table's pictures without owning them: they go first.
    ForgetElements();
    RemoveAllChildren();
    ReleasePortraits();
}

// Drops the pointers without destroying anything; the elements themselves go with
// RemoveAllChildren. Afterwards mOpen, mSelected and mInfoText are null, and the methods that test
// them treat the bar as not built.
void CSw3Infos::ForgetElements() {
    mHelp = mOpen = mClose = nullptr;
    mBody = mSelection = mPassengers = mTransports = mInfo = mEkg = nullptr;
    mSelected = mBackground = mSelectedInfo = nullptr;
    mTransRep = mTransRepOn = mRepair = nullptr;
    mStrip[0] = mStrip[1] = nullptr;
    mInfoText = nullptr;
    mTextFrame = mTextWindow = nullptr;
    mMain = IconSet();
    mLinked = IconSet();
    for (Seat& s : mPassengerSeats) s = Seat();
    for (Seat& s : mTransportSeats) s = Seat();
}

// --- Building ---

bool CSw3Infos::Create() {
    // Done before loading, so that a failed Load leaves no pointer from an earlier Create behind.
    ForgetElements();
    if (!Load(kLayout)) {
        ConPrint("?infobar.xml failed");
        return false;
    }
    BLString missing;
    // Remembers only the first id that fails. A missing container therefore is the one reported,
    // not the children that cannot be found because of it: without "dlg" the message names "dlg",
    // not "selection". The helpers below add the case of an element that exists but has the wrong
    // type.
    auto find = [&](UIContainer* in, const char* id) -> UIBase* {
        UIBase* found = in ? in->FindById(id) : nullptr;
        if (!found && missing.IsEmpty()) missing = id;
        return found;
    };
    auto element = [&](UIContainer* in, const char* id) -> UIElement* {
        UIBase* b = find(in, id);
        UIElement* e = b ? b->AsElement() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto container = [&](UIContainer* in, const char* id) -> UIContainer* {
        UIBase* b = find(in, id);
        UIContainer* e = b ? b->AsContainer() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto button = [&](UIContainer* in, const char* id) -> UIGeneralButton* {
        UIBase* b = find(in, id);
        UIGeneralButton* e = b ? b->AsGeneralButton() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto selectable = [&](UIContainer* in, const char* id) -> UISelectable* {
        UIBase* b = find(in, id);
        UISelectable* e = b ? b->AsSelectable() : nullptr;
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    auto bitmap = [&](UIContainer* in, const char* id) -> UIStaticBitmap* {
        auto* e = dynamic_cast<UIStaticBitmap*>(find(in, id));
        if (!e && missing.IsEmpty()) missing = id;
        return e;
    };
    // The same ids occur in both the "selection" and the "info" container, so the lookup has to
    // start from the right one: the first gives the main unit's icons, the second those of the
    // linked person.
    auto icons = [&](UIContainer* in, IconSet& set) {
        set.state = bitmap(in, "selstate");
        set.dead = element(in, "dead");
        set.contam = bitmap(in, "contam");
        set.transportOn = element(in, "transprtwon");
        set.transportOff = element(in, "transprtwoff");
        set.transport = selectable(in, "transprtw");
        set.hcOn = element(in, "transprhcon");
        set.hcOff = element(in, "transprhcoff");
        set.hc = element(in, "transprhc");
    };

    mHelp = button(this, "btnHelp");
    mOpen = button(this, "btnOpen");
    mClose = button(this, "btnClose");
    // Containers are bound before what lies in them, since the later lookups start from mBody,
    // mSelection, mPassengers, mTransports, mInfo and mEkg.
    mBody = container(this, "dlg");
    mSelection = container(mBody, "selection");
    mSelected = bitmap(mSelection, "selected");
    mBackground = bitmap(this, "bg");
    icons(mSelection, mMain);
    mTransRep = element(mSelection, "transrep");
    mTransRepOn = element(mSelection, "transrepon");
    mPassengers = container(mBody, "passengers");
    mTransports = container(mBody, "transports");
    for (int i = 0; i < kSeats; ++i) {
        char id[32], state[32];
        // Seat 0 gives "seat0" for the button and "seat0state" for its health bar, in both seat
        // containers.
        std::snprintf(id, sizeof id, "seat%i", i);
        std::snprintf(state, sizeof state, "seat%istate", i);
        mPassengerSeats[i].button = button(mPassengers, id);
        mPassengerSeats[i].bar = bitmap(mPassengers, state);
        mTransportSeats[i].button = button(mTransports, id);
        mTransportSeats[i].bar = bitmap(mTransports, state);
    }
    mInfo = container(mBody, "info");
    mSelectedInfo = bitmap(mInfo, "selectedinfo");
    mRepair = element(mInfo, "repair");
    mEkg = container(mInfo, "ekg");
    mStrip[0] = element(mEkg, "0");
    mStrip[1] = element(mEkg, "1");
    icons(mInfo, mLinked);
    mInfoText = dynamic_cast<UIStaticText*>(find(this, "Infotext"));
    if (!mInfoText && missing.IsEmpty()) missing = "Infotext";
    mTextFrame = element(this, "boxInfoText");
    mTextWindow = element(this, "boxInfoText_outer");
    if (!missing.IsEmpty()) {
        // Every part is used without a test each frame; a layout from a modification
        // that lacks one is refused instead.
        ConPrint("?CSw3Infos: missing element '%s'", missing.GetText());
        ForgetElements();
        RemoveAllChildren();
        return false;
    }

    mClose->Hide();
    mSelected->Hide();
    for (UIElement* e : {static_cast<UIElement*>(mMain.dead), static_cast<UIElement*>(mMain.contam),
                         mMain.transportOn, mMain.transportOff, static_cast<UIElement*>(mMain.transport),
                         mMain.hcOn, mMain.hcOff, mMain.hc, mTransRep, mTransRepOn})
        e->Hide();
    for (Seat* seats : {mPassengerSeats, mTransportSeats})
        for (int i = 0; i < kSeats; ++i) {
            // Kept from the bar's own top: the bar slides, the seats go with it.
            seats[i].height = seats[i].bar->GetTransform().height;
            seats[i].bottom = ScreenY(seats[i].bar) - ScreenY(this) + seats[i].height;
            seats[i].person = -1;
            seats[i].button->Hide();
            seats[i].bar->Hide();
        }
    mTransports->Hide();
    mSelectedInfo->Hide();
    mRepair->Hide();
    mStrip[0]->Hide();
    mStrip[1]->Hide();
    for (UIElement* e :
         {static_cast<UIElement*>(mLinked.state), mLinked.dead, mLinked.transportOn, mLinked.hcOn,
          mLinked.transportOff, mLinked.hcOff, static_cast<UIElement*>(mLinked.transport), mLinked.hc,
          static_cast<UIElement*>(mLinked.contam)})
        e->Hide();
    // Unlike the seats, the icons keep their bottom edge in their parent's coordinates, so it
    // moves with the parent unaided.
    for (IconSet* set : {&mMain, &mLinked}) {
        const UITransform& t = set->state->GetTransform();
        set->height = t.height;
        set->bottom = t.y + t.offsetY + t.height;
    }

    float x = 0.0f, y = 0.0f;
    GetCentredPosition(kBarWidth, 0.0f, x, y);
    // The two end positions of the slide share x and lie 155 apart. On a screen 768 high they are
    // 555 and 710, so at the lower one the top 58 of the bar stay visible.
    SetSlide(x, GetScreenHeight() - 213.0f, x, GetScreenHeight() - 58.0f, kSlideTime, false);
    mScrollState = 0;
    LoadPortraits();
    return true;
}

// --- Portraits ---

void CSw3Infos::ReleasePortraits() {
    for (auto& [key, portrait] : mPortraits) {
        ReleasePicture(portrait.picture);
        ReleasePicture(portrait.secondPicture);
    }
    mPortraits.clear();
    ReleasePicture(mMalePicture);
    ReleasePicture(mFemalePicture);
    ReleasePicture(mCivilVehiclePicture);
}

// Replaces all portraits. The three stand-by pictures are loaded before the list is read, so a
// missing or broken list still leaves them usable.
void CSw3Infos::LoadPortraits(const BLWString& file) {
    ReleasePortraits();
    mMalePicture = LoadPicture(BLWString(kMalePicture));
    mFemalePicture = LoadPicture(BLWString(kFemalePicture));
    mCivilVehiclePicture = LoadPicture(BLWString(kCivilVehiclePicture));

    BLXmlDocument document;
    if (!document.LoadFile(file)) return;
    const BLXmlElement* root = document.FirstChildElement(nullptr);
    if (!root) return;
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    for (const BLXmlElement* node = root->FirstChildElement("portrait"); node;
         node = node->NextSiblingElement("portrait")) {
        const char16_t* key = node->Attribute("prototype");
        if (!key) continue;
        const BLWString keyText(key);
        if (mPortraits.count(keyText)) continue; // the first entry of a key wins
        Portrait portrait;
        // The unit is looked up among personnel, then vehicles, then equipment, and the first hit
        // supplies the folder and the tooltip id. An unknown unit leaves both empty but does not
        // discard the entry.
        if (const char16_t* unit = node->Attribute("unit"); unit && catalogue) {
            const BLWString id(unit);
            BLWString folder, name;
            if (EPersonnelUnit* p = catalogue->FindPersonnel(id))
                folder = p->mFolder, name = p->mId;
            else if (EVehicleUnit* v = catalogue->FindVehicle(id))
                folder = v->mFolder, name = v->mId;
            else if (EEquipmentUnit* e = catalogue->FindEquipment(id))
                folder = e->mFolder, name = e->mId;
            if (!name.IsEmpty()) {
                portrait.unitFolder = folder;
                portrait.tooltipId = BLWString(u"ID_TOOLTIP_");
                portrait.tooltipId += name;
            }
        }
        if (const char16_t* big = node->Attribute("big")) {
            portrait.pictureName = BLWString(big);
            BLWString file;
            // A unit's own folder comes first: "big" set to "abc" is tried as folder +
            // "big_abc.dds". If that gives no picture, or there is no folder, the attribute itself
            // is taken as a full path.
            if (!portrait.unitFolder.IsEmpty()) {
                file = portrait.unitFolder;
                file += u"big_";
                file += portrait.pictureName;
                file += u".dds";
                portrait.picture = LoadPicture(file);
            }
            if (!portrait.picture) {
                file = portrait.pictureName;
                portrait.picture = LoadPicture(file);
            }
            // At this point file holds whichever path worked, so the second picture is the same
            // image. It is requested again because ReleasePortraits gives both back separately.
            if (portrait.picture) portrait.secondPicture = LoadPicture(file);
        } else if (!portrait.unitFolder.IsEmpty()) {
            BLWString file = portrait.unitFolder;
            file += u"big.dds";
            portrait.picture = LoadPicture(file);
            if (portrait.picture) {
                portrait.pictureName = file;
                portrait.secondPicture = LoadPicture(file);
            }
        }
        // An explicit "text" wins over "unit". The unit's id is used as written in the list, so a
        // name id arises even if the catalogue does not know the unit.
        if (const char16_t* text = node->Attribute("text")) {
            portrait.nameId = BLWString(u"ID_NAME_");
            portrait.nameId += text;
        } else if (const char16_t* unit = node->Attribute("unit")) {
            portrait.nameId = BLWString(u"ID_NAME_");
            portrait.nameId += unit;
        }
        // Stored even when no picture was found, since the name can still be used; users of an
        // entry have to test its pictures.
        mPortraits.emplace(keyText, portrait);
    }
}

// The pointer leads into the map and holds only until the portraits are released or reloaded.
const CSw3Infos::Portrait* CSw3Infos::FindPortrait(const BLWString& key) const {
    auto it = mPortraits.find(key);
    return it == mPortraits.end() ? nullptr : &it->second;
}

// --- Selection ---

EGenericObject* CSw3Infos::GetShownObject() const {
    return FindObject(mShownId);
}

// The base call comes first because Refresh draws nothing while the bar is hidden. It only notes
// the id then, and this brings the display up to date.
void CSw3Infos::Show() {
    CSw3Dialog::Show();
    if (mSelected) Refresh(GetShownObject());
}

// With closeOnly the closing branch also runs on a closed bar, so the call can never open it. The
// two buttons are swapped in step with the slide, leaving just the one that applies.
void CSw3Infos::Toggle(bool closeOnly) {
    if (!mOpen) return;
    if (IsOpen() || closeOnly) {
        CloseAnimated();
        mClose->Hide();
        mOpen->Show();
        return;
    }
    EMission* mission = Game::GetMission();
    // The bar does not open while the mission has a forced result; closing remains possible.
    if (mission && mission->GetForcedResult() != 0) return;
    OpenAnimated(0.0f);
    mOpen->Hide();
    mClose->Show();
}

// Selecting an object opens a closed bar and cancels a pending close; selecting nothing starts the
// countdown that AutoCloseStep runs down. Neither happens while the bar is hidden.
void CSw3Infos::SetSelection(EGenericObject* object, bool force) {
    if (!mOpen) return;
    if (object) {
        if (!IsHidden() && !IsOpen()) {
            Toggle(false);
            mAutoClose = false;
        }
    } else if (!IsHidden() && IsOpen() && !mAutoClose) {
        mAutoClose = true;
        mCountdown = kAutoCloseTime;
    }
    // While the bar polls the selection, a new object can wait for FollowSelection. It is shown at
    // once only if forced or if polling is off; clearing is always immediate on an open bar.
    if ((force || !object || !q4_poll_selinfo.GetBool()) && IsOpen()) Refresh(object);
}

// Gives Refresh a blank start, so its branches need only show what applies. The containers mInfo,
// mTransports and mEkg are not touched here; the branches deal with those.
void CSw3Infos::HideAll() {
    for (Seat* seats : {mPassengerSeats, mTransportSeats})
        for (int i = 0; i < kSeats; ++i) {
            seats[i].button->Hide();
            seats[i].bar->Hide();
        }
    mMain.contam->Hide();
    mLinked.contam->Hide();
    mSelected->Hide();
    mSelectedInfo->Hide();
    mMain.state->Hide();
    mLinked.state->Hide();
    mStrip[0]->Hide();
    mStrip[1]->Hide();
    for (IconSet* set : {&mMain, &mLinked})
        for (UIElement* e : {set->dead, set->transportOn, set->transportOff,
                             static_cast<UIElement*>(set->transport), set->hcOn, set->hcOff, set->hc})
            e->Hide();
    mTransRep->Hide();
    mTransRepOn->Hide();
    mRepair->Hide();
}

// The id is stored before the early return, so a hidden bar still knows what Show has to draw. The
// name, linked and owner texts are cleared, but the detail text stays until ClearDetailText.
void CSw3Infos::Refresh(EGenericObject* object) {
    mShownId = object ? object->mID : -1;
    if (!mSelected || IsHidden()) return;
    HideAll();
    ClearNameText();
    ClearLinkedText();
    ClearOwnerText();
    mLinkedPersonId = -1;
    mRepairedVehicleId = -1;
    if (!object) return;
    // Both the class and the type code have to match. Any other object leaves an empty bar,
    // although its id remains the shown one.
    if (auto* vehicle = dynamic_cast<EVehicle*>(object); vehicle && object->GetType() == kActorVehicle)
        return RefreshVehicle(vehicle);
    if (auto* person = dynamic_cast<EPerson*>(object); person && object->GetType() == kActorPerson)
        return RefreshPerson(person);
}

void CSw3Infos::RefreshVehicle(EVehicle* vehicle) {
    mTransports->Show();
    mInfo->Hide();
    if (!vehicle->GetKind()) return ApplyOwner(vehicle);
    const Portrait* portrait = FindPortrait(PrototypeName(vehicle));
    if (portrait && portrait->picture) {
        mSelected->SetBitmapObject(portrait->picture, false);
        mSelected->Show();
        SetNameText(portrait->nameId);
    } else {
        // A civil vehicle without a portrait gets the common picture but no name; any other one
        // shows neither.
        if (vehicle->IsCivilVehicle() && mCivilVehiclePicture) {
            mSelected->SetBitmapObject(mCivilVehiclePicture, false);
            mSelected->Show();
        } else {
            mSelected->Hide();
        }
        ClearNameText();
    }
    if (!vehicle->IsCivilVehicle()) {
        // Capped at kSeats, because the loops below index fixed arrays and a vehicle may list more
        // people than the bar has seats.
        const int passengers = std::min(CountIds(vehicle->mPassengers), kSeats);
        const int transports = std::min(CountIds(vehicle->mTransports), kSeats);
        for (int i = 0; i < passengers; ++i) {
            Seat& seat = mPassengerSeats[i];
            seat.button->Show();
            if (EPerson* p = FindPersonById(seat.person)) {
                seat.bar->Show();
                // The bar shrinks from the top while its bottom edge stays put. With health 25 of
                // 100 and a full height of 20, h is 5 and the top goes to 5 above the stored
                // bottom. The lower limit of 1 for the maximum prevents a division by zero.
                const float h = Clamp01(p->mHealth / std::max(p->mMaxHealth, 1.0f)) * seat.height;
                seat.bar->SetHeight(h);
                PlaceScreenY(seat.bar, ScreenY(this) + seat.bottom - h);
            }
        }
        for (int i = 0; i < transports; ++i) {
            Seat& seat = mTransportSeats[i];
            seat.button->Show();
            if (EPerson* p = FindPersonById(seat.person)) {
                seat.bar->Show();
                const float h = Clamp01(p->mHealth / std::max(p->mMaxHealth, 1.0f)) * seat.height;
                seat.bar->SetHeight(h);
                PlaceScreenY(seat.bar, ScreenY(this) + seat.bottom - h);
                // Transported people also get a colour, green when healthy and red in every other
                // state; passengers' bars keep theirs.
                seat.bar->SetImageColor(p->mLifeState == EPerson::kHealthy ? Colour(0, 1, 0)
                                                                           : Colour(1, 0, 0));
            }
        }
    }
    ApplyOwner(vehicle);
}

void CSw3Infos::RefreshPerson(EPerson* person) {
    // Setting the id to -1 has a second effect: AutoCloseStep sees nothing shown and starts
    // counting down to close the bar.
    auto nothing = [this] {
        // Such a person is shown as an empty bar.
        mShownId = -1;
        mTransports->Hide();
        mInfo->Hide();
    };
    if (person->IsSeatedInVehicle() || person->mTransportVehicleId >= 0) return nothing();
    // Someone held by another person is not shown himself: the whole refresh starts over with the
    // holder, whose id becomes the shown one.
    if (person->mHolderId >= 0) {
        EPerson* holder = FindPersonById(person->mHolderId);
        if (!holder) return nothing();
        return Refresh(holder);
    }
    if (person->IsAnimal()) return nothing();
    mTransports->Hide();
    mInfo->Show();

    const Portrait* portrait = nullptr;
    const BLWString name = PrototypeName(person);
    // A dog handler's portrait shows his dog with him.
    const EPerson* dog = FindPersonById(person->mLedObjectId);
    if (dog && CanBark(dog)) {
        BLWString key = name;
        key += u"_dog";
        portrait = FindPortrait(key);
    }
    // Used for everyone without a barking companion, and for a handler whose "_dog" key is not in
    // the list.
    if (!portrait) portrait = FindPortrait(name);
    if (portrait && portrait->picture) {
        mSelected->SetBitmapObject(portrait->picture, false);
        mSelected->Show();
    } else {
        const int gender = Gender(person);
        Bitmap* fallback = gender == 0 || gender == 2 ? mMalePicture : gender == 1 ? mFemalePicture : nullptr;
        if (fallback) {
            mSelected->SetBitmapObject(fallback, false);
            mSelected->Show();
        } else {
            mSelected->Hide();
            ClearNameText();
        }
    }
    // The name does not depend on the picture: an entry whose image failed to load still names the
    // person beside the stand-by picture.
    if (portrait) SetNameText(portrait->nameId);

    if (person->GetRoleType() == EPerson::kRoleSquad) {
        // Only one thing fits into the linked panel, so there is a fixed order: a carried person,
        // a led one, a patient, a vehicle under repair and, failing all these, the equipment. Only
        // a patient switches the monitor on.
        int32_t linked = person->mCarriedPersonId != -1 ? person->mCarriedPersonId : person->mLedObjectId;
        bool monitor = false;
        if (linked == -1 && person->IsTreating()) {
            linked = person->GetTreatTarget();
            monitor = true;
        }
        const int32_t repaired = person->IsRepairing() ? person->GetRepairTarget() : -1;
        mLinkedPersonId = linked;
        mRepairedVehicleId = repaired;
        if (linked != -1) {
            EPerson* q = FindPersonById(linked);
            // An id that no longer leads to a person ends the refresh here, before the owner is
            // added.
            if (!q) return;
            ShowLinked(q, monitor);
        } else if (repaired != -1) {
            EVehicle* v = FindVehicleById(repaired);
            if (!v) return;
            ShowSecondPortrait(v);
            mLinked.state->Show();
        } else {
            const bool historic = Game::Current() && Game::Current()->IsHistoricMode();
            const char16_t* key = nullptr;
            for (const auto& e : kEquipmentKeys)
                if (person->mEquipment == e.bit) key = historic && e.historic ? e.historic : e.key;
            // Without a key nothing is linked; the owner is still named.
            const Portrait* entry = key ? FindPortrait(BLWString(key)) : nullptr;
            if (key && entry && entry->picture) {
                mSelectedInfo->SetBitmapObject(entry->picture, false);
                mSelectedInfo->Show();
                SetLinkedText(entry->nameId);
            } else if (key) {
                mSelectedInfo->Hide();
                ClearLinkedText();
            }
        }
    }
    ApplyOwner(person);
}

void CSw3Infos::ShowSecondPortrait(const EVehicle* vehicle) {
    const Portrait* entry = FindPortrait(PrototypeName(vehicle));
    if (entry && entry->secondPicture) {
        mSelectedInfo->SetBitmapObject(entry->secondPicture, false);
        mSelectedInfo->Show();
        SetLinkedText(entry->nameId);
    } else {
        mSelectedInfo->Hide();
        ClearLinkedText();
    }
}

// Shows the person being carried, led or treated in the second panel. With no second picture in
// his entry he gets a stand-by one by gender: 1 the female, 3 none, anything else the male.
void CSw3Infos::ShowLinked(EPerson* q, bool monitor) {
    const Portrait* entry = FindPortrait(PrototypeName(q));
    Bitmap* picture = entry ? entry->secondPicture : nullptr;
    if (!picture) {
        const int gender = Gender(q);
        picture = gender == 1 ? mFemalePicture : gender == 3 ? nullptr : mMalePicture;
    }
    if (picture) {
        mSelectedInfo->SetBitmapObject(picture, false);
        mSelectedInfo->Show();
    } else {
        ClearLinkedText();
        mSelectedInfo->Hide();
    }
    // Until mStatusFlag is set the text says that the person is not classified, even if his
    // portrait has a name, and the state icon stays hidden.
    if (!q->mStatusFlag)
        SetLinkedText(BLWString(u"ID_NOT_CLASSIFIED"));
    else if (entry)
        SetLinkedText(entry->nameId);
    else
        ClearLinkedText();
    if (q->mStatusFlag) mLinked.state->Show();
    if (monitor) {
        // The monitor may have been taken out of the panel; it has to be a child of mInfo again to
        // be drawn.
        if (!mEkg->GetParent()) mInfo->AddChild(mEkg);
        mEkg->Show();
        // HideAll has hidden both strips, so exactly one is visible: the second while there is
        // life left, the first otherwise.
        if (q->mLife > 0.0f)
            mStrip[1]->Show();
        else
            mStrip[0]->Show();
    }
}

// Names the owner in a shared game if the object belongs to another player. It depends on the name
// being set already, which is why the refresh methods call it last.
void CSw3Infos::ApplyOwner(EGenericObject* object) {
    Game* game = Game::Current();
    if (!game || !Game::IsMultiplayer() || mNameId.IsEmpty()) return;
    if (object->mOwnerPlayer == game->GetLocalPlayerIndex()) return;
    const std::u16string& name = game->GetPlayer(object->mOwnerPlayer).GetName();
    SetOwnerText(BLWString(name.c_str()));
}

// --- Info text ---

void CSw3Infos::SetNameText(const BLWString& id) {
    if (mNameId == id) return;
    mNameId = id;
    RebuildText();
}

void CSw3Infos::ClearNameText() {
    if (mNameId.IsEmpty()) return;
    mNameId.Empty();
    RebuildText();
}

void CSw3Infos::SetDetailText(const BLString& id) {
    const BLWString wide = id.ToWide();
    if (mDetailId == wide) return;
    mDetailId = wide;
    RebuildText();
}

void CSw3Infos::ClearDetailText() {
    if (mDetailId.IsEmpty()) return;
    mDetailId.Empty();
    RebuildText();
}

void CSw3Infos::SetLinkedText(const BLWString& id) {
    if (mLinkedId == id) return;
    mLinkedId = id;
    RebuildText();
}

void CSw3Infos::ClearLinkedText() {
    if (mLinkedId.IsEmpty()) return;
    mLinkedId.Empty();
    RebuildText();
}

void CSw3Infos::SetOwnerText(const BLWString& owner) {
    if (mOwner == owner) return;
    mOwner = owner;
    RebuildText();
}

// Rebuilds even when no owner was set, unlike the other clearing methods, so each Refresh that
// gets this far brings the line up to date at least once.
void CSw3Infos::ClearOwnerText() {
    mOwner.Empty();
    RebuildText();
}

// Puts the line together as "Name (Owner) - Detail - Linked" and leaves out empty parts with their
// separators. With just a name and a linked text it reads "Name - Linked". Without a string table
// the ids themselves appear.
void CSw3Infos::RebuildText() {
    if (!mInfoText) return;
    BLStringTable* table = GetStringTable();
    auto lookup = [table](const BLWString& id) { return table ? table->Lookup(id) : id; };
    BLWString line;
    if (!mNameId.IsEmpty()) line = lookup(mNameId);
    if (!mOwner.IsEmpty()) {
        line += u" (";
        line += mOwner;
        line += u")";
    }
    for (const BLWString* id : {&mDetailId, &mLinkedId}) {
        if (id->IsEmpty()) continue;
        if (!line.IsEmpty()) line += u" - ";
        line += lookup(*id);
    }
    if (line.IsEmpty()) {
        mInfoText->Hide();
        return;
    }
    mInfoText->SetText(line);
    // Has to follow SetText, because it measures the width of the new text. Its other two elements
    // need no test: Create binds all of them or none.
    ScrollStep();
    mInfoText->Show();
}

// Moves a text wider than its window to and fro, one step per call. A text of 260 in a window of
// 200 overflows by 60, so mOverflow is 70: it runs left until past -70, then right until past 10,
// and turns again. States 1 and 2 are left and right; 0 is a text that fits and rests at 0.
void CSw3Infos::ScrollStep() {
    float overflow = mInfoText->MeasureWidth() - mTextWindow->GetTransform().width;
    if (overflow > 0.0f) {
        mOverflow = overflow + 10.0f;
        // Only a text that did not overflow before starts from 0; one already scrolling keeps its
        // position and direction when the line is rebuilt.
        if (mScrollState == 0) {
            mTextX = 0.0f;
            mScrollState = 1;
        }
    } else {
        mOverflow = overflow;
        mScrollState = 0;
    }
    const float dt = GetSmoothedFrameTime();
    if (mScrollState == 1) {
        mTextX -= 5.0f * dt;
        if (mTextX < -mOverflow) mScrollState = 2;
    } else if (mScrollState == 2) {
        mTextX += 5.0f * dt;
        if (mTextX > 10.0f) mScrollState = 1;
    } else {
        mTextX = 0.0f;
    }
    mTextFrame->SetX(mTextX, 0.0f);
}

// --- Frame ---

void CSw3Infos::AutoCloseStep() {
    EMission* mission = Game::GetMission();
    if (mission && mission->IsInputLocked()) return;
    const bool open = IsOpen();
    const bool showing = GetShownObject() != nullptr;
    if (!mAutoClose && open && !showing) {
        mAutoClose = true;
        mCountdown = kAutoCloseTime;
    }
    if (!mAutoClose) return;
    // The bar was closed some other way, so the pending close is dropped and the time reset for
    // the next occasion.
    if (!open) {
        mAutoClose = false;
        mCountdown = kAutoCloseTime;
    } else if (!showing) {
        mCountdown -= GetSmoothedFrameTime();
        if (mCountdown < 0.0f) {
            // Acts as a close here, because the bar is known to be open at this point.
            Toggle(false);
            mAutoClose = false;
            mCountdown = kAutoCloseTime;
        }
    }
}

void CSw3Infos::FollowSelection() {
    // Starts as false, so each early return below leaves the help button disabled.
    mHelpWorks = false;
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (!q4_poll_selinfo.GetBool()) {
        // Without following, help works for exactly one controllable unit.
        if (selection && selection->GetCount() == 1 && selection->GetHead()->value->IsControllable())
            mHelpWorks = true;
        return;
    }
    if (!IsOpen()) return;
    Game* game = Game::Current();
    EGenericObject* first = selection && !selection->IsEmpty() ? selection->GetHead()->value : nullptr;
    // While the game waits for a target the bar shows nothing. Testing the first object's type is
    // enough, since the loop below lets through only selections that share one prototype.
    bool follow = first && !(game && game->IsWaitingForTarget()) &&
                  (first->GetType() == kActorVehicle || first->GetType() == kActorPerson);
    if (follow) {
        // One pass over the selection, however large it is.
        const EPrototype* prototype = first->mPrototype;
        for (auto* n = selection->GetHead(); n; n = n->next)
            if (n->value->mPrototype != prototype) {
                follow = false;
                break;
            }
    }
    if (follow) {
        // Runs each frame even for an unchanged selection; this keeps health bars, linked people
        // and equipment current.
        Refresh(first);
        mHelpWorks = first->IsControllable();
    } else {
        Refresh(nullptr);
    }
}

void CSw3Infos::Update() {
    if (!mOpen) return CSw3Dialog::Update();
    // Before FollowSelection, so it judges by what the last refresh left shown. If it closes the
    // bar, FollowSelection finds it closed and skips the refresh.
    AutoCloseStep();
    FollowSelection();
    EMission* mission = Game::GetMission();
    if ((mission && mission->IsInputLocked()) || !mHelpWorks)
        mHelp->Disable();
    else
        mHelp->Enable();
    UpdateStatus();
    CSw3Dialog::Update();
}

// --- Clicks ---

int32_t CSw3Infos::GetSeatPerson(bool transport, int seat) const {
    if (seat < 0 || seat >= kSeats) return -1;
    return (transport ? mTransportSeats : mPassengerSeats)[seat].person;
}

UIGeneralButton* CSw3Infos::GetSeatButton(bool transport, int seat) const {
    if (seat < 0 || seat >= kSeats) return nullptr;
    return (transport ? mTransportSeats : mPassengerSeats)[seat].button;
}

UIStaticBitmap* CSw3Infos::GetSeatBar(bool transport, int seat) const {
    if (seat < 0 || seat >= kSeats) return nullptr;
    return (transport ? mTransportSeats : mPassengerSeats)[seat].bar;
}

// Tells whether the vehicle's state forbids leaving it now. Type 12 lets everyone out at a landing
// stage and elsewhere only passengers who can dive; 16, 22, 102 and 301 have to be on the ground;
// 25, 26 and 300 never let anyone out this way. A vehicle without a kind refuses nobody.
bool CSw3Infos::KindRefuses(EVehicle* vehicle, EPerson* person, bool transport) const {
    EVehicleKind* kind = vehicle->GetKind();
    if (!kind) return false;
    switch (kind->GetTypeCode()) {
        case 12:
            if (kind->IsAtLandingStage()) return false;
            return transport || !person || !person->CanDive();
        case 16:
        case 22:
        case 102:
        case 301: return !kind->IsOnGround();
        case 25:
        case 26:
        case 300: return true;
        default: return false;
    }
}

void CSw3Infos::OnSeatClicked(bool transport, int index) {
    // The vehicle and the person are looked up afresh, as either may have gone since the bar was
    // drawn.
    auto* vehicle = dynamic_cast<EVehicle*>(GetShownObject());
    if (!vehicle || vehicle->GetType() != kActorVehicle) return;
    EPerson* person = FindPersonById(GetSeatPerson(transport, index));
    if (KindRefuses(vehicle, person, transport)) return;
    if (!person || person->mPlaceholder) return;
    Game* game = Game::Current();
    const bool shared = Game::IsMultiplayer();
    const int local = game ? game->GetLocalPlayerIndex() : 0;
    if (transport) {
        // A transported person leaves on a click only if healthy, and neither barking animals nor
        // gangsters do.
        if (person->mLifeState != EPerson::kHealthy || CanBark(person) ||
            person->GetRoleType() == EPerson::kRoleGangster)
            return;
        // For transported people the vehicle's owner decides, not the person's.
        if (shared) {
            EVehicle* own = FindVehicleById(person->mTransportVehicleId);
            if (!own || own->mOwnerPlayer != local) return;
        }
    } else if (shared) {
        EVehicle* own = FindVehicleById(person->mTransportVehicleId);
        // For passengers either ownership is enough: with local player 1, a passenger of player 2
        // may be sent out of a vehicle of player 1, and a passenger of player 1 out of a vehicle
        // of player 2.
        const int owner = person->mOwnerPlayer == local ? local : own ? own->mOwnerPlayer : -1;
        if (owner != local) return;
    }
    const float wait = transport ? 10.0f : -1.0f;
    // A client changes nothing itself. It sends the person's id and the waiting time, 10 for a
    // transported person and -1 for a passenger.
    if (Game::IsClient()) {
        game->QueueEventToServer(new MPLeaveCarEvent(person->mID, wait));
        return;
    }
    EMission* mission = Game::GetMission();
    if (!transport && mission && mission->IsInputLocked()) return;
    if (!person->mPhysicsActive) {
        EActionList* actions = person->GetActionList();
        // Someone busy with an action that may not be interrupted is not told to leave; with no
        // action running there is nothing to wait for.
        EAction* running = actions ? actions->GetFirst() : nullptr;
        if (!running || running->mInterruptible) person->PushActionLeaveCar(4, vehicle, -1, -1);
    }
    if (transport) person->PushActionWait(0, 10.0f);
    // With polling off this redraws the open bar at once; otherwise the next frame does it.
    SetSelection(vehicle, false);
}

// Handles events of type 2 from the bar's own buttons; everything else goes to the base class, as
// do all events while the bar is not built.
bool CSw3Infos::OnEvent(UIEvent* event) {
    if (!event || !mOpen) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2) {
        // Both buttons are handled alike: the bar's present state decides between opening and
        // closing, not which button sent the event. The forced result blocks opening just as in
        // Toggle.
        if (sender == mOpen || sender == mClose) {
            if (IsOpen()) {
                CloseAnimated();
                mClose->Hide();
                mOpen->Show();
            } else {
                EMission* mission = Game::GetMission();
                if (!mission || mission->GetForcedResult() == 0) {
                    OpenAnimated(0.0f);
                    mOpen->Hide();
                    mClose->Show();
                }
            }
            return true;
        }
        if (sender == mHelp) {
            if (GetNeighbours().openUnitHelp) GetNeighbours().openUnitHelp();
            // The base class gets this event as well, unlike those of the other buttons, which end
            // here.
            return CSw3Dialog::OnEvent(event);
        }
        for (int i = 0; i < kSeats; ++i) {
            if (sender == mPassengerSeats[i].button) {
                OnSeatClicked(false, i);
                return true;
            }
            if (sender == mTransportSeats[i].button) {
                OnSeatClicked(true, i);
                return true;
            }
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// --- Skins ---

namespace {

// Does nothing if there is no command manager or it does not know the command.
void SetCommandIcons(const char* command, const BLWString& folder, const BLWString& name) {
    ECommandManager* commands = ECommandManager::GetInstance();
    if (ECommand* c = commands ? commands->FindCommand(command) : nullptr) c->SetIcon(folder, name);
}

} // namespace

// Reaches beyond the bar: the icons are set on the command manager's own commands, so they last
// until the other look is applied. Both looks have to cover the same three buttons, background and
// three commands, or a switch would leave a mixture.
void CSw3Infos::SetNormalLook() {
    if (!mOpen) return;
    const BLWString folder(u"base:gui/InfoBar/");
    CSw3MainMenu::SetButtonImages(mHelp, folder, BLWString(u"btn_action-help"));
    CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_actions-open"));
    CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_actions-close"));
    mBackground->SetBitmap(BLWString(u"base:gui/infobar/ui_actions.dds"), false);
    SetCommandIcons("GetAxe", folder, BLWString(u"btn_action-GetAxe"));
    // In this look the extinguisher's icon comes from a different folder than the other two; in
    // the alternative look all three share one.
    SetCommandIcons("GetExtinguisher", BLWString(u"base:gui/Icons/Commands/"),
                    BLWString(u"btn_action-GetExtinguisher"));
    SetCommandIcons("GetGloves", folder, BLWString(u"btn_action-GetGloves"));
}

void CSw3Infos::SetAlternativeLook() {
    // Without a built bar the commands keep their icons too, so a look chosen before Create has no
    // effect and has to be applied again afterwards.
    if (!mOpen) return;
    const BLWString folder(u"base:gui/2014/button/");
    CSw3MainMenu::SetButtonImages(mHelp, folder, BLWString(u"btn_action-help_2014m01"));
    CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_actions-open_2014m01"));
    CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_actions-close_2014m01"));
    mBackground->SetBitmap(BLWString(u"base:gui/2014/background/ui_actions_2014m01.dds"), false);
    SetCommandIcons("GetAxe", folder, BLWString(u"btn_action-GetAxe_2014m01"));
    SetCommandIcons("GetExtinguisher", folder, BLWString(u"btn_action-GetExtinguisher_2014m01"));
    SetCommandIcons("GetGloves", folder, BLWString(u"btn_action-GetGloves_2014m01"));
}
