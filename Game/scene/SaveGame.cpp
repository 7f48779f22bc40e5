#include "Game/scene/SaveGame.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "Game/state/AppView.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/crc32.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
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

// A save game ends with a closing block that a reader checks before it gives the running
// game up for the file: the mark "Q4SV", the count of the bytes before the block and
// their CRC-32. A file cut anywhere lacks it; a changed byte breaks the CRC.
constexpr uint8_t kSaveEndMark[4] = {'Q', '4', 'S', 'V'};
constexpr int kSaveEndBytes = 12;

uint32_t SaveEndU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool WriteSaveGameEnd(EArchive& archive) {
    const uint32_t crc = archive.GetWrittenChecksum();
    const int size = archive.GetSize();
    if (size <= 0) return false;
    uint8_t end[kSaveEndBytes];
    std::memcpy(end, kSaveEndMark, 4);
    const uint32_t values[2] = {uint32_t(size), crc};
    for (int v = 0; v < 2; ++v)
        for (int b = 0; b < 4; ++b) end[4 + 4 * v + b] = uint8_t(values[v] >> (8 * b));
    for (uint8_t byte : end) archive.Write(byte);
    return archive.Flush();
}

namespace {

// Whether the closing block at the end of these bytes says they are whole: the mark, the
// count of the bytes before it, and (when asked) their CRC-32.
enum class SaveEnd { Whole, Cut, Changed };
SaveEnd CheckSaveEnd(const uint8_t* end, size_t size, const uint8_t* all) {
    if (size < size_t(kSaveEndBytes)) return SaveEnd::Cut;
    const size_t body = size - size_t(kSaveEndBytes);
    if (std::memcmp(end, kSaveEndMark, 4) != 0 || SaveEndU32(end + 4) != body) return SaveEnd::Cut;
    if (!all) return SaveEnd::Whole;
    return BLCrc32(0, all, body) == SaveEndU32(end + 8) ? SaveEnd::Whole : SaveEnd::Changed;
}

// The files found damaged in this run, by their place on the disk, with their length and
// the time of their last change then: a slot written again (or a file put there behind
// the program's back) is a new file. One entry a place, whatever was tried there. A whole
// file whose world this program could not read is kept apart: it would fail again, and
// it is refused before the running game is given up for it a second time.
struct DamagedSaveStamp {
    int size = 0;
    uint64_t changed = 0;
    bool operator==(const DamagedSaveStamp&) const = default;
};
struct KnownDamage {
    DamagedSaveStamp stamp;
    bool worldFailed = false;
};
std::map<std::string, KnownDamage>& KnownDamagedSaves() {
    static std::map<std::string, KnownDamage> files;
    return files;
}
std::string DamagedSavePlace(const std::u16string& fileName) {
    BLWString real;
    const BLWString name(fileName.c_str());
    if (!BLFileSystem::TransformFilename(real, name)) real = name;
    return real.ToNarrow().GetText();
}
DamagedSaveStamp DamagedSaveStampOf(const std::string& place, int size) {
    os::FILETIME changed{};
    if (!os::GetFileModificationTime(place, changed)) changed = os::FILETIME{};
    return {size, uint64_t(changed.dwHighDateTime) << 32 | changed.dwLowDateTime};
}
void RememberSaveDamage(const std::u16string& fileName, int size, bool damaged, bool worldFailed = false) {
    // Nothing to forget: the usual case after a save, which need not find its file's place.
    if (!damaged && KnownDamagedSaves().empty()) return;
    const std::string place = DamagedSavePlace(fileName);
    if (damaged)
        KnownDamagedSaves()[place] = KnownDamage{DamagedSaveStampOf(place, size), worldFailed};
    else
        KnownDamagedSaves().erase(place);
}
// What is known of the file as it is now: null when nothing.
const KnownDamage* KnownSaveDamage(const std::u16string& fileName, int size) {
    const std::string place = DamagedSavePlace(fileName);
    const auto known = KnownDamagedSaves().find(place);
    if (known == KnownDamagedSaves().end() || !(known->second.stamp == DamagedSaveStampOf(place, size)))
        return nullptr;
    return &known->second;
}
int SaveFileSize(const std::u16string& fileName) {
    BLFile* file = BLFileSystem::Open(SaveGameWide(fileName), 0, true, 0);
    if (!file) return -1;
    const int size = file->GetSize();
    BLFileSystem::Close(&file);
    return size;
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

namespace {

// The save's file: its header (with the window's picture when asked), the loading page's
// two numbers, the world and the closing block. The previous file of the name stays
// unless the whole new one was written.
bool WriteSaveGameFile(const std::u16string& fileName, const std::u16string& comment, bool withPicture) {
    Game* game = Game::Current();
    if (!game) return false;
    SaveGameHeader header;
    os::FILETIME now = os::GetLocalTimeAsFileTime();
    header.createdLow = now.dwLowDateTime;
    header.createdHigh = now.dwHighDateTime;
    // Summed step lengths fall a hair short of whole seconds: round to the nearest.
    header.playSeconds = uint32_t(std::lround(std::max(0.0f, game->GetClock().GetRealStepTime())));
    header.SetComment(comment);
    if (!withPicture || !CaptureThumbnail(header)) {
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
        ok = SerializeWorldTo(archive) && WriteSaveGameEnd(archive);
        if (!ok) {
            ConPrintAndLog("Serialization to '%s' failed", narrowName.c_str());
            archive.AbandonWrite(); // the previous save of that name stays
        } else if (!archive.CloseWrite()) {
            ok = false;
            ConPrintAndLog("Can't write file '%s': the previous save is kept", narrowName.c_str());
        }
    }
    if (ok) RememberSaveDamage(fileName, 0, false);
    return ok;
}

} // namespace

bool SaveGame(const std::u16string& fileName, const std::u16string& comment) {
    if (!Game::Current()) return false;
    ShowSavingNotice();
    if (EAppView* app = EAppView::Current()) app->RunModalFrame();
    const bool ok = WriteSaveGameFile(fileName, comment, true);
    HideSavingNotice();
    return ok;
}

SaveGameResult CheckSaveGame(const std::u16string& fileName) {
    const BLWString name = SaveGameWide(fileName);
    EArchive archive;
    std::vector<uint8_t> block;
    if (!archive.OpenRead(name, &block, 0)) {
        ConPrintAndLog("Can't open file '%S'", fileName.c_str());
        return SaveGameResult::Unreadable;
    }
    SaveGameHeader header;
    switch (header.Read(block.data(), block.size(), false)) {
        case SaveGameHeader::ReadResult::Ok: break;
        case SaveGameHeader::ReadResult::WrongSize:
            ConPrintAndLog("Invalid save game '%S'", fileName.c_str());
            return SaveGameResult::Unreadable;
        case SaveGameHeader::ReadResult::WrongVersion:
            ConPrintAndLog("Save game '%S': version %d not supported", fileName.c_str(), int(header.version));
            return SaveGameResult::Unreadable;
    }
    std::vector<unsigned char> bytes;
    BLFile* file = BLFileSystem::Open(name, 0, true, 0);
    const bool read = file && file->ReadAll(bytes);
    if (file) BLFileSystem::Close(&file);
    if (!read) {
        ConPrintAndLog("Can't open file '%S'", fileName.c_str());
        return SaveGameResult::Unreadable;
    }
    const int size = int(bytes.size());
    const uint8_t* end =
        bytes.size() >= size_t(kSaveEndBytes) ? bytes.data() + size - kSaveEndBytes : nullptr;
    switch (end ? CheckSaveEnd(end, bytes.size(), bytes.data()) : SaveEnd::Cut) {
        case SaveEnd::Whole: break;
        case SaveEnd::Cut:
            ConPrintAndLog("Save game '%S' is damaged: it does not end as a save ends", fileName.c_str());
            RememberSaveDamage(fileName, size, true);
            return SaveGameResult::Damaged;
        case SaveEnd::Changed:
            ConPrintAndLog("Save game '%S' is damaged: its bytes are not the ones written", fileName.c_str());
            RememberSaveDamage(fileName, size, true);
            return SaveGameResult::Damaged;
    }
    if (const KnownDamage* known = KnownSaveDamage(fileName, size); known && known->worldFailed) {
        ConPrintAndLog("Save game '%S' is damaged: its world could not be read", fileName.c_str());
        return SaveGameResult::Damaged;
    }
    RememberSaveDamage(fileName, size, false);
    // The start of the world's form: the loading page's two numbers, then the world's
    // version and the modification it was saved with (the world's reader refuses the
    // same two after the reset).
    int32_t number = 0, mode = 0;
    uint32_t version = 0;
    BLString mod;
    archive.Read(number);
    archive.Read(mode);
    archive.Read(version);
    archive.Read(mod);
    // What was read must lie before the closing block.
    if (archive.IsDamaged() || archive.GetRemainingBytes() < kSaveEndBytes) {
        ConPrintAndLog("Save game '%S' is damaged: it holds no world", fileName.c_str());
        RememberSaveDamage(fileName, size, true);
        return SaveGameResult::Damaged;
    }
    if (version > uint32_t(EScene::kSaveVersion)) {
        ConPrintAndLog("Save game '%S': world version %u is newer than this program's %d", fileName.c_str(),
                       version, int(EScene::kSaveVersion));
        return SaveGameResult::Incompatible;
    }
    if (mod.Compare(GetActiveModVariable().c_str()) != 0) {
        ConPrintAndLog("Save game '%S' was saved with the modification '%s'", fileName.c_str(),
                       mod.GetText());
        return SaveGameResult::Incompatible;
    }
    return SaveGameResult::Ok;
}

bool IsSaveGameKnownDamaged(const std::u16string& fileName) {
    BLFile* file = BLFileSystem::Open(SaveGameWide(fileName), 0, true, 0);
    if (!file) return false;
    const int size = file->GetSize();
    uint8_t end[kSaveEndBytes] = {};
    const bool tail = size >= kSaveEndBytes && file->Seek(size - kSaveEndBytes, BLFS_BEGIN) >= 0 &&
                      file->Read(end, kSaveEndBytes) == kSaveEndBytes;
    BLFileSystem::Close(&file);
    if (!tail || CheckSaveEnd(end, size_t(size), nullptr) != SaveEnd::Whole) return true;
    return KnownSaveDamage(fileName, size) != nullptr;
}

bool LoadSaveGame(const std::u16string& fileName) {
    return LoadCheckedSaveGame(fileName) == SaveGameResult::Ok;
}

namespace {

// The copy of the running game a load from inside it keeps until the chosen save has
// been read: beside the saves, under a name their lists do not show.
std::u16string RunningGameCopyName() {
    std::u16string folder = GetSaveFolder();
    if (folder.back() != u':') folder += u'/';
    return folder + u"running.qsk";
}

SaveGameResult ReadCheckedSaveGame(const std::u16string& fileName) {
    EArchive archive;
    std::vector<uint8_t> bytes;
    if (!archive.OpenRead(SaveGameWide(fileName), &bytes, 0)) {
        ConPrintAndLog("Can't open file '%S'", fileName.c_str());
        return SaveGameResult::Unreadable;
    }
    SaveGameHeader header;
    if (header.Read(bytes.data(), bytes.size()) != SaveGameHeader::ReadResult::Ok) {
        // Replaced between the check and here.
        ConPrintAndLog("Invalid save game '%S'", fileName.c_str());
        return SaveGameResult::Unreadable;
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
        RememberSaveDamage(fileName, SaveFileSize(fileName), true, true);
        return SaveGameResult::ReadFailed;
    }
    // The panels took the starting state of the kind of game the save holds before their
    // own saved states were read (Game::SerializeFrom).
    display->ShowIngameGui(false, false);
    // The world read stands still behind the loading page until its Start, as a freshly
    // loaded map does: the game running before (or resumed by a menu closing) would
    // otherwise go on from the saved moment while the page still shows.
    if (Game* game = Game::Current(); game && !game->IsPaused()) game->Pause(false, false);
    EnableLoadingPageStart();
    return SaveGameResult::Ok;
}

} // namespace

SaveGameResult LoadCheckedSaveGame(const std::u16string& fileName, bool keepRunningGame) {
    // Nothing of the running game is given up for a file that is not whole.
    if (const SaveGameResult check = CheckSaveGame(fileName); check != SaveGameResult::Ok) return check;
    // A whole file may still hold a world this program cannot read to its end, which is
    // found only after the running game was reset: a copy of it is kept until then.
    const std::u16string copy = RunningGameCopyName();
    const bool kept = keepRunningGame && GetScene() && WriteSaveGameFile(copy, u"", false);
    if (keepRunningGame && !kept)
        ConPrintAndLog("The running game could not be kept while '%S' loads", fileName.c_str());
    const SaveGameResult result = ReadCheckedSaveGame(fileName);
    if (result == SaveGameResult::ReadFailed && kept) {
        ConPrintAndLog("Save game '%S' did not read: the running game is put back", fileName.c_str());
        if (Game* game = Game::Current()) game->Reset();
        if (ReadCheckedSaveGame(copy) == SaveGameResult::Ok) {
            // Back where the player stood, under the dialog he loaded from: no loading page.
            CloseLoadingPage();
            BLFileSystem::Delete(SaveGameWide(copy), true);
            return SaveGameResult::ReadFailedGameKept;
        }
        ConPrintAndLog("The running game could not be put back");
    }
    if (kept) BLFileSystem::Delete(SaveGameWide(copy), true);
    return result;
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
