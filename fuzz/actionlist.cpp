// Saved action lists (save games and recordings carry them), with every registered action
// class: whatever the bytes, reading either fails cleanly or gives a list that writes back
// and reads again to the same actions.
#include "fuzz/fuzz.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/actions/units/ShowHide.h"
#include "Game/common/archive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/routefinder/routertarget.h"

#include <cstdlib>
#include <string>

namespace {

// An action with saved fields of its own: a number and a text.
class FuzzAction : public EAction {
    Q4_ACTION_CLASS(FuzzAction)
public:
    int32_t Update() override { return kActionContinue; }
    bool SerializeTo(EArchive& archive) override {
        if (!EAction::SerializeTo(archive)) return false;
        archive.WriteInt(mValue);
        archive.WriteString(mText);
        return true;
    }
    bool SerializeFrom(EArchive& archive) override {
        if (!EAction::SerializeFrom(archive)) return false;
        return archive.ReadInt(mValue) != 0 && ReadText(archive, mText);
    }
    int32_t mValue = 0;
    BLString mText;
};
const char FuzzAction::kClassName[] = "FuzzAction";

// A class of another kind in the same factory registry.
class FuzzElement : public BLObject {};

void ActionlistSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClasses();
    RegisterActionClass<FuzzAction>();
    static BLFactoryT<FuzzElement> element("FuzzElement");
    GetFactoryRegistry().Register(&element);
}

std::vector<unsigned char> Save(EActionList& list) {
    const std::string path = q4fuzz::WriteTemp("saved.sav", "", 0);
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        if (!list.SerializeTo(out)) std::abort();
    }
    return q4fuzz::ReadFile(path);
}

bool Load(const std::vector<unsigned char>& bytes, EActionList& list) {
    const std::string path = q4fuzz::WriteTemp("input.sav", bytes.data(), bytes.size());
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    return list.SerializeFrom(in);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    ActionlistSetup();
    EActionList list;
    for (int i = 0; i < 3; ++i) {
        auto* a = new FuzzAction;
        a->mValue = i * 1000 - 1;
        a->mText = i == 1 ? "" : "fistfight";
        a->mParameter = i == 2 ? "tagged" : "";
        a->mStarted = i == 0;
        list.Push(kPushAppend, a);
    }
    EActionList empty;
    // The movement actions: a path search under way with its target and path, a turn, an
    // evade and a straight move.
    EActionList moving;
    auto* find = new EActionFindPath;
    find->mSearchTarget = std::make_unique<EPointTarget>(VisVector_cl(100, 200, 0), 1.5f);
    find->mCandidateCount = 2;
    find->mCandidates[1] = 7;
    find->mPhase = EActionFindPath::kFollowing;
    find->mMainPath.Reset(ERouterPath::kStraight);
    find->mMainPath.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    find->mMainPath.AddNode(VisVector_cl(100, 200, 0), 1.1f, 1);
    find->mTerrainEffectName = "dust";
    moving.Push(kPushAppend, find);
    moving.Push(kPushAppend, new EActionTurnTo);
    moving.Push(kPushAppend, new EActionEvade);
    moving.Push(kPushAppend, new EActionMoveToPoint);
    // A flight under way with its target and path, a follower, and the show, hide and
    // stand-up actions.
    EActionList flying;
    auto* fly = new EActionFlyTo;
    fly->mRouteTarget = std::make_unique<EPointTarget>(VisVector_cl(3000, 0, 0));
    fly->mState = EActionFlyTo::kFlying;
    fly->mPath.Reset(ERouterPath::kStraight);
    fly->mPath.AddNode(VisVector_cl(0, 0, 1000), 0.0f, 0);
    fly->mPath.AddNode(VisVector_cl(3000, 0, 1000), 0.0f, 1);
    flying.Push(kPushAppend, fly);
    auto* follow = new EActionHeliFollow;
    follow->mFollowedId = 12;
    flying.Push(kPushAppend, follow);
    flying.Push(kPushAppend, new EActionShowHide);
    flying.Push(kPushAppend, new EActionShowIfNotColliding);
    flying.Push(kPushAppend, new EActionStandUp);
    return {{"three.sav", Save(list)},
            {"empty.sav", Save(empty)},
            {"moving.sav", Save(moving)},
            {"flying.sav", Save(flying)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ActionlistSetup();
    EActionList list;
    if (!Load(std::vector<unsigned char>(data, data + size), list)) return 0;
    const std::vector<unsigned char> saved = Save(list);
    EActionList again;
    if (!Load(saved, again) || again.GetCount() != list.GetCount() || Save(again) != saved) std::abort();
    return 0;
}
