// The facade's sound, music and settings functions, the order's position and a few
// small requests of the interface and the scene.

#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"

#include <cstring>

namespace {

// Passes script requests on to the sound player, the audio helper, the music player, the running
// mission and the interface, turning narrow names into wide ones where the receiver needs them.
// Sounds are started by file name or handle, and the handles that come back serve the later
// position, volume and stop calls. Two file-level variables outlive any single Game: the editor's
// map loader and the wish to keep the pop-up menu open.
BLWString GameFacadeSoundWide(const char* text) {
    return BLString(text ? text : "").ToWide();
}

Game::EditorMapLoader s_gameFacadeEditorMapLoader = nullptr;
bool s_gameFacadeKeepPopUpMenuOpen = false;

} // namespace

int Game::PlaySound2D(const char* file) {
    return ESoundPlayer::PlaySample2d(GameFacadeSoundWide(file), false);
}

int Game::PlaySound3D(const char* file, const VisVector_cl& position, bool loop) {
    return ESoundPlayer::PlaySample3d(GameFacadeSoundWide(file), position.x, position.y, position.z, loop);
}

int Game::PlaySound3DAndReplace(const char* file, const char* replaced, const VisVector_cl& position) {
    return ESoundPlayer::PlaySample3dAndReplace(GameFacadeSoundWide(file), GameFacadeSoundWide(replaced),
                                                position.x, position.y, position.z);
}

bool Game::PlaySoundHandle3D(int handle, const VisVector_cl& position, bool loop) {
    // Needs both a running Game and the audio helper; the variants that take a file name go
    // straight to the sound player.
    if (!Current() || !AHelper::GetInstance()) return false;
    return ESoundPlayer::PlaySample3dByRef(handle, position.x, position.y, position.z, loop);
}

void Game::SetSoundPosition(int handle, const VisVector_cl& position, bool immediate) {
    if (AHelper* sound = AHelper::GetInstance())
        sound->SetSamplePosition(handle, position.x, position.y, position.z, immediate);
}

void Game::SetSoundVolume(int handle, float factor) {
    if (AHelper* sound = AHelper::GetInstance()) sound->SetSampleVolumeFactor(handle, factor);
}

void Game::StopSound(int handle) {
    ESoundPlayer::StopSample(handle);
}

// Also false when there is no audio helper. The tutorial functions ask this before they stop a
// voice.
bool Game::IsSoundPlaying(int handle) {
    AHelper* sound = AHelper::GetInstance();
    return sound && sound->IsSamplePlaying(handle);
}

void Game::PlaySoundtrack(const char* name, float level) {
    // A null name is not skipped but handed to the music player as an empty one.
    if (MusicPlayer* music = MusicPlayer::GetInstance())
        music->PlaySoundtrack(BLString(name ? name : ""), level);
}

void Game::StopMusic() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
}

void Game::SetMusicLevel(float level) {
    q4_musiclevel.SetFloat(level);
}

float Game::GetMusicLevel() {
    return q4_musiclevel.GetFloat();
}

// The leading :: picks the global function. Without it the member would call itself without end.
void Game::SetGameSpeed(float speed) {
    ::SetGameSpeed(speed);
}

bool Game::LoadMap(const char* name) {
    const BLWString wide = GameFacadeSoundWide(name);
    // A running Game takes precedence, and its answer is final even when loading fails. The loader
    // from SetEditorMapLoader is used only when there is no Game; with neither, the result is
    // false.
    if (Game* game = Current()) return game->LoadMap(std::u16string(wide.GetText()));
    return s_gameFacadeEditorMapLoader && s_gameFacadeEditorMapLoader(wide);
}

bool Game::SendMissionNameWithText(const char* name, const char* text, int value) {
    EMission* mission = GetRunningMission();
    return mission && mission->OnScriptNameWithText(name, text, value);
}

bool Game::SendMissionName(const char* name) {
    EMission* mission = GetRunningMission();
    return mission && mission->OnScriptName(name);
}

bool Game::AskMissionAboutName(const char* name) {
    EMission* mission = GetRunningMission();
    return mission && mission->OnScriptNameQuery(name);
}

void Game::SetEditorMapLoader(EditorMapLoader loader) {
    s_gameFacadeEditorMapLoader = loader;
}

VisVector_cl Game::GetCommandPosition() {
    Game* game = Current();
    if (!game) return VisVector_cl(0, 0, 0);
    // A client's order replayed here carries its own point.
    VisVector_cl replayed;
    int player = 0;
    // A replayed order's point wins over the position stored for the current player. The player
    // number is filled in by the call but not used here.
    if (game->GetCommandContext(replayed, player)) return VisVector_cl(replayed.x, replayed.y, replayed.z);
    const Player::Position& p = game->GetPlayer(game->GetCurrentPlayerIndex()).GetCommandPosition();
    return VisVector_cl(p.x, p.y, p.z);
}

int Game::GetSelectionCount() {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    return selection ? selection->GetCount() : 0;
}

void Game::CloseUnitHelpWindow() {
    GetGameDisplay()->CloseUnitHelpWindow();
}

void Game::SetKeepPopUpMenuOpen(bool keep) {
    s_gameFacadeKeepPopUpMenuOpen = keep;
    // Clearing the wish closes the menu at once; setting it only records the wish and opens
    // nothing.
    if (!keep) GetGameDisplay()->ClosePopUpMenu();
}

bool Game::GetKeepPopUpMenuOpen() {
    return s_gameFacadeKeepPopUpMenuOpen;
}

void Game::SetMapTag(const char* tag) {
    if (EScene* scene = GetScene()) scene->mMapTargetName = tag ? tag : "";
}

bool Game::StringStartsWith(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    // Compares only as many characters as the prefix has, ignoring case: "Fire_01" starts with
    // "fire" after 4 characters. A text shorter than the prefix fails, and an empty prefix fits
    // any text.
    return os::strnicmp(text, prefix, std::strlen(prefix)) == 0;
}
