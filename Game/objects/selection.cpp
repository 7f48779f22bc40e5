// The players' selection lists and the six unit groups the current player stores and
// recalls. Removing an object from the scene takes it out of both first. They read the
// units' own marks, so they stand with the objects.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenemissionhooks.h"
#include "Game/scene/undo.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/keys.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Does nothing without a running game, so the selection code can call it in the editor too.
void TellGame() {
    if (GameState* game = GameState::Current()) game->OnSelectionChanged();
}

// Guards the index into mGroups; the methods that take a group number go through it first.
bool IsGroup(int group) {
    return group >= 0 && group < EScene::kGroupCount;
}

// Vehicles answer their selection with their radio call instead of the spoken
// acknowledgement while this is on.
BLVariable gVoiceEnabled("q4_voiceenabled", false);

// Shared by all scenes and set as an absolute count, not stepped up and down here.
// IsWorldInputBlocked reads it only when no game exists.
int gEditorInputBlocks = 0;

// Object flags that keep a unit out of any selection in a game: hidden, and two flags
// missions set on units the player must not command.
constexpr uint32_t kUnselectableFlags = 0x2000u | 0x40000000u | 0x80000000u;

// The unit's acknowledgement of being selected by the local player.
void PlaySelectVoice(EGenericObject* object) {
    if (!object->IsControllable()) return;
    int gender = 0, voice = 0;
    GetPrototypeVoice(object->mPrototype, gender, voice);
    if (Actor::AsPerson(object)) {
        VoiceSamples::PlayCommandVoice(u"select", GetGenderName(gender), voice);
        return;
    }
    // A squad vehicle answers through its crew's radio; civil ones do not answer.
    if (object->GetType() != kActorVehicle || !object->IsSquadUnit()) return;
    if (gVoiceEnabled.GetBool()) {
        // The file number is the unit's voice number plus 4, padded to two digits: voice number 3
        // plays call07.wav.
        const BLWString file(u"mod:Audio/FX/voices/speech/%S/call%02d.wav", GetGenderName(gender),
                             int(object->GetVoiceNumber() + 4));
        ESoundPlayer::PlaySample2dLocal(file, false);
    } else {
        VoiceSamples::PlayCommandVoice(u"select", GetGenderName(gender), voice);
    }
    // These two kinds play a further sound on top of the answer, whichever way the answer was
    // chosen.
    const int32_t kind = object->GetVehicleType();
    if (kind == 201 || kind == 202)
        ESoundPlayer::PlaySample2dLocal(u"mod:Audio/FX/Vehicles/lfk_sat_moving.wav", false);
}

// Whether the edges of the object's engine box, seen on the screen, cross a side of the
// rectangle. The box is turned with the entity, placed at the object's position and
// shrunk to half its size about its centre, so that only a unit's core counts.
bool BoxCrossesRectangle(EGenericObject* object, const VisRenderContext_cl& context, float left, float top,
                         float right, float bottom) {
    // Only crossings count: a box lying wholly inside the rectangle gives false. The caller covers
    // the usual case of that by testing the object's projected position first.
    const VisBoundingBox_cl box = object->mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) return false;
    VisVector_cl position;
    object->GetPosition(position);
    const VisMatrix3x3_cl& rotation = object->mEntity->GetRotationMatrix();
    VisVector_cl corners[8];
    VisVector_cl centre(0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick minimum or maximum per axis: i = 5 (binary 101) takes
        // maximum x, minimum y and maximum z. Corners joined by an edge therefore differ in
        // exactly one bit, which the edge loop below relies on.
        const VisVector_cl local((i & 1) ? box.m_vMax.x : box.m_vMin.x, (i & 2) ? box.m_vMax.y : box.m_vMin.y,
                                 (i & 4) ? box.m_vMax.z : box.m_vMin.z);
        corners[i] = position + rotation * local;
        centre += corners[i];
    }
    centre *= 1.0f / 8.0f;
    float sx[8], sy[8];
    bool projected[8];
    for (int i = 0; i < 8; ++i) {
        // Halfway to the centre: with a corner at x = 10 and the centre at x = 4, the tested
        // corner is at x = 7.
        const VisVector_cl corner = corners[i] + (centre - corners[i]) * 0.5f;
        projected[i] = context.Project2D(corner, sx[i], sy[i]);
    }
    const float sides[4][4] = {{left, top, right, top},
                               {right, top, right, bottom},
                               {right, bottom, left, bottom},
                               {left, bottom, left, top}};
    for (int a = 0; a < 8; ++a)
        for (int axis = 1; axis < 8; axis <<= 1) {
            // Setting a bit that is already set gives b == a, which is skipped. For a = 1, axis 1
            // is skipped while axes 2 and 4 give the edges 1-3 and 1-5; over all corners this
            // leaves the 12 edges of the box.
            const int b = a | axis;
            // Each edge once; an edge with a corner behind the camera has no screen line.
            if (b == a || !projected[a] || !projected[b]) continue;
            for (const auto& side : sides)
                if (IntersectSegments2D(sx[a], sy[a], sx[b], sy[b], side[0], side[1], side[2], side[3],
                                        nullptr, nullptr, nullptr))
                    return true;
        }
    return false;
}

} // namespace

// Null for a player index outside 0 to kPlayerCount - 1.
EScene::Selection* EScene::GetPlayerSelection(int player) {
    return player >= 0 && player < kPlayerCount ? &mSelections[player] : nullptr;
}

EScene::Selection* EScene::GetSelection() {
    return GetPlayerSelection(GameState::CurrentPlayerIndex());
}

bool EScene::SelectForPlayer(int player, EGenericObject* object, bool withVoice) {
    Selection* selection = GetPlayerSelection(player);
    // Refusing an object that already bears the player's mark keeps it from entering the list
    // twice.
    if (!object || !selection || object->IsSelectedBy(player)) return false;
    GameState* game = GameState::Current();
    const bool vehicle = object->GetType() == kActorVehicle;
    const bool person = object->GetType() == kActorPerson;
    // These limits hold only in a game; without one, objects of any type can be selected.
    // Ownership is not tested, so another player's squad unit can get into the list, which
    // KeepOnlyOwnSquadUnits sorts out later.
    if (game) {
        if (!vehicle && !person) return false;
        if ((object->mObjectFlags & kUnselectableFlags) || !object->mIsSquadUnit || !object->mSelectable)
            return false;
        if (vehicle && object->IsWreck()) return false;
    }
    // The mark is set before the mission is asked, so a refusal has to take it off again below.
    // Mark and list entry must agree: the mark blocks a second selection, while the list is what
    // deselecting searches.
    object->SelectForPlayer(player);
    if (withVoice) {
        // Leaving early here skips nothing that matters, since without a game there is no mission
        // to ask and TellGame has no effect.
        if (!game) {
            selection->Append(object);
            mSelectionChanged = true;
            return true;
        }
        // Selections made for other players stay silent on this machine.
        if (player == game->GetCurrentPlayerIndex()) PlaySelectVoice(object);
    }
    bool accepted = true;
    if (auto refused = game ? GetSceneMissionHooks().selectionRefused : nullptr) {
        // The mission is asked about squad persons and squad vehicles.
        if (object->IsSquadUnit() && refused(object)) {
            object->DeselectForPlayer(player);
            accepted = false;
        }
    }
    if (accepted) {
        selection->Append(object);
        mSelectionChanged = true;
    }
    TellGame();
    // A vetoed unit is not selected, so the caller hears false.
    return accepted;
}

bool EScene::Select(EGenericObject* object, bool withVoice) {
    return SelectForPlayer(GameState::CurrentPlayerIndex(), object, withVoice);
}

// Adds to the selection without clearing it. The result tells whether an object in the rectangle
// was already selected beforehand, not whether anything new was selected.
bool EScene::SelectInRectangle(float x1, float y1, float x2, float y2) {
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    if (!context) return false;
    // The two corners may come in any order, as when the rectangle is dragged up or to the left.
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float top = std::min(y1, y2), bottom = std::max(y1, y2);
    VisVector_cl nearPoint, farPoint;
    // The ray through the middle of the screen gives the viewing direction, used below to drop
    // objects at or behind the ray's starting point.
    ScreenToWorldRay(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, nearPoint, farPoint);
    VisVector_cl view = farPoint - nearPoint;
    view.Normalize();

    bool hitSelected = false;
    bool withVoice = true;
    for (auto& node : mGameObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.value);
        if (!object || object->mHidden || (object->mObjectFlags & 0x2000u) || !object->mEntity) continue;
        VisVector_cl position;
        object->GetPosition(position);
        if ((position - nearPoint).Dot(view) <= 0.0f) continue;
        float sx = 0.0f, sy = 0.0f;
        bool hit =
            context->Project2D(position, sx, sy) && sx >= left && sx <= right && sy >= top && sy <= bottom;
        // Particle objects count only by their position; for the others the box test catches units
        // whose position lies outside the rectangle.
        if (!hit && !(object->mPrototype && object->mPrototype->mIsParticle))
            hit = BoxCrossesRectangle(object, *context, left, top, right, bottom);
        if (!hit) continue;
        // Has to be read before Select, which would set the very mark being tested.
        if (object->IsSelected()) hitSelected = true;
        // Voice stays on until one selection succeeds, so a refused object does not use up the
        // answer and a whole group gives at most one.
        if (Select(object, withVoice)) withVoice = false;
    }
    return hitSelected;
}

bool EScene::IsOwnSquadUnit(EGenericObject* object) {
    return object && object->IsSquadUnit() && object->mOwnerPlayer == GameState::CurrentPlayerIndex();
}

// A selection with no own squad unit in it is left as it is; as soon as one is present, everything
// else is dropped.
void EScene::KeepOnlyOwnSquadUnits() {
    const Selection* selection = GetSelection();
    // Deselect removes nodes from the list, so the objects are gathered first and the list is not
    // walked while it shrinks.
    std::vector<EGenericObject*> selected;
    bool anyOwn = false;
    for (auto* node = selection->GetHead(); node; node = node->next) {
        selected.push_back(node->value);
        if (IsOwnSquadUnit(node->value)) anyOwn = true;
    }
    if (!anyOwn) return;
    for (EGenericObject* object : selected)
        if (!IsOwnSquadUnit(object)) Deselect(object);
}

// Any number of changes between two calls leads to one event holding the final list. An emptied
// selection is sent as well, as an event without identifiers.
void EScene::SendSelectionIfChanged() {
    if (!mSelectionChanged) return;
    std::vector<int32_t> ids;
    for (auto* node = GetSelection()->GetHead(); node; node = node->next)
        if (node->value) ids.push_back(node->value->mID);
    if (GameState* game = GameState::Current())
        game->QueueEventToServer(new MPSelectionChangedEvent(std::move(ids)));
    // Cleared even when there is no game to send to.
    mSelectionChanged = false;
}

// While a game exists it alone decides: a pause blocks input unless the game keeps it, and
// otherwise a running cutscene does. An unset cutscene hook counts as no cutscene.
bool EScene::IsWorldInputBlocked() const {
    if (const GameState* game = GameState::Current()) {
        if (game->IsPaused() && !game->IsInputKeptDuringPause()) return true;
        const SceneMissionHooks& hooks = GetSceneMissionHooks();
        return hooks.cutsceneRunning && hooks.cutsceneRunning();
    }
    return IsEditorRunning() && gEditorInputBlocks > 0;
}

void EScene::SetEditorInputBlockCount(int count) {
    gEditorInputBlocks = count;
}

int EScene::GetEditorInputBlockCount() {
    return gEditorInputBlocks;
}

// The list decides here, not the object's mark: an object that is not in the player's list gives
// false and causes no notice to the game.
bool EScene::DeselectForPlayer(int player, EGenericObject* object) {
    Selection* selection = GetPlayerSelection(player);
    if (!object || !selection) return false;
    auto* node = selection->Find(object);
    if (!node) return false;
    object->DeselectForPlayer(player);
    selection->Remove(node);
    mSelectionChanged = true;
    TellGame();
    return true;
}

bool EScene::Deselect(EGenericObject* object) {
    return DeselectForPlayer(GameState::CurrentPlayerIndex(), object);
}

// Players who had not selected the object are passed over without any effect, so this can be
// called for any object, null included.
void EScene::DeselectForAllPlayers(EGenericObject* object) {
    for (int player = 0; player < kPlayerCount; ++player) DeselectForPlayer(player, object);
}

namespace {

std::vector<int32_t> SelectedIds(EScene& scene, int player) {
    std::vector<int32_t> ids;
    if (EScene::Selection* selection = scene.GetPlayerSelection(player))
        for (auto* node = selection->GetHead(); node; node = node->next)
            if (node->value) ids.push_back(node->value->mID);
    return ids;
}

// The editor's step for a cleared selection: undoing it selects the objects again and
// keeps what was selected meanwhile, so that undoing once more swaps back. It keeps
// identifiers, not pointers: an object deleted later is simply not selected again.
class EDeselectUndoAction : public EUndoEntry {
public:
    explicit EDeselectUndoAction(std::vector<int32_t> ids) : mIds(std::move(ids)) {
        mDescription = BLString("Deselect:");
    }
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    // Counts the identifiers on top of the entry itself: three of them add 12 bytes.
    int GetSize() const override { return int(sizeof *this + mIds.size() * sizeof(int32_t)); }

private:
    void Swap() {
        EScene* scene = GetScene();
        if (!scene) return;
        const int player = GameState::CurrentPlayerIndex();
        // Taken before the list is cleared, because it becomes the content of the next swap. If 1
        // and 2 were cleared and 3 was selected since, undoing selects 1 and 2 and stores 3;
        // redoing brings 3 back.
        std::vector<int32_t> now = SelectedIds(*scene, player);
        // Passing false matters: with undo on, this call would push a new step from inside the one
        // being undone.
        scene->DeselectAllForPlayer(player, false);
        for (int32_t id : mIds)
            if (EGenericObject* object = scene->FindObject(id)) scene->SelectForPlayer(player, object, true);
        mIds = std::move(now);
    }

    std::vector<int32_t> mIds;
};

} // namespace

void EScene::DeselectAllForPlayer(int player, bool withUndo) {
    Selection* selection = GetPlayerSelection(player);
    if (!selection) return;
    // The identifiers are collected before the list is emptied below, since the undo step has no
    // other source for them.
    if (withUndo && IsEditorRunning())
        EUndoDialog::Push(
            std::make_unique<EDeselectUndoAction>(SelectedIds(*this, GameState::CurrentPlayerIndex())));
    // The objects' marks go first, while the list still names them. An object left marked would be
    // refused by SelectForPlayer from then on.
    for (auto* node = selection->GetHead(); node; node = node->next)
        if (node->value) node->value->DeselectForPlayer(player);
    selection->Clear();
    mSelectionChanged = true;
    TellGame();
}

void EScene::DeselectAll(bool withUndo) {
    DeselectAllForPlayer(GameState::CurrentPlayerIndex(), withUndo);
}

// Replaces the group's former content; storing with nothing selected empties it. Identifiers are
// kept, so a unit that is gone by the time of the recall is simply passed over.
void EScene::StoreGroup(int group) {
    if (!IsGroup(group)) return;
    // Makes the next recall count as a first one, which selects without moving the camera.
    mLastRecalledGroup = -1;
    std::vector<int32_t>& ids = mGroups[group];
    ids.clear();
    if (Selection* selection = GetSelection())
        for (auto* node = selection->GetHead(); node; node = node->next)
            if (node->value) ids.push_back(node->value->mID);
}

// Recalling the same group twice in a row centres the camera. From -1, recalling group 2 selects
// and remembers 2; the second recall centres on a unit and resets to -1; a third only selects
// again.
void EScene::RecallGroup(int group) {
    if (!IsGroup(group)) return;
    const bool altHeld = os::IsKeyDown(os::VK_LMENU);
    const int player = GameState::CurrentPlayerIndex();
    DeselectAllForPlayer(player, true);
    // A copy: selecting lets missions run, which may change the groups.
    const std::vector<int32_t> ids = mGroups[group];
    bool first = true;
    bool centred = false;
    // Identifiers without an object are skipped before the voice flag is used up, so the first
    // unit that still exists gets the chance to answer.
    for (int32_t id : ids) {
        EGenericObject* object = FindObject(id);
        if (!object) continue;
        SelectForPlayer(player, object, first);
        first = false;
        if (group != mLastRecalledGroup || altHeld || centred) continue;
        VisVector_cl position;
        object->GetPosition(position);
        // A unit outside the map is not looked at; the next one in the group is tried instead.
        if (!IsInsideMapBounds(position)) continue;
        if (ESceneCamera* camera = GetCamera()) camera->LookAt(position);
        centred = true;
    }
    // With Alt held the camera stays put and the memory is reset. If no unit was inside the map,
    // the group stays remembered and the next recall tries to centre again.
    mLastRecalledGroup = centred || altHeld ? -1 : group;
}

void EScene::ClearGroup(int group) {
    if (IsGroup(group)) mGroups[group].clear();
}

// Does not look for an existing entry. A repeated identifier does no harm in RecallGroup, because
// SelectForPlayer refuses an object that is already selected.
void EScene::AddToGroup(Actor* actor, int group) {
    if (actor && IsGroup(group)) mGroups[group].push_back(actor->mID);
}

// False also when the actor was not in the group, so true means that an entry was really taken
// out.
bool EScene::RemoveFromGroup(Actor* actor, int group) {
    if (!actor || !IsGroup(group)) return false;
    std::vector<int32_t>& ids = mGroups[group];
    auto it = std::find(ids.begin(), ids.end(), actor->mID);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}

bool EScene::IsInGroup(Actor* actor, int group) const {
    if (!actor || !IsGroup(group)) return false;
    const std::vector<int32_t>& ids = mGroups[group];
    return std::find(ids.begin(), ids.end(), actor->mID) != ids.end();
}

// An invalid group number counts as empty, so a caller need not check the range first.
bool EScene::IsGroupEmpty(int group) const {
    return !IsGroup(group) || mGroups[group].empty();
}

// Works on the identifier alone, so no object pointer is needed; the order of the remaining units
// is kept.
void EScene::RemoveFromAllGroups(int32_t id) {
    for (std::vector<int32_t>& ids : mGroups) {
        auto it = std::find(ids.begin(), ids.end(), id);
        if (it != ids.end()) ids.erase(it);
    }
}
