// Save games: the folder and slot names, the header check, and the writer and loader
// around the scene's saved form.
#pragma once

#include <functional>
#include <string>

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
// Reads a save game written by SaveGame. False with a message on failure.
bool LoadSaveGame(const std::u16string& fileName);

// The comment a new save game starts with: the freeplay's kind ("ID_FREEPLAY_CHALLENGE",
// "ID_FREEPLAY_NEVERENDING", "ID_STATIC_CAMPAIGN", "_MP" for the multiplayer kinds) or
// the mission's name. With `unique`, while `isUnused` says the comment is taken, "_2",
// "_3", ... is appended.
using CommentCheck = std::function<bool(const std::u16string&)>;
std::u16string GetDefaultSaveGameComment(bool unique, const CommentCheck& isUnused = {});
