// Whether the supervisor is busy: the missions wait with their next step while it is.
#include "Game/sound/Supervisor.h"

#include <gtest/gtest.h>

namespace {

// Checks when the supervisor counts as busy, using a stub window whose open and playing states are
// plain flags. Each table row resets the shared supervisor, sets the flags and may queue a message
// before it asks. The window is then taken away to show that the queue alone keeps it busy.
class StubSupervisorView : public SupervisorView {
public:
    void PlayMessage(const BLWString&, int) override {}
    bool IsVideoPlaying() const override { return video; }
    bool IsActive() const override { return active; }
    void StopMessage() override {}
    bool video = false, active = false;
};

class SupervisorBusyTest : public ::testing::Test {
protected:
    void SetUp() override { Supervisor::Clear(); }
    // The supervisor's state is static and outlives the fixture, so the pointer to the member view
    // has to go before view does.
    void TearDown() override {
        Supervisor::Clear();
        Supervisor::SetView(nullptr);
    }
    StubSupervisorView view;
};

TEST_F(SupervisorBusyTest, BusyWhileItsWindowIsOpenPlaysOrHasAMessageWaiting) {
    struct Case {
        const char* what;
        bool active, video, queued, busy;
    } const cases[] = {
        {"idle, nothing waiting", false, false, false, false},
        {"open", true, false, false, true},
        {"its video playing", false, true, false, true},
        {"a message waiting", false, false, true, true},
    };
    for (const Case& c : cases) {
        Supervisor::Clear();
        Supervisor::SetView(&view);
        view.active = c.active;
        view.video = c.video;
        if (c.queued) Supervisor::QueueMessage(u"M01_START");
        EXPECT_EQ(Supervisor::IsBusy(), c.busy) << c.what;
    }
    // Without a window a waiting message still counts: the queue waits for one.
    Supervisor::SetView(nullptr);
    // The message still waiting was queued by the table's last row, so that row must remain last
    // and stay queued.
    EXPECT_FALSE(Supervisor::GetQueue().empty());
    EXPECT_TRUE(Supervisor::IsBusy());
    Supervisor::Clear();
    EXPECT_FALSE(Supervisor::IsBusy());
}

} // namespace
