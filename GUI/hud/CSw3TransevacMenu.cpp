/*
 * Runs the menu in which a mission's transport budget is spent on vehicles and personnel. Setup
 * takes the budget and the pre-selected units from the mission's data and fills the squad list for
 * a department; choosing a row buys a unit into the next slot, and clicking a filled slot gives
 * the unit back. Records, unit ids and slot buttons share one index and stay packed from 0 up to
 * the counts. Show wipes the order, so it has to come before Setup. Send hands the units to a
 * transporter in a running special mission, or else queues the mission's start.
 */
#include "GUI/hud/CSw3TransevacMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The departments by button, and the orders in which Setup counts and picks them.
constexpr const char16_t* kButtonDepartments[CSw3TransevacMenu::kDepartmentCount] = {u"Fire Dept", u"THW",
                                                                                     u"Police", u"Ambulance"};
// Setup opens the list at the first of these that has squads: with THW and Police on offer but no
// Fire Dept, Police wins although the THW button comes before it. The spelling must match
// kButtonDepartments exactly, as the names are compared as text.
constexpr const char16_t* kFirstChoice[CSw3TransevacMenu::kDepartmentCount] = {u"Fire Dept", u"Police",
                                                                               u"Ambulance", u"THW"};
constexpr int32_t kTransporterType = 400;

// Case does not count: "thw" and "THW" are the same.
bool TransevacSame(const BLWString& a, const BLWString& b) {
    return os::wcsicmp(a.GetText(), b.GetText()) == 0;
}

// A small formatter for wide text that knows nothing but %s: the first one becomes a, later ones
// become b. Other characters are widened byte by byte, so the format has to be plain ASCII.
// "%sicon_%s_on.dds" with "x/" and "med" gives "x/icon_med_on.dds".
BLWString TransevacFormat(const char* format, const BLWString& a, const BLWString& b = BLWString()) {
    std::u16string out;
    const std::u16string first = a.GetText(), second = b.GetText();
    int used = 0;
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            out += used++ == 0 ? first : second;
            ++c;
        } else {
            out += char16_t(static_cast<unsigned char>(*c));
        }
    }
    return BLWString(out.c_str());
}

// A unit answers to its id or to its name text. Name texts can be shared by several units, so
// callers that stop at the first match may depend on the order they search in.
bool EntryNamed(const BLWString& unitId, const UnitTextSet& texts, const BLWString& name) {
    return TransevacSame(unitId, name) || TransevacSame(texts.mTexts[UnitTextSet::kName], name);
}

} // namespace

CSw3TransevacMenu::~CSw3TransevacMenu() {
    // The callback set in Create captures this and must not outlive the menu.
    UISw3SquadList::GetNeighbours().remainingBudget = nullptr;
    // Another menu may have registered itself since, and its registration has to stay.
    if (GetTransporterLoadingList() == this) SetTransporterLoadingList(nullptr);
}

// Runs before the layout is loaded or cleared, so that no pointer to an element of the earlier
// layout is left to be followed. The rest of the class tests these pointers for null before it
// uses them.
void CSw3TransevacMenu::ForgetElements() {
    mPanel = mSend = mInfo = nullptr;
    mCurrent = nullptr;
    mRemaining = nullptr;
    mList = nullptr;
    mBackground = nullptr;
    for (auto*& b : mDepartments) b = nullptr;
    for (auto*& b : mPersonSlots) b = nullptr;
    for (auto*& b : mVehicleSlots) b = nullptr;
}

void CSw3TransevacMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

// Fails just when the layout cannot be loaded. The pointers are null by then, and OfferBeforeStart
// and OpenOfferedInMission recognise such a menu by its missing send button.
bool CSw3TransevacMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    // Accepts a null parent, so a layout without the panel simply yields null for the buttons
    // looked up inside it.
    auto find = [](UIBase* from, const char* id) -> UIElement* {
        UIBase* found = from ? from->FindById(id) : nullptr;
        return found ? found->AsElement() : nullptr;
    };
    mPanel = find(this, "transevac_menu");
    mSend = find(this, "btnSend");
    mCurrent = dynamic_cast<UIStaticText*>(find(this, "currentBudget"));
    mRemaining = dynamic_cast<UISw3BlinkText*>(find(this, "remainingBudget"));
    mInfo = find(this, "info");
    mList = dynamic_cast<UISw3SquadList*>(find(this, "listSquads"));
    mBackground = dynamic_cast<UIStaticBitmap*>(find(this, "background"));
    char id[16];
    // The number in the id is the index into kButtonDepartments: "group1" is the THW button.
    for (int i = 0; i < kDepartmentCount; ++i) {
        std::snprintf(id, sizeof id, "group%d", i);
        mDepartments[i] = dynamic_cast<UIToggleButton*>(find(mPanel, id));
    }
    for (int i = 0; i < kMaxPersons; ++i) {
        std::snprintf(id, sizeof id, "crew%d", i);
        mPersonSlots[i] = dynamic_cast<UISw3SimpleButton*>(find(mPanel, id));
    }
    for (int i = 0; i < kMaxVehicles; ++i) {
        std::snprintf(id, sizeof id, "vehicle%d", i);
        mVehicleSlots[i] = dynamic_cast<UISw3SimpleButton*>(find(mPanel, id));
    }
    // Emptied first, so that a layout without these defines does not keep the pictures of the one
    // before. EmptySlot puts them on unfilled slots.
    mEmptyPersonImage = mEmptyVehicleImage = BLWString();
    if (mPanel) {
        if (UIDefine* define = mPanel->FindDefine("defButtonImgSlot", false))
            if (const char16_t* image = define->FindValue(u"image")) mEmptyPersonImage = BLWString(image);
        if (UIDefine* define = mPanel->FindDefine("defButtonImgSlotVehicle", false))
            if (const char16_t* image = define->FindValue(u"image")) mEmptyVehicleImage = BLWString(image);
    }
    // The panel in the middle of the screen, the picture over all of it, whatever its shape.
    if (mPanel) {
        const UITransform& t = mPanel->GetTransform();
        float x = 0.0f, y = 0.0f;
        GetCentredPosition(t.width, t.height, x, y);
        mPanel->SetX(0.0f, x);
        mPanel->SetY(0.0f, y);
    }
    if (mBackground) {
        mBackground->SetWidth(GetScreenWidth());
        mBackground->SetHeight(GetScreenHeight());
    }
    if (mList) mList->SetUnavailableTooltip(BLWString(u"ID_TOOLTIP_SQUADNOTAVAILABLE"));
    // The squad list shows prices beyond what is left in red.
    UISw3SquadList::GetNeighbours().remainingBudget = [this] { return int64_t(mRemainingBudget); };
    // The transporters of the game take their units from this menu.
    SetTransporterLoadingList(this);
    // The result is not needed: without the file no unit is pre-selected or barred, and the menu
    // works on.
    LoadTransaid();
    return true;
}

// --- The transaid file ---

bool CSw3TransevacMenu::LoadTransaid(const BLWString& file) {
    // Cleared before loading, so a file that fails to load leaves no items of an earlier one
    // behind.
    mTransaid.clear();
    BLXmlDocument doc;
    if (!doc.LoadFile(file)) return false;
    const BLXmlElement* root = doc.RootElement();
    if (!root) return false;
    for (const BLXmlElement* m = root->FirstChildElement("mission"); m;
         m = m->NextSiblingElement("mission")) {
        int index = 0;
        // A mission without a readable id is filed under 0.
        if (!m->QueryIntAttribute("id", &index)) index = 0;
        // Only the first mission element of an id counts.
        if (mTransaid.count(index)) continue;
        // Creates the entry even when the mission has no items; GetTransaid then returns an empty
        // list, not null.
        std::vector<TransaidItem>& items = mTransaid[index];
        // Vehicles are stored before persons, whatever their order in the file. Setup spends the
        // budget in this order, so vehicles get the money first.
        for (const char* kind : {"vehicle", "person"})
            for (const BLXmlElement* e = m->FirstChildElement(kind); e; e = e->NextSiblingElement(kind)) {
                TransaidItem item;
                item.isVehicle = kind[0] == 'v';
                if (const char16_t* name = e->Attribute("id")) item.name = BLWString(name);
                int count = 0;
                // A missing or unreadable count becomes 0, which neither pre-selects the unit nor
                // bars it.
                if (!e->QueryIntAttribute("count", &count)) count = 0;
                item.count = count;
                items.push_back(std::move(item));
            }
    }
    return true;
}

// Null means that the file has no element for the mission. The pointer leads into the map and must
// not be kept across another LoadTransaid.
const std::vector<CSw3TransevacMenu::TransaidItem>*
CSw3TransevacMenu::GetTransaid(int32_t missionIndex) const {
    auto it = mTransaid.find(missionIndex);
    return it == mTransaid.end() ? nullptr : &it->second;
}

// --- Showing ---

void CSw3TransevacMenu::ShowParts(bool shown) {
    // The slots are left to Show and Hide, because Show also has to empty them.
    for (UIElement* e :
         {mSend, static_cast<UIElement*>(mCurrent), mInfo, static_cast<UIElement*>(mRemaining)})
        sw3::SetElementShown(e, shown);
    for (UIToggleButton* b : mDepartments) sw3::SetElementShown(b, shown);
}

void CSw3TransevacMenu::ShowBudgets() {
    if (mCurrent) mCurrent->SetText(FormatMoney(double(mBudget)));
    if (mRemaining) mRemaining->SetText(FormatMoney(double(mRemainingBudget)));
}

// The same picture goes on all states, so an empty slot does not change under the mouse, and the
// tooltip of the unit that was there goes too.
void CSw3TransevacMenu::EmptySlot(UISw3SimpleButton* slot, const BLWString& image) {
    if (!slot) return;
    slot->SetAllStateImages(image);
    slot->SetTooltip(BLWString());
}

// Starts a fresh order: counts, budgets, mission and start flag are reset, so whatever Setup
// filled in is lost. The old records stay in their arrays but lie beyond the counts, where the
// getters do not reach them.
void CSw3TransevacMenu::Show() {
    CSw3Dialog::Show();
    ShowParts(true);
    for (UISw3SimpleButton* slot : mPersonSlots) {
        sw3::SetElementShown(slot, true);
        EmptySlot(slot, mEmptyPersonImage);
    }
    for (UISw3SimpleButton* slot : mVehicleSlots) {
        sw3::SetElementShown(slot, true);
        EmptySlot(slot, mEmptyVehicleImage);
    }
    mPersonCount = mVehicleCount = 0;
    mBudget = mRemainingBudget = 0;
    ShowBudgets();
    // While the index is negative, Send queues no mission.
    mMissionIndex = -1;
    mStartFlag = true;
    if (UIManager* manager = UIManager::GetInstance()) manager->ClearRestriction();
    // Stretched over the element, as the loading page shows the same pictures (shown
    // again after a special mission's menu left it out).
    sw3::SetElementShown(mBackground, true);
    // Black stands in until SetBackground puts the mission's picture there.
    if (mBackground) mBackground->SetImage(BLWString(u"base:gui/black4x4.dds"), false);
    // The picture covers the whole screen (the layout's 1024 x 768 points in pixels) and
    // the panel stands in its middle, whatever the window's shape.
    SetWidth(ui::GetScreenWidth());
    SetHeight(ui::GetScreenHeight());
    if (mBackground) {
        mBackground->SetWidth(ui::GetScreenWidth());
        mBackground->SetHeight(ui::GetScreenHeight());
    }
    if (mPanel) mPanel->CenterOnScreen();
}

// Leaves counts and records alone, so an order that has been sent can still be read after the menu
// has gone from the screen.
void CSw3TransevacMenu::Hide() {
    CSw3Dialog::Hide();
    ShowParts(false);
    for (UISw3SimpleButton* slot : mPersonSlots) sw3::SetElementShown(slot, false);
    for (UISw3SimpleButton* slot : mVehicleSlots) sw3::SetElementShown(slot, false);
}

void CSw3TransevacMenu::Open() {
    CSw3Dialog::Open();
    // The parts are shown only if the base class really attached the dialog.
    if (IsAttached()) Show();
}

void CSw3TransevacMenu::SetBackground(int32_t missionIndex) {
    // Has to come before the picture is set, since Show puts the black image there. It also clears
    // the order, so Setup must follow this call.
    Show();
    char file[48];
    // The index is padded to two digits: mission 7 loads bg_m07.dds and mission 12 bg_m12.dds.
    std::snprintf(file, sizeof file, "base:gui/loading/bg_m%02d.dds", int(missionIndex));
    if (mBackground) mBackground->SetImage(BLString(file).ToWide(), false);
}

// --- Setting up ---

void CSw3TransevacMenu::Setup(int32_t missionIndex) {
    const ECampaignProgress* progress = GetCampaignProgress();
    const ECampaignMission* mission = progress ? progress->FindMission(missionIndex) : nullptr;
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    // For an unknown mission the values that Show set remain, with index -1 and no budget, and the
    // lists below are filled for that index.
    if (mission) {
        mMissionIndex = missionIndex;
        mBudget = mRemainingBudget = mission->transEvacBudget;
        ShowBudgets();
        if (const std::vector<TransaidItem>* items = GetTransaid(missionIndex))
            for (const TransaidItem& item : *items) {
                // A count beyond the slots stops at the slots; 0 and -1 pre-select nothing.
                if (item.isVehicle) {
                    // A unit that is not in the catalogue or has no entry for this mission gives a
                    // null entry, and the loop does not run.
                    const EVehicleUnit* unit = catalogue ? catalogue->FindVehicle(item.name) : nullptr;
                    const EVehicleUnitEntry* entry =
                        unit ? unit->GetMissionEntry(missionIndex, false) : nullptr;
                    // Stops at whichever comes first: the count, the slots or the money. With 1000
                    // left, a price of 300 and a count of 5, three are taken and 100 remains for
                    // the items after it. The budget is lowered here and not through Spend, which
                    // would refill the list for each unit.
                    for (int32_t n = 0; entry && n < item.count && mVehicleCount < kMaxVehicles &&
                                        mRemainingBudget >= entry->mPrice;
                         ++n) {
                        SetVehicleSlot(mVehicleCount, unit, *entry);
                        mVehicleRecords[mVehicleCount] = *entry;
                        mVehicleUnits[mVehicleCount] = unit->mId;
                        ++mVehicleCount;
                        mRemainingBudget -= entry->mPrice;
                    }
                } else {
                    // Personnel have their own slots but draw on the same budget, so they get what
                    // the items before them left.
                    const EPersonnelUnit* unit = catalogue ? catalogue->FindPersonnel(item.name) : nullptr;
                    const EPersonnelUnitEntry* entry =
                        unit ? unit->GetMissionEntry(missionIndex, false) : nullptr;
                    for (int32_t n = 0; entry && n < item.count && mPersonCount < kMaxPersons &&
                                        mRemainingBudget >= entry->mPrice;
                         ++n) {
                        SetPersonSlot(mPersonCount, unit, *entry);
                        mPersonRecords[mPersonCount] = *entry;
                        mPersonUnits[mPersonCount] = unit->mId;
                        ++mPersonCount;
                        mRemainingBudget -= entry->mPrice;
                    }
                }
            }
        ShowBudgets();
    }
    // Each department in turn, to see which have squads; the list of an earlier mission
    // must not stand in for this one's, so the first one is refilled too.
    mDepartment = BLWString();
    bool hasSquads[kDepartmentCount] = {};
    for (int i = 0; i < kDepartmentCount; ++i) {
        SelectDepartment(BLWString(kButtonDepartments[i]));
        // Selecting a department fills the list, so the number of its rows tells whether there is
        // anything to order. Without a list element each department counts as empty.
        hasSquads[i] = mList && mList->GetItemCount() > 0;
        if (mDepartments[i]) {
            if (hasSquads[i])
                mDepartments[i]->Enable();
            else
                mDepartments[i]->Disable();
        }
    }
    for (const char16_t* name : kFirstChoice)
        for (int i = 0; i < kDepartmentCount; ++i)
            if (hasSquads[i] && std::u16string_view(kButtonDepartments[i]) == name) {
                // The probing above ended at Ambulance. Another department is filled again here;
                // Ambulance itself returns early, as its rows are still in the list.
                SelectDepartment(BLWString(name));
                return;
            }
    // No department has squads. This name belongs to no button, so the toggles all go off.
    SelectDepartment(BLWString(u"Dummy"));
}

void CSw3TransevacMenu::SelectDepartment(const BLWString& department) {
    // Done even when the department stays the same: a click on the active button may have switched
    // it off, and this switches it on again.
    for (int i = 0; i < kDepartmentCount; ++i)
        if (mDepartments[i])
            mDepartments[i]->SetToggled(TransevacSame(department, BLWString(kButtonDepartments[i])));
    if (department.Compare(mDepartment.GetText()) == 0) return;
    mDepartment = department;
    RefillList();
}

void CSw3TransevacMenu::RefillList() {
    if (!mList) return;
    // Bars are set on the rows of the list, so they have to be applied again after each Fill.
    mList->Fill(mDepartment, false, mMissionIndex);
    ApplyBars();
}

void CSw3TransevacMenu::ApplyBars() {
    const std::vector<TransaidItem>* items = GetTransaid(mMissionIndex);
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    if (!items || !mList || !catalogue) return;
    // The barred unit's own records: the entries' name texts are alike ("ID_DEFAULT"), so
    // a bar by name would take the list's first unit instead.
    for (const TransaidItem& item : *items) {
        // Only -1 bars a unit. A count of 0 leaves it on sale, and positive counts have been dealt
        // with by Setup.
        if (item.count != -1) continue;
        if (item.isVehicle) {
            const EVehicleUnit* unit = catalogue->FindVehicle(item.name);
            if (unit && unit->GetMissionEntry(mMissionIndex, false))
                mList->SetEnabledForUnit(unit, nullptr, false);
        } else {
            const EPersonnelUnit* unit = catalogue->FindPersonnel(item.name);
            if (unit && unit->GetMissionEntry(mMissionIndex, false))
                mList->SetEnabledForUnit(nullptr, unit, false);
        }
    }
}

// --- Slots ---

void CSw3TransevacMenu::SetVehicleSlot(int slot, const EVehicleUnit* unit, const EVehicleUnitEntry& entry) {
    // A slot out of range, or one that the layout lacks, is not drawn. The callers keep the unit's
    // record all the same.
    UISw3SimpleButton* button = slot >= 0 && slot < kMaxVehicles ? mVehicleSlots[slot] : nullptr;
    if (!button) return;
    if (unit) {
        // Folder and file name are joined with nothing between them, so mFolder has to end in a
        // slash: "x/" gives "x/icon_on.dds".
        button->SetStateImage(TransevacFormat("%sicon_on.dds", unit->mFolder), UISelectable::kNormal);
        button->SetStateImage(TransevacFormat("%sicon_ov.dds", unit->mFolder), UISelectable::kHighlighted);
        button->SetStateImage(TransevacFormat("%sicon_cl.dds", unit->mFolder), UISelectable::kPressed);
    }
    button->SetTooltip(entry.mTexts.mTexts[UnitTextSet::kTooltip]);
}

void CSw3TransevacMenu::SetPersonSlot(int slot, const EPersonnelUnit* unit,
                                      const EPersonnelUnitEntry& entry) {
    UISw3SimpleButton* button = slot >= 0 && slot < kMaxPersons ? mPersonSlots[slot] : nullptr;
    if (!button) return;
    BLWString folder, name;
    // The portrait depends on the entry as well as on the unit. When none is found, the images
    // stay as they are and just the tooltip is set.
    if (unit && sw3::FindSquadPortrait(*unit, entry, folder, name)) {
        button->SetStateImage(TransevacFormat("%sicon_%s_on.dds", folder, name), UISelectable::kNormal);
        button->SetStateImage(TransevacFormat("%sicon_%s_ov.dds", folder, name), UISelectable::kHighlighted);
        button->SetStateImage(TransevacFormat("%sicon_%s_cl.dds", folder, name), UISelectable::kPressed);
    }
    button->SetTooltip(entry.mTexts.mTexts[UnitTextSet::kTooltip]);
}

bool CSw3TransevacMenu::Affords(int32_t price, bool blink) {
    // A price equal to what is left can be paid and brings the budget to 0.
    if (mRemainingBudget >= price) return true;
    // A blink that is already running is left alone, so repeated clicks do not start it over.
    if (blink && mRemaining && !mRemaining->IsBlinking()) mRemaining->SetBlinking(true, kBlinkSeconds);
    return false;
}

void CSw3TransevacMenu::Spend(int32_t price) {
    // Does not check the price itself: Affords must have agreed before, or the budget falls below
    // zero.
    mRemainingBudget -= price;
    ShowBudgets();
    // Ends the blinking that an earlier refusal may have started.
    if (mRemaining) mRemaining->SetBlinking(false, 0.0f);
    // What is left has shrunk, so the list is filled anew to mark the prices that are now out of
    // reach.
    RefillList();
}

bool CSw3TransevacMenu::TakeVehicle(const EVehicleUnit* unit, bool blink) {
    // All the checks come before the first change, so a refusal leaves the order untouched. Full
    // slots refuse without blinking, since money is not the reason.
    const EVehicleUnitEntry* entry = unit ? unit->GetMissionEntry(mMissionIndex, false) : nullptr;
    if (!entry || mVehicleCount >= kMaxVehicles) return false;
    if (!Affords(entry->mPrice, blink)) return false;
    // The count is the index of the first free slot until it is raised below, so picture, record
    // and id land in the same place.
    SetVehicleSlot(mVehicleCount, unit, *entry);
    mVehicleRecords[mVehicleCount] = *entry;
    mVehicleUnits[mVehicleCount] = unit->mId;
    ++mVehicleCount;
    Spend(entry->mPrice);
    return true;
}

bool CSw3TransevacMenu::TakePerson(const EPersonnelUnit* unit, bool blink) {
    // Works as TakeVehicle does, with the personnel's own count and limit but the shared budget.
    const EPersonnelUnitEntry* entry = unit ? unit->GetMissionEntry(mMissionIndex, false) : nullptr;
    if (!entry || mPersonCount >= kMaxPersons) return false;
    if (!Affords(entry->mPrice, blink)) return false;
    SetPersonSlot(mPersonCount, unit, *entry);
    mPersonRecords[mPersonCount] = *entry;
    mPersonUnits[mPersonCount] = unit->mId;
    ++mPersonCount;
    Spend(entry->mPrice);
    return true;
}

// Asks for blinking, so that the player sees when the money is what is missing.
bool CSw3TransevacMenu::AddVehicle(const EVehicleUnit* unit) {
    return TakeVehicle(unit, true);
}

bool CSw3TransevacMenu::AddPerson(const EPersonnelUnit* unit) {
    return TakePerson(unit, true);
}

void CSw3TransevacMenu::RemoveVehicleAt(int i) {
    // Bounded by the count and not by the number of slots: an empty slot has nothing to give back.
    if (i < 0 || i >= mVehicleCount) return;
    // The refund comes from the stored record, so it equals the price that was paid.
    mRemainingBudget += mVehicleRecords[i].mPrice;
    ShowBudgets();
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    // Closes the gap to keep the slots packed. With A, B and C and i = 0, B and C move to slots 0
    // and 1. Just the id is stored beside the record, so the unit is looked up again for its
    // pictures.
    for (int k = i; k + 1 < mVehicleCount; ++k) {
        mVehicleRecords[k] = mVehicleRecords[k + 1];
        mVehicleUnits[k] = mVehicleUnits[k + 1];
        SetVehicleSlot(k, catalogue ? catalogue->FindVehicle(mVehicleUnits[k]) : nullptr, mVehicleRecords[k]);
    }
    // Lowered first, so that the count now points at the last place, which the move left over:
    // slot 2 in the example.
    --mVehicleCount;
    mVehicleRecords[mVehicleCount] = EVehicleUnitEntry();
    mVehicleUnits[mVehicleCount] = BLWString();
    EmptySlot(mVehicleSlots[mVehicleCount], mEmptyVehicleImage);
    // The money that came back can bring further units within reach.
    RefillList();
}

void CSw3TransevacMenu::RemovePersonAt(int i) {
    if (i < 0 || i >= mPersonCount) return;
    // The same steps as for a vehicle: refund from the record, move the later persons down, empty
    // the last place and refill the list.
    mRemainingBudget += mPersonRecords[i].mPrice;
    ShowBudgets();
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    for (int k = i; k + 1 < mPersonCount; ++k) {
        mPersonRecords[k] = mPersonRecords[k + 1];
        mPersonUnits[k] = mPersonUnits[k + 1];
        SetPersonSlot(k, catalogue ? catalogue->FindPersonnel(mPersonUnits[k]) : nullptr, mPersonRecords[k]);
    }
    --mPersonCount;
    mPersonRecords[mPersonCount] = EPersonnelUnitEntry();
    mPersonUnits[mPersonCount] = BLWString();
    EmptySlot(mPersonSlots[mPersonCount], mEmptyPersonImage);
    RefillList();
}

// --- By name (voice commands) ---

const EVehicleUnit* CSw3TransevacMenu::ListedVehicle(const BLWString& name) const {
    // Searches the rows of the list as it is filled now, so a unit of another department is not
    // found until that department is selected.
    if (!mList) return nullptr;
    for (int i = 0; i < mList->GetItemCount(); ++i) {
        const SquadListItem* record = mList->GetItem(i);
        const EVehicleUnitEntry* entry = record ? record->GetVehicleEntry() : nullptr;
        // A vehicle also answers to its prototype name, which personnel do not have here. The
        // first row that fits is taken.
        if (entry &&
            (EntryNamed(record->vehicle->mId, entry->mTexts, name) || TransevacSame(entry->mPrototype, name)))
            return record->vehicle;
    }
    return nullptr;
}

const EPersonnelUnit* CSw3TransevacMenu::ListedPerson(const BLWString& name) const {
    if (!mList) return nullptr;
    for (int i = 0; i < mList->GetItemCount(); ++i) {
        const SquadListItem* record = mList->GetItem(i);
        const EPersonnelUnitEntry* entry =
            record && !record->isVehicle ? record->GetPersonnelEntry() : nullptr;
        if (entry && EntryNamed(record->personnel->mId, entry->mTexts, name)) return record->personnel;
    }
    return nullptr;
}

bool CSw3TransevacMenu::AddVehicleByName(const BLWString& name) {
    // Buying by name needs the open menu, because the name is looked up in its list. The price and
    // slot checks are the same as for a click.
    const EVehicleUnit* unit = IsOpen() ? ListedVehicle(name) : nullptr;
    return unit && AddVehicle(unit);
}

bool CSw3TransevacMenu::AddPersonByName(const BLWString& name) {
    const EPersonnelUnit* unit = IsOpen() ? ListedPerson(name) : nullptr;
    return unit && AddPerson(unit);
}

bool CSw3TransevacMenu::RemoveVehicleByName(const BLWString& name) {
    // Searches the order and not the list, so it works whatever department is selected. One call
    // removes one unit: of two that share the name, the one in the lower slot goes. The loop has
    // to end there, as the removal moves the later entries.
    for (int i = 0; i < mVehicleCount; ++i)
        if (EntryNamed(mVehicleUnits[i], mVehicleRecords[i].mTexts, name) ||
            TransevacSame(mVehicleRecords[i].mPrototype, name)) {
            RemoveVehicleAt(i);
            return true;
        }
    return false;
}

bool CSw3TransevacMenu::RemovePersonByName(const BLWString& name) {
    for (int i = 0; i < mPersonCount; ++i)
        if (EntryNamed(mPersonUnits[i], mPersonRecords[i].mTexts, name)) {
            RemovePersonAt(i);
            return true;
        }
    return false;
}

bool CSw3TransevacMenu::ContainsUnit(const BLWString& name) const {
    // Looks in the list first and then in the order, so a unit bought from another department
    // still counts although its row is no longer listed.
    if (!IsOpen()) return false;
    if (ListedVehicle(name) || ListedPerson(name)) return true;
    for (int i = 0; i < mVehicleCount; ++i)
        if (EntryNamed(mVehicleUnits[i], mVehicleRecords[i].mTexts, name) ||
            TransevacSame(mVehicleRecords[i].mPrototype, name))
            return true;
    for (int i = 0; i < mPersonCount; ++i)
        if (EntryNamed(mPersonUnits[i], mPersonRecords[i].mTexts, name)) return true;
    return false;
}

bool CSw3TransevacMenu::SelectEntry(const BLWString& name) {
    // Just the name is remembered; nothing is bought, and an unknown name keeps the earlier
    // selection.
    if (!ContainsUnit(name)) return false;
    mSelected = name;
    return true;
}

// --- Records ---

const EPersonnelUnitEntry* CSw3TransevacMenu::GetPersonRecord(int i) const {
    // Bounded by the count, so records left over from an earlier order cannot be read. The pointer
    // leads into the array, whose contents change when a person is removed.
    return i >= 0 && i < mPersonCount ? &mPersonRecords[i] : nullptr;
}

const EVehicleUnitEntry* CSw3TransevacMenu::GetVehicleRecord(int i) const {
    return i >= 0 && i < mVehicleCount ? &mVehicleRecords[i] : nullptr;
}

BLWString CSw3TransevacMenu::GetPersonUnit(int i) const {
    return GetPersonUnitId(i);
}

const BLWString& CSw3TransevacMenu::GetPersonUnitId(int i) const {
    // The result is a reference, so an index out of range needs an object that outlives the call.
    static const BLWString none;
    return i >= 0 && i < mPersonCount ? mPersonUnits[i] : none;
}

const BLWString& CSw3TransevacMenu::GetVehicleUnitId(int i) const {
    static const BLWString none;
    return i >= 0 && i < mVehicleCount ? mVehicleUnits[i] : none;
}

int CSw3TransevacMenu::ClearSelection() {
    // Resets the counts alone. Budget, slot pictures and records stay as they are until the next
    // Show.
    mPersonCount = mVehicleCount = 0;
    return 0;
}

UIToggleButton* CSw3TransevacMenu::GetDepartmentButton(int i) const {
    return i >= 0 && i < kDepartmentCount ? mDepartments[i] : nullptr;
}

UISw3SimpleButton* CSw3TransevacMenu::GetPersonSlot(int i) const {
    // Bounded by the number of slots and not by the count, so empty slots can be reached too.
    return i >= 0 && i < kMaxPersons ? mPersonSlots[i] : nullptr;
}

UISw3SimpleButton* CSw3TransevacMenu::GetVehicleSlot(int i) const {
    return i >= 0 && i < kMaxVehicles ? mVehicleSlots[i] : nullptr;
}

// --- Sending ---

void CSw3TransevacMenu::Send() {
    const ECampaignProgress* progress = GetCampaignProgress();
    const ECampaignMission* mission = progress ? progress->FindMission(mMissionIndex) : nullptr;
    Game* game = Game::Current();
    // A special mission is already running behind the menu, so the units go to a transporter in
    // its scene and no mission is started.
    if (mission && mission->specialMission) {
        EVehicleKindTransEvac* transporter = nullptr;
        if (EScene* scene = GetScene())
            for (auto it = scene->mVehicles.begin(); it != scene->mVehicles.end() && !transporter; ++it)
                if (EVehicle* vehicle = Actor::AsVehicle(it->value);
                    vehicle && vehicle->GetVehicleType() == kTransporterType)
                    transporter = dynamic_cast<EVehicleKindTransEvac*>(vehicle->GetKind());
        // The transporter is given this menu to read the order from, so the selection may be
        // cleared only afterwards.
        if (transporter) transporter->LoadUnits(*this);
        ClearSelection();
        // Ends the pause that OpenOfferedInMission began.
        if (game) game->Resume();
    } else if (game && mMissionIndex >= 0) {
        // The game starts a mission only while no full-screen menu stands over it: the
        // main menu behind the order (the console's way in) goes as the campaign menu's
        // start takes it away.
        if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
        // The order is not cleared on this path: the menu stays registered as the loading list,
        // and the transporters of the new mission take their units from it.
        game->SetPendingCampaignMission(mMissionIndex, mStartFlag);
    }
    Hide();
}

// --- The way in ---

bool CSw3TransevacMenu::OfferBeforeStart(int32_t missionIndex, bool startFlag) {
    // True means that the menu has taken over and its send button will start the mission; on false
    // the caller has to start it.
    const ECampaignProgress* progress = GetCampaignProgress();
    const ECampaignMission* mission = progress ? progress->FindMission(missionIndex) : nullptr;
    // A special mission's menu runs inside the mission.
    if (!mission || !mission->transEvac || mission->specialMission) return false;
    // The menu is made together with the ingame panels, which need not exist yet when no mission
    // has been played.
    if (!SW3Interface::TransevacMenu) SW3Interface::InitIngameGui();
    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    // Without its layout the menu cannot take the order: the mission starts as it is.
    if (!menu || !menu->GetSendButton()) return false;
    // From the campaign menu the panels are hidden already, and the marks of that hide
    // bring them back once the mission has started: hiding again would forget them and
    // start the mission without its panels. Over a running game they go now.
    if (SW3Interface::IsIngameGuiShown()) SW3Interface::HideIngameGui(false);
    // The order of these calls matters. SetBackground calls Show, which wipes the order and sets
    // the start flag to true, so Setup and the caller's flag have to come after it.
    menu->SetBackground(missionIndex);
    menu->Setup(missionIndex);
    menu->mStartFlag = startFlag;
    menu->BringToFront();
    return true;
}

bool CSw3TransevacMenu::OfferMission(int32_t missionIndex, int32_t flag) {
    ECampaignProgress* progress = GetCampaignProgress();
    if (!progress || !progress->FindMission(missionIndex)) return false;
    // The mission is launched directly only when the menu declines it, as the right side runs just
    // on false.
    return OfferBeforeStart(missionIndex, flag != 0) || progress->LaunchMission(missionIndex, flag);
}

void CSw3TransevacMenu::OfferInMission(int32_t missionIndex) {
    // Notes the request and opens nothing. OpenOfferedInMission acts on it later, and a second
    // request replaces the first.
    sOfferedInMission = missionIndex;
}

void CSw3TransevacMenu::OpenOfferedInMission() {
    const int32_t index = sOfferedInMission;
    // Taken back before the checks, so a request counts once even if it is refused below.
    sOfferedInMission = -1;
    const EMission* running = GetRunningMission();
    CSw3TransevacMenu* menu = SW3Interface::TransevacMenu;
    // The running mission has to be the one that was noted; a request left over from another
    // mission opens nothing.
    if (index < 0 || !running || running->GetMissionIndex() != index || !menu || !menu->GetSendButton())
        return;
    menu->SetBackground(index);
    menu->Setup(index);
    // The mission stands behind the menu: no picture over it.
    sw3::SetElementShown(menu->mBackground, false);
    menu->BringToFront();
    // The mission stands still while the player chooses, until Send resumes it.
    if (Game* game = Game::Current()) game->Pause(false, false);
}

namespace {

// "mission <index>": the campaign mission, through the transport menu when it is a
// transevac mission.
bool MissionCommand(const BLString& args) {
    BLString text(args.GetText());
    text.TrimLeft();
    text.TrimRight();
    char* end = nullptr;
    const long index = std::strtol(text.GetText(), &end, 10);
    // The whole text must be one number: " 12 " passes after trimming, while "12a" stops at the
    // letter and is refused. The limit of 999 also keeps the value well inside int32_t.
    if (text.IsEmpty() || !end || *end != '\0' || index < 0 || index > 999) {
        ConPrint("Usage: mission <index> starts that campaign mission");
        return false;
    }
    // The flag 0 reaches the menu as a start flag of false.
    if (!CSw3TransevacMenu::OfferMission(int32_t(index), 0)) {
        ConPrint("?mission: the campaign has no mission %d", int(index));
        return false;
    }
    return true;
}

// Constructing this object at program start makes the command known to the console.
BLCommand g_missionCommand("mission", MissionCommand);

} // namespace

// --- Events ---

bool CSw3TransevacMenu::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    // Department buttons and list rows are handled on event type 0, slots and the send button on
    // type 2.
    if (event->GetType() == 0 && sender)
        for (int i = 0; i < kDepartmentCount; ++i)
            if (sender == mDepartments[i]) {
                SelectDepartment(BLWString(kButtonDepartments[i]));
                return true;
            }
    if (event->GetType() == 2 && sender) {
        // The loop ends at the count, so a click on an empty slot removes nothing. It returns
        // right after a removal, because the later units have moved down by then.
        for (int i = 0; i < mVehicleCount; ++i)
            if (sender == mVehicleSlots[i]) {
                RemoveVehicleAt(i);
                return true;
            }
        for (int i = 0; i < mPersonCount; ++i)
            if (sender == mPersonSlots[i]) {
                RemovePersonAt(i);
                return true;
            }
        if (sender == mSend) {
            Send();
            return true;
        }
    }
    // The base class gets the event before the list's selection is read, and if it does not accept
    // the event, nothing is bought.
    if (!CSw3Dialog::OnEvent(event)) return false;
    // The sender is a part of a row, so the row is its parent. Testing that the row lies inside
    // mList keeps out rows of the same class in other lists.
    UIContainer* row = sender ? sender->GetParent() : nullptr;
    if (event->GetType() == 0 && row && std::string_view(row->GetClassName()) == "UISw3SquadListElement" &&
        mList && mList->IsDescendant(row))
        if (const SquadListItem* record = mList->GetItem(mList->GetSelected())) {
            // The result is not used: a unit that costs too much shows itself by the blinking
            // budget.
            if (record->isVehicle)
                AddVehicle(record->vehicle);
            else
                AddPerson(record->personnel);
        }
    return true;
}
