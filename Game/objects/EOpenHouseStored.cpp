// The open house's stored forms: its map section (the generic part and the class
// version), its save-game part (parts, door states, persons inside and marks) and its
// multiplayer state (changed doors, marks and the house light).

#include "Game/objects/EOpenHouse.h"

#include "Game/common/archive.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/mapjoin.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"

namespace {

// The saved form of a child state: id, enabled, rotation, position, value, two flags.
constexpr int kChildStateBytes = 4 + 1 + 36 + 12 + 4 + 1 + 1;
// A door record: id, state, centre, then the turn (three floats and the state).
constexpr int kDoorRecordBytes = 4 + 4 + 12 + 16;

// A count read from the archive that cannot fit into what is left is refused.
bool OpenHouseStoredReadCount(EArchive& archive, uint32_t& count, int entryBytes) {
    count = 0;
    if (!archive.Read(count)) return false;
    // Multiplied in 64 bits, so a huge count cannot wrap round to a small size. With 100 bytes
    // left and 63 per part, a count of 1 passes and 2 is refused; a negative remainder counts as
    // 0, which lets through nothing but an empty list.
    return uint64_t(count) * uint64_t(entryBytes) <= uint64_t(std::max(archive.GetRemainingBytes(), 0));
}

void WriteParts(EArchive& archive, const std::map<int32_t, EChildState>& parts) {
    // Count first, then identifier and state in turn; ReadParts relies on this order and on the
    // size in kChildStateBytes.
    archive.Write(uint32_t(parts.size()));
    for (const auto& [id, state] : parts) {
        archive.Write(id);
        state.SerializeTo(archive);
    }
}

// Parts read over those made from the prototype take the saved switches (a broken door
// stays without its model); their entities are made again afterwards.
bool ReadParts(EArchive& archive, std::map<int32_t, EChildState>& parts, bool replace) {
    uint32_t count = 0;
    // The key is written in front of the state, hence the 4 bytes added to the 59 of the state
    // itself.
    if (!OpenHouseStoredReadCount(archive, count, 4 + kChildStateBytes)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        archive.Read(id);
        EChildState state;
        // Preset, so a part counts as visible unless reading the state says otherwise.
        state.mVisible = true;
        state.SerializeFrom(archive);
        // Tested before the map is touched, so a state read from a damaged archive is not stored.
        // Parts read earlier stay in the map.
        if (archive.IsDamaged()) return false;
        auto it = parts.find(id);
        // A part the prototype did not supply is added in either case. A known one is overwritten
        // with replace set; otherwise its bytes are read and dropped, which keeps the archive in
        // step.
        if (it == parts.end()) {
            parts.emplace(id, state);
        } else if (replace) {
            // Entity and controller belong to the running game and not to the saved state, so they
            // are carried over the assignment.
            VisBaseEntity_cl* entity = it->second.mEntity;
            std::shared_ptr<EAnimationController> controller = it->second.mController;
            it->second = state;
            it->second.mEntity = entity;
            it->second.mController = controller;
        }
    }
    return true;
}

void WriteHouseIds(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

bool OpenHouseStoredReadIds(EArchive& archive, std::vector<int32_t>& into, bool append) {
    int32_t count = 0;
    // The count is signed here, so a negative one is refused as well. Four bytes per identifier
    // have to be left.
    if (!archive.Read(count) || count < 0 || int64_t(count) * 4 > int64_t(archive.GetRemainingBytes()))
        return false;
    EScene* scene = GetScene();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        // Read even when append is false, so that what follows in the archive is found at its
        // place. The list is not emptied first, and an identifier already in it is not added
        // twice.
        if (!archive.Read(id)) return false;
        // Persons the scene no longer knows are left out.
        if (append && scene && scene->FindPerson(id) && std::find(into.begin(), into.end(), id) == into.end())
            into.push_back(id);
    }
    return true;
}

} // namespace

// ---- map section -------------------------------------------------------------------------

bool EOpenHouse::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && file->WriteU32(kMapChunkVersion);
}

bool EOpenHouse::ReadMapChunk(BLFile* file) {
    SerializeScope scope("OpenHouse");
    if (!EGenericObject::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    // A version that cannot be read counts as 0 and loading goes on; a number above the known one
    // refuses the section.
    if (!file->ReadU32(version)) version = 0;
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid open house version");
        return false;
    }
    LoadModel(nullptr);
    if (!JoinSceneFromMap(*this, "Open house")) return false;
    // The entrance follows the house's lock: locked doors open again when it is lifted.
    const bool locked = (mObjectFlags & kFlagLocked) != 0;
    if (const EPrototypeHouse* prototype = HousePrototype()) {
        for (const auto& child : prototype->mDoors) {
            const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
            // Other doors of the house keep their own state, whatever the lock says.
            if (!door || !door->mEntrance) continue;
            auto it = mDoorStates.find(door->mId);
            if (it == mDoorStates.end()) continue;
            // Lifting the lock changes nothing but locked doors: an entrance that is open or
            // broken keeps its state, while a locked one becomes closed.
            if (locked)
                it->second.mState = kDoorLocked;
            else if (it->second.mState == kDoorLocked)
                it->second.mState = kDoorClosed;
        }
    }
    const GameState* game = GameState::Current();
    // This is a message for the map's maker; the house is loaded all the same.
    if (game && game->IsFreeMap() && !(mObjectFlags & kFlagAccessible) && !IsEntranceLocked())
        ConPrintAndLog("?Inaccessible open house at (%.0f / %.0f)", double(mPosition.x), double(mPosition.y));
    return true;
}

// ---- save game ---------------------------------------------------------------------------

bool EOpenHouse::SerializeTo(EArchive& archive) {
    // SerializeFrom reads in exactly this order and no field carries a name, so a change here has
    // to be made there too.
    if (!EGenericObject::SerializeTo(archive)) return false;
    WriteParts(archive, mWallParts);
    WriteParts(archive, mDoorParts);
    if (!mCeiling.SerializeTo(archive)) return false;
    archive.Write(mShownOpen);
    archive.Write(uint32_t(mDoorStates.size()));
    for (auto& [id, door] : mDoorStates) {
        // Identifier, state, centre and turn make up the 36 bytes of kDoorRecordBytes. A record
        // that grows or shrinks needs a new constant, or the reader's test of the count no longer
        // fits.
        archive.Write(id);
        archive.Write(door.mState);
        archive.Write(door.mCentre);
        if (!door.mAnimation.SerializeTo(archive)) return false;
    }
    WriteHouseIds(archive, mSquadPersons);
    WriteHouseIds(archive, mOtherPersons);
    archive.Write(mForcedOpen);
    archive.Write(mLadderInstalled);
    archive.Write(mJumppadState);
    archive.Write(mJumppadObject);
    archive.Write(mBasketAtHouse);
    archive.Write(mLadderVehicle);
    return true;
}

bool EOpenHouse::SerializeFrom(EArchive& archive) {
    if (!EGenericObject::SerializeFrom(archive)) return false;
    // Only the network copy keeps its parts without entities: the scene raises its copying
    // flag while it reads a save game as well, whose houses get their doors and walls again.
    const bool copying = mIsNetCopy;
    // Remembered so that the checks on door turns and marks do not blame this class for damage
    // that was there before it.
    const bool damagedBefore = archive.IsDamaged();
    auto failed = [](const char* what) {
        ConPrintAndLog("?EOpenHouse::SerializeFrom failed (%s)", what);
        return false;
    };
    // The entities are made again from the prototype.
    if (!copying) RemovePartEntities();
    if (!ReadParts(archive, mWallParts, !copying)) return failed("wall parts");
    if (!ReadParts(archive, mDoorParts, !copying)) return failed("door parts");
    mCeiling.SerializeFrom(archive);
    if (!copying) {
        // Rebuilt after the parts have been read, so the saved door records below meet a fresh set
        // from the prototype. The network copy keeps the doors it has.
        mDoorStates.clear();
        InitDoors();
    }
    archive.Read(mShownOpen);

    // The saved doors over those rebuilt from the prototype: their state and their turn.
    uint32_t count = 0;
    if (!OpenHouseStoredReadCount(archive, count, kDoorRecordBytes)) return failed("door states");
    const EPrototypeHouse* house = HousePrototype();
    for (uint32_t i = 0; i < count; ++i) {
        EOpenHouseDoor door;
        archive.Read(door.mDoorId);
        archive.Read(door.mState);
        archive.Read(door.mCentre);
        // The record ties the saved turn to its door, so the animation is built from it before its
        // saved values are read.
        EPrototypeDoor* record = house ? house->FindDoorByID(door.mDoorId) : nullptr;
        auto part = mDoorParts.find(door.mDoorId);
        if (record)
            door.mAnimation =
                EPartAnimation(this, record, part != mDoorParts.end() ? &part->second : nullptr);
        // Read for a door without a record too; skipping these bytes would shift everything after
        // them.
        door.mAnimation.SerializeFrom(archive);
        if (archive.IsDamaged() && !damagedBefore) return failed("door turn");
        // A door the prototype no longer has is dropped.
        if (!record) continue;
        auto it = mDoorStates.find(door.mDoorId);
        if (it == mDoorStates.end()) {
            mDoorStates.emplace(door.mDoorId, door);
            continue;
        }
        // State and turn are taken over, while the centre stays as rebuilt.
        it->second.mState = door.mState;
        // The new animation would replace the pointer as well, so the entity of the rebuilt door
        // is put back after the assignment.
        const VisBaseEntity_cl* entity = it->second.mAnimation.mEntity;
        it->second.mAnimation = door.mAnimation;
        it->second.mAnimation.mEntity = const_cast<VisBaseEntity_cl*>(entity);
    }
    // After the loop, since it may have added doors and replaced animations.
    BindDoorEntities();

    if (!OpenHouseStoredReadIds(archive, mSquadPersons, true)) return failed("squad persons");
    // A client hears of the other persons from its host.
    if (!OpenHouseStoredReadIds(archive, mOtherPersons, !GameState::IsClient())) return failed("persons");
    archive.Read(mForcedOpen);
    archive.Read(mLadderInstalled);
    archive.Read(mJumppadState);
    archive.Read(mJumppadObject);
    archive.Read(mBasketAtHouse);
    archive.Read(mLadderVehicle);
    // One check covers the six marks read above.
    if (archive.IsDamaged() && !damagedBefore) return failed("marks");

    // The network copy has no part entities to hide or to refresh.
    if (!copying) {
        if (mInvisible) MakeInvisible();
        RefreshShadowAndEffects();
    }
    // Follows the reading of states and turns and the binding of the entities.
    RestoreDoorAnimations();
    // The counter is not part of the save game. After loading, a fire is no reason to open the
    // house until the counter is raised again.
    mExtinguishCounter = 0;
    return true;
}

// ---- network state -----------------------------------------------------------------------

int EOpenHouse::WriteNetState(EArchive& archive, int mode) {
    int result = EGenericObject::WriteNetState(archive, mode);
    auto* copy = dynamic_cast<EOpenHouse*>(mNetCopy);
    // Mode 0 is a question and this class writes nothing for it. The answer 2 is for the forced
    // mark, the jump pad and the light; 1 is for doors, ladder and basket. The higher answer is
    // tested first, so a smaller change cannot hide it.
    if (mode == 0) {
        if (result == 2) return 2;
        if (copy && (mForcedOpen != copy->mForcedOpen || mJumppadState != copy->mJumppadState ||
                     mJumppadObject != copy->mJumppadObject || mHouseLightMode != copy->mHouseLightMode))
            return 2;
        if (mDoorsChanged ||
            (copy && (mLadderInstalled != copy->mLadderInstalled || mBasketAtHouse != copy->mBasketAtHouse)))
            return 1;
        return result;
    }
    // Whatever group is written resets the wait and turns the result into 1; if no group is sent,
    // the base's result stands.
    auto sent = [&]() {
        mNetWaitCount = 0;
        result = 1;
    };
    // Values follow a set flag only in a full pass, so only then is the flag set.
    const bool doors = mDoorsChanged && mode == 1;
    // The flag goes out in either pass, because the reader expects one per group even when nothing
    // follows.
    archive.Write(doors);
    if (doors) {
        std::vector<std::pair<int32_t, int32_t>> changed;
        for (const auto& [id, door] : mDoorStates) {
            auto old = copy ? copy->mDoorStates.find(id) : mDoorStates.end();
            // Without a copy there is nothing to compare with and all doors are sent. With one, a
            // door goes out if its state differs or the copy lacks it. A door opened and closed
            // again between two passes is not listed, and the count may then be 0.
            if (!copy || old == copy->mDoorStates.end() || old->second.mState != door.mState)
                changed.emplace_back(id, door.mState);
        }
        archive.Write(int32_t(changed.size()));
        for (const auto& [id, state] : changed) {
            archive.Write(id);
            archive.Write(state);
            if (copy) {
                // The copy takes what was sent, so the same change is not sent again. The index
                // makes the entry if the copy has none.
                EOpenHouseDoor& old = copy->mDoorStates[id];
                old.mDoorId = id;
                old.mState = state;
            }
        }
        // Cleared once the doors are written. In other passes it stays set, so the change waits
        // for a full one.
        mDoorsChanged = false;
        sent();
    }
    auto writeByte = [&](bool value, bool* last) {
        // With a copy an unchanged mark costs just its flag; without one the value goes out each
        // time.
        const bool differs = !last || *last != value;
        CountObjectUpdate(differs);
        archive.Write(differs);
        if (!differs) return;
        archive.Write(uint8_t(value ? 1 : 0));
        if (last) *last = value;
        sent();
    };
    writeByte(mForcedOpen, copy ? &copy->mForcedOpen : nullptr);
    writeByte(mLadderInstalled, copy ? &copy->mLadderInstalled : nullptr);
    writeByte(mBasketAtHouse, copy ? &copy->mBasketAtHouse : nullptr);

    // State and object travel together even if one of them changed, so the receiver does not get a
    // mixed pair.
    const bool jumppad = mode == 1 && (!copy || mJumppadState != copy->mJumppadState ||
                                       mJumppadObject != copy->mJumppadObject);
    archive.Write(jumppad);
    if (jumppad) {
        archive.Write(mJumppadState);
        archive.Write(mJumppadObject);
        if (copy) {
            copy->mJumppadState = mJumppadState;
            copy->mJumppadObject = mJumppadObject;
        }
        sent();
    }
    const bool light = mode == 1 && (!copy || mHouseLightMode != copy->mHouseLightMode);
    archive.Write(light);
    if (light) {
        archive.Write(mHouseLightMode);
        if (copy) copy->mHouseLightMode = mHouseLightMode;
        sent();
    }
    return result;
}

void EOpenHouse::ReadNetState(EArchive& archive) {
    // Reads the groups in the order WriteNetState writes them. A failed read returns at once, and
    // what was applied up to then stays.
    EGenericObject::ReadNetState(archive);
    if (archive.IsDamaged()) return;
    auto* copy = dynamic_cast<EOpenHouse*>(mNetCopy);
    bool flag = false;
    if (!archive.Read(flag)) return;
    if (flag) {
        int32_t count = 0;
        // Each entry takes 8 bytes, an identifier and a state; with 20 bytes left a count of 2
        // passes and 3 is refused.
        if (!archive.Read(count) || count < 0 || int64_t(count) * 8 > int64_t(archive.GetRemainingBytes()))
            return;
        const EPrototypeHouse* house = HousePrototype();
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0, state = 0;
            if (!archive.Read(id) || !archive.Read(state)) return;
            auto it = mDoorStates.find(id);
            // An unknown door is skipped after both of its values have been read, so the next
            // entry is still found.
            if (it == mDoorStates.end()) continue;
            // Kept because the new state is stored before the comparison; a door that is already
            // open is not turned a second time. States such as locked are stored without any
            // movement.
            const int32_t before = it->second.mState;
            it->second.mState = state;
            if (state == kDoorAlwaysOpen) {
                BreakDoor(id);
            } else if ((state == kDoorOpen || state == kDoorClosed) && state != before) {
                // The host's turn, played here too.
                if (const EPrototypeDoor* record = house ? house->FindDoorByID(id) : nullptr)
                    MoveDoor(*record, it->second, state == kDoorOpen, state == kDoorOpen ? 1.0f : 0.8f);
                // Closed doors have a box in the route finder and open ones have none, so a turned
                // door changes the shapes of the house.
                ERouteFinder::Get().UpdateObject(this);
            }
        }
    }
    bool refresh = false;
    // Returns false when reading fails, which ends the whole message; an unchanged mark returns
    // true and keeps its value. A refresh is asked for if the value differs from the copy, or if
    // there is no copy to compare with.
    auto readByte = [&](bool& value, bool* copied, bool refreshes) {
        bool changed = false;
        if (!archive.Read(changed)) return false;
        if (!changed) return true;
        uint8_t byte = 0;
        if (!archive.Read(byte)) return false;
        value = byte != 0;
        if (refreshes && copied && *copied != value) {
            *copied = value;
            refresh = true;
        } else if (refreshes && !copied) {
            refresh = true;
        }
        return true;
    };
    if (!readByte(mForcedOpen, copy ? &copy->mForcedOpen : nullptr, true)) return;
    // The ladder plays no part in the opening rules, so it asks for no refresh.
    if (!readByte(mLadderInstalled, copy ? &copy->mLadderInstalled : nullptr, false)) return;
    if (!readByte(mBasketAtHouse, copy ? &copy->mBasketAtHouse : nullptr, true)) return;
    // Done once, after both marks are in. If the force ends and the basket arrives in the same
    // message, a refresh in between could close the house and open it again.
    if (refresh) RefreshOpenState();
    if (!archive.Read(flag)) return;
    if (flag) {
        int32_t state = 0, object = 0;
        // Both values are read into locals first, so a failed second read does not leave a new
        // state with an old object.
        if (!archive.Read(state) || !archive.Read(object)) return;
        mJumppadState = state;
        mJumppadObject = object;
    }
    if (!archive.Read(flag)) return;
    if (flag) {
        int32_t mode = 0;
        if (!archive.Read(mode)) return;
        // Goes through SetHouseLight instead of setting the field, since the light has to be made,
        // placed and shown as well.
        SetHouseLight(mode);
    }
}
