/*
 * Shows the help page of a person or vehicle, taken from a prototype or from the player's
 * selection. ShowHelp works out the unit's traits or type code, turns them into string table ids,
 * and passes the looked-up purpose and controls texts to FillPages, which wraps them into lines
 * and counts the pages. From then on mView (0 purpose, 1 controls) and mPage select what ShowPage
 * draws, and OnEvent changes them. In a single player game ShowHelp pauses the game and CloseNow
 * resumes it.
 */
#include "GUI/hud/CSw3HelpTextWindow.h"

#include "GUI/SW3Interface.h"
#include "GUI/UIEntityPreview.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TextManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <memory>

namespace {

// The characters that end a word for WrapText, and so the places where a line may break.
constexpr char16_t kHelpTextSeparators[] = u"\n ,.!?-|:;";

BLWString HelpTextWide(const std::u16string& s) {
    return BLWString(std::u16string_view(s));
}

std::u16string HelpTextPlain(const BLWString& s) {
    return std::u16string(s.View());
}

// Without a string table the id itself becomes the text.
BLWString HelpTextLookup(const BLWString& id) {
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(id) : id;
}

// Appends the numbers to the looked-up word, as in " 1 / 3"; page counts from 1 here, while mPage
// counts from 0.
BLWString HelpTextPageInfo(int page, int pages) {
    BLWString text = HelpTextLookup(BLWString(u"ID_PAGE_TEXT"));
    text += BLWString(u" %d / %d", page, pages);
    return text;
}

} // namespace

CSw3HelpTextWindow::~CSw3HelpTextWindow() = default;

// Sets the pointers to null without destroying anything. Create and Clear call it first, so no
// pointer outlives the elements of an old layout.
void CSw3HelpTextWindow::ForgetElements() {
    mBack = mNext = mPrev = mMission = mControls = nullptr;
    mTextBox = nullptr;
    mName = mEquipment = mDescription = mEquipmentHeader = mPageInfo = nullptr;
    mPreview = nullptr;
    mPicture = mBackground = nullptr;
}

void CSw3HelpTextWindow::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

bool CSw3HelpTextWindow::Create() {
    ForgetElements();
    // Only an unreadable layout is a failure. An element that is absent or of another type stays
    // null, and each use checks for that.
    if (!Load(kLayout)) return false;
    auto button = [this](const char* id) { return dynamic_cast<UIGeneralButton*>(FindById(id)); };
    auto text = [this](const char* id) { return dynamic_cast<UIStaticText*>(FindById(id)); };
    auto element = [this](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        return found ? found->AsElement() : nullptr;
    };
    mBack = button("btnBack");
    mNext = button("btnTextNext");
    mPrev = button("btnTextPrev");
    mMission = button("btnMission");
    mControls = button("btnControls");
    mTextBox = element("helptextbox");
    mName = text("unithelpunitname");
    mEquipment = text("unithelpunitequipment");
    mDescription = text("unitdescription");
    mEquipmentHeader = text("unithelpequipmentheader");
    mPageInfo = text("pageinfo");
    mPreview = element("v_bitmap_p");
    mPicture = dynamic_cast<UIStaticBitmap*>(element("vehiclePic"));
    mBackground = dynamic_cast<UIStaticBitmap*>(element("bmpBackground"));
    if (mPicture) mPicture->Hide();
    // The inner dialog element is centred, not the window that contains it.
    if (UIElement* dialog = element("helptextdialog")) {
        const UITransform& t = dialog->GetTransform();
        float x = 0.0f, y = 0.0f;
        GetCentredPosition(t.width, t.height, x, y);
        dialog->SetX(0.0f, x);
        dialog->SetY(0.0f, y);
    }
    return true;
}

UIGeneralButton* CSw3HelpTextWindow::GetButton(const char* id) const {
    const std::string name(id);
    if (name == "btnBack") return mBack;
    if (name == "btnTextNext") return mNext;
    if (name == "btnTextPrev") return mPrev;
    if (name == "btnMission") return mMission;
    if (name == "btnControls") return mControls;
    return nullptr;
}

float CSw3HelpTextWindow::MeasureLine(const std::u16string& text) const {
    TextManager* manager = TextManager::GetInstance();
    // Without a text manager every text measures 0, as it does in WrapText without a measure.
    return manager ? manager->MeasureText(text.c_str()) : 0.0f;
}

// Fills each line with words until the next one would exceed maxWidth. With one unit per character
// and a width of 8, "one two three" gives "one two " and "three": the second word brings the line
// to exactly 8, which still fits, and the third would bring it to 13.
CSw3HelpTextWindow::Lines CSw3HelpTextWindow::WrapText(const std::u16string& text, float maxWidth,
                                                       const Measure& measure) {
    Lines lines;
    std::u16string line;
    size_t start = 0;
    while (start < text.size()) {
        const size_t p = text.find_first_of(kHelpTextSeparators, start);
        std::u16string word;
        bool paragraph = false;
        if (p == std::u16string::npos) {
            word = text.substr(start);
            start = text.size();
        } else if (text[p] == u'\n') {
            // A newline character is dropped from the word and remembered as the end of a
            // paragraph.
            word = text.substr(start, p - start);
            paragraph = true;
            start = p + 1;
        } else {
            // Other separators stay at the end of their word, so punctuation and spaces are kept
            // and count towards the width.
            word = text.substr(start, p + 1 - start);
            start = p + 1;
        }
        // The line is measured together with the new word, not as a sum of separate widths.
        const float width = measure ? measure(line + word) : 0.0f;
        if (width > maxWidth) {
            // When the very first word is too wide by itself, the line stored here is empty;
            // JoinLines leaves out such an empty line at index 0.
            lines.push_back(line);
            line = word;
            continue;
        }
        // Looks for a backslash followed by the letter n, two characters written out in the text,
        // not for a newline character. This marker also ends a line but stays in it.
        const size_t q = word.find(u"\\n");
        if (q == std::u16string::npos) {
            if (paragraph) {
                lines.push_back(line + word);
                line.clear();
            } else {
                line += word;
            }
        } else if (word.size() == 2 || word.size() == 3) {
            lines.push_back(line + word);
            line.clear();
        } else {
            // Splits the word behind the marker: for "end\nNext " the line ends with "end\n" and
            // the next one starts with "Next ".
            lines.push_back(line + word.substr(0, q) + u"\\n");
            line = word.substr(q + 2);
        }
    }
    // The last line has no break of its own to store it. An empty text gives no lines at all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Joins the lines first to last, both included, with nothing put between them. A range beyond the
// end is cut short: of 5 lines, 4 to 7 gives just the line at index 4.
std::u16string CSw3HelpTextWindow::JoinLines(const Lines& lines, int first, int last) {
    std::u16string out;
    for (int i = first < 0 ? 0 : first; i <= last; ++i) {
        if (i >= int(lines.size())) break;
        if (i == 0 && lines[0].empty()) continue;
        out += lines[size_t(i)];
    }
    return out;
}

// Expects exactly one equipment flag. A combination such as 3 (1 and 2) matches no case and gives
// an empty key, which MakePersonTexts turns into blanks. The historic variant exists for the
// values 1, 512 and 2097152; the others ignore it.
std::u16string CSw3HelpTextWindow::GetEquipmentKey(int32_t equipment, bool historic) {
    switch (equipment) {
        case 1: return historic ? u"FIRE_EXTINGUISHER_HISTORIC" : u"FIRE EXTINGUISHER";
        case 2: return u"JAWS OF LIFE";
        case 4: return u"CHAIN SAW";
        case 8: return u"JUMP PAD";
        case 16: return u"ROAD BLOCK";
        case 32: return u"FLASH GRENADE";
        case 64: return u"PISTOL";
        case 128: return u"RIFLE";
        case 256: return u"FIRE HOSE";
        case 512: return historic ? u"AXE_HISTORIC" : u"AXE";
        case 4096: return u"REDIRECTSIGN";
        case 16384: return u"MEGAPHONE";
        case 2097152: return historic ? u"GLOVES_HISTORIC" : u"GLOVES";
        case 8388608: return u"HANDCUFFS";
        case 16777216: return u"BARRIER TAPE";
        default: return u"";
    }
}

// Copies all that the texts depend on, so MakePersonTexts works on plain values and needs no
// person object.
CSw3HelpTextWindow::PersonTraits CSw3HelpTextWindow::TraitsOf(const EPerson& p) {
    PersonTraits t;
    // The queries below are called through a non-const reference, hence the cast.
    EPerson& person = const_cast<EPerson&>(p);
    t.canHeal = person.CanHeal();
    t.stretcherBearer = person.IsStretcherBearer();
    t.canCallDog = person.CanCallDog();
    t.historicFirefighter = person.IsHistoricFirefighter();
    t.standardFirefighter = person.IsStandardFirefighter();
    t.fireResistantFirefighter = person.IsFireResistantFirefighter();
    t.firefighterWithoutShears = person.IsFirefighterWithoutShears();
    t.canDive = person.CanDive();
    t.canUseRoadBlock = person.CanUseRoadBlock();
    t.canGetFlashgrenade = person.CanGetFlashgrenade();
    t.canAimedShot = person.CanAimedShot();
    t.canRepair = person.CanRepair();
    t.equipment = person.mEquipment;
    return t;
}

// Picks the first row whose trait holds, so the order of the rows is a priority: a person who can
// both heal and repair is described as a doctor. Inserting or moving a row can change the text of
// persons with several traits.
CSw3HelpTextWindow::HelpTextSet CSw3HelpTextWindow::MakePersonTexts(const PersonTraits& p) {
    const struct {
        bool holds;
        const char16_t* key;
        const char16_t* defaultEquipment;
    } rows[] = {
        {p.canHeal, u"DOCTOR", nullptr},
        {p.stretcherBearer, u"PARAMEDICS", nullptr},
        {p.canCallDog, u"DOG LEADER", nullptr},
        {p.historicFirefighter, u"FIREFIGHTER HISTORIC", u"GLOVES_HISTORIC"},
        {p.standardFirefighter, u"FIREFIGHTER", u"GLOVES"},
        {p.fireResistantFirefighter, u"FIREFIGHTERMASK", u"GLOVES"},
        {p.firefighterWithoutShears, u"FIREFIGHTERABC", u"GLOVES"},
        {p.canDive, u"DIVER", nullptr},
        {p.canUseRoadBlock, u"POLICEMAN", u"REDIRECTSIGN"},
        {p.canGetFlashgrenade, u"SHOOTER", u"HANDCUFFS"},
        {p.canAimedShot, u"SHARP SHOOTER", u"RIFLE"},
        {p.canRepair, u"ENGINEER", nullptr},
    };
    HelpTextSet set;
    for (const auto& row : rows) {
        if (!row.holds) continue;
        const std::u16string key = row.key;
        set.nameId = HelpTextWide(u"ID_NAME_" + key);
        // These persons have a separate text for each piece of equipment they carry. The test
        // looks at the traits and not at the chosen row, so a row without default equipment can
        // get here too, which is why its null is checked below.
        const bool equipped = p.standardFirefighter || p.fireResistantFirefighter ||
                              p.firefighterWithoutShears || p.historicFirefighter || p.canUseRoadBlock ||
                              p.canGetFlashgrenade;
        if (equipped) {
            // Empty hands use the row's default. A standard firefighter with equipment 0 gets
            // ID_PURPOSE_FIREFIGHTER_GLOVES, and with 512 ID_PURPOSE_FIREFIGHTER_AXE and
            // ID_NAME_AXE.
            const std::u16string e = p.equipment == 0
                                         ? std::u16string(row.defaultEquipment ? row.defaultEquipment : u"")
                                         : GetEquipmentKey(p.equipment, p.historicFirefighter);
            if (e.empty()) {
                // Equipment without a key shows a blank instead of an id that was put together
                // from half a name.
                set.purposeId = set.controlsId = set.equipment = BLWString(u" ");
            } else {
                set.purposeId = HelpTextWide(u"ID_PURPOSE_" + key + u"_" + e);
                set.controlsId = HelpTextWide(u"ID_CONTROLS_" + key + u"_" + e);
                set.equipment = HelpTextWide(u"ID_NAME_" + e);
            }
        } else {
            set.purposeId = HelpTextWide(u"ID_PURPOSE_" + key);
            set.controlsId = HelpTextWide(u"ID_CONTROLS_" + key);
            set.equipment = BLWString(p.canAimedShot ? u"ID_NAME_RIFLE" : u" ");
        }
        return set;
    }
    // No trait held: all ids stay as the set's constructor left them.
    return set;
}

// Maps a vehicle's type code to the part of the string ids that names it: code 6 gives DLK, so the
// name id is ID_NAME_DLK. A code outside the table gives an empty key.
std::u16string CSw3HelpTextWindow::GetVehicleKey(int32_t code) {
    static const struct {
        int32_t code;
        const char16_t* key;
    } rows[] = {{1, u"FGRR"},    {2, u"FGRB"},    {3, u"FGRI"},          {4, u"ASF"},         {5, u"DEKON"},
                {6, u"DLK"},     {7, u"RW"},      {8, u"TLF"},           {10, u"FLB"},        {11, u"LPF"},
                {12, u"FMB"},    {13, u"TFMB"},   {14, u"SW"},           {15, u"MTW"},        {16, u"PHC"},
                {17, u"STW"},    {18, u"WAW"},    {20, u"ITW"},          {21, u"NEF"},        {22, u"RHC"},
                {23, u"RHF"},    {24, u"RTW"},    {30, u"TLF HISTORIC"}, {100, u"FGRC"},      {101, u"TRL"},
                {102, u"FGRT"},  {200, u"GTF"},   {201, u"LFKF"},        {202, u"LFKF_HELI"}, {300, u"GTW"},
                {301, u"SEKHC"}, {302, u"SEKDF"}, {303, u"SEKD"},        {410, u"FWDF"},      {411, u"FWD"}};
    for (const auto& row : rows)
        if (row.code == code) return row.key;
    return u"";
}

// Lists the names for the bits that are set, in the order of the rows and not of the bits: flags
// 0x50000 (bits 16 and 18) give the chain saw first, then the fire extinguisher. Other bits are
// ignored, and no match gives an empty text.
BLWString CSw3HelpTextWindow::GetVehicleEquipmentNames(uint32_t flags) {
    const struct {
        int bit;
        const char16_t* id;
    } rows[] = {{18, u"ID_NAME_CHAIN SAW"},   {16, u"ID_NAME_FIRE EXTINGUISHER"}, {19, u"ID_NAME_FIRE HOSE"},
                {20, u"ID_NAME_JUMP PAD"},    {17, u"ID_NAME_JAWS OF LIFE"},      {21, u"ID_NAME_ROAD BLOCK"},
                {23, u"ID_NAME_AXE_HISTORIC"}};
    BLWString out;
    for (const auto& row : rows) {
        if (!(flags & (1u << row.bit))) continue;
        if (!out.IsEmpty()) out += BLWString(u", ");
        // Looked up here, because a list of several names has no single id.
        out += HelpTextLookup(BLWString(row.id));
    }
    return out;
}

CSw3HelpTextWindow::HelpTextSet CSw3HelpTextWindow::MakeVehicleTexts(int32_t typeCode,
                                                                     uint32_t equipmentFlags) {
    const std::u16string key = GetVehicleKey(typeCode);
    HelpTextSet set;
    set.nameId = HelpTextWide(u"ID_NAME_" + key);
    set.purposeId = HelpTextWide(u"ID_PURPOSE_" + key);
    set.controlsId = HelpTextWide(u"ID_CONTROLS_" + key);
    // Unlike the other three members this one holds finished text, not an id.
    set.equipment = GetVehicleEquipmentNames(equipmentFlags);
    return set;
}

void CSw3HelpTextWindow::SetInfoPicture(EPrototype* prototype) {
    // Without a portrait, or without the infos window, the picture shown before stays.
    if (!prototype || !mPicture || !SW3Interface::Infos) return;
    const CSw3Infos::Portrait* portrait = SW3Interface::Infos->FindPortrait(prototype->GetName());
    if (!portrait) return;
    mPicture->SetBitmap(BLWString(u"%sinfo.dds", portrait->unitFolder.GetText()), true);
}

void CSw3HelpTextWindow::ShowHelp(EPrototype* prototype, bool vehicle) {
    OpenAnimated(0.0f);
    // Both sets are emptied, so the texts of the last unit do not remain when the kind changes or
    // nothing is selected.
    mPersonTexts = HelpTextSet();
    mVehicleTexts = HelpTextSet();
    enum { kNone, kPerson, kVehicle } kind = kNone;
    // Owns the unit that is built only to read its traits or flags from a prototype. For a
    // selected unit it stays empty, and person or car then points at the scene's own object, which
    // must not be deleted here.
    std::unique_ptr<EGenericObject> temporary;
    EPerson* person = nullptr;
    EVehicle* car = nullptr;
    if (prototype && vehicle) {
        if (mPreview) mPreview->Hide();
        SetInfoPicture(prototype);
        car = new EVehicle(prototype, false);
        temporary.reset(car);
        kind = kVehicle;
    } else if (prototype) {
        if (mPicture) mPicture->Hide();
        if (auto* preview = dynamic_cast<UIEntityPreview*>(mPreview))
            preview->ShowPrototype(prototype, false);
        person = new EPerson(prototype, false);
        temporary.reset(person);
        // A given prototype takes precedence; the selection is looked at only when there is none.
        kind = kPerson;
    } else if (EScene* scene = GetScene()) {
        EScene::Selection* selection = scene->GetSelection();
        // Only the first unit of the selection is described. An empty selection leaves the kind at
        // kNone, and the page opens without texts.
        EGenericObject* first = selection && !selection->IsEmpty() ? selection->GetHead()->value : nullptr;
        if (first && first->GetType() == kActorPerson && (person = dynamic_cast<EPerson*>(first))) {
            if (auto* preview = dynamic_cast<UIEntityPreview*>(mPreview))
                preview->ShowPrototype(first->mPrototype, false);
            kind = kPerson;
        } else if (first && first->GetType() == kActorVehicle && (car = dynamic_cast<EVehicle*>(first))) {
            SetInfoPicture(first->mPrototype);
            if (mPicture) mPicture->Show();
            kind = kVehicle;
        }
    }
    mPage = 0;
    mView = 0;
    BLWString purpose, controls;
    if (kind == kPerson) {
        mPersonTexts = MakePersonTexts(TraitsOf(*person));
        purpose = HelpTextLookup(mPersonTexts.purposeId);
        controls = HelpTextLookup(mPersonTexts.controlsId);
        if (mName) mName->SetTextId(mPersonTexts.nameId);
        if (mEquipment) mEquipment->SetTextId(mPersonTexts.equipment);
        if (mEquipmentHeader) mEquipmentHeader->SetTextId(BLWString(u"ID_UNITHELP_EQUIPMENT_HEADER"));
    } else if (kind == kVehicle) {
        // The type code belongs to the kind record, while the equipment comes from the flags of
        // the vehicle object itself.
        const EVehicleKind* record = car->GetKind();
        // Without a kind record the vehicle has no type code: no key.
        mVehicleTexts = MakeVehicleTexts(record ? record->GetTypeCode() : -1, car->mObjectFlags);
        purpose = HelpTextLookup(mVehicleTexts.purposeId);
        controls = HelpTextLookup(mVehicleTexts.controlsId);
        if (mName) mName->SetTextId(mVehicleTexts.nameId);
        if (mEquipment) mEquipment->SetTextId(mVehicleTexts.equipment);
        if (mEquipmentHeader) mEquipmentHeader->SetTextId(BLWString(u"ID_UNITHELP_CARRY_EQUIPMENT_HEADER"));
    }
    FillPages(purpose, controls);
    // From here on person and car may point at a destroyed object, so the code below relies on
    // kind alone.
    temporary.reset();
    // CloseNow tests the same two conditions before it resumes the game; the two places have to
    // stay in step, or a pause would be left without its counterpart.
    if (!Game::IsMultiplayer() && !mNotYetClosed) CSw3MissionSucceeded::PauseGame();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
    BringToFront();
    if (kind == kPerson) {
        if (mPicture) mPicture->Hide();
        if (mPreview) mPreview->Show();
        const Game* game = Game::Current();
        // In historic mode every person is shown with the picture of one fixed prototype instead
        // of the preview.
        if (game && game->IsHistoricMode()) {
            if (mPreview) mPreview->Hide();
            if (mPicture) mPicture->Show();
            if (EPrototypeManager* manager = GetPrototypeManager())
                SetInfoPicture(manager->GetPrototype(BLWString(kHistoricFirefighter)));
        }
    } else {
        // This branch also serves kNone.
        if (mPreview) mPreview->Hide();
        if (mPicture) mPicture->Show();
    }
    CSw3Dialog::Show();
}

// Always starts with the first page of the purpose text, whatever page and view the window showed
// before.
void CSw3HelpTextWindow::FillPages(const BLWString& purpose, const BLWString& controls) {
    mPage = 0;
    mView = 0;
    // The margin makes the lines a little narrower than the element that displays them.
    const float width = (mDescription ? mDescription->GetTransform().width : 0.0f) - kWrapMargin;
    const Measure measure = [this](const std::u16string& s) { return MeasureLine(s); };
    mPurposeLines = WrapText(HelpTextPlain(purpose), width, measure);
    // Both texts are wrapped at once, so switching the view or turning a page needs no new
    // measuring.
    mControlsLines = WrapText(HelpTextPlain(controls), width, measure);
    mPurposePages = PageCount(int(mPurposeLines.size()));
    mControlsPages = PageCount(int(mControlsLines.size()));
    if (mDescription) mDescription->SetText(HelpTextWide(JoinLines(mPurposeLines, 0, kLinesPerPage - 1)));
    if (mPageInfo) mPageInfo->SetText(HelpTextPageInfo(1, mPurposePages));
    // The button of the view on display is disabled, and the other one leads to the other text.
    if (mMission) mMission->Disable();
    if (mControls) mControls->Enable();
    if (mPrev) mPrev->Disable();
    if (mNext) mPurposePages == 1 ? mNext->Disable() : mNext->Enable();
}

void CSw3HelpTextWindow::CloseNow() {
    CSw3Dialog::CloseNow();
    if (!Game::IsMultiplayer() && !mNotYetClosed) CSw3MissionSucceeded::ResumeGame();
    // Cleared after the test above, so the flag suppresses the resume for this one close and not
    // for later ones.
    mNotYetClosed = false;
    Hide();
}

void CSw3HelpTextWindow::ShowPage() {
    if (mView != 0 && mView != 1) return;
    const Lines& lines = mView == 0 ? mPurposeLines : mControlsLines;
    const int pages = mView == 0 ? mPurposePages : mControlsPages;
    if (mDescription)
        mDescription->SetText(
            HelpTextWide(JoinLines(lines, mPage * kLinesPerPage, mPage * kLinesPerPage + kLinesPerPage - 1)));
    if (mPageInfo) mPageInfo->SetText(HelpTextPageInfo(mPage + 1, pages));
    // With two pages the button is enabled on page 0 (1 < 2) and disabled on page 1 (2 < 2 fails).
    if (mNext) mPage + 1 < pages ? mNext->Enable() : mNext->Disable();
}

bool CSw3HelpTextWindow::OnEvent(UIEvent* event) {
    if (event && event->GetType() == 2 && event->GetSender()) {
        UIElement* sender = event->GetSender();
        // Going back ends the handling here, while the other buttons go on to the base class after
        // their work.
        if (sender == mBack) {
            CloseNow();
            return true;
        }
        if (sender == mNext) {
            // There is no range check on mPage: the disabled state of the next and previous
            // buttons keeps it within the pages. The previous button becomes usable on reaching
            // page 1 and is disabled again on returning to page 0.
            if (++mPage == 1 && mPrev) mPrev->Enable();
            ShowPage();
        } else if (sender == mPrev) {
            if (--mPage == 0 && mPrev) mPrev->Disable();
            ShowPage();
        } else if (sender == mMission || sender == mControls) {
            mView = sender == mMission ? 0 : 1;
            if (mMission) mView == 0 ? mMission->Disable() : mMission->Enable();
            if (mControls) mView == 1 ? mControls->Disable() : mControls->Enable();
            // The two texts can differ in length, so a change of view goes back to the first page,
            // which also means that there is no previous one.
            mPage = 0;
            ShowPage();
            if (mPrev) mPrev->Disable();
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// Builds each image name from a base name and the suffix: with "_historic" the back button uses
// "btn_unithelp01-left_historic". The mission and controls buttons share one set of images. The
// background is a full path of its own and takes neither folder nor suffix.
void CSw3HelpTextWindow::Skin(const char16_t* folder, const char16_t* suffix, const char16_t* background) {
    const BLWString dir(folder);
    auto name = [suffix](const char16_t* base) { return BLWString(u"%s%s", base, suffix); };
    CSw3MainMenu::SetButtonImages(mMission, dir, name(u"btn_unithelp02"));
    CSw3MainMenu::SetButtonImages(mControls, dir, name(u"btn_unithelp02"));
    CSw3MainMenu::SetButtonImages(mPrev, dir, name(u"btn_unithelp03"));
    CSw3MainMenu::SetButtonImages(mNext, dir, name(u"btn_unithelp04"));
    CSw3MainMenu::SetButtonImages(mBack, dir, name(u"btn_unithelp01-left"));
    if (mBackground) mBackground->SetImage(BLWString(background), true);
}

void CSw3HelpTextWindow::ApplyHistoricSkin() {
    Skin(u"base:gui/2014/button/", u"_historic", u"base:gui/2014/background/ui_unithelp_historic.dds");
}

void CSw3HelpTextWindow::ApplyStandardSkin() {
    Skin(u"base:gui/HelpTextWindow/", u"", u"base:gui/HelpTextWindow/ui_unithelp.dds");
}
