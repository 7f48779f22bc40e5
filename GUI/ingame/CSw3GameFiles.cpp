/*
 * Runs the dialog that loads, saves and deletes saved games, with one layout serving a load mode
 * and a save mode. Opening it pauses the game and prepares the list for the mode; after that
 * Update compares the list's selection with the row last previewed and redraws picture, texts and
 * buttons when they differ. Presses arrive in OnEvent, where deleting and overwriting may first
 * put a question through the shared notice, whose answer returns as another event and is matched
 * to the button kept in mPending. Code that changes the files or the list sets mPreviewed to -1 to
 * force a fresh preview.
 */
#include "GUI/ingame/CSw3GameFiles.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/EMission.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/Game.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstring>
#include <vector>

namespace {

void GameFilesEnable(UIGeneralButton* button, bool on) {
    if (!button) return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

// Calls Show or Hide only when the state really changes, so an element already as wanted gets no
// second call.
void GameFilesShow(UIElement* element, bool on) {
    if (!element) return;
    if (on && element->IsHidden()) element->Show();
    if (!on && !element->IsHidden()) element->Hide();
}

// Resumes the game as the navigator does (its pause page, supervisor and speed window told).
void GameFilesResume() {
    // The navigator goes first because it has state of its own to bring along; the game is resumed
    // directly only when there is no navigator.
    if (CSw3Navigator* navigator = SW3Interface::Navigator)
        navigator->ResumeGame();
    else if (Game* game = Game::Current())
        game->Resume();
}

} // namespace

// The caller's buffer must hold kPreviewBytes. The picture is never scaled: null data, another
// width or height, or fewer than three bytes per pixel fills the whole buffer, alpha included,
// with 0x40. Surplus input bytes are ignored.
void CSw3GameFiles::MakePreviewPixels(const uint8_t* rgb, size_t size, int width, int height, uint8_t* out) {
    const size_t pixels = size_t(kPreviewWidth) * kPreviewHeight;
    if (!rgb || width != kPreviewWidth || height != kPreviewHeight || size < pixels * 3) {
        std::memset(out, 0x40, size_t(kPreviewBytes));
        return;
    }
    // The header holds blue, green, red; the texture takes red, green, blue, alpha.
    for (size_t i = 0; i < pixels; ++i) {
        // Three bytes in, four out: pixel 1 is read from bytes 3 to 5 and written to bytes 4 to 7.
        // An input of 10, 20, 30 becomes 30, 20, 10, 255.
        out[i * 4] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3];
        out[i * 4 + 3] = 255;
    }
}

CSw3GameFiles::CSw3GameFiles() {
    Vision::Callbacks.OnGraphicsResourcesLost.RegisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.RegisterCallback(this);
}

// The callbacks are taken off first, so that none can reach the object while it is being torn
// down.
CSw3GameFiles::~CSw3GameFiles() {
    Vision::Callbacks.OnGraphicsResourcesLost.DeregisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.DeregisterCallback(this);
    ReleasePreview();
}

// Null both for an unknown id and for an element that is not a button, so callers need one check.
// The const_cast is there because FindById is not const.
UIGeneralButton* CSw3GameFiles::GetButton(const char* id) const {
    UIBase* found = const_cast<CSw3GameFiles*>(this)->FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

UIStaticText* CSw3GameFiles::GetText(const char* id) const {
    return dynamic_cast<UIStaticText*>(const_cast<CSw3GameFiles*>(this)->FindById(id));
}

// Parts that are not found simply stay null; Create decides afterwards which of them the dialog
// cannot do without.
void CSw3GameFiles::Bind() {
    mList = dynamic_cast<UISw3SaveGameList*>(FindById("listSavegames"));
    if (mList) mList->Scan();
    mThumb = dynamic_cast<UIStaticBitmap*>(FindById("SavegameThumb"));
    mLoad = GetButton("load");
    mSave = GetButton("save");
    mDelete = GetButton("delete");
    mBack = GetButton("back");
    mDown = GetButton("btnDown");
    mUp = GetButton("btnUp");
    mMission = GetText("textMission");
    mDate = GetText("textDate");
    mTime = GetText("textTime");
    mHeader = GetText("HeaderTitleLoadSave");
}

bool CSw3GameFiles::Create() {
    mPending = nullptr;
    if (!Load(kLayout)) return false;
    Bind();
    // Names only the first absent part, in this order. The scroll buttons, textMission and the
    // background are not tested, so a layout may leave them out and later code checks them for
    // null where it uses them.
    const char* missing = !mList     ? "listSavegames"
                          : !mThumb  ? "SavegameThumb"
                          : !mLoad   ? "load"
                          : !mSave   ? "save"
                          : !mDelete ? "delete"
                          : !mBack   ? "back"
                          : !mDate   ? "textDate"
                          : !mTime   ? "textTime"
                          : !mHeader ? "HeaderTitleLoadSave"
                                     : nullptr;
    UIBase* frame = FindChildById("gamefiles");
    if (!missing && !(frame && frame->AsElement())) missing = "gamefiles";
    if (missing) {
        // A modification's layout without one of the parts: the dialog stays away.
        ConPrint("?CSw3GameFiles: missing element '%s'", missing);
        // The pointers lead into the children removed below, so they are cleared along with them
        // and none is left dangling.
        mList = nullptr;
        mThumb = nullptr;
        mLoad = mSave = mDelete = mBack = mDown = mUp = nullptr;
        mMission = mDate = mTime = mHeader = nullptr;
        UIContainer::RemoveAllChildren();
        return false;
    }
    frame->AsElement()->CenterOnScreen();
    // Looked up before Show, since Show applies the skin and the skin sets this picture.
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpPdaBackground"));
    Show();
    return true;
}

// The skin is chosen again at each showing, so a changed AltLookFlag takes effect the next time
// the dialog appears.
void CSw3GameFiles::Show() {
    CSw3Dialog::Show();
    ApplySkin();
}

// Without a running game the normal images are used. Buttons the layout lacks are skipped.
void CSw3GameFiles::ApplySkin() {
    const Game* game = Game::Current();
    const bool alt = game && game->AltLookFlag;
    const struct {
        UIGeneralButton* button;
        const char16_t* folder;
        const char16_t* name;
        const char16_t* altName;
    } skins[] = {
        {mLoad, u"base:gui/Gamefiles/", u"btn_gamefiles03", u"btn_gamefiles03_2014_m01"},
        {mSave, u"base:gui/Gamefiles/", u"btn_gamefiles03", u"btn_gamefiles03_2014_m01"},
        {mDelete, u"base:gui/Gamefiles/", u"btn_gamefiles02", u"btn_gamefiles02_2014_m01"},
        {mBack, u"base:gui/Gamefiles/", u"btn_gamefiles01", u"btn_gamefiles01_2014_m01"},
        {mDown, u"base:gui/ui_standard/", u"btn_scrollbar-down", u"btn_scrollbar-down_2014_m01"},
        {mUp, u"base:gui/ui_standard/", u"btn_scrollbar-up", u"btn_scrollbar-up_2014_m01"},
    };
    for (const auto& skin : skins)
        if (skin.button)
            CSw3MainMenu::SetButtonImages(skin.button, BLWString(skin.folder),
                                          BLWString(alt ? skin.altName : skin.name));
    if (mBackground)
        mBackground->SetImage(BLWString(alt ? u"base:gui/Gamefiles/ui_gamefiles_2014_m01.dds"
                                            : u"base:gui/Gamefiles/ui_gamefiles.dds"),
                              false);
}

// Shared by both ways of opening. The game is paused before anything else, through the navigator
// when there is one.
void CSw3GameFiles::OpenFor(int mode) {
    if (CSw3Navigator* navigator = SW3Interface::Navigator)
        navigator->PauseGame(this, true);
    else if (Game* game = Game::Current())
        game->Pause(false, true);
    mFilesMode = mode;
    GameFilesShow(mSave, mode == kSave);
    GameFilesShow(mLoad, mode == kLoad);
    if (mList) {
        // The selection is dropped before the scan, so a row number from the old list is not
        // carried over to the new one.
        mList->ClearSelection();
        mList->Scan();
        if (mode == kLoad)
            mList->LeaveSaveMode();
        else
            mList->EnterSaveMode();
    }
    // No row has the number -1, so the next selected row is previewed even if it is the one shown
    // last time.
    mPreviewed = -1;
    if (mHeader) mHeader->SetTextId(BLWString(mode == kLoad ? u"ID_LOAD_SAVEGAME" : u"ID_SAVE_LOADSAVE"));
}

void CSw3GameFiles::OpenForLoading() {
    OpenFor(kLoad);
}

void CSw3GameFiles::OpenForSaving() {
    OpenFor(kSave);
}

// Resumes first, then hides only while a mission exists whose forced result is 0; in other cases
// this method leaves the dialog's visibility alone. Without a game it does nothing.
void CSw3GameFiles::RequestClose() {
    Game* game = Game::Current();
    if (!game) return;
    if (game->IsPaused()) GameFilesResume();
    const EMission* mission = Game::GetMission();
    if (mission && mission->GetForcedResult() == 0) Hide();
}

void CSw3GameFiles::Update() {
    CSw3Dialog::Update();
    if (!mList) return;
    const int selected = mList->GetSelected();
    if (selected < 0) {
        GameFilesEnable(mLoad, false);
        GameFilesEnable(mSave, false);
        GameFilesEnable(mDelete, false);
        if (mDate) mDate->SetText(BLWString(u""));
        if (mTime) mTime->SetText(BLWString(u""));
        return;
    }
    // Keeps the save's header from being read from the file in each update: the work is done once
    // per change of row.
    if (selected == mPreviewed) return;
    ShowPreview(selected);
}

void CSw3GameFiles::ShowPreview(int selected) {
    // Noted before the file is read, so a damaged save is tried once and not again at each update.
    mPreviewed = selected;
    const SaveGameEntry* entry = mList->GetItem(selected);
    SaveGameHeader header;
    // A file gone or damaged since the scan shows the grey picture.
    const bool read = entry && !entry->fileName.empty() && ReadSaveGameHeader(entry->fileName, header);
    std::vector<uint8_t> pixels(static_cast<size_t>(kPreviewBytes));
    // For an unread header the null pointer and zero sizes fail the checks in MakePreviewPixels,
    // which is what gives the grey picture.
    MakePreviewPixels(read ? header.pixels.data() : nullptr, read ? header.pixels.size() : 0,
                      read ? int(header.width) : 0, read ? int(header.height) : 0, pixels.data());
    // The texture is made on first need and then reused: later selections only overwrite its
    // pixels below.
    if (mThumb && !mThumb->GetBitmap()) {
        if (!mPreview) {
            mPreview = Vision::TextureManager.Create2DTextureObject(kPreviewName, kPreviewWidth,
                                                                    kPreviewHeight, 1, VTF_R8G8B8A8, 0x20);
            // The reference taken here keeps the texture alive for as long as mPreview points to
            // it.
            if (mPreview) mPreview->AddRef();
        }
        BitmapManager* bitmaps = BitmapManager::GetInstance();
        if (mPreview && bitmaps && !mPreviewBitmap) mPreviewBitmap = bitmaps->CreateFromTexture(mPreview);
        if (mPreviewBitmap) mThumb->SetBitmapObject(mPreviewBitmap, true);
    }
    // The row pitch is in bytes, four per pixel, matching the layout MakePreviewPixels writes.
    if (mPreview)
        mPreview->UpdateRect(0, 0, 0, kPreviewWidth, kPreviewHeight, kPreviewWidth * 4, pixels.data());
    if (entry) {
        if (mDate) mDate->SetText(BLWString(entry->dateText.c_str()));
        if (mTime) mTime->SetText(BLWString(entry->timeText.c_str()));
    }
    if (mFilesMode == kLoad) {
        GameFilesEnable(mLoad, true);
        GameFilesEnable(mSave, false);
        if (mList->GetItemCount() > 0) GameFilesEnable(mDelete, true);
    } else {
        GameFilesEnable(mLoad, false);
        GameFilesEnable(mSave, true);
        // In save mode row 0 is the new slot, with no file behind it to delete; from row 1 on
        // there is one.
        GameFilesEnable(mDelete, selected > 0);
    }
}

// Handles three event types: 1 is the double click, 2 a button press and 6 the notice's answer.
// Whatever does not return early is passed on to the base dialog.
bool CSw3GameFiles::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    // A double click on a row (a saved game or the new slot) loads or saves it, as the
    // dialog's button does: saving over a game still asks.
    if (type == 1 && sender && mList && sender->GetId() == "btnSelect") {
        // The clicked element lies somewhere inside a row, so its parents are walked upwards; only
        // a btnSelect under this very list counts.
        for (const UIElement* e = sender->GetParent(); e; e = e->GetParent())
            if (e == mList) {
                PressButton(GetDefaultButton());
                return true;
            }
    }
    if (type == 2 && sender) {
        if (sender == mBack) {
            RequestClose();
        } else if (sender == mLoad) {
            LoadSelected();
            return true;
        } else if (sender == mSave) {
            BLStringTable* table = GetStringTable();
            // Row 0 saves at once, while row 3 asks first. If the string table lacks the
            // question's text, an existing save is overwritten without asking.
            const bool ask =
                table && table->Find(u"ID_LOADSAVE_REALLYOVERWRITE") && mList && mList->GetSelected() > 0;
            if (ask)
                AskOverwrite();
            else
                SaveSelected();
        } else if (sender == mDelete) {
            AskDelete();
        } else if (mList && (sender == mDown || sender == mUp)) {
            mList->Scroll(sender == mDown ? 1 : -1);
        }
    }
    // The notice is one shared instance, so its owner is compared too: answers to questions put by
    // others are not taken for ours.
    if (type == 6 && sender == &CSw3Notice::Instance() && CSw3Notice::Instance().GetOwner() == this) {
        if (!mPending) return false;
        // Must come before the action: a successful save hides the dialog again, and showing it
        // afterwards would undo that.
        Show();
        if (CSw3Notice::Instance().WasConfirmed()) {
            if (mPending == mDelete)
                DeleteSelected();
            else if (mPending == mSave)
                SaveSelected();
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// The questions are modal: the dialog behind waits for the answer.
void CSw3GameFiles::AskDelete() {
    // The answer tells only yes or no; this pointer tells OnEvent which action it belongs to, so
    // it is set before the question is put.
    mPending = mDelete;
    CSw3Notice::Instance().Ask(BLWString(u"ID_LOADSAVE_REALLYDELETE"), true, this, BLWString(u""), false);
}

void CSw3GameFiles::AskOverwrite() {
    mPending = mSave;
    CSw3Notice::Instance().Ask(BLWString(u"ID_LOADSAVE_REALLYOVERWRITE"), true, this, BLWString(u""), false);
}

// Follows the mode, which is how a double click in OnEvent loads in one mode and saves in the
// other.
UISelectable* CSw3GameFiles::GetDefaultButton() {
    return mFilesMode == kSave ? mSave : mLoad;
}

UISelectable* CSw3GameFiles::GetCancelButton() {
    return mBack;
}

void CSw3GameFiles::LoadSelected() {
    const SaveGameEntry* entry = mList ? mList->GetSelectedEntry() : nullptr;
    // Nothing chosen: nothing to read, and the dialog stays.
    if (!entry) return;
    // Copied because the entry belongs to the list, while its data is still needed after the load
    // and after the list's marks are refreshed.
    const SaveGameEntry chosen = *entry;
    const SaveGameResult result = LoadCheckedSaveGame(chosen.fileName, true);
    if (result == SaveGameResult::Ok) {
        Hide();
        return;
    }
    // No earlier question's action may follow the notice's OK.
    mPending = nullptr;
    if (result != SaveGameResult::ReadFailed) {
        // Nothing was given up (or the running game was put back as it stood): it waits
        // under the dialog as it was, and the player reads why before choosing another
        // save or going back.
        mList->RefreshDamageMarks();
        // The row is unchanged, so without this Update would keep the preview drawn before the
        // failed load.
        mPreviewed = -1;
        ShowSaveGameLoadFailure(result, chosen, this);
        return;
    }
    // The world was given up for a file that then did not read to its end, and the copy
    // of the running game could not be read back: what was read is no game to go on
    // with, so the player is taken to the main menu and told.
    Hide();
    if (CSw3MainMenuInGame* menu = SW3Interface::MainMenuInGame)
        menu->LeaveForMainMenu();
    else if (Game* game = Game::Current())
        game->Reset();
    ShowSaveGameLoadFailure(result, chosen, nullptr);
}

void CSw3GameFiles::SaveSelected() {
    if (!mList) return;
    // Comes before the entry is read, so that a comment just typed goes into the save.
    mList->ApplyEditedComment();
    const SaveGameEntry* entry = mList->GetSelectedEntry();
    if (!entry) return;
    const std::u16string file = entry->fileName, comment = entry->header.GetComment();
    if (!SaveGame(file, comment)) {
        // The slot keeps what it held (the file system replaces a file only with a whole
        // one); the player hears of it and may choose another slot or go back.
        ConPrint("?CSw3GameFiles: the game could not be saved");
        // The list is read afresh and put back into save mode, and the dialog stays open for
        // another try.
        mList->Scan();
        mList->EnterSaveMode();
        CSw3Notice::ShowMessage("ID_LOADSAVE_SAVEFAILED");
        return;
    }
    Hide();
    // Reached only after a successful save; the check avoids resuming a game that is not paused.
    if (Game* game = Game::Current(); game && game->IsPaused()) GameFilesResume();
}

void CSw3GameFiles::DeleteSelected() {
    const SaveGameEntry* entry = mList ? mList->GetSelectedEntry() : nullptr;
    if (!entry) return;
    // Name and mode are taken before the file goes and the list is scanned again, since both come
    // from the list as it stood.
    const std::u16string file = entry->fileName;
    const bool saving = mList->IsSaveMode();
    BLFileSystem::Delete(BLWString(file.c_str()), true);
    mList->Scan();
    if (saving) mList->EnterSaveMode();
    // Another save may now stand at the same number: with row 2 deleted, the former row 3 can move
    // up to 2, and Update would see no change.
    mPreviewed = -1;
}

void CSw3GameFiles::ReleasePreview() {
    ReleaseSaveGamePreview(mThumb, mPreviewBitmap, mPreview);
}

// The preview is released first, while mThumb still points to its element. The base class clears
// last, when no member points into the layout any more.
void CSw3GameFiles::Clear() {
    ReleasePreview();
    mThumb = nullptr;
    mList = nullptr;
    mLoad = mSave = mDelete = mBack = mDown = mUp = nullptr;
    mMission = mDate = mTime = mHeader = nullptr;
    mBackground = nullptr;
    mPending = nullptr;
    CSw3Dialog::Clear();
}

// Registered for both events but acts only on the loss; creating the texture is left to
// ShowPreview.
void CSw3GameFiles::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (data && data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesLost) ReleasePreview();
}
