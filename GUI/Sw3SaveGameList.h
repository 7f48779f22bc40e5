#pragma once
// The save games of the player's save folder (the active modification's own folder below
// "save:"), newest first. In save mode a new entry heads the list, named after the first
// free slot, whose comment the player edits in place on the selected row.

#include "GUI/Sw3GameList.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/os/time.h"
#include "re_dodeziz/string.h"
#include "ui/widgets/UITextEdit.h"

#include <string>

class Bitmap;
class UIElement;
class UISelectable;
class UIStaticBitmap;
class UIStaticText;
class VTextureObject;

// Takes a save's preview off its thumbnail and lets go of its bitmap and its texture (one
// reference held), both left null; unused textures are purged, so that a closed dialog
// keeps no picture. The load and save dialogs of the menus and of the game share it.
void ReleaseSaveGamePreview(UIStaticBitmap* thumb, Bitmap*& bitmap, VTextureObject*& texture);

struct SaveGameEntry {
    std::u16string fileName; // with its device
    SaveGameHeader header;
    std::u16string timeText, dateText, playTimeText;
    bool isNew = false; // stands for a save game not written yet
    // Known not to load as it is (cut short or changed): its row says so.
    bool damaged = false;

    // Stores the time and builds "%02d:%02d" and "%d.%d.%d" from it as it stands (no
    // time-zone conversion); a time past the calendar's end shows its last day.
    void SetTimes(const os::FILETIME& time);
    // "%d min", whole minutes of the play time.
    void SetPlayTime();
};

// Tells the player in the menus' notice why the save game of the entry was not loaded (the
// result of LoadCheckedSaveGame other than Ok), naming it by its comment and its file; the
// owner gets the notice's closing.
void ShowSaveGameLoadFailure(SaveGameResult result, const SaveGameEntry& entry, UIElement* owner);

// A row's own picture name, made once for the row position it first showed.
struct SaveGameThumbnailSlot {
    int row = -1;
    BLWString imageName; // "base:Textures/Buffer/savegame%02d.dds"
};

class UISw3SaveGameList : public UISw3GameList<SaveGameEntry*> {
public:
    static constexpr int kSlots = 20;

    UISw3SaveGameList();
    ~UISw3SaveGameList() override;
    const char* GetClassName() const override { return "UISw3SaveGameList"; }
    const char* GetElementClassName(int) override { return "UISw3SaveGameListElement"; }

    // Lists the folder's "*.qsg" files whose header reads, newest first; browsing mode.
    void Scan();
    // Save mode; with fewer than 20 entries a new one heads the list, selected.
    void EnterSaveMode();
    // Back to browsing: no selection, and the new entry (if any) gone.
    void LeaveSaveMode();
    bool IsSaveMode() const { return mMode == 1; }
    // The edited comment into the selected entry when it differs other than in letter
    // case (true then); the entry's time becomes now and it is no longer new either way.
    bool ApplyEditedComment();
    // False when an entry has this comment, letter case ignored.
    bool IsCommentUnused(const std::u16string& comment) const;
    // The first slot 0-19 whose file is missing, kept until the next scan; 0 (not kept)
    // when all exist.
    int GetFreeSlot();
    static bool SlotExists(int slot);
    // Every entry deleted.
    void Clear() override;
    // The entries' damage marks taken again from what is known of their files (after a
    // load found one damaged), the rows drawn anew.
    void RefreshDamageMarks();

    // Null outside the items.
    SaveGameEntry* GetItem(int item) const;
    SaveGameEntry* GetSelectedEntry() const { return GetItem(GetSelected()); }
    UITextEditState& GetCommentState() { return mCommentState; }
    int GetMode() const { return mMode; }

private:
    void ResetCommentState();

    int mMode = 0;
    UITextEditState mCommentState;
    int mFreeSlot = -1;
};

class UISw3SaveGameListElement : public UISw3GameListRow {
public:
    const char* GetClassName() const override { return "UISw3SaveGameListElement"; }
    bool OnCreated() override;
    // Keeps the list's comment state what the player typed.
    void Update() override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

    const SaveGameThumbnailSlot* GetThumbnailSlot() const {
        return mThumbnail.row >= 0 ? &mThumbnail : nullptr;
    }

private:
    UISw3SaveGameList* GetSaveList() const;

    UISelectable* mSelect = nullptr;
    UIStaticBitmap* mScreenshot = nullptr;
    UIStaticText* mNameNormal = nullptr;
    UIStaticText* mNameSelected = nullptr;
    UIStaticText* mNumberNormal = nullptr;
    UIStaticText* mNumberSelected = nullptr;
    UIStaticText* mDateNormal = nullptr; // the date and time pairs are optional
    UIStaticText* mDateSelected = nullptr;
    UIStaticText* mTimeNormal = nullptr;
    UIStaticText* mTimeSelected = nullptr;
    UIElement* mSelectedBG = nullptr;
    UITextEdit* mEditName = nullptr;
    SaveGameThumbnailSlot mThumbnail;
};
