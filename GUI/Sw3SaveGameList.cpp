/*
 * Reads the save folder into a list of entries, draws them as rows and runs the in-place naming of
 * a new save. The list owns its entries as raw pointers: Scan, EnterSaveMode and Clear create and
 * delete them, while rows and dialogs only borrow them. The typed comment travels from the
 * selected row's edit field through the shared comment state into the entry when
 * ApplyEditedComment is called. That call also clears isNew, which decides whether LeaveSaveMode
 * removes the first entry, so it has to come before leaving if the entry is to stay.
 */
#include "GUI/Sw3SaveGameList.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtexture.h"
#include "platform/os/text.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"
#include "ui/core/UISelectable.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

// For short texts only: anything beyond 63 characters is cut off. Formats with fewer than three
// numbers simply ignore the rest.
std::u16string Printf(const char* format, int a, int b = 0, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return os::NarrowToWide(text);
}

// "save:" + name, or "save:m1/" + name.
std::u16string InFolder(const std::u16string& folder, const std::u16string& name) {
    // The empty test must come first, since back() may not be called on an empty string. An empty
    // folder gives the bare name.
    return folder.empty() || folder.back() == u':' ? folder + name : folder + u'/' + name;
}

// Never returns null to its callers, which use the result unchecked. The nothrow form covers only
// the entry's own memory; a member that fails to allocate while being constructed still throws,
// hence the catch. Both ways end in BLThrow.
SaveGameEntry* NewEntry() {
    try {
        if (auto* entry = new (std::nothrow) SaveGameEntry()) return entry;
    } catch (const std::bad_alloc&) {}
    BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3SaveGameList", __LINE__);
}

void SetText(UIStaticText* text, const std::u16string& value) {
    if (text) text->SetText(BLWString(value.c_str()));
}

// The comment as a row shows it: a default comment names a text id ("ID_FREEPLAY_NEVERENDING",
// or with "_2", "_3" ... to keep it unique), which the player reads as its text, the number
// after it; any other comment as written.
std::u16string ShownComment(const std::u16string& comment) {
    const BLStringTable* table = GetStringTable();
    if (!table) return comment;
    // The whole comment is tried first, so a text id that itself ends in a number is found as it
    // is and not split.
    if (const char16_t* text = table->Find(comment.c_str())) return text;
    const size_t cut = comment.rfind(u'_');
    // No underscore, or nothing after the last one: there is no number to split off.
    if (cut == std::u16string::npos || cut + 1 >= comment.size()) return comment;
    // Only digits may follow. "My_town" is returned as written.
    for (size_t i = cut + 1; i < comment.size(); ++i)
        if (comment[i] < u'0' || comment[i] > u'9') return comment;
    const char16_t* text = table->Find(comment.substr(0, cut).c_str());
    // "ID_FREEPLAY_NEVERENDING_2" becomes the text of "ID_FREEPLAY_NEVERENDING" followed by " 2".
    // If the part before the number is no known id, as in a player's own "abc_3", the comment
    // stays whole.
    return text ? std::u16string(text) + u" " + comment.substr(cut + 1) : comment;
}

// The row's name: the comment as shown, and the damage mark after it.
std::u16string RowName(const SaveGameEntry& entry) {
    std::u16string name = ShownComment(entry.header.GetComment());
    if (!entry.damaged) return name;
    const BLStringTable* table = GetStringTable();
    const char16_t* mark = table ? table->Find(u"ID_LOADSAVE_DAMAGEDMARK") : nullptr;
    // Without a table entry the id itself is shown, so a damaged save is marked in any case.
    return name + u" " + (mark ? std::u16string(mark) : std::u16string(u"ID_LOADSAVE_DAMAGEDMARK"));
}

} // namespace

void ShowSaveGameLoadFailure(SaveGameResult result, const SaveGameEntry& entry, UIElement* owner) {
    // Used for Damaged and for any result the switch does not change.
    const char16_t* id = u"ID_LOADSAVE_DAMAGED";
    switch (result) {
        case SaveGameResult::Unreadable: id = u"ID_LOADSAVE_UNREADABLE"; break;
        case SaveGameResult::Incompatible: id = u"ID_LOADSAVE_INCOMPATIBLE"; break;
        case SaveGameResult::ReadFailed:
        case SaveGameResult::ReadFailedGameKept: id = u"ID_LOADSAVE_READFAILED"; break;
        case SaveGameResult::Ok:
        case SaveGameResult::Damaged: break;
    }
    const BLStringTable* table = GetStringTable();
    const char16_t* text = table ? table->Find(id) : nullptr;
    // The file as the player finds it in the save folder: its name without the folders.
    const size_t cut = entry.fileName.find_last_of(u":/");
    // "save:m1/a.qsg" gives "a.qsg"; a name with neither colon nor slash is taken whole.
    const std::u16string file = cut == std::u16string::npos ? entry.fileName : entry.fileName.substr(cut + 1);
    // The order of the values counts: the comment is the first, the file name the second. A
    // missing text falls back to its id.
    const std::u16string message = FillInTextValues(text ? std::u16string(text) : std::u16string(id),
                                                    {ShownComment(entry.header.GetComment()), file});
    CSw3Notice::Instance().ShowText(BLWString(id), BLWString(message.c_str()), true, owner);
}

// --- Entry ---

void SaveGameEntry::SetTimes(const os::FILETIME& time) {
    // The header keeps the time exactly as given, even when the texts below have to show a
    // substitute, so sorting still uses the real value.
    header.createdLow = time.dwLowDateTime;
    header.createdHigh = time.dwHighDateTime;
    os::SYSTEMTIME calendar;
    // Values past the calendar come from hand-edited files: show the last day it has.
    if (!os::FileTimeToSystemTime(time, calendar))
        os::FileTimeToSystemTime(os::FileTimeFromU64(0x7fffffffffffffffull), calendar);
    // The clock is padded and the date is not: five past nine reads "09:05", the third day of the
    // seventh month starts "3.7.".
    timeText = Printf("%02d:%02d", calendar.wHour, calendar.wMinute);
    dateText = Printf("%d.%d.%d", calendar.wDay, calendar.wMonth, calendar.wYear);
}

void SaveGameEntry::SetPlayTime() {
    // Rounded down: 59 seconds show "0 min", 119 show "1 min".
    playTimeText = Printf("%d min", int(header.playSeconds / 60));
}

// --- List ---

UISw3SaveGameList::UISw3SaveGameList() {
    ResetCommentState();
}

UISw3SaveGameList::~UISw3SaveGameList() {
    // The items are plain pointers, so nothing else would free the entries.
    Clear();
}

void UISw3SaveGameList::ResetCommentState() {
    // Uses the text as it is now; a new text must be set before this call for the cursor to land
    // behind its last character.
    mCommentState.cursorIndex = mCommentState.text.GetLength();
    mCommentState.replaceOnType = false;
    mCommentState.editing = true;
}

SaveGameEntry* UISw3SaveGameList::GetItem(int item) const {
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : nullptr;
}

void UISw3SaveGameList::Clear() {
    // Pointers obtained earlier from GetItem or GetSelectedEntry are invalid after this.
    for (int i = 0; i < mItems.GetCount(); ++i) delete mItems[i];
    mItems.Reset();
}

void UISw3SaveGameList::Scan() {
    Clear();
    const std::u16string folder = GetSaveFolder();
    std::vector<SaveGameEntry*> found;
    if (BLFindData* find = BLFileSystem::FindFirst(BLWString(InFolder(folder, u"*.qsg").c_str()), true)) {
        do {
            // In a do-while loop continue jumps to the condition, so the search still moves on to
            // the next file.
            if (find->IsDirectory()) continue;
            SaveGameEntry* entry = NewEntry();
            entry->fileName = InFolder(folder, find->GetName().GetText());
            // The list shows no pictures of its own (the dialogs read the one they show
            // again): a folder of thousands of saves keeps its header fields only.
            if (!ReadSaveGameHeader(entry->fileName, entry->header, false)) {
                // A file whose header can't be read is left out without a message. It is not in
                // the list yet, so it must be deleted here.
                delete entry;
                continue;
            }
            entry->SetTimes(os::FILETIME{entry->header.createdLow, entry->header.createdHigh});
            entry->isNew = false;
            entry->damaged = IsSaveGameKnownDamaged(entry->fileName);
            entry->SetPlayTime();
            found.push_back(entry);
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    auto time = [](const SaveGameEntry* e) {
        // Joins the halves into one number. The cast has to come before the shift, as a 32-bit
        // value can't be shifted by 32. High 1 with low 0 is thus later than high 0 with low
        // 0xffffffff.
        return (uint64_t(e->header.createdHigh) << 32) | e->header.createdLow;
    };
    // Later times first. Entries with equal times come in no fixed order.
    std::sort(found.begin(), found.end(),
              [&](const SaveGameEntry* a, const SaveGameEntry* b) { return time(a) > time(b); });
    for (SaveGameEntry* entry : found) mItems.Push(entry);
    Refresh(1);
    // Any new entry was deleted by Clear above, so the list can't stay in save mode. Forgetting
    // the free slot makes GetFreeSlot look at the files again.
    mMode = 0;
    mFreeSlot = -1;
}

void UISw3SaveGameList::RefreshDamageMarks() {
    // A new entry has no file yet whose state could be known.
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (!mItems[i]->isNew) mItems[i]->damaged = IsSaveGameKnownDamaged(mItems[i]->fileName);
    Refresh(1);
}

void UISw3SaveGameList::EnterSaveMode() {
    // A second call would put another new entry in front of the first.
    if (mMode == 1) return;
    ResetCommentState();
    mMode = 1;
    ClearSelection();
    // A full list gets no new entry and keeps no selection: the player has to pick an existing
    // save.
    if (mItems.GetCount() >= kSlots) return;

    SaveGameEntry* entry = NewEntry();
    entry->isNew = true;
    entry->fileName = GetSaveSlotName(GetFreeSlot());
    // The check for a free comment runs before the entry joins the list, so the entry is never
    // compared with itself.
    entry->header.SetComment(
        GetDefaultSaveGameComment(true, [this](const std::u16string& c) { return IsCommentUnused(c); }));
    SaveGameHeader& h = entry->header;
    int width = 0, height = 0, bytesPerPixel = 0;
    const bool made =
        q4_make_screenshot.GetBool() && SW3Interface::MainMenu &&
        SW3Interface::MainMenu->GetSaveThumbnail(h.pixels.data(), width, height, bytesPerPixel) >= 0;
    if (made) {
        h.width = uint32_t(width);
        h.height = uint32_t(height);
        h.bytesPerPixel = uint32_t(bytesPerPixel);
    } else {
        // A size of 0 by 0 marks the missing picture. The pixels are cleared as well, in case a
        // failed attempt has left some behind.
        h.width = h.height = 0;
        h.bytesPerPixel = 3;
        std::fill(h.pixels.begin(), h.pixels.end(), uint8_t(0));
    }
    // The text goes in before the reset, which places the cursor by its length.
    mCommentState.text = BLWString(h.GetComment().c_str());
    ResetCommentState();
    // Pushed before selecting, so that index 0 is the new entry; the others move down by one.
    mItems.PushFront(entry);
    SetSelected(0);
    Refresh(1);
}

void UISw3SaveGameList::LeaveSaveMode() {
    if (mMode != 1) return;
    mMode = 0;
    ClearSelection();
    // Only an entry still marked new is removed. After ApplyEditedComment, or with a list that was
    // full, the first entry is a real save and stays.
    if (mItems.GetCount() > 0 && mItems[0]->isNew) {
        SaveGameEntry* entry = nullptr;
        mItems.PopFront(entry);
        delete entry;
        Refresh(1);
    }
}

bool UISw3SaveGameList::ApplyEditedComment() {
    SaveGameEntry* entry = GetSelectedEntry();
    if (!entry) return false;
    const std::u16string edited = mCommentState.text.GetText();
    // "Town" changed to "town" counts as unchanged: the old spelling stays and the result is
    // false.
    const bool changed = os::wcsicmp(edited.c_str(), entry->header.GetComment().c_str()) != 0;
    if (changed) entry->header.SetComment(edited);
    // Local time, because SetTimes shows it without conversion. The entry keeps its place in the
    // list, which is sorted only by Scan, and no file is written here.
    entry->SetTimes(os::GetLocalTimeAsFileTime());
    entry->isNew = false;
    return changed;
}

bool UISw3SaveGameList::IsCommentUnused(const std::u16string& comment) const {
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (os::wcsicmp(mItems[i]->header.GetComment().c_str(), comment.c_str()) == 0) return false;
    return true;
}

bool UISw3SaveGameList::SlotExists(int slot) {
    // Asks for the file, not for a list entry: a save whose header can't be read is not listed but
    // still occupies its slot.
    return BLFileSystem::Exists(BLWString(GetSaveSlotName(slot).c_str()), true);
}

int UISw3SaveGameList::GetFreeSlot() {
    if (mFreeSlot >= 0) return mFreeSlot;
    // With slots 0, 1 and 3 taken the answer is 2. It is remembered, and only Scan drops it.
    for (int slot = 0; slot < kSlots; ++slot)
        if (!SlotExists(slot)) return mFreeSlot = slot;
    return 0;
}

// --- Row ---

bool UISw3SaveGameListElement::OnCreated() {
    if (!Bind("btnSelect", mSelect) || !Bind("bmpScreenshot", mScreenshot) ||
        !Bind("textNameNormal", mNameNormal) || !Bind("textNameSelected", mNameSelected) ||
        !Bind("textNumberNormal", mNumberNormal) || !Bind("textNumberSelected", mNumberSelected))
        return false;
    mDateNormal = Find<UIStaticText>("textDateNormal");
    mDateSelected = Find<UIStaticText>("textDateSelected");
    mTimeNormal = Find<UIStaticText>("texttimeNormal");
    mTimeSelected = Find<UIStaticText>("textTimeSelected");
    // A pair is used only whole.
    if (!mDateNormal || !mDateSelected) mDateNormal = mDateSelected = nullptr;
    // SetContent therefore tests just one member of a pair before it uses both.
    if (!mTimeNormal || !mTimeSelected) mTimeNormal = mTimeSelected = nullptr;
    if (!Bind("bmpSelectedBG", mSelectedBG) || !Bind("editName", mEditName)) return false;
    mEditName->Hide();
    mSelectButton = mSelect;
    return UISw3GameListRow::OnCreated();
}

UISw3SaveGameList* UISw3SaveGameListElement::GetSaveList() const {
    return dynamic_cast<UISw3SaveGameList*>(GetParent());
}

void UISw3SaveGameListElement::Update() {
    UISw3GameListRow::Update();
    // Only the visible field may write to the shared state. Every row has an edit field, and the
    // hidden ones would overwrite what the player is typing.
    if (mEditName && !mEditName->IsHidden())
        if (UISw3SaveGameList* list = GetSaveList()) mEditName->SaveState(list->GetCommentState());
}

void UISw3SaveGameListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* saves = dynamic_cast<UISw3SaveGameList*>(list);
    const SaveGameEntry* entry = saves ? saves->GetItem(item) : nullptr;
    if (entry && mSelect) {
        // The name follows the row and not the item: the row at position 3 keeps "savegame03.dds"
        // even after scrolling brings item 12 into it.
        if (mThumbnail.row < 0) {
            char name[64];
            std::snprintf(name, sizeof name, "base:Textures/Buffer/savegame%02d.dds", row);
            mThumbnail.row = row;
            mThumbnail.imageName = BLWString(os::NarrowToWide(name).c_str());
        }
        mScreenshot->SetImage(mThumbnail.imageName, true);
        const std::u16string number = os::NarrowToWide(std::to_string(item + 1));
        const std::u16string comment = entry->header.GetComment();
        if (selected) {
            if (saves->IsSaveMode() && saves->GetSelected() >= 0) {
                // The field gets the stored comment and not the translated one of RowName. A
                // default comment left alone thus compares equal in ApplyEditedComment and keeps
                // its text id.
                mEditName->SetText(BLWString(comment.c_str()));
                mEditName->Show();
                // Brings the shared state in line with this row at once, so that applying the
                // comment can't pick up text from a row selected before.
                mEditName->SaveState(saves->GetCommentState());
                mNameSelected->Hide();
            } else {
                mEditName->Hide();
                SetText(mNameSelected, RowName(*entry));
                mNameSelected->Show();
            }
            // Hidden directly, since the selected name has already given way to the edit field or
            // been shown above.
            mNameNormal->Hide();
            SetText(mNumberSelected, number);
            ShowOneOf(mNumberSelected, mNumberNormal);
            if (mDateSelected) {
                SetText(mDateSelected, entry->dateText);
                ShowOneOf(mDateSelected, mDateNormal);
            }
            if (mTimeSelected) {
                SetText(mTimeSelected, entry->timeText);
                ShowOneOf(mTimeSelected, mTimeNormal);
            }
            mSelectedBG->Show();
        } else {
            SetText(mNameNormal, RowName(*entry));
            ShowOneOf(mNameNormal, mNameSelected);
            SetText(mNumberNormal, number);
            ShowOneOf(mNumberNormal, mNumberSelected);
            if (mDateNormal) {
                SetText(mDateNormal, entry->dateText);
                ShowOneOf(mDateNormal, mDateSelected);
            }
            if (mTimeNormal) {
                SetText(mTimeNormal, entry->timeText);
                ShowOneOf(mTimeNormal, mTimeSelected);
            }
            mSelectedBG->Hide();
            // Rows are reused, so one that was being edited must drop its field here; otherwise
            // Update would go on saving its text.
            mEditName->Hide();
        }
    }
    UISw3GameListRow::SetContent(list, item, row, selected);
}

void ReleaseSaveGamePreview(UIStaticBitmap* thumb, Bitmap*& bitmap, VTextureObject*& texture) {
    // The thumbnail lets go first, so that it never points to a bitmap already released.
    if (thumb && thumb->GetBitmap()) thumb->SetBitmapObject(nullptr, false);
    if (bitmap) {
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(bitmap);
        // Both pointers are nulled through their references, so a second call releases nothing
        // twice.
        bitmap = nullptr;
    }
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    // Comes last: the texture counts as unused only after the reference above is gone.
    if (VResourceManager* textures = Vision::ResourceSystem.GetResourceManagerByName("Textures"))
        textures->PurgeUnusedResources();
}
