// Save games: the folder and slot names, the header check, and the writer and loader
// around the scene's saved form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class EArchive;
struct SaveGameHeader;

// "save:" for the plain game, "save:<folder>" while a modification is active.
std::u16string GetSaveFolder();
// The file of save slot n (0-19) in the save folder: "<folder>/savegame%02d.qsg".
std::u16string GetSaveSlotName(int slot);

// True when the file opens, its header block has the expected size and version 2; a
// console message names the file otherwise. Without the picture its pixels stay empty.
bool ReadSaveGameHeader(const std::u16string& fileName, SaveGameHeader& header, bool withPicture = true);

// Writes the running game: the header (time, play time, comment, thumbnail), the two
// numbers the loading page shows, then the scene. False with a message on failure.
bool SaveGame(const std::u16string& fileName, const std::u16string& comment);
// Ends a save game's file after its world with the closing block that CheckSaveGame looks
// for (SaveGame ends every save so). False when a write fell short.
bool WriteSaveGameEnd(EArchive& archive);
// Reads a save game written by SaveGame. False with a message on failure.
bool LoadSaveGame(const std::u16string& fileName);

// What became of a save game looked at or loaded.
enum class SaveGameResult {
    Ok,
    Unreadable,         // missing, or its header is refused
    Damaged,            // cut short or changed since it was written
    Incompatible,       // written by a newer program or with another modification active
    ReadFailed,         // whole, but the world could not be read: the running game is given up
    ReadFailedGameKept, // as ReadFailed, but the running game it replaced was put back as it was
};

// Reads the whole file and checks it as a save game before anything of the running game
// is given up for it: the header, that the file ends as a save ends and its bytes are the
// ones written, and that this program with the active modification reads its world. A
// console message names the file when it is refused. A damaged file is remembered as
// such (IsSaveGameKnownDamaged) until it reads whole again.
SaveGameResult CheckSaveGame(const std::u16string& fileName);
// LoadSaveGame after CheckSaveGame: a refused file leaves the running game, the interface
// and the loading page untouched; Ok when loaded, ReadFailed after the reset when the
// world's reader gave up. With keepRunningGame (a load from inside a running game) a copy
// of the running game is written first and read back when the world's reader gives up:
// ReadFailedGameKept, the game as it stood and no loading page.
SaveGameResult LoadCheckedSaveGame(const std::u16string& fileName, bool keepRunningGame = false);

// Whether the file is one CheckSaveGame found damaged, or one that does not end as a
// whole save ends (a cheap look at its end, for listing many saves).
bool IsSaveGameKnownDamaged(const std::u16string& fileName);

// The comment a new save game starts with: the freeplay's kind ("ID_FREEPLAY_CHALLENGE",
// "ID_FREEPLAY_NEVERENDING", "ID_STATIC_CAMPAIGN", "_MP" for the multiplayer kinds) or
// the mission's name. With `unique`, while `isUnused` says the comment is taken, "_2",
// "_3", ... is appended.
using CommentCheck = std::function<bool(const std::u16string&)>;
std::u16string GetDefaultSaveGameComment(bool unique, const CommentCheck& isUnused = {});
