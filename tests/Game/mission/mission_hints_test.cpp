/*
 * Checks what hints and supervisor messages leave in the Supervisor's static state, and what a
 * mission reads back from it. The tests call into a mission or the free hint functions, then look
 * at the queue, the voice handle or the held flag. Queue sizes are compared as absolute numbers,
 * so the queue has to be empty when a test starts.
 */
#include "Game/mission/EMission.h"
#include "Game/sound/Supervisor.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

using missiontest::MissionTest;

namespace {

TEST_F(MissionTest, HintsGoToTheSupervisorWithTheirVoiceFromTheLanguageFolder) {
    EMission m;
    PlayHintVoice(u"HINT_X");
    m.PlayHintVoiceOnly(u"HINT_Y");
    PlayHintWithVoice(u"HINT_Z", u"mod:Audio/z.wav");
    const std::vector<SupervisorMessage>& queue = Supervisor::GetQueue();
    ASSERT_EQ(queue.size(), 3u);
    struct Expected {
        const char16_t* name;
        const char16_t* voice;
    };
    const Expected expected[] = {{u"HINT_X", u"lang:Audio/FX/Voices/Hints/HINT_X.wav"},
                                 {u"", u"lang:Audio/FX/Voices/Hints/HINT_Y.wav"},
                                 {u"HINT_Z", u"mod:Audio/z.wav"}};
    // The voice-only hint queues an empty name, so HINT_Y survives only in the path built from it.
    for (size_t i = 0; i < queue.size(); ++i) {
        EXPECT_EQ(queue[i].mKind, 0);
        EXPECT_EQ(queue[i].mName, expected[i].name) << i;
        EXPECT_EQ(queue[i].mVoiceFile, expected[i].voice) << i;
    }
}

TEST_F(MissionTest, AHintPlaysWhileTheSupervisorHasAVoiceHandle) {
    EMission m;
    // Zero counts as a handle; -7 shows that any negative value, not just -1, means silence.
    const struct {
        int handle;
        bool playing;
    } cases[] = {{-1, false}, {-7, false}, {0, true}, {12, true}};
    for (const auto& c : cases) {
        Supervisor::SetVoiceHandle(c.handle);
        EXPECT_EQ(m.IsHintPlaying(), c.playing) << c.handle;
    }
}

TEST_F(MissionTest, ASupervisorMessageIsQueuedAndHeldWhileACutsceneRuns) {
    EMission m;
    m.PlaySupervisorMessage(u"MSG_START");
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    // This refers into the queue's vector, so it is read before the next message can reallocate
    // it.
    const SupervisorMessage& message = Supervisor::GetQueue()[0];
    EXPECT_EQ(message.mKind, 1);
    EXPECT_EQ(message.mVideoFile, u"lang:Supervisor/MSG_START.ogv");
    EXPECT_EQ(message.mVoiceFile, u"lang:Audio/FX/voices/Supervisor/MSG_START.wav");
    EXPECT_FALSE(Supervisor::IsHeld());

    m.mCutsceneRunning = true;
    m.PlaySupervisorMessage(u"MSG_CUT");
    EXPECT_EQ(Supervisor::GetQueue().size(), 2u);
    EXPECT_TRUE(Supervisor::IsHeld()) << "the message waits for the cutscene's end";

    m.PlaySupervisorMessage(u"");
    EXPECT_EQ(Supervisor::GetQueue().size(), 2u) << "an empty id is ignored";
}

} // namespace
