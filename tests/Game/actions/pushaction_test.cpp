/*
 * Pushes actions onto scene objects, steps them and checks what is queued, written and changed on
 * the object. A push has to pass the lock, the physics check, the mode and the action's own Init
 * before it stays in the list, and a recording object writes a record when it does; the same bytes
 * are later replayed and spoiled on purpose. The step counts rest on a fixed step of 0.05 seconds.
 * Tests share two globals: the registered action classes, which SetUp provides, and the running
 * mission, which TagMission replaces for as long as it lives.
 */
#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vstockmedia.h"
#include "platform/os/text.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace actiontest;

namespace {

// An action whose Init refuses.
class RefusingAction : public EAction {
    Q4_ACTION_CLASS(RefusingAction)
public:
    // Refuses after the action has been created, so a push gets as far as Init and then has to
    // drop the action again.
    bool Init(EGenericObject*) override { return false; }
    int32_t Update() override { return 0; }
};

// Answers every tag with a fixed result and keeps the tags it was given.
class TagMission : public EMission {
public:
    // Remembers the running mission before taking its place, and the destructor puts it back, so
    // instances must end in the reverse order of their creation; block scopes in the tests see to
    // that.
    explicit TagMission(int answer) : mAnswer(answer), mPrevious(GetRunningMission()) {
        SetRunningMission(this);
    }
    ~TagMission() override { SetRunningMission(mPrevious); }
    int OnActionTag(EGenericObject* owner, const char* tag) override {
        // Both vectors grow together, one entry for each question. The tag is copied into a
        // string, which must not be built from a null pointer, so a push with a null tag has to
        // arrive here as empty text.
        owners.push_back(owner);
        tags.emplace_back(tag);
        return mAnswer;
    }
    int mAnswer;
    std::vector<EGenericObject*> owners;
    std::vector<std::string> tags;

private:
    EMission* mPrevious;
};

class PushActionTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        RegisterTestActions();
    }
    // A plain object filed in the scene under id.
    template <class T = EGenericObject>
    T* Filed(int32_t id) {
        T* o = new T();
        // The id is set before AddActor, because that files the object under it.
        o->mID = id;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        return o;
    }
    EGenericObject* Object(int32_t id) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        return o;
    }
    // An object whose entity has a model with surfaces, which a technique can be put on.
    EGenericObject* FadeableObject() {
        const auto box = VisStockMedia::MakeBoxModel();
        // The model is built in memory and written to the temporary mod first, since LoadModel
        // takes a path.
        mod.Write("box.MODEL", std::string(box.begin(), box.end()));
        EGenericObject* o = MakeObject();
        o->mEntity->SetMesh(Vision::Models.LoadModel(mod.Path("box.MODEL").string().c_str()));
        EXPECT_TRUE(o->mEntity->GetMesh() && o->mEntity->GetMesh()->GetSurfaceCount() > 0);
        // Its own look, as loading the model leaves it.
        o->mEntity->SetCastShadows(true);
        o->RefreshShaderEffects();
        return o;
    }
    // Steps the object until Update asks for removal; the number of steps, or -1.
    static int StepsUntilRemoved(EGenericObject* o, int limit) {
        // Counts from 1, so 1 means removed in the very first step, and the limit keeps an object
        // that is not removed from hanging the test.
        for (int i = 1; i <= limit; ++i)
            if (o->Update()) return i;
        return -1;
    }
};

// "action", "EActionWait", mode 0, object 7, base part (no parameter, owner 7, interruptible,
// not started), duration 2.0, elapsed 0.
const uint8_t kWaitRecord[51] = {0x06, 0x00, 0x00, 0x00, 0x61, 0x63, 0x74, 0x69, 0x6F, 0x6E, 0x0B, 0x00, 0x00,
                                 0x00, 0x45, 0x41, 0x63, 0x74, 0x69, 0x6F, 0x6E, 0x57, 0x61, 0x69, 0x74, 0x00,
                                 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00,
                                 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00};

} // namespace

const char RefusingAction::kClassName[] = "RefusingAction";

TEST_F(PushActionTest, PhysicsSimulatedObjectsTakeOnlyTheClassesThatWorkOnThem) {
    struct Case {
        const char* name;
        std::function<EAction*(EGenericObject&)> push;
        bool allowed;
    };
    const Case cases[] = {
        {"wait", [](EGenericObject& o) { return o.PushActionWait(0, 1.0f); }, true},
        {"tag", [](EGenericObject& o) { return o.PushActionTag(0, "x"); }, true},
        {"delete", [](EGenericObject& o) { return o.PushActionDeleteOwner(0); }, true},
        {"disappear", [](EGenericObject& o) { return o.PushActionDisappear(0, 5, 1, true); }, true},
        {"switch", [](EGenericObject& o) { return o.PushActionSwitchAnim(0, "idle"); }, false},
        {"nop", [](EGenericObject& o) { return o.PushActionNOP(0); }, false},
    };
    for (const Case& c : cases) {
        EGenericObject o(kActorObject);
        o.mPhysicsActive = true;
        EAction* a = c.push(o);
        EXPECT_EQ(a != nullptr, c.allowed) << c.name;
        EXPECT_EQ(o.GetActionCount(), c.allowed ? 1 : 0) << c.name;
        if (a) {
            EXPECT_EQ(a->mOwner, &o) << c.name;
        }
        // The same push with physics off must succeed in every row, which shows that the refusals
        // above came from the physics check alone.
        o.mPhysicsActive = false;
        EXPECT_NE(c.push(o), nullptr) << c.name << " without physics";
    }
}

// A locked person takes no push at all, also of the classes a physically simulated one
// takes, in every mode; locking empties its list, and unlocking lets pushes take again.
TEST_F(PushActionTest, ALockedPersonTakesNoPushAndLockingClearsItsActions) {
    EPerson person;
    // Two actions are queued first, so that the count of 0 after locking proves a clearing.
    ASSERT_NE(person.PushActionWait(0, 5.0f), nullptr);
    ASSERT_NE(person.PushActionNOP(0), nullptr);
    person.SetLocked(true);
    EXPECT_TRUE(person.IsLocked());
    EXPECT_EQ(person.GetActionCount(), 0);
    const std::function<EAction*(EGenericObject&, int)> pushes[] = {
        [](EGenericObject& o, int mode) { return o.PushActionWait(mode, 1.0f); },
        [](EGenericObject& o, int mode) { return o.PushActionDeleteOwner(mode); },
        [](EGenericObject& o, int mode) { return o.PushActionDisappear(mode, 5, 1, true); },
        [](EGenericObject& o, int mode) { return o.PushActionNOP(mode); },
    };
    for (const auto& push : pushes)
        for (int mode : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(push(person, mode), nullptr) << mode;
    EXPECT_EQ(person.GetActionCount(), 0);
    person.SetLocked(false);
    EXPECT_NE(person.PushActionDeleteOwner(kPushInterrupt), nullptr);
    EXPECT_EQ(person.GetActionCount(), 1);
}

// Both modes would put the first action aside, so its mInterruptible flag is asked before anything
// is touched: with the flag down the push returns null and the list stays as it was. Appending
// disturbs nobody and still goes through.
TEST_F(PushActionTest, InterruptingModesRespectAFirstActionThatMayNotBeInterrupted) {
    for (int mode : {kPushInterrupt, kPushReplaceFirst}) {
        EGenericObject o(kActorObject);
        EXPECT_NE(o.PushActionWait(mode, 1.0f), nullptr) << "an empty list never refuses, mode " << mode;
        EAction* first = o.GetActionList()->GetFirst();
        first->mInterruptible = false;
        EXPECT_EQ(o.PushActionNOP(mode), nullptr) << mode;
        EXPECT_EQ(o.GetActionCount(), 1);
        EXPECT_EQ(o.GetActionList()->GetFirst(), first);
        EActionNOP* appended = o.PushActionNOP(kPushAppend);
        ASSERT_NE(appended, nullptr);
        EXPECT_EQ(o.GetActionList()->GetLast(), appended);
        first->mInterruptible = true;
        EXPECT_NE(o.PushActionNOP(mode), nullptr) << mode;
    }
}

TEST_F(PushActionTest, RefusedInitLeavesTheListAsItWasAndAnUnknownModeQueuesNothing) {
    RegisterActionClass<RefusingAction>();
    EGenericObject o(kActorObject);
    EActionWait* a = o.PushActionWait(0, 1.0f);
    EActionNOP* b = o.PushActionNOP(0);
    // In modes 0 to 3 a failing Init must not have cost the list anything, so the two actions and
    // their order are checked by pointer after each mode.
    for (int mode : {0, 1, 2, 3}) {
        EXPECT_EQ(PushActionOf<RefusingAction>(o, mode, PushPhysics::kRefuse), nullptr) << mode;
        ASSERT_EQ(o.GetActionCount(), 2) << mode;
        EXPECT_EQ(o.GetActionList()->GetFirst(), a);
        EXPECT_EQ(o.GetActionList()->GetLast(), b);
    }
    EXPECT_EQ(o.PushActionWait(6, 1.0f), nullptr);
    EXPECT_EQ(o.PushActionWait(-1, 1.0f), nullptr);
    EXPECT_EQ(o.GetActionCount(), 2);
    // Mode 4 has interrupted and cleared the list before Init refused.
    EXPECT_EQ(PushActionOf<RefusingAction>(o, kPushInterrupt, PushPhysics::kRefuse), nullptr);
    EXPECT_EQ(o.GetActionCount(), 0);
}

TEST_F(PushActionTest, RecordingWritesOneRecordPerSuccessfulPush) {
    EGenericObject* o = Object(7);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) {
        o->mRecording = true;
        o->mRecordingArchive = &out;
        EXPECT_NE(o->PushActionWait(0, 2.0f), nullptr);
        // Three pushes are tried under recording, and two are refused in different ways, by the
        // first action's flag and by the physics check; the bytes must be exactly one record.
        o->GetActionList()->GetFirst()->mInterruptible = false;
        EXPECT_EQ(o->PushActionWait(kPushInterrupt, 3.0f), nullptr) << "refused: nothing written";
        o->mPhysicsActive = true;
        EXPECT_EQ(o->PushActionNOP(0), nullptr);
        // The archive does not outlast this call, so the object must not keep the pointer;
        // mRecording stays true, which sets up the push without an archive below.
        o->mRecordingArchive = nullptr;
    });
    EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(kWaitRecord), std::end(kWaitRecord)));

    // Without an archive the push still happens; nothing is written anywhere.
    o->mPhysicsActive = false;
    EXPECT_NE(o->PushActionWait(0, 1.0f), nullptr);
    EXPECT_EQ(o->GetActionCount(), 2);
}

TEST_F(PushActionTest, ReplayPushesTheRecordedActionWithoutInit) {
    EGenericObject* o = Object(7);
    Object(8)->PushActionNOP(0);
    const std::vector<uint8_t> record(std::begin(kWaitRecord), std::end(kWaitRecord));
    worldtest::ReadStored(record, [&](EArchive& in) {
        EXPECT_EQ(ActionRecord::Read(in, scene->get()), ActionRecord::ReadResult::kPushed);
        EXPECT_EQ(ActionRecord::Read(in, scene->get()), ActionRecord::ReadResult::kEnd);
        return 0;
    });
    ASSERT_TRUE(o->IsCurrentAction("EActionWait"));
    auto* wait = static_cast<EActionWait*>(o->GetActionList()->GetFirst());
    // 2.0 comes from the record's own part and the owner from its object id, as no Init runs on
    // replay to set them.
    EXPECT_EQ(wait->mDuration, 2.0f);
    EXPECT_EQ(wait->mOwner, o);
}

TEST_F(PushActionTest, ReplayOfBadRecordsStopsOrSkipsWithoutLeaks) {
    EGenericObject* o = Object(7);
    // Builds the layout of kWaitRecord with a free choice of class, mode and object; for
    // EActionWait, mode 0 and object 7 it gives the same 51 bytes.
    auto record = [](const char* name, int32_t mode, int32_t id) {
        ByteBuilder b;
        b.Narrow("action").Narrow(name).I32(mode).I32(id).I32(0).I32(id).U8(1).U8(0).F32(2.0f).F32(0.0f);
        return b.bytes;
    };
    using R = ActionRecord::ReadResult;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        R result;
    };
    const std::vector<uint8_t> whole = record("EActionWait", 0, 7);
    // Byte 40 falls inside the base part, in the owner's id: mark, name, mode and object take 33
    // bytes and the parameter 4 more. The header is thus whole, and the failure comes while the
    // action is read.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 40);
    ByteBuilder other;
    other.Narrow("endstep");
    // A record holds no length of its own, so after an unknown class its end cannot be found; with
    // a bad mode or object the class is still known and its bytes can be read past.
    const Case cases[] = {
        {"unknown class", record("EActionNoSuchThing", 0, 7), R::kUnknown},
        {"not an action", record("NotAnActionElement", 0, 7), R::kUnknown},
        {"mode 6", record("EActionWait", 6, 7), R::kSkipped},
        {"mode -1", record("EActionWait", -1, 7), R::kSkipped},
        {"unknown object", record("EActionWait", 0, 99), R::kSkipped},
        {"truncated", cut, R::kTruncated},
        {"other mark", other.bytes, R::kEnd},
        {"nothing", {}, R::kEnd},
    };
    for (const Case& c : cases) {
        worldtest::ReadStored(c.bytes, [&](EArchive& in) {
            EXPECT_EQ(ActionRecord::Read(in, scene->get()), c.result) << c.what;
            return 0;
        });
        EXPECT_EQ(o->GetActionCount(), 0) << c.what;
    }
}

TEST_F(PushActionTest, SavedListOfAFreshOwnedWait) {
    EGenericObject* o = Object(7);
    ASSERT_NE(o->PushActionWait(0, 2.0f), nullptr);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(o->GetActionList()->SerializeTo(out)); });
    ByteBuilder expected;
    // Count 4, name 4 + 11, base part 10, duration and elapsed 8, accepted flag 1, together 38
    // bytes. A list entry has neither the mark nor the mode and object id of a record.
    expected.I32(1).Narrow("EActionWait").I32(0).I32(7).U8(1).U8(0).F32(2.0f).F32(0.0f).U8(0);
    EXPECT_EQ(bytes, expected.bytes);
    EXPECT_EQ(bytes.size(), 38u);
}

TEST(ActionWait, EndsWhenTheSummedStepsReachTheDuration) {
    struct Case {
        float duration;
        int updates;
    };
    // Steps are added up as floats: one of 0.05 reaches 0.05, two reach 0.1, but forty stay a hair
    // below 2.0, so it takes 41. Zero and negative durations end in the first step. So does NaN,
    // for which every ordered comparison is false, so the wait has to go on while elapsed is below
    // the duration, not until it is above.
    const Case cases[] = {
        {2.0f, 41}, {0.05f, 1}, {0.0f, 1}, {-3.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
        {0.1f, 2}};
    ASSERT_FLOAT_EQ(EAction::GetTickLength(), 0.05f);
    for (const Case& c : cases) {
        EActionWait wait;
        ASSERT_TRUE(wait.Init(nullptr, c.duration));
        int n = 1;
        while (wait.Update() == kActionContinue && n < 1000) ++n;
        EXPECT_EQ(n, c.updates) << c.duration;
    }
}

TEST_F(PushActionTest, NopHoldsTheListUntilRemoved) {
    EGenericObject o(kActorObject);
    EActionNOP* nop = o.PushActionNOP(0);
    nop->mParameter = "FistFight";
    auto* next = new ScriptedAction(nullptr, "next");
    o.GetActionList()->Push(kPushAppend, next);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(o.Update());
    EXPECT_EQ(next->mUpdates, 0);
    EXPECT_EQ(os::stricmp(o.GetActionList()->GetFirst()->mParameter.GetText(), "fistfight"), 0);
    // Fifty updates have not finished the NOP, so the action behind it waits until somebody takes
    // the NOP out; the very next update then steps it.
    o.GetActionList()->RemoveFirst();
    o.Update();
    EXPECT_EQ(next->mUpdates, 1);
}

TEST_F(PushActionTest, DeleteOwnerRemovesTheObjectOnlyAfterTheActionsBeforeIt) {
    EGenericObject o(kActorObject);
    o.PushActionWait(0, 0.1f);  // two steps
    o.PushActionWait(0, 0.05f); // one step
    ASSERT_NE(o.PushActionDeleteOwner(0), nullptr);
    // An update steps one action, and the next begins with the following update: 2 steps, 1 step
    // and 1 for the deletion make 4.
    EXPECT_EQ(StepsUntilRemoved(&o, 10), 4);
    EXPECT_TRUE(o.mHidden);
}

TEST_F(PushActionTest, DisappearWaitsThenFadesLinearlyAndRemovesTheOwner) {
    EGenericObject o(kActorObject);
    EActionDisappear* d = o.PushActionDisappear(0, 5.0f, 1.0f, true);
    ASSERT_NE(d, nullptr);
    EActionInfo info;
    d->GetInfo(info);
    EXPECT_EQ(info.Owner, &o);
    EXPECT_FLOAT_EQ(info.Data0.GetFloat(), 5.0f);
    EXPECT_FLOAT_EQ(info.Data1.GetFloat(), 1.0f);
    EXPECT_FLOAT_EQ(info.Data2.GetFloat(), 0.0f);
    // The delay: one second of 0.05-s steps without visible change.
    int delaySteps = 0;
    // 1 second in steps of 0.05 is 20 updates, and 5 seconds of fade are 100, which gives the 0.01
    // per update below. One step of slack is allowed, as both times are float sums.
    while (d->mState == EActionDisappear::kWaiting && delaySteps < 100) {
        EXPECT_FALSE(o.Update());
        EXPECT_EQ(d->mAlpha, 1.0f);
        ++delaySteps;
    }
    EXPECT_NEAR(delaySteps, 20, 1);
    EXPECT_EQ(d->mState, EActionDisappear::kDisappearing);
    // The fade: alpha falls by 0.01 per step.
    float previous = 1.0f;
    int steps = 0;
    while (d->mState == EActionDisappear::kDisappearing && steps < 200) {
        EXPECT_FALSE(o.Update());
        ++steps;
        EXPECT_LT(d->mAlpha, previous);
        EXPECT_NEAR(d->mAlpha, 1.0f - 0.01f * float(steps), 1e-4f) << steps;
        previous = d->mAlpha;
    }
    EXPECT_NEAR(steps, 100, 1);
    EXPECT_EQ(d->mAlpha, 0.0f);
    EXPECT_TRUE(o.Update()) << "removed at the update after alpha reached 0";
    EXPECT_TRUE(o.mHidden);
}

// A library with the fade-out effect (its path is new for every run: libraries stay loaded).
void LoadFadeLibrary(scenetest::TempMod& mod) {
    mod.Write("alphafade.ShaderLib",
              R"(<ShaderLibrary><Effect name="model_alphafade"><Technique name="fade">)"
              R"(<Pass type="2" vertex="f.vert" fragment="f.frag" blend="alpha">)"
              R"(<Constant name="gFadeAlpha" count="1" default="1"/></Pass></Technique></Effect>)"
              R"(</ShaderLibrary>)");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary(mod.Path("alphafade.ShaderLib").string().c_str()));
}

TEST_F(PushActionTest, DisappearHandsTheFallingAlphaToTheEntitysFadeTechnique) {
    LoadFadeLibrary(mod);
    EGenericObject* o = FadeableObject();
    const unsigned int ownMask = o->mEntity->GetVisibleBitmask();
    EActionDisappear* d = o->PushActionDisappear(0, 5.0f, 1.0f, true);
    ASSERT_NE(d, nullptr);
    // The loop stops at the update that ends the delay, and by then the technique is already on
    // the entity, before alpha has begun to fall.
    for (int step = 0; d->mState == EActionDisappear::kWaiting; ++step) {
        ASSERT_LT(step, 100);
        EXPECT_EQ(o->mEntity->GetTechnique(), nullptr) << "nothing changes during the delay";
        ASSERT_FALSE(o->Update());
    }
    VCompiledTechnique* fade = o->mEntity->GetTechnique();
    ASSERT_NE(fade, nullptr);
    EXPECT_STREQ(fade->GetEffectName(), "model_alphafade");
    EXPECT_EQ(fade->GetRefCount(), 2) << "the entity's and the action's";
    EXPECT_FALSE(o->mEntity->IsTechniqueOverSurfaces()) << "drawn in place of the surfaces";
    EXPECT_EQ(o->mEntity->GetVisibleBitmask(), 0x20000000u) << "seen as see-through only";
    EXPECT_NE(ownMask, 0x20000000u);
    // The reference points into the technique's shader; it stays usable after the action ends
    // because the entity keeps its own reference to the technique.
    const IVConstantBuffer& constants = fade->GetShader(0)->GetConstantBuffer();
    for (int step = 1; d->mState == EActionDisappear::kDisappearing && step <= 200; ++step) {
        ASSERT_FALSE(o->Update());
        const float* alpha = constants.GetParameterF("gFadeAlpha");
        ASSERT_NE(alpha, nullptr);
        const float expected = std::max(0.0f, 1.0f - 0.01f * float(step));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(alpha[i], expected, 1e-4f) << step;
    }
    EXPECT_EQ(constants.GetParameterF("gFadeAlpha")[0], 0.0f);
    EXPECT_TRUE(o->Update());
    // A completed fade leaves the technique on the entity, so the object does not show its own
    // look again before it is removed; a cancelled one takes it off.
    EXPECT_EQ(o->mEntity->GetTechnique(), fade);
    EXPECT_EQ(fade->GetRefCount(), 1) << "the finished action let its reference go";
}

TEST_F(PushActionTest, DisappearCancelledDuringTheFadeGivesTheObjectItsLookBack) {
    LoadFadeLibrary(mod);
    struct Case {
        const char* how;
        void (*cancel)(EActionList&);
    };
    const Case cases[] = {{"list cleared", [](EActionList& l) { l.Clear(); }},
                          {"first removed", [](EActionList& l) { l.RemoveFirst(); }}};
    for (const Case& c : cases) {
        EGenericObject* o = FadeableObject();
        const unsigned int ownMask = o->mEntity->GetVisibleBitmask();
        EActionDisappear* d = o->PushActionDisappear(0, 5.0f, 0.0f, true);
        for (int i = 0; i < 30; ++i) ASSERT_FALSE(o->Update()) << c.how;
        ASSERT_EQ(d->mState, EActionDisappear::kDisappearing) << c.how;
        VCompiledTechnique* fade = o->mEntity->GetTechnique();
        ASSERT_NE(fade, nullptr) << c.how;
        // An extra reference keeps the technique alive past the cancelling, so that its count can
        // still be read; 1 then means that entity and action have both let go.
        fade->AddRef();
        c.cancel(*o->GetActionList());
        EXPECT_EQ(o->mEntity->GetTechnique(), nullptr) << c.how << ": its own surfaces again";
        EXPECT_EQ(o->mEntity->GetVisibleBitmask(), ownMask) << c.how;
        EXPECT_EQ(fade->GetRefCount(), 1) << c.how << ": nobody else holds the fade";
        fade->Release();
        EXPECT_FALSE(o->Update()) << c.how << ": the object stays";
    }
}

TEST_F(PushActionTest, DisappearWithoutFadeSinksBelowTheFloorAndRemovesTheObject) {
    EGenericObject* o = MakeObject(); // 100 high, standing at the origin
    ASSERT_FLOAT_EQ(o->mBoxMax.z - o->mBoxMin.z, 100.0f);
    const float floor = scene->get()->GetGrid().GetFloorHeight(o->mPosition);
    EActionDisappear* d = o->PushActionDisappear(0, 2.0f, 0.0f, false);
    EXPECT_FALSE(o->Update());
    // The target is fixed in the first update: the object's height of 100 and 20 more below the
    // floor. Sinking 120 over 2 seconds is 3 a step, so about 40 steps and then the removal.
    EXPECT_FLOAT_EQ(d->mTargetHeight, floor - 120.0f);
    EActionInfo info;
    EXPECT_FLOAT_EQ(d->GetInfo(info).Data2.GetFloat(), floor - 120.0f);
    EXPECT_EQ(o->GetPlacementMode(), EGenericObject::kPlaceNone);
    // Down over the two seconds, then removed.
    const int steps = StepsUntilRemoved(o, 100);
    EXPECT_NEAR(steps, 41, 1);
    EXPECT_FLOAT_EQ(o->mHeightOffset, floor - 120.0f);
}

TEST_F(PushActionTest, DisappearWithoutDurationIsTransparentAtOnce) {
    // Neither value may be used as a divisor for the fade. The first update ends the empty delay,
    // the second brings alpha to 0 and the third removes the object.
    for (float duration : {0.0f, -2.0f}) {
        EGenericObject o(kActorObject);
        EActionDisappear* d = o.PushActionDisappear(0, duration, 0.0f, true);
        EXPECT_FALSE(o.Update());
        EXPECT_FALSE(o.Update());
        EXPECT_EQ(d->mAlpha, 0.0f);
        EXPECT_TRUE(o.Update());
    }
}

TEST_F(PushActionTest, DisappearSavedDuringTheFadeRemovesTheOwnerRightAfterLoading) {
    EGenericObject* o = Object(7);
    EActionDisappear* d = o->PushActionDisappear(0, 5.0f, 1.0f, true);
    // About 20 updates of delay and 10 of fade bring alpha to roughly 0.9 before the save.
    for (int i = 0; i < 30; ++i) o->Update();
    ASSERT_EQ(d->mState, EActionDisappear::kDisappearing);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(o->GetActionList()->SerializeTo(out)); });
    // Count, name, base part, then 21 bytes of its own, then the accepted flag.
    EXPECT_EQ(bytes.size(), 4u + 4 + 16 + 10 + 21 + 1);

    EGenericObject* copy = Object(8);
    worldtest::ReadStored(bytes, [&](EArchive& in) { return copy->GetActionList()->SerializeFrom(in); });
    ASSERT_TRUE(copy->IsCurrentAction("EActionDisappear"));
    auto* loaded = static_cast<EActionDisappear*>(copy->GetActionList()->GetFirst());
    EXPECT_EQ(loaded->mState, EActionDisappear::kDisappearing);
    EXPECT_FLOAT_EQ(loaded->mDuration, 5.0f);
    // The saved owner is object 7, so the copy on object 8 is given its owner by hand.
    loaded->mOwner = copy;
    EXPECT_FALSE(copy->Update());
    // The fade does not go on from 0.9: the first update after loading takes alpha straight to 0,
    // and the second removes the owner.
    EXPECT_EQ(loaded->mAlpha, 0.0f);
    EXPECT_TRUE(copy->Update());
}

TEST_F(PushActionTest, SwitchAnimFinishesAtOnceOrWhenTheAnimationsHaveEnded) {
    for (bool wait : {false, true}) {
        EGenericObject o(kActorObject);
        EActionSwitchAnim* s = o.PushActionSwitchAnim(0, "wave", wait);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->mPending);
        EActionInfo info;
        s->GetInfo(info);
        EXPECT_STREQ(static_cast<const char*>(info.Data0.GetPointer()), "wave");
        // Update is called on the action and not on the object, so the list does not remove the
        // finished action and s can still be read. With no animation playing, waiting and not
        // waiting end alike.
        EXPECT_EQ(s->Update(), kActionFinished) << "no animation plays: " << wait;
        EXPECT_FALSE(s->mPending);
    }
    EGenericObject o(kActorObject);
    EXPECT_FALSE(o.PushActionSwitchAnim(0, "run")->mWait) << "the short form does not wait";

    EActionSwitchAnim saved;
    saved.Init(nullptr, "wave", true);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { saved.SerializeTo(out); });
    ByteBuilder expected;
    // Base part without an owner: no parameter, id -1, interruptible, not started. Then come the
    // animation's name, the wait flag and the pending flag.
    expected.I32(0).I32(-1).U8(1).U8(0).Narrow("wave").U8(1).U8(1);
    EXPECT_EQ(bytes, expected.bytes);
    EActionSwitchAnim loaded;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_STREQ(loaded.mAnimation.GetText(), "wave");
    EXPECT_TRUE(loaded.mWait && loaded.mPending);
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EActionSwitchAnim broken;
    EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return broken.SerializeFrom(in); }));
}

TEST_F(PushActionTest, TagWithoutAMissionPassesAtOnce) {
    EGenericObject o(kActorObject);
    EActionTag* t = o.PushActionTag(0, "enterHouse");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->mParameter.GetText(), "enterHouse");
    // The whole tag must match, without regard to case; a mere beginning such as enter does not
    // count.
    EXPECT_TRUE(o.HasTagAction("ENTERHOUSE"));
    EXPECT_FALSE(o.HasTagAction("enter"));
    o.Update();
    EXPECT_FALSE(o.HasActions());
}

TEST_F(PushActionTest, TheMissionsAnswerToATagDecides) {
    struct Case {
        int answer;
        int countAfter;
        bool removed;
    };
    // 0 holds the tag in the list, 1 lets it pass, 2 clears the list with the NOP behind it, and 3
    // asks for the owner's removal while the NOP stays. The count starts at 2 in each row.
    const Case cases[] = {{0, 2, false}, {1, 1, false}, {2, 0, false}, {3, 1, true}};
    for (const Case& c : cases) {
        TagMission mission(c.answer);
        EGenericObject o(kActorObject);
        o.PushActionTag(0, "beforeMolotov");
        o.PushActionNOP(0);
        EXPECT_EQ(o.Update(), c.removed) << c.answer;
        EXPECT_EQ(o.GetActionCount(), c.countAfter) << c.answer;
        ASSERT_EQ(mission.tags.size(), 1u);
        EXPECT_EQ(mission.tags[0], "beforeMolotov");
        EXPECT_EQ(mission.owners[0], &o);
        if (c.answer == 0) {
            o.Update();
            EXPECT_EQ(mission.tags.size(), 2u) << "asked again while held";
        }
    }
    TagMission mission(1);
    EGenericObject o(kActorObject);
    o.PushActionTag(0, "");
    o.PushActionTag(0, nullptr);
    o.Update();
    o.Update();
    EXPECT_EQ(mission.tags, (std::vector<std::string>{"", ""}));
}

TEST_F(PushActionTest, MagnetoMakesAPersonFollowItself) {
    struct Case {
        const char* tag;
        int32_t follows;
    };
    // The tag is matched exactly, with case, unlike in HasTagAction; the person's own id 12
    // becomes its follow target, and in the other rows that target is -1. The mission is asked in
    // every row, so the special tag does not replace the question.
    const Case cases[] = {{"magneto", 12}, {"Magneto", -1}, {"MAGNETO", -1}, {"magneto2", -1}};
    for (const Case& c : cases) {
        TagMission mission(1);
        EPerson* p = Filed<EPerson>(12);
        p->PushActionTag(0, c.tag);
        p->Update();
        EXPECT_EQ(p->GetFollowTarget(), c.follows) << c.tag;
        EXPECT_EQ(mission.tags, std::vector<std::string>{c.tag});
        // Each row files a new person under id 12, so the previous one has to leave the scene
        // first.
        scene->get()->RemoveActor(p);
    }
}

TEST_F(PushActionTest, AWaitingTagIsAskedAgainAfterLoading) {
    EGenericObject* o = Object(7);
    {
        // The inner block ends the holding mission before the save, so it cannot answer for the
        // copy; the tag that was held when saved must be put anew to the mission running after the
        // load.
        TagMission holding(0);
        o->PushActionTag(0, "putObjectIntoCar");
        o->Update();
    }
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(o->GetActionList()->SerializeTo(out)); });
    EGenericObject* copy = Object(8);
    EXPECT_TRUE(
        worldtest::ReadStored(bytes, [&](EArchive& in) { return copy->GetActionList()->SerializeFrom(in); }));
    TagMission passing(1);
    copy->Update();
    EXPECT_EQ(passing.tags, std::vector<std::string>{"putObjectIntoCar"});
    EXPECT_FALSE(copy->HasActions());
}

TEST_F(PushActionTest, ListQueriesCompareClassNamesWithoutCase) {
    EGenericObject o(kActorObject);
    EXPECT_FALSE(o.HasActions());
    EXPECT_FALSE(o.IsCurrentAction("EActionWait"));
    EXPECT_FALSE(o.IsNextAction("EActionWait"));
    o.PushActionWait(0, 1.0f);
    o.PushActionNOP(0);
    o.PushActionTag(0, "fistfight");
    EXPECT_EQ(o.GetActionCount(), 3);
    EXPECT_TRUE(o.IsCurrentAction("eactionwait"));
    EXPECT_FALSE(o.IsCurrentAction("EActionNOP"));
    EXPECT_TRUE(o.IsNextAction("EACTIONNOP"));
    EXPECT_TRUE(o.HasAction("EActionTag"));
    EXPECT_FALSE(o.HasAction("EActionDisappear"));
    EXPECT_FALSE(o.HasAction(nullptr));
    EXPECT_TRUE(o.HasTagAction("FistFight"));
    // The second action is the NOP; giving it a parameter shows that HasTagAction looks at the
    // class as well as the text.
    o.GetActionList()->GetSecond()->mParameter = "other";
    EXPECT_FALSE(o.HasTagAction("other")) << "only tag actions count";
    o.ClearActions();
    EXPECT_FALSE(o.HasActions());
}

TEST_F(PushActionTest, ClearingFromInsideTheStepWaitsForItsEnd) {
    EGenericObject o(kActorObject);
    Log log;
    auto* a = new ScriptedAction(&log, "A");
    // Clearing at once would delete the action whose Update is still running, along with the
    // callback itself. The list therefore keeps both actions, still counts 2, and empties when the
    // step is over.
    a->mOnUpdate = [&](ScriptedAction&) {
        o.ClearActions();
        EXPECT_EQ(o.GetActionCount(), 2) << "deferred while stepping";
    };
    o.GetActionList()->Push(kPushAppend, a);
    o.PushActionNOP(0);
    o.Update();
    EXPECT_FALSE(o.HasActions());
    // The log is destroyed before the object, so the scripted action has to be gone before the
    // test ends; this shows that Update has deleted it.
    EXPECT_NE(std::find(log.begin(), log.end(), "A:deleted"), log.end());
}

TEST_F(PushActionTest, PushesOfClassesNotBuiltYetAnswerNullAndQueueNothing) {
    EGenericObject o(kActorObject);
    EGenericObject other(kActorObject);
    const VisVector_cl point(1, 2, 3);
    // A push that starts to return an action has to be taken out of this table. A failure names it
    // by its place, counted from 0: push 3 is PushActionFlyAlongPath.
    const EAction* results[] = {
        o.PushActionUnloadPerson(0),
        o.PushActionTreatPerson(0, &other, true),
        o.PushActionRedirectCar(0, true, true),
        o.PushActionFlyAlongPath(0, nullptr, true),
        o.PushActionPutInCar(0, &other),
        o.PushActionEnterHouse(0, nullptr),
        o.PushActionHeliFollow(0, &other),
        o.PushActionFistFightWithFlag(0, &other, true),
        o.PushActionCrossBridge(0, nullptr),
        o.PushActionPutInBase(0),
        o.PushActionUnloadTransEvac(0),
        o.PushActionCheckVictim(0, &other, 1.0f),
        o.PushActionEnterCar(0, &other),
        o.PushActionUpdateEnteredHouse(0, point, nullptr),
        o.PushActionLeaveHouse(0, nullptr),
        o.PushActionFlyTo(0, 1.0f, 2.0f, 3.0f, true, 90.0f),
        o.PushActionPutFollowerInCar(0, &other),
        o.PushActionMoveAlongPath(0, nullptr, true),
        o.PushActionBusWait(0, nullptr),
        o.PushActionReturnToBase(0),
        o.PushActionFistFight(0, &other),
        o.PushActionFlyToObject(0, nullptr, false),
    };
    for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], nullptr) << "push " << i;
    EXPECT_FALSE(o.HasActions());
}
