#pragma once
// Test actions and a mission that records the action hooks.
//
// ScriptedAction returns the results it is given (then its last one for ever), records
// Init, Update, Abort and its destruction in a shared log under its label, and may run
// a step of its own inside Update (clearing or pushing onto its own list).
// HookMission answers each hook from a queue per hook (then its default) and logs every
// call with the class-name pointer and a copy of the info record.

#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace actiontest {

// "A:update", "A:abort(1)", "A:deleted", "start:A" …
using Log = std::vector<std::string>;

class ScriptedAction : public EAction {
    Q4_ACTION_CLASS(ScriptedAction)
public:
    ScriptedAction() = default;
    ScriptedAction(Log* log, std::string label, std::vector<int32_t> results = {0})
        : mLog(log), mLabel(std::move(label)), mResults(std::move(results)) {}
    ~ScriptedAction() override { Note("deleted"); }

    bool Init(EGenericObject* owner) override {
        Note("init");
        return EAction::Init(owner);
    }
    void Abort(bool interrupted) override { Note(interrupted ? "abort(1)" : "abort(0)"); }
    int32_t Update() override {
        Note("update");
        int32_t result = mResults.empty() ? 0 : mResults.front();
        if (mResults.size() > 1) mResults.erase(mResults.begin());
        ++mUpdates;
        if (mOnUpdate) mOnUpdate(*this);
        return result;
    }
    EActionInfo& GetInfo(EActionInfo& info) override {
        EAction::GetInfo(info);
        info.Data0.SetInt(mTargetId);
        if (mExposeField) info.Data1.SetPointer(&mHookValue);
        info.Data7.SetPointer(this); // lets HookMission log the label
        return info;
    }
    // Its own saved field after the base part; a reader that fails on request.
    bool SerializeTo(EArchive& archive) override {
        if (!EAction::SerializeTo(archive)) return false;
        archive.WriteInt(mTargetId);
        return true;
    }
    bool SerializeFrom(EArchive& archive) override {
        if (!EAction::SerializeFrom(archive)) return false;
        if (archive.ReadInt(mTargetId) == 0) return false;
        return mTargetId != kUnreadable;
    }

    void Note(const char* what) const {
        if (mLog) mLog->push_back(mLabel + ":" + what);
    }

    static constexpr int32_t kUnreadable = -999;

    Log* mLog = nullptr;
    std::string mLabel;
    std::vector<int32_t> mResults{0};
    std::function<void(ScriptedAction&)> mOnUpdate;
    int mUpdates = 0;
    int32_t mTargetId = 0;
    bool mExposeField = false;
    int32_t mHookValue = 0;
};

// A second test class, so that lists hold more than one type.
class OtherTestAction : public EAction {
    Q4_ACTION_CLASS(OtherTestAction)
public:
    int32_t Update() override { return 0; }
};

// An interface-style class in the same factory registry (not an action), registered as
// "NotAnActionElement"; counts its living instances.
class NotAnActionElement : public BLObject {
public:
    NotAnActionElement() { ++sLiving; }
    ~NotAnActionElement() override { --sLiving; }
    static inline int sLiving = 0;
};

// Registers the test classes in the program's registries, once.
void RegisterTestActions();

struct HookCall {
    std::string hook;
    const char* name = nullptr;
    EActionInfo info;
};

class HookMission : public EMission {
public:
    HookMission();
    ~HookMission() override;

    int OnActionStart(const char* action, EActionInfo* info) override {
        return Answer("start", start, action, info);
    }
    int OnActionFinished(const char* action, EActionInfo* info) override {
        return Answer("finished", finished, action, info);
    }
    int OnActionInterrupted(const char* action, EActionInfo* info) override {
        return Answer("interrupted", interrupted, action, info);
    }

    struct Answers {
        std::deque<int> queue;
        int fallback = 0;
    };
    Answers start, finished, interrupted;
    std::vector<HookCall> calls;
    // Run inside the start hook, before it answers.
    std::function<void()> onStart;
    // When set, every call is logged as "<hook>:<label>" (scripted actions).
    Log* log = nullptr;

private:
    int Answer(const char* hook, Answers& answers, const char* action, EActionInfo* info);
    EMission* mPrevious = nullptr;
};

// The labels of a list's actions, in order.
std::vector<std::string> Labels(const EActionList& list);

} // namespace actiontest
