#include "Game/state/SaveGame.h"

#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "Game/state/AppView.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

BLWString SaveGameWide(const std::u16string& s) {
    return BLWString(s.c_str());
}

// The world is the scene's save body; without a scene there is nothing to write or read.
bool SerializeWorldTo(EArchive& archive) {
    EScene* scene = GetScene();
    return scene && scene->SerializeTo(archive);
}
bool SerializeWorldFrom(EArchive& archive) {
    EScene* scene = GetScene();
    return scene && scene->SerializeFrom(archive);
}

// Interface parts of saving and loading that join with the in-game interface.
void ShowSavingNotice() {
    GetGameDisplay()->ShowSavingNotice();
}
void HideSavingNotice() {
    GetGameDisplay()->HideSavingNotice();
}
bool CaptureThumbnail(SaveGameHeader& header) {
    if (!q4_make_screenshot.GetBool()) return false;
    int width = 0, height = 0, bytesPerPixel = 0;
    if (GetGameDisplay()->GetSaveThumbnail(header.pixels.data(), width, height, bytesPerPixel) < 0)
        return false;
    header.width = uint32_t(width);
    header.height = uint32_t(height);
    header.bytesPerPixel = uint32_t(bytesPerPixel);
    return true;
}
// The mission loading page stands in front while a save game is read (without its voice).
void PrepareLoadingPage(int32_t number, int32_t mode, const SaveGameHeader&) {
    EGameDisplay* display = GetGameDisplay();
    display->PrepareLoadingPage(number, mode, true);
    display->SetLoadingBriefing(BLWString(u"ID_GAME_IS_LOADING"));
}
void CloseLoadingPage() {
    GetGameDisplay()->CloseLoadingPage();
}
// The reader is through: the bar full (which holds the game until the start) and the start
// offered.
void EnableLoadingPageStart() {
    EGameDisplay* display = GetGameDisplay();
    display->SetLoadingProgress(1.0f);
    display->EnableLoadingStart();
}
// The running mission's name (joins with the missions).
std::u16string GetMissionName() {
    return std::u16string();
}

} // namespace

std::u16string GetSaveFolder() {
    std::string mod = GetActiveModVariable();
    return mod.empty() ? std::u16string(u"save:") : u"save:" + os::NarrowToWide(mod);
}

std::u16string GetSaveSlotName(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "savegame%02d.qsg", slot);
    std::u16string folder = GetSaveFolder();
    if (folder.back() != u':') folder += u'/';
    return folder + os::NarrowToWide(name);
}

bool ReadSaveGameHeader(const std::u16string& fileName, SaveGameHeader& header, bool withPicture) {
    EArchive archive;
    // One buffer for every header read: a folder of saves is scanned header after header,
    // and a fresh 125-KB block each time costs more in page faults than the reading.
    static thread_local std::vector<uint8_t> bytes;
    if (!archive.OpenRead(SaveGameWide(fileName), &bytes)) {
        ConPrintAndLog("Can't open file '%S'", fileName.c_str());
        return false;
    }
    switch (header.Read(bytes.data(), bytes.size(), withPicture)) {
        case SaveGameHeader::ReadResult::Ok: return true;
        case SaveGameHeader::ReadResult::WrongSize:
            ConPrintAndLog("Invalid save game '%S'", fileName.c_str());
            return false;
        case SaveGameHeader::ReadResult::WrongVersion:
            ConPrintAndLog("Save game '%S': version %d not supported", fileName.c_str(), int(header.version));
            return false;
    }
    return false;
}

bool SaveGame(const std::u16string& fileName, const std::u16string& comment) {
    Game* game = Game::Current();
    if (!game) return false;
    ShowSavingNotice();
    if (EAppView* app = EAppView::Current()) app->RunModalFrame();

    SaveGameHeader header;
    os::FILETIME now = os::GetLocalTimeAsFileTime();
    header.createdLow = now.dwLowDateTime;
    header.createdHigh = now.dwHighDateTime;
    // Summed step lengths fall a hair short of whole seconds: round to the nearest.
    header.playSeconds = uint32_t(std::lround(std::max(0.0f, game->GetClock().GetRealStepTime())));
    header.SetComment(comment);
    if (!CaptureThumbnail(header)) {
        // No picture: zero size, zero pixels, three bytes per pixel.
        header.width = header.height = 0;
        header.bytesPerPixel = 3;
    }
    std::vector<uint8_t> block = header.Write();

    std::string narrowName = os::WideToNarrow(fileName);
    EArchive archive;
    bool ok = archive.OpenWrite(SaveGameWide(fileName), block.data(), int(block.size()), 1);
    if (!ok) {
        ConPrintAndLog("Can't create file '%s'", narrowName.c_str());
    } else {
        archive.Write(int32_t(game->GetLoadingPageNumber()));
        archive.Write(int32_t(game->GetLoadingPageMode()));
        ok = SerializeWorldTo(archive);
        if (!ok) {
            ConPrintAndLog("Serialization to '%s' failed", narrowName.c_str());
            archive.AbandonWrite(); // the previous save of that name stays
        } else if (!archive.CloseWrite()) {
            ok = false;
            ConPrintAndLog("Can't write file '%s': the previous save is kept", narrowName.c_str());
        }
    }
    HideSavingNotice();
    return ok;
}

bool LoadSaveGame(const std::u16string& fileName) {
    EArchive archive;
    std::vector<uint8_t> bytes;
    if (!archive.OpenRead(SaveGameWide(fileName), &bytes, 0)) {
        ConPrintAndLog("Can't open file '%S'", fileName.c_str());
        return false;
    }
    SaveGameHeader header;
    switch (header.Read(bytes.data(), bytes.size())) {
        case SaveGameHeader::ReadResult::Ok: break;
        case SaveGameHeader::ReadResult::WrongSize:
            ConPrintAndLog("Invalid save game '%S'", fileName.c_str());
            return false;
        case SaveGameHeader::ReadResult::WrongVersion:
            ConPrintAndLog("Save game '%S': version %d not supported", fileName.c_str(), int(header.version));
            return false;
    }
    int32_t number = 0, mode = 0;
    archive.Read(number);
    archive.Read(mode);
    EGameDisplay* display = GetGameDisplay();
    display->HideIngameGui(false);
    PrepareLoadingPage(number, mode, header);
    if (Game* game = Game::Current()) game->Reset();
    if (!SerializeWorldFrom(archive)) {
        ConPrintAndLog("Serialization failed");
        CloseLoadingPage();
        return false;
    }
    // The panels took the starting state of the kind of game the save holds before their
    // own saved states were read (Game::SerializeFrom).
    display->ShowIngameGui(false, false);
    // The world read stands still behind the loading page until its Start, as a freshly
    // loaded map does: the game running before (or resumed by a menu closing) would
    // otherwise go on from the saved moment while the page still shows.
    if (Game* game = Game::Current(); game && !game->IsPaused()) game->Pause(false, false);
    EnableLoadingPageStart();
    return true;
}

std::u16string GetDefaultSaveGameComment(bool unique, const CommentCheck& isUnused) {
    std::u16string base;
    Game* game = Game::Current();
    if (game && game->IsFreeplay()) {
        switch (game->GetFreeplayMode()) {
            case 0: base = u"ID_FREEPLAY_NEVERENDING"; break;
            case 1: base = u"ID_FREEPLAY_CHALLENGE"; break;
            case 2: base = u"ID_STATIC_CAMPAIGN"; break;
            case 3: base = u"ID_FREEPLAY_NEVERENDING_MP"; break;
            case 4: base = u"ID_FREEPLAY_CHALLENGE_MP"; break;
            default: break;
        }
        // The player reads and edits the comment: the kind's text, not its identifier.
        if (BLStringTable* table = GetStringTable(); table && !base.empty())
            base = table->Lookup(base.c_str());
    } else {
        base = GetMissionName();
    }
    if (!unique || !isUnused) return base;
    std::u16string comment = base;
    // Twenty save slots: a free number turns up long before this bound.
    for (int n = 2; n < 10000 && !isUnused(comment); ++n)
        comment = base + u"_" + os::NarrowToWide(std::to_string(n));
    return comment;
}
