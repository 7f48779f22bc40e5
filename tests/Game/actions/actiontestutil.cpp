/*
 * Backs the action tests with a mission that makes itself the running mission while it lives and
 * puts the previous one back when destroyed, so nested instances must end in reverse order. Hook
 * calls are recorded, logged if a log is set, then answered from that hook's queue.
 */
#include "tests/Game/actions/actiontestutil.h"

namespace actiontest {

const char ScriptedAction::kClassName[] = "ScriptedAction";
const char OtherTestAction::kClassName[] = "OtherTestAction";

void RegisterTestActions() {
    RegisterActionClasses();
    RegisterActionClass<ScriptedAction>();
    RegisterActionClass<OtherTestAction>();
    static BLFactoryT<NotAnActionElement> element("NotAnActionElement");
    GetFactoryRegistry().Register(&element);
}

HookMission::HookMission() : mPrevious(GetRunningMission()) {
    SetRunningMission(this);
}

HookMission::~HookMission() {
    SetRunningMission(mPrevious);
}

// The start callback runs before the queue is read, so it can still change the answer. A queue of
// {1, 0} with fallback 2 answers 1, 0, 2, 2.
int HookMission::Answer(const char* hook, Answers& answers, const char* action, EActionInfo* info) {
    calls.push_back({hook, action, info ? *info : EActionInfo{}});
    if (log && info) {
        const auto* scripted = info->Data7.GetPointerAs<ScriptedAction>();
        log->push_back(std::string(hook) + ":" + (scripted ? scripted->mLabel : std::string(action)));
    }
    if (std::string(hook) == "start" && onStart) onStart();
    if (answers.queue.empty()) return answers.fallback;
    const int a = answers.queue.front();
    answers.queue.pop_front();
    return a;
}

std::vector<std::string> Labels(const EActionList& list) {
    std::vector<std::string> labels;
    for (const EActionList::Node* n = list.GetHead(); n; n = n->next) {
        if (auto* s = dynamic_cast<const ScriptedAction*>(n->value))
            labels.push_back(s->mLabel);
        else
            labels.push_back("?");
    }
    return labels;
}

} // namespace actiontest
