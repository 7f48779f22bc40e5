/*
 * Runs the full-screen loading page from the start of a load until the mission begins. Prepare
 * opens the page and picks pictures, texts and voice by mission number and mode; the load then
 * reports through SetProgress, which can draw a frame itself while the normal loop is held up.
 * EnableStart unlocks the two start buttons, and StartMission resumes the game and closes the
 * page. Update cycles the background pictures and, in a match, offers or makes the start according
 * to the session type. mLoaded, set at the end of a successful Create, guards the methods that
 * touch the layout's elements.
 */
#include "GUI/menus/CSw3LoadingPage.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3AppHooks.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// One mission's text ids, the stem of its picture names and the offsets of its map point and
// information box. The stem m08 leads to bg_m08.dds and bg_m08_01.dds.
struct MissionRow {
    const char16_t* briefing;
    const char16_t* info;
    const char16_t* base;
    float pointX, pointY, boxX, boxY;
};

// Campaign missions 1 to 24 (positions in the UI's 1024 x 768 units).
const MissionRow kMissions[24] = {
    {u"ID_01", u"ID_01_INFO", u"m01", 225, 220, 245, 220},
    {u"ID_02", u"ID_02_INFO", u"m02", 285, 200, 305, 230},
    {u"ID_03", u"ID_03_INFO", u"m03", 209, 306, 229, 306},
    {u"ID_04", u"ID_04_INFO", u"m04", 257, 277, 277, 277},
    {u"ID_05", u"ID_05_INFO", u"m05", 253, 180, 273, 180},
    {u"ID_06", u"ID_06_INFO", u"m06", 149, 248, 169, 248},
    {u"ID_07", u"ID_07_INFO", u"m07", 137, 189, 157, 189},
    {u"ID_08", u"ID_08_INFO", u"m08", 400, 456, 130, 401},
    {u"ID_09", u"ID_09_INFO", u"m09", 234, 240, 254, 240},
    {u"ID_10", u"ID_10a_INFO", u"m10", 252, 292, 272, 292},
    {u"ID_11", u"ID_11_INFO", u"m11", 540, 147, 260, 147},
    {u"ID_12", u"ID_12_INFO", u"m12", 119, 401, 139, 401},
    {u"ID_13", u"ID_13_INFO", u"m13", 221, 217, 241, 217},
    {u"ID_14", u"ID_14_INFO", u"m14", 216, 377, 236, 377},
    {u"ID_15", u"ID_15_INFO", u"m15", 196, 191, 216, 191},
    {u"ID_16", u"ID_16_INFO", u"m16", 230, 160, 250, 160},
    {u"ID_17", u"ID_17_INFO", u"m17", 210, 235, 230, 235},
    {u"ID_18", u"ID_18_INFO", u"m18", 307, 283, 327, 283},
    {u"ID_19", u"ID_19_INFO", u"m19", 256, 381, 276, 381},
    {u"ID_20", u"ID_20_INFO", u"tutorial", 246, 225, 266, 225},
    {u"ID_21_2014", u"ID_21_2014_INFO", u"m21_2014", 68, 239, 88, 239},
    {u"ID_22_2014", u"ID_22_2014_INFO", u"m22_2014", 209, 220, 229, 220},
    {u"ID_23_2014", u"ID_23_2014_INFO", u"m23_2014", 230, 356, 256, 356},
    {u"ID_24_2014", u"ID_24_2014_INFO", u"m24_2014", 291, 173, 301, 173},
};

// Replaces the campaign progress as the source of the counts while it holds a function; when
// empty, GetCampaignCounts asks the progress object.
std::function<CSw3LoadingPage::CampaignCounts()> g_counts;
bool g_matchLoading = false;

UIMouseCursor* LoadingCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

// Gives null both for an unknown id and for an element of another type, so Create reports a
// wrongly typed element as missing too.
template <class T>
T* FindOnPage(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

// A variable that does not exist, or a missing variable manager, reads as off.
bool VariableOn(const char* name) {
    const BLVariable* v = GetVariableManager() ? GetVariableManager()->Find(name) : nullptr;
    return v && v->GetBool();
}

// "_2014", "_2013" or nothing, by the edition that is on.
const char16_t* EditionSuffix() {
    // 2014 is tested first and wins when both variables are on.
    if (VariableOn("sw2014_mode_active")) return u"_2014";
    if (VariableOn("sw2013_mode_active")) return u"_2013";
    return u"";
}

BLWString Format(const char16_t* pattern, const char16_t* suffix) {
    std::u16string s(pattern);
    const size_t at = s.find(u"%s");
    if (at != std::u16string::npos) s.replace(at, 2, suffix);
    return BLWString(s.c_str());
}

} // namespace

void CSw3LoadingPage::SetCampaignCountsSource(std::function<CampaignCounts()> source) {
    g_counts = std::move(source);
}

// With neither a source nor a progress object the caller gets the default CampaignCounts.
CSw3LoadingPage::CampaignCounts CSw3LoadingPage::GetCampaignCounts() {
    if (g_counts) return g_counts();
    CampaignCounts c;
    if (const ECampaignProgress* progress = GetCampaignProgress()) {
        c.finalOrder = progress->GetMainMissionCount();
        c.specials = progress->GetSpecialMissionCount();
        c.tutorial = progress->GetTutorialMissionIndex();
        c.first2013 = progress->GetFirstSpecialMission2013Order();
        c.first2014 = progress->GetFirstSpecialMission2014Order();
    }
    return c;
}

// Tells whether the page shows a campaign mission; a mode other than -1 is ruled out at once. With
// finalOrder 20 and specials 4, the numbers 1 to 26 pass the first test. A first2014 of 21 lets
// numbers up to 24 pass the last one, whatever the other counts say.
bool CSw3LoadingPage::IsCampaignVariant(int index, int mode, const CampaignCounts& c) {
    if (mode != -1) return false;
    // In 64 bits: the counts come from data and their sums must not wrap.
    const int64_t i = index;
    return (i >= 1 && i <= int64_t(c.finalOrder) + c.specials + 2) || i == c.tutorial ||
           i <= int64_t(c.first2013) + 3 || i <= int64_t(c.first2014) + 3;
}

// Drops the character two places after the first backslash, which removes the blank behind a
// written line break: in "one\n two" the backslash is at 3, the blank at 5, and "one\ntwo"
// remains. Later backslashes are left alone.
BLWString CSw3LoadingPage::CleanInfoText(const BLWString& text) {
    std::u16string s(text.GetText());
    const size_t i = s.find(u'\\');
    // A backslash among the last two characters has nothing two places after it.
    if (i != std::u16string::npos && i + 2 < s.size()) s.erase(i + 2, 1);
    return BLWString(s.c_str());
}

float CSw3LoadingPage::InfoTextSpacing(int length) {
    // A longer text is set a little tighter. The spacing is a percentage of the font's
    // space taken off each gap between two characters, and a space has a gap on either
    // side: from -50 on the two gaps swallow the space whole and the words run together,
    // so the steps are -6 to -7, which keeps each word apart.
    if (length >= 65) return -7.0f;
    // The higher limit is tested first: 65 characters give -7, 55 to 64 give -6.5 and 54 stay at
    // -6.
    if (length >= 55) return -6.5f;
    return -6.0f;
}

void CSw3LoadingPage::SetMatchLoadingShown(bool shown) {
    g_matchLoading = shown;
}

bool CSw3LoadingPage::IsMatchLoadingShown() {
    return g_matchLoading;
}

// Stops a voice that still plays when the page is destroyed without Detach having stopped it; -1
// means that none was started.
CSw3LoadingPage::~CSw3LoadingPage() {
    if (mVoice >= 0)
        if (AHelper* audio = AHelper::GetInstance())
            if (audio->IsSamplePlaying(mVoice)) audio->StopSample(mVoice);
}

// Turns mLoaded off and clears the element pointers together, so a guarded method cannot meet a
// null element. The voice handle stays, since Detach and the destructor still need it.
void CSw3LoadingPage::Forget() {
    mLoaded = false;
    mBriefing = nullptr;
    mStart[0] = mStart[1] = nullptr;
    mMissionBackground = mInfoBox = mBarFrame = mTopFrame = mMissionSelect = nullptr;
    mBackground = mBackgroundFrameBitmap = nullptr;
    mInfoText = nullptr;
    mInfoPoint = nullptr;
    mProgress.Bind(nullptr);
}

void CSw3LoadingPage::Clear() {
    // Before the base class clears the page, so no pointer to a removed element is left behind.
    Forget();
    CSw3BasePage::Clear();
}

// Loads the layout, looks up its elements and refuses a layout that lacks a required one. The
// start buttons leave here disabled and the information box hidden, the state that Prepare and
// EnableStart build on.
bool CSw3LoadingPage::Create() {
    if (!Load(kLayout)) return false;
    mBriefing = FindOnPage<UIStaticText>(*this, "briefing");
    UIStaticBitmap* bar = FindOnPage<UIStaticBitmap>(*this, "progressbar");
    mStart[0] = FindOnPage<UIGeneralButton>(*this, "LoadingMissionBtnStart");
    mStart[1] = FindOnPage<UIGeneralButton>(*this, "LoadingMissionBtnStart2");
    mBackground = FindOnPage<UIStaticBitmap>(*this, "bmpBackground");
    mInfoBox = FindOnPage<UIStaticBitmap>(*this, "loadingInfo");
    mInfoText = FindOnPage<UIStaticText>(*this, "loadingInfoText");
    mInfoPoint = FindOnPage<UIElement>(*this, "loadingPoint");
    mMissionBackground = FindOnPage<UIStaticBitmap>(*this, "MissionBackground");
    mBackgroundFrameBitmap = FindOnPage<UIStaticBitmap>(*this, "bmpBackgroundFrame");
    mBarFrame = FindOnPage<UIStaticBitmap>(*this, "LoadingBmpSliderDownLeft");
    mTopFrame = FindOnPage<UIStaticBitmap>(*this, "CampaignBmpSliderTopLeft");
    mMissionSelect = FindOnPage<UIStaticBitmap>(*this, "CampaignBmpMissionSelect");
    // The frame pictures and the mission select picture are not in this table: a layout may lack
    // them, and SetPicture skips a null element.
    const std::pair<const void*, const char*> required[] = {
        {mBriefing, "briefing"},
        {bar, "progressbar"},
        {mStart[0], "LoadingMissionBtnStart"},
        {mStart[1], "LoadingMissionBtnStart2"},
        {mBackground, "bmpBackground"},
        {mInfoBox, "loadingInfo"},
        {mInfoText, "loadingInfoText"},
        {mInfoPoint, "loadingPoint"},
        {mMissionBackground, "MissionBackground"},
    };
    for (const auto& [element, id] : required) {
        if (element) continue;
        // A modification's layout that lacks a part the page drives.
        ConPrint("?CSw3LoadingPage: missing element '%s'", id);
        // The layout is already loaded at this point, so it is taken down again and mLoaded stays
        // false.
        Clear();
        return false;
    }
    mStart[0]->Disable();
    mStart[1]->Disable();
    mInfoBox->Hide();
    mInfoText->Hide();
    mProgress.Bind(bar);
    // A negative time means that no progress frame has been drawn yet, so the first report that
    // may draw is not held back.
    mLastFrameSeconds = -1.0;
    // Not loaded yet: this report shows nothing (the page's show draws the empty bar).
    SetProgress(0.0f, true);
    if (UIManager* manager = UIManager::GetInstance()) manager->ResetTooltipFade();
    if (UIElement* loading = FindOnPage<UIElement>(*this, "loading")) loading->CenterOnScreen();
    // The page is the whole screen (the 1024 x 768 points in pixels); its background
    // fits it.
    if (UIElement* page = FindOnPage<UIElement>(*this, "loadpage")) {
        page->SetWidth(ui::GetScreenWidth());
        page->SetHeight(ui::GetScreenHeight());
    }
    // Set last, once the required pointers are known to be there.
    mLoaded = true;
    mBackgroundTimer = kFlipSeconds;
    return true;
}

void CSw3LoadingPage::SetPicture(UIStaticBitmap* picture, const BLWString& name) {
    // A picture the media lack (a mission outside the page's table has none) leaves the one
    // shown: the page stays opaque over the world loading behind it.
    if (picture && BLFileSystem::Exists(name)) picture->SetImage(name, false);
}

void CSw3LoadingPage::Open() {
    CSw3BasePage::Open();
    if (UIMouseCursor* cursor = LoadingCursor()) cursor->Hide();
    if (!mLoaded) return;
    // The pictures follow the active edition on each opening, which also undoes the special set
    // that Prepare puts on for mission 21, where the edition's own files exist.
    const char16_t* suffix = EditionSuffix();
    CSw3MainMenu::SetEditionButtonImages(mStart[0], BLWString(u"base:gui/MainMenu/"),
                                         BLWString(u"btn_mainmenu"));
    CSw3MainMenu::SetEditionButtonImages(mStart[1], BLWString(u"base:gui/MainMenu/Campaign/"),
                                         BLWString(u"btn_mainmenu-back"));
    SetPicture(mProgress.GetBar(), Format(u"base:gui/Loading/sm_loading-bar%s.dds", suffix));
    SetPicture(mBackgroundFrameBitmap, Format(u"base:gui/MainMenu/sm_mainmenu-frame%s.dds", suffix));
    SetPicture(mInfoBox, Format(u"base:gui/Loading/sm_loadinginfo%s.dds", suffix));
    SetPicture(mMissionSelect, Format(u"base:gui/Loading/sm_loadingscreen%s.dds", suffix));
    SetPicture(mBarFrame, Format(u"base:gui/Loading/sm_loading-barframe%s.dds", suffix));
    SetPicture(mTopFrame, Format(u"base:gui/MainMenu/sm_menubtn-frame01-loading%s.dds", suffix));
}

// Starts the bar over for a new load. The progress is restarted before the zero is reported, and
// the report draws no frame.
void CSw3LoadingPage::Show() {
    CSw3BasePage::Show();
    mProgress.Restart();
    mLastFrameSeconds = -1.0;
    SetProgress(0.0f, true);
    if (UIMouseCursor* cursor = LoadingCursor()) cursor->Hide();
}

// Cuts off a voice that is still playing when the page goes away. The handle is reset after the
// stop, so the destructor does not stop the same number again.
void CSw3LoadingPage::Detach() {
    if (mVoice >= 0) {
        AHelper* audio = AHelper::GetInstance();
        if (audio && audio->IsSamplePlaying(mVoice)) {
            audio->StopSample(mVoice);
            mVoice = -1;
        }
    }
    CSw3BasePage::Detach();
}

// Opens the page and dresses it for one load. A campaign mission gets its voice, briefing, map
// point and information box; other loads get a background alone. The page must have loaded its
// layout, otherwise nothing past Open happens.
void CSw3LoadingPage::Prepare(int number, int mode, bool noVoice) {
    mVoice = -1;
    Open();
    if (!mLoaded) return;
    const CampaignCounts counts = GetCampaignCounts();
    if (!IsCampaignVariant(number, mode, counts)) {
        if (mode == 0 || mode == 1 || mode == 3 || mode == 4) {
            std::u16string base = u"base:gui/loading/bg_";
            // Maps 1 to 6 have pictures of their own: number 3 gives bg_fp3.dds and bg_fp3_01.dds.
            // Another number leaves the bare stem, and if no such file exists SetPicture keeps the
            // picture shown.
            if (number >= 1 && number <= 6) base += u"fp" + std::u16string(1, char16_t(u'0' + number));
            SetPicture(mBackground, BLWString((base + u".dds").c_str()));
            SetPicture(mMissionBackground, BLWString((base + u"_01.dds").c_str()));
            // Kept for Update, which falls back on it when the shown bitmap has no name.
            mBackgroundBase = BLWString((base + u"_01.dds").c_str());
        }
        if (!mInfoBox->IsHidden()) mInfoBox->Hide();
        if (!mInfoPoint->IsHidden()) mInfoPoint->Hide();
        return;
    }
    if (!noVoice) {
        char file[64];
        // The number is padded to two digits: 3 gives ID_03.wav and 21 gives ID_21.wav. Even the
        // longest int needs 48 bytes with the terminator, so the path fits the buffer.
        std::snprintf(file, sizeof(file), "mod:/Audio/FX/Voices/Mission/ID_%.2d.wav", number);
        // The handle is kept so that Detach can end the voice when the page goes.
        mVoice = ESoundPlayer::PlaySample2dLocal(BLWString(file), false);
        if (AHelper* audio = AHelper::GetInstance()) {
            audio->SetSampleCategory(mVoice, 2);
            audio->ApplySampleVolume(mVoice);
        }
    }
    std::u16string base = u"base:gui/Loading/bg_";
    BLWString infoId;
    // Stands in for numbers outside the table, with empty texts and zero offsets.
    MissionRow row{u"", u"", u"", 0, 0, 0, 0};
    // IsCampaignVariant can accept numbers beyond 24 when the counts are large, so the table needs
    // its own bounds check. Mission 1 is row 0, and mission 20 takes the stem tutorial.
    if (number >= 1 && number <= 24) {
        row = kMissions[number - 1];
        mBriefing->SetTextId(BLWString(row.briefing));
        infoId = BLWString(row.info);
        base += row.base;
    }
    // Mission 21 has a picture set of its own. It replaces what Open has just chosen by edition,
    // so it must come after Open.
    if (number == 21) {
        SetPicture(mBackgroundFrameBitmap, BLWString(u"base:gui/MainMenu/sm_mainmenu-frame_2014_M01.dds"));
        SetPicture(mProgress.GetBar(), BLWString(u"base:gui/Loading/sm_loading-bar_2014_m01.dds"));
        SetPicture(mInfoBox, BLWString(u"base:gui/Loading/sm_loadinginfo_2014_m01.dds"));
        SetPicture(mMissionSelect, BLWString(u"base:gui/Loading/sm_loadingscreen_2014_m01.dds"));
        SetPicture(mBarFrame, BLWString(u"base:gui/Loading/sm_loading-barframe_2014_m01.dds"));
        SetPicture(mTopFrame, BLWString(u"base:gui/MainMenu/sm_menubtn-frame01-loading_2014_m01.dds"));
        CSw3MainMenu::SetButtonImages(mStart[0], BLWString(u"base:gui/MainMenu/"),
                                      BLWString(u"btn_mainmenu_2014_m01"));
        CSw3MainMenu::SetButtonImages(mStart[1], BLWString(u"base:gui/MainMenu/Campaign/"),
                                      BLWString(u"btn_mainmenu-back_2014_m01"));
    }
    // An element inside a panel is drawn at its offsets from the panel: the places go
    // there (the point and the box stand on the mission's picture).
    mInfoPoint->SetX(0.0f, row.pointX);
    mInfoPoint->SetY(0.0f, row.pointY);
    mInfoBox->Show();
    mInfoBox->SetX(0.0f, row.boxX);
    mInfoBox->SetY(0.0f, row.boxY);
    mInfoText->Show();
    // The text is placed by the same offsets as the box, moved in by the box's left and top
    // margins.
    mInfoText->SetX(0.0f, row.boxX + kInfoTextLeft);
    mInfoText->SetY(0.0f, row.boxY + kInfoTextTop);
    BLWString info;
    if (!infoId.IsEmpty()) {
        const BLStringTable* table = GetStringTable();
        // Without a string table the id itself is shown.
        info = CleanInfoText(table ? table->Lookup(infoId) : infoId);
    }
    // Spacing and text are set before the height is measured, because both change where the lines
    // wrap.
    mInfoText->SetCharSpacing(InfoTextSpacing(info.GetLength()));
    mInfoText->SetText(info);
    // The box holds its whole text, wrapped into the text's width: as tall as the text
    // below the box's top margin, with the side margin below it.
    const float textHeight = info.IsEmpty() ? 0.0f : mInfoText->MeasureHeight();
    mInfoText->SetHeight(textHeight);
    mInfoBox->SetHeight(kInfoTextTop + textHeight + kInfoTextLeft);
    // A mission without information (outside the table) shows no empty box.
    if (info.IsEmpty()) {
        mInfoBox->Hide();
        mInfoText->Hide();
        mInfoPoint->Hide();
    }
    SetPicture(mBackground, BLWString((base + u".dds").c_str()));
    SetPicture(mMissionBackground, BLWString((base + u"_01.dds").c_str()));
    mBackgroundBase = BLWString((base + u"_01.dds").c_str());
    // Must agree with the _01 picture set above: from frame 1 Update goes on to 02.
    mBackgroundFrame = 1;
    mBackgroundTimer = kFlipSeconds;
}

void CSw3LoadingPage::SetBriefingTextId(const BLWString& id) {
    if (mBriefing) mBriefing->SetTextId(id);
}

// Takes a load's progress as a fraction and moves the bar; a report that mProgress turns down ends
// here. It can run a whole modal frame, so the caller must expect page and input code to run
// inside this call.
void CSw3LoadingPage::SetProgress(float fraction, bool noFrame) {
    if (!mLoaded || !IsAttached()) return;
    if (!mProgress.Report(fraction)) return;
    // Counts as finished within a thousandth of the end, so 0.9995 is enough and rounding in the
    // caller's sums does no harm.
    const bool end = 1.0f - mProgress.GetLastFraction() < 0.001f;
    if (end)
        if (Game* game = Game::Current(); game && !game->IsPaused()) game->Pause(false, false);
    if (noFrame) return;
    const double now = sw3::Seconds();
    // Limits how often reports draw, so that many small steps do not slow the load. The final
    // report and the first one after a reset get through regardless.
    if (!end && mLastFrameSeconds >= 0.0 && now - mLastFrameSeconds < kReportFrameSeconds) return;
    // Noted before the frame runs, so a report made from inside it is measured against this one.
    mLastFrameSeconds = now;
    sw3::RunModalFrame();
}

// Unlocks or locks both buttons together; other methods rely on that and test mStart[0] alone.
// Unlocking also brings back the cursor that Open and Show have hidden.
void CSw3LoadingPage::EnableStart(bool enable) {
    if (!mLoaded) return;
    if (!enable) {
        mStart[0]->Disable();
        mStart[1]->Disable();
        return;
    }
    ShowCursor();
    for (UIGeneralButton* button : mStart) {
        button->Enable();
        button->SetBlinking(true);
    }
    if (const Game* game = Game::Current())
        if (game->IsFreeplay() || IsMultiplayerType(game->GetSessionType())) mBriefing->SetText(BLWString());
}

void CSw3LoadingPage::ShowCursor() {
    if (UIMouseCursor* cursor = LoadingCursor()) cursor->Show();
}

// Hands over from the page to the running game: music, match start, audio listener and step clock
// come first, then the game is resumed and the page closed. It copes with a missing game, scene or
// button, so Update and OnEvent can call it directly.
void CSw3LoadingPage::StartMission() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
    Game* game = Game::Current();
    // The host's start is the match's: every guest's page starts with it.
    if (game && game->GetSessionType() == session::ServerLoading) game->StartMatch();
    if (game) {
        game->UpdateAudioListener();
        game->ResetStepClock();
    }
    for (UIGeneralButton* button : mStart)
        if (button) button->SetBlinking(false);
    if (EScene* scene = GetScene())
        if (EQuadBatcher* quads = scene->GetQuadBatcher()) quads->SetEnabled(true);
    // Undoes the pause that SetProgress made at the end of the load.
    if (game && game->IsPaused()) game->Resume();
    // A game loaded through the in-game menu comes with that menu's pause page still up:
    // the started game runs, so the page goes as well (it dimmed the world and took every
    // click, its own resume having nothing left to resume).
    if (CSw3PausePage* pause = SW3Interface::PausePage; pause && !pause->IsHidden()) pause->Hide();
    ClosePage();
    // A guest starts from Update without EnableStart having run, so the cursor may still be hidden
    // here.
    ShowCursor();
    // A special transevac mission begins with its transport menu.
    CSw3TransevacMenu::OpenOfferedInMission();
}

// A start from outside the page's own buttons, under the same condition as a click. The first two
// tests come before mStart[0] is touched, which is null while no layout is loaded.
void CSw3LoadingPage::StartIfEnabled() {
    if (IsAttached() && mLoaded && !mStart[0]->IsDisabled()) StartMission();
}

// Turns the background pictures over on a timer and follows the state of a match that is loading.
void CSw3LoadingPage::Update() {
    CSw3BasePage::Update();
    if (!mLoaded) return;
    mBackgroundTimer -= GetFrameTime();
    // The timer runs on below zero while there is no picture, so the change comes as soon as one
    // is there.
    if (mBackgroundTimer < 0.0f && mMissionBackground->GetBitmap()) {
        std::u16string name(mMissionBackground->GetBitmap()->GetName().GetText());
        if (name.empty()) {
            name = mBackgroundBase.GetText();
        } else {
            // Takes off the last six characters, the length of 01.dds, and puts the next number
            // on: bg_m08_01.dds becomes bg_m08_02.dds. A shorter name is emptied instead of
            // wrapping the subtraction.
            name.erase(name.size() >= 6 ? name.size() - 6 : 0);
            static const char16_t* const kNext[4] = {u"02.dds", u"03.dds", u"04.dds", u"01.dds"};
            // Frames 1, 2 and 3 lead to pictures 02, 03 and 04; frame 4, or a value out of range,
            // leads back to 01 and frame 1.
            const int at = mBackgroundFrame >= 1 && mBackgroundFrame <= 3 ? mBackgroundFrame - 1 : 3;
            name += kNext[at];
            // Advances even if the next picture turns out not to exist, so one missing number does
            // not stop the cycle at that point.
            mBackgroundFrame = at == 3 ? 1 : mBackgroundFrame + 1;
        }
        SetPicture(mMissionBackground, BLWString(name.c_str()));
        mBackgroundTimer = kFlipSeconds;
    }
    // A match loading: the host offers the start once every player has the map; a guest
    // starts when the host's start has come.
    if (Game* game = Game::Current()) {
        const int type = game->GetSessionType();
        if (type == session::Client) {
            StartMission();
            // StartMission has closed the page, so nothing further is done with it in this update.
            return;
        }
        if (type == session::ServerLoading || type == session::ClientLoading) {
            // The network is pumped from here once the local player's own map is loaded.
            if (game->GetPlayer(game->GetLocalPlayerIndex()).IsMapLoaded()) game->PumpNetwork();
            // Testing for a disabled button makes the offer happen once instead of on each update.
            if (IsServerType(type) && game->AreAllPlayersReady() && mStart[0]->IsDisabled())
                EnableStart(true);
        }
    }
}

bool CSw3LoadingPage::OnEvent(UIEvent* event) {
    // The sender is checked for null before it is compared, so an event without one cannot match a
    // button pointer that is null.
    if (event && event->GetType() == 2 && event->GetSender() &&
        (event->GetSender() == mStart[0] || event->GetSender() == mStart[1])) {
        StartMission();
        return true;
    }
    return CSw3BasePage::OnEvent(event);
}
