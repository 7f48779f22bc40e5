/*
 * Lists the stored saves, previews the selected one and loads or deletes it, with sliding panels
 * between choice and action. Create finds the layout's elements and starts the slide in;
 * OnAttached fills the list and Update follows its selection. OnEvent turns clicks on Load and
 * Back into Choose, which sets mBusy and slides the panels out; Update carries the choice out once
 * the lower left panel has stopped. Delete skips the slide and waits for the shared notice's
 * answer instead. The element pointers belong to the open layout, while the preview texture and
 * bitmap are held separately and must be dropped before those pointers are forgotten.
 */
#include "GUI/menus/CSw3LoadSaveMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuElements.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>

namespace {

// Slide timings, milliseconds.
constexpr float kLoadSavePanelTime = 300.0f, kLoadSavePairTime = 250.0f;

} // namespace

bool CSw3LoadSaveMenu::CanSaveGame() {
    const Game* game = Game::Current();
    if (!game) return false;
    const EMission* mission = Game::GetMission();
    if (!mission || mission->GetForcedResult() != 0 || mission->IsSavingForbidden()) return false;
    if (Game::IsMultiplayer()) return false;
    if (game->IsFreeplay()) {
        const int mode = game->GetFreeplayMode();
        // Modes 1, 3 and 4 refuse; a freeplay in mode 0 or 2 may still be saved.
        if (mode == 1 || mode == 3 || mode == 4) return false;
    }
    return true;
}

// Built on the first call and not deleted here, so the same menu and its callback registrations
// last across openings and closings.
CSw3LoadSaveMenu& CSw3LoadSaveMenu::Instance() {
    static CSw3LoadSaveMenu* menu = new CSw3LoadSaveMenu();
    return *menu;
}

// The pairs must stand in the order of the kBack, kLoad, kDelete enum, because mPairs is indexed
// by it. The callbacks are registered for the object's whole life, also while the menu is closed.
CSw3LoadSaveMenu::CSw3LoadSaveMenu()
    : mPairs{{"LoadSaveBtnBack", "LoadSaveBtnBack2"},
             {"LoadSaveBtnLoadGame", "LoadSaveBtnLoadGame2"},
             {"LoadSaveBtnDelete", "LoadSaveBtnDelete2"}} {
    Vision::Callbacks.OnGraphicsResourcesLost.RegisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.RegisterCallback(this);
}

// Deregistering comes first, so a graphics callback cannot reach an object that is half destroyed.
CSw3LoadSaveMenu::~CSw3LoadSaveMenu() {
    Vision::Callbacks.OnGraphicsResourcesLost.DeregisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.DeregisterCallback(this);
    DropPreview();
}

// Clears pointers and destroys nothing. The preview texture and its bitmap are left out on purpose
// of this reset: DropPreview handles them.
void CSw3LoadSaveMenu::ForgetElements() {
    for (Pair& pair : mPairs) pair.a = pair.b = nullptr;
    mScrollDown = mScrollUp = nullptr;
    mList = nullptr;
    mThumb = mRightFrame = nullptr;
    mTopLeft = mDownLeft = mRight = nullptr;
    mClicked = nullptr;
    // A choice still waiting for its slide is given up too, since Update would otherwise act on
    // elements that are gone.
    mBusy = false;
}

// Starts from cleared pointers, looks each part up by id and gives up with false when a required
// one is absent or of the wrong type. The backdrop is acquired after that check, so a failed
// Create holds nothing that needs releasing.
bool CSw3LoadSaveMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    const char* missing = nullptr;
    // Keeps the first missing id, which is the one the console message names.
    auto need = [&](UIElement* e, const char* id) {
        if (!e && !missing) missing = id;
    };
    for (Pair& pair : mPairs) {
        pair.a = MenuElements::Button(*this, pair.first);
        pair.b = MenuElements::Button(*this, pair.second);
        need(pair.a, pair.first);
        need(pair.b, pair.second);
        UIDualButton::Pair(pair.a, pair.b);
    }
    mScrollDown = MenuElements::Button(*this, "btnScrollDown");
    mScrollUp = MenuElements::Button(*this, "btnScrollUp");
    mList = dynamic_cast<UISw3SaveGameList*>(FindById("listSavegames"));
    mThumb = dynamic_cast<UIStaticBitmap*>(FindById("SavegameThumb"));
    mTopLeft = MenuElements::Element(*this, "LoadSaveSliderTopLeft");
    mDownLeft = MenuElements::Element(*this, "LoadSaveSliderDownLeft");
    mRight = MenuElements::Element(*this, "LoadSaveRightSlider");
    UIElement* frame = MenuElements::Element(*this, "loadsavemenu");
    need(mScrollDown, "btnScrollDown");
    need(mScrollUp, "btnScrollUp");
    need(mList, "listSavegames");
    need(mThumb, "SavegameThumb");
    need(mTopLeft, "LoadSaveSliderTopLeft");
    need(mDownLeft, "LoadSaveSliderDownLeft");
    need(mRight, "LoadSaveRightSlider");
    need(frame, "loadsavemenu");
    if (missing) {
        // Layouts come from modifications: a menu without one of its parts stays closed.
        ConPrint("?CSw3LoadSaveMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        // Remembers that Clear owes one Release; without the flag a Clear after a failed Create
        // would release a backdrop that was not acquired.
        mBackdropHeld = true;
    }
    // The resting positions and widths must be read before SlideIn starts to move and grow these
    // elements. Both left panels share the resting offset of the upper one.
    mButtonWidth = mPairs[kBack].a->GetTransform().width;
    mLeftRestingX = mTopLeft->GetTransform().offsetX;
    mRightRestingX = mRight->GetTransform().offsetX;
    frame->CenterOnScreen();
    mMenuWidth = frame->GetTransform().width;
    // This frame is optional: it is not among the needed parts, so a layout without it still
    // opens.
    mRightFrame = dynamic_cast<UIStaticBitmap*>(FindById("BmpLoadSaveRight"));
    if (UIElement* background = MenuElements::Element(*this, "bmpBackgroundFrame")) background->Hide();
    // Forced, because a fresh layout already stands at its resting offset and SlideIn(false) would
    // return without moving anything.
    SlideIn(true);
    return true;
}

void CSw3LoadSaveMenu::OnAttached() {
    CSw3Dialog::OnAttached();
    if (mList) mList->Scan();
    // No row index equals -1, so the next Update shows the selected save even if its index is the
    // same as at the last opening.
    mLastShown = -1;
    ApplySkin();
}

// In each pair the first button gets the plain menu button picture and the second the picture of
// its own action. The table is built anew on each call because it copies the current element
// pointers.
void CSw3LoadSaveMenu::ApplySkin() {
    const struct {
        UIGeneralButton* button;
        const char16_t* folder;
        const char16_t* name;
    } skins[] = {
        {mScrollUp, u"base:gui/ui_standard/", u"btn_scrollbar-up"},
        {mScrollDown, u"base:gui/ui_standard/", u"btn_scrollbar-down"},
        {mPairs[kLoad].a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mPairs[kLoad].b, u"base:gui/MainMenu/LoadSave/", u"btn_mainmenu-load-game"},
        {mPairs[kDelete].a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mPairs[kDelete].b, u"base:gui/MainMenu/LoadSave/", u"btn_mainmenu-delete-game"},
        {mPairs[kBack].a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mPairs[kBack].b, u"base:gui/MainMenu/Campaign/", u"btn_mainmenu-back"},
    };
    for (const auto& skin : skins)
        CSw3MainMenu::SetEditionButtonImages(skin.button, BLWString(skin.folder), BLWString(skin.name));
    CSw3MainMenu::SetEditionImage(mRightFrame, BLWString(u"base:gui/MainMenu/LoadSave/sm_loadingmenu"));
}

// Starts staggered animations from the top left to the right panel. By the numbers the upper left
// panel runs from 0 to 300 ms, Load from 250 to 500, Delete from 290 to 540, the lower left panel
// from 330 to 630, Back from 370 to 620 and the right panel from 410 to 710.
void CSw3LoadSaveMenu::SlideIn(bool force) {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    if (!force && mTopLeft->GetTransform().offsetX == mLeftRestingX) return;
    // One panel width to the left of zero: a panel 300 wide starts at -300. The right panel comes
    // from the other side, at the menu's width.
    const float out = -mTopLeft->GetTransform().width;
    mTopLeft->StartFade(0.0f, 1.0f, kLoadSavePanelTime, 0.0f);
    mTopLeft->StartMove(out, mLeftRestingX, kLoadSavePanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kLoad].a, mPairs[kLoad].b, mButtonWidth, kLoadSavePairTime, 250.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kDelete].a, mPairs[kDelete].b, mButtonWidth, kLoadSavePairTime,
                                 290.0f);
    mDownLeft->StartFade(0.0f, 1.0f, kLoadSavePanelTime, 330.0f);
    mDownLeft->StartMove(out, mLeftRestingX, kLoadSavePanelTime, 330.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kBack].a, mPairs[kBack].b, mButtonWidth, kLoadSavePairTime, 370.0f);
    mRight->StartFade(0.0f, 1.0f, kLoadSavePanelTime, 410.0f);
    mRight->StartMove(mMenuWidth, mRightRestingX, kLoadSavePanelTime, 410.0f);
}

// The reverse of SlideIn, with the same delays, so a change to one timetable belongs in the other
// as well.
void CSw3LoadSaveMenu::SlideOut() {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    const float out = -mTopLeft->GetTransform().width;
    // Already out: no animation starts, and a choice made now is carried out by the next Update
    // that finds the lower left panel still.
    if (mTopLeft->GetTransform().offsetX == out) return;
    mTopLeft->StartFade(1.0f, 0.0f, kLoadSavePanelTime, 0.0f);
    mTopLeft->StartMove(mLeftRestingX, out, kLoadSavePanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kLoad].a, mPairs[kLoad].b, mButtonWidth, kLoadSavePairTime, 250.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kDelete].a, mPairs[kDelete].b, mButtonWidth, kLoadSavePairTime,
                                   290.0f);
    mDownLeft->StartFade(1.0f, 0.0f, kLoadSavePanelTime, 330.0f);
    mDownLeft->StartMove(mLeftRestingX, out, kLoadSavePanelTime, 330.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kBack].a, mPairs[kBack].b, mButtonWidth, kLoadSavePairTime, 370.0f);
    mRight->StartFade(1.0f, 0.0f, kLoadSavePanelTime, 410.0f);
    mRight->StartMove(mRightRestingX, mMenuWidth, kLoadSavePanelTime, 410.0f);
}

// True while both left panels move; as soon as one of them has stopped the answer is false.
bool CSw3LoadSaveMenu::IsSliding() const {
    return mTopLeft && mDownLeft && mTopLeft->IsAnimating() && mDownLeft->IsAnimating();
}

// Either button of a pair gives the pair's index, which is also its enum value; an element outside
// the pairs gives -1.
int CSw3LoadSaveMenu::PairOf(const UIElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (element == mPairs[i].a || element == mPairs[i].b) return i;
    return -1;
}

// Records the choice but does not act on it. mBusy makes OnEvent swallow further input until
// Update has run the action.
void CSw3LoadSaveMenu::Choose(UIGeneralButton* clicked) {
    mClicked = clicked;
    mBusy = true;
    SlideOut();
}

bool CSw3LoadSaveMenu::OnEvent(UIEvent* event) {
    if (mBusy) return true;
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    // An event of type 1 from inside a list row counts as choosing Load, without the Load button.
    if (type == 1 && sender && dynamic_cast<UISw3SaveGameListElement*>(sender->GetParent())) {
        Choose(mPairs[kLoad].a);
        return true;
    }
    if (type == 2) {
        const int pair = PairOf(sender);
        if (pair == kBack || pair == kLoad) {
            Choose(mPairs[pair].a);
            return true;
        }
        if (pair == kDelete) {
            // Set before asking: the answer arrives later as an event of type 6, and this flag
            // ties it to the delete question.
            mAskingDelete = true;
            CSw3Notice::Instance().Ask(BLWString(u"ID_LOADSAVE_REALLYDELETE"), true, this, BLWString(u""),
                                       false);
            return true;
        }
        if (sender && mList && (sender == mScrollDown || sender == mScrollUp)) {
            // Down moves the list by 1, up by -1.
            mList->Scroll(sender == mScrollDown ? 1 : -1);
            return true;
        }
    }
    if (type == 6 && sender == &CSw3Notice::Instance()) {
        // The notice is shared between menus, so an answer to another owner's question goes to the
        // base class.
        if (CSw3Notice::Instance().GetOwner() != this) return CSw3Dialog::OnEvent(event);
        // Only the answer to the delete question deletes (a message's OK answers nothing).
        if (mAskingDelete && CSw3Notice::Instance().WasConfirmed()) DeleteSelected();
        // Cleared after a yes and after a no, so a later answer cannot delete without a new
        // question.
        mAskingDelete = false;
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3LoadSaveMenu::OnBack() {
    if (IsSliding()) return;
    Choose(mPairs[kBack].a);
}

// Switches both buttons of Load and Delete; Back is left alone so that the menu can be left with
// nothing selected.
void CSw3LoadSaveMenu::EnableActions(bool on) {
    for (int pair : {kLoad, kDelete})
        for (UIGeneralButton* b : {mPairs[pair].a, mPairs[pair].b}) {
            if (!b) continue;
            if (on)
                b->Enable();
            else
                b->Disable();
        }
}

void CSw3LoadSaveMenu::OpenCampaignMenu() {
    CSw3MainMenu* main = SW3Interface::MainMenu;
    if (!main) return;
    // 2014 is tested first and wins if both editions report as on; with neither on, the Gildra
    // campaign opens.
    if (CSw3MainMenu::IsEdition2014())
        main->OpenCampaign2014();
    else if (CSw3MainMenu::IsEdition2013())
        main->OpenCampaign2013();
    else
        main->OpenCampaignGildra();
}

void CSw3LoadSaveMenu::Update() {
    CSw3Dialog::Update();
    // The slide has ended, so the recorded choice runs now. mBusy is cleared first, because a
    // failed load returns to a menu that must accept input again.
    if (mBusy && mDownLeft && !mDownLeft->IsAnimating()) {
        mBusy = false;
        if (mClicked && mClicked == mPairs[kLoad].a) {
            LoadSelected();
            return;
        }
        // Anything other than Load is Back here, since Delete does not go through Choose.
        mClicked = mPairs[kBack].a;
        Close();
        OpenCampaignMenu();
        return;
    }
    if (!mList) return;
    const int selected = mList->GetSelected();
    if (selected < 0) {
        EnableActions(false);
    } else if (selected != mLastShown) {
        // Runs on a change of selection, which keeps the save's header from being read from disk
        // on each frame.
        ShowPreview(selected);
    }
}

// Needs mList, which Update has checked. Reads the header of the selected save, turns its picture
// into 250 x 166 pixels and uploads them to the thumbnail's texture.
void CSw3LoadSaveMenu::ShowPreview(int selected) {
    mLastShown = selected;
    const SaveGameEntry* entry = mList->GetItem(selected);
    SaveGameHeader header;
    const bool read = entry && ReadSaveGameHeader(entry->fileName, header);
    std::vector<uint8_t> pixels(static_cast<size_t>(kPreviewBytes));
    // After a failed read the header is not used: null and zero sizes go in, and whatever the
    // helper leaves in the buffer is shown.
    CSw3GameFiles::MakePreviewPixels(read ? header.pixels.data() : nullptr, read ? header.pixels.size() : 0,
                                     read ? int(header.width) : 0, read ? int(header.height) : 0,
                                     pixels.data());
    // The texture and its bitmap are created when the thumbnail has no picture yet, and reused for
    // later selections.
    if (mThumb && !mThumb->GetBitmap()) {
        if (!mPreview) {
            mPreview = Vision::TextureManager.Create2DTextureObject(kPreviewName, kPreviewWidth,
                                                                    kPreviewHeight, 1, VTF_R8G8B8A8, 0x20);
            if (mPreview) mPreview->AddRef();
        }
        BitmapManager* bitmaps = BitmapManager::GetInstance();
        if (mPreview && bitmaps && !mPreviewBitmap) mPreviewBitmap = bitmaps->CreateFromTexture(mPreview);
        if (mPreviewBitmap) mThumb->SetBitmapObject(mPreviewBitmap, true);
    }
    // Uploads when the thumbnail shows this menu's bitmap; a picture that the layout itself put
    // there is left as it is. A row is 250 * 4 = 1000 bytes.
    if (mPreview && mThumb && mThumb->GetBitmap() == mPreviewBitmap) {
        mPreview->UpdateRect(0, 0, 0, kPreviewWidth, kPreviewHeight, kPreviewWidth * 4, pixels.data());
        ++mUploads;
    }
    // Also reached when the header could not be read, so a damaged save can still be deleted.
    EnableActions(true);
}

void CSw3LoadSaveMenu::DropPreview() {
    ReleaseSaveGamePreview(mThumb, mPreviewBitmap, mPreview);
}

void CSw3LoadSaveMenu::LoadSelected() {
    const SaveGameEntry* entry = mList ? mList->GetSelectedEntry() : nullptr;
    // Nothing chosen: nothing to load, and the menu stays.
    if (!entry) return;
    // A copy, because the list is worked on below while the failure notice still needs the name
    // and details of this entry.
    const SaveGameEntry chosen = *entry;
    const SaveGameResult result = LoadCheckedSaveGame(chosen.fileName);
    if (result == SaveGameResult::Ok) {
        if (CSw3MainMenu* main = SW3Interface::MainMenu) {
            main->StopMusic();
            main->Close();
        }
        Close();
        return;
    }
    // The menus stay as they were for another choice, and the player reads why. A world
    // read half-way is no world to show behind them: the menus' own comes back.
    if (result == SaveGameResult::ReadFailed) {
        if (Game* game = Game::Current()) game->Reset();
        if (EScene* scene = GetScene()) scene->LoadDefaultMap();
    }
    // The panels slid out before the load was tried, so they are brought back for another choice.
    SlideIn(true);
    mList->RefreshDamageMarks();
    // The failure notice answers to this menu as well; with the flag still set, its confirmation
    // could be taken for a yes to deleting.
    mAskingDelete = false;
    ShowSaveGameLoadFailure(result, chosen, this);
}

void CSw3LoadSaveMenu::DeleteSelected() {
    const SaveGameEntry* entry = mList ? mList->GetSelectedEntry() : nullptr;
    if (!entry) return;
    // The entry comes from the list, so it is used before Scan and not after it.
    BLFileSystem::Delete(BLWString(entry->fileName.c_str()), true);
    mList->Scan();
}

// The order matters: DropPreview still needs mThumb, and the pointers must be gone before the base
// class destroys the elements they point to.
void CSw3LoadSaveMenu::Clear() {
    DropPreview();
    mThumb = nullptr;
    mList = nullptr;
    ForgetElements();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        // Cleared before the release, so a second Clear does not release the backdrop twice.
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

void CSw3LoadSaveMenu::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    // Both callback lists report to this handler, and the sender's address tells them apart.
    if (data && data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesLost) DropPreview();
}
