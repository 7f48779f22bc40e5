// Every test ends with the variables back at their defaults: a test that changes one (the
// game speed, a detail level, a cheat) and does not put it back would otherwise change the
// tests that run after it in the same process, in whatever order they run.
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

namespace {

class VariableReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        GetVariableManager()->ForEach([](BLVariable* v) {
            if (v && !v->IsReadOnly() && !v->IsOverridden() && v->DiffersFrom(v->GetDefault().GetText()))
                v->ResetToDefault();
        });
    }
};

const bool g_variableResetInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new VariableReset);
    return true;
}();

} // namespace
