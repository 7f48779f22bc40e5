/*
 * Checks the network records of the sound events, first as bits and then by what they do to a
 * client's sound system. Write turns an event into a Record, and RunOnClient hands that Record to
 * the batch reader. Both sides share one global string table, so whether a record holds a file
 * name in full or only its index depends on what was written since the last Reset. Tests that need
 * a reader without knowledge reset the table between the two steps.
 */
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsoundevents.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace audiotest;

namespace {

using Bytes = std::vector<uint8_t>;

// The bit count is kept beside the bytes because a record may end inside its last byte: 114 bits
// take 15 bytes.
struct Record {
    Bytes bytes;
    int bits = 0;
};

// Takes ownership of the event, so callers pass a fresh new and do not delete it. It also leaves
// the event's file names in the shared string table, which makes a later record with the same name
// shorter.
Record Write(MPEvent* event) {
    EMemoryArchive a;
    WriteMPEvent(std::unique_ptr<MPEvent>(event), a);
    Record r;
    r.bits = a.GetBitCount();
    r.bytes.resize(size_t(a.GetByteCount()));
    if (!r.bytes.empty()) a.CopyBytes(r.bytes.data());
    return r;
}

// Reads a host batch the way a client does.
MPBatchResult RunOnClient(const Record& record) {
    EMemoryArchive a;
    a.AppendBits(record.bytes.data(), record.bits);
    return ReadMPEventBatch(a, -1);
}

TEST(SoundEventBytes, FileNamesAreTableStringsAndTheStopIsItsHandle) {
    ESerialStringTable::Get()->Reset();
    const Record first = Write(new MPPlaySample2dEvent(u"a.wav", true, 2));
    // 32 bits of type, 1 flag bit for full text, 6 characters of 8 bits with the closing zero, 1
    // loop bit and 32 bits of handle: 32 + 1 + 48 + 1 + 32 = 114.
    EXPECT_EQ(first.bits, 114);
    // Bits fill a byte from the top, so the flag shifts the text by one: flag 1 and the upper
    // seven bits of 'a' (0x61) give 0xB0.
    EXPECT_EQ(first.bytes, (Bytes{0x10, 0x00, 0x00, 0x00, 0xB0, 0x97, 0x3B, 0xB0, 0xBB, 0x00, 0x40, 0x80,
                                  0x00, 0x00, 0x00}));
    // Known by now: flag 0 and index 0.
    const Record again = Write(new MPPlaySample2dEvent(u"A.WAV", true, 2));
    // The table matches names without regard to case, so a 32-bit index replaces the 48 bits of
    // text.
    EXPECT_EQ(again.bits, 32 + 33 + 1 + 32);
    EXPECT_EQ(Write(new MPStopSampleEvent(2)).bytes, (Bytes{0x14, 0, 0, 0, 0x02, 0, 0, 0}));

    const MPPlaySample3dAndReplaceEvent replace;
    EXPECT_TRUE(replace.mFile.empty() && replace.mReplacement.empty());
    EXPECT_EQ(replace.mHandle, -1);
    const MPPlaySample3dEvent at;
    EXPECT_EQ(at.mPosition.x + at.mPosition.y + at.mPosition.z, 0.0f);
    EXPECT_FALSE(at.mLoop);
    EXPECT_EQ(at.mHandle, -1);
    EXPECT_EQ(MPPlaySample3dByRefEvent().mHandle, -1);
    EXPECT_EQ(MPStopSampleEvent().mHandle, -1);
    EXPECT_STREQ(MPPlaySample3dByRefEvent().GetName(), "MPPlaySample3dByRefEvent");
}

TEST(SoundEventBytes, EachTypeReadsBackWhatItWrote) {
    ESerialStringTable::Get()->Reset();
    const struct {
        MPEvent* event;
        int type;
    } cases[] = {
        {new MPPlaySample2dEvent(u"x.wav", true, 6), 16},
        {new MPPlaySample3dEvent(u"y.wav", VisVector_cl(1, 2, 3), true, 8), 17},
        {new MPPlaySample3dByRefEvent(10, VisVector_cl(4, 5, 6), true), 18},
        {new MPPlaySample3dAndReplaceEvent(u"y.wav", u"z.wav", VisVector_cl(7, 8, 9), 12), 19},
        {new MPStopSampleEvent(14), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EMemoryArchive a;
        c.event->Write(a);
        std::unique_ptr<MPEvent> original(c.event);
        std::unique_ptr<MPEvent> read = CreateMPEvent(c.type);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetName(), original->GetName());
        ESerialStringTable::Get()->Reset(); // the reader's table knows nothing yet
        read->Read(a);
        EXPECT_FALSE(a.IsDamaged());
        EMemoryArchive b;
        // Reading may have put the names in the table; an empty one makes this write use the full
        // text again, as the first did.
        ESerialStringTable::Get()->Reset();
        read->Write(b);
        EXPECT_EQ(a.GetBitCount(), b.GetBitCount());
        // y.wav occurs in two cases. Left in the table, it would be written as an index the second
        // time, and the reader's emptied table could not resolve it.
        ESerialStringTable::Get()->Reset();
    }
}

// A client with its sound system on the loopback device and "a.wav" on "mod:".
class SoundEventsOnClient : public ::testing::Test {
protected:
    void SetUp() override {
        a_2dvolume.SetFloat(0.5f);
        a_3dvolume.SetFloat(1.0f);
        files.Write("a.wav", Wav(Tone(440, 22050, 22050)));
        ASSERT_TRUE(StartAudio());
        helper = AHelper::GetInstance();
        ESerialStringTable::Get()->Reset();
    }
    // Runs before the fixture's members are destroyed, so audio stops while the device and the
    // files still exist.
    void TearDown() override { StopAudio(); }

    SoundTestDevice device;
    TempDevices files;
    AHelper* helper = nullptr;
};

TEST_F(SoundEventsOnClient, APlayAndItsStopRunUnderTheHostsHandle) {
    MPBatchResult r = RunOnClient(Write(new MPPlaySample2dEvent(u"mod:a.wav", true, 2)));
    EXPECT_EQ(r.executed, 1);
    ASSERT_TRUE(helper->IsMapped(2));
    EXPECT_TRUE(helper->IsSamplePlaying(2));
    RunOnClient(Write(new MPStopSampleEvent(2)));
    EXPECT_FALSE(helper->IsSamplePlaying(2));

    RunOnClient(Write(new MPPlaySample3dEvent(u"mod:a.wav", VisVector_cl(1, 2, 3), true, 4)));
    EXPECT_TRUE(helper->IsMapped(4));
    RunOnClient(Write(new MPPlaySample3dByRefEvent(4, VisVector_cl(5, 5, 5), true)));
    EXPECT_TRUE(helper->IsSamplePlaying(4));
    RunOnClient(Write(new MPPlaySample3dAndReplaceEvent(u"mod:a.wav", u"mod:a.wav", VisVector_cl(), 6)));
    EXPECT_TRUE(helper->IsMapped(6));
}

// Only even handles above 0 can come from the host's numbering; a handle mapped here
// already is refused by the sound layer.
TEST_F(SoundEventsOnClient, HandlesTheHostCannotHaveGivenAreNotPlayed) {
    for (int handle : {0, -7, 3}) {
        SCOPED_TRACE(handle);
        // The record is well formed, so it counts as executed although no sound starts.
        EXPECT_EQ(RunOnClient(Write(new MPPlaySample2dEvent(u"mod:a.wav", true, handle))).executed, 1);
        RunOnClient(Write(new MPPlaySample3dEvent(u"mod:a.wav", VisVector_cl(), true, handle)));
        RunOnClient(
            Write(new MPPlaySample3dAndReplaceEvent(u"mod:a.wav", u"mod:a.wav", VisVector_cl(), handle)));
        EXPECT_FALSE(helper->IsMapped(handle));
        EXPECT_EQ(helper->GetMappedCount(), 0);
    }
    // A local sound of this client (odd) is not the host's to stop.
    const int local = helper->PlaySample2D(u"mod:a.wav", true, 3);
    ASSERT_EQ(local, 3);
    RunOnClient(Write(new MPStopSampleEvent(3)));
    EXPECT_TRUE(helper->IsSamplePlaying(3));

    RunOnClient(Write(new MPPlaySample2dEvent(u"mod:a.wav", true, 4)));
    RunOnClient(Write(new MPPlaySample2dEvent(u"mod:a.wav", false, 4)));
    // These are the local sound 3 and the first play under 4; the second play under 4 adds
    // nothing.
    EXPECT_EQ(helper->GetMappedCount(), 2);
    // A file the file system refuses plays nothing.
    RunOnClient(Write(new MPPlaySample2dEvent(u"mod:../a.wav", false, 8)));
    EXPECT_FALSE(helper->IsMapped(8));
}

TEST_F(SoundEventsOnClient, DamagedRecordsAreNotExecuted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Record cut = Write(new MPPlaySample2dEvent(u"mod:a.wav", true, 2));
    // The whole record has 32 + 1 + 80 + 1 + 32 = 146 bits. The 126 that remain end 12 bits into
    // the handle.
    cut.bits -= 20;
    // Written a second time the name is only its index.
    ESerialStringTable::Get()->Reset();
    Write(new MPPlaySample2dEvent(u"mod:a.wav", true, 2));
    const Record unknownIndex = Write(new MPPlaySample2dEvent(u"mod:a.wav", true, 2));
    // The next record must carry its name in full, or a reader with an empty table would reject it
    // for the index and not for the NaN.
    ESerialStringTable::Get()->Reset();
    const Record notFinite = Write(new MPPlaySample3dEvent(u"mod:a.wav", VisVector_cl(nan, 0, 0), true, 2));
    const Record infinite = Write(new MPPlaySample3dByRefEvent(2, VisVector_cl(0, INFINITY, 0), true));
    for (const Record* r : std::vector<const Record*>{&cut, &notFinite, &infinite}) {
        ESerialStringTable::Get()->Reset();
        const MPBatchResult result = RunOnClient(*r);
        EXPECT_EQ(result.executed, 0);
        EXPECT_EQ(result.end, MPBatchEnd::kDamaged);
    }
    ESerialStringTable::Get()->Reset();
    ESerialStringTable::Get()->AddString("mod:a.wav"); // the reader has seen it once
    const MPBatchResult known = RunOnClient(unknownIndex);
    EXPECT_EQ(known.executed, 1);
    ESerialStringTable::Get()->Reset();
    const MPBatchResult unknown = RunOnClient(unknownIndex);
    EXPECT_EQ(unknown.executed, 0);
    // The one sound comes from the run that knew the index; the damaged records and the unknown
    // index mapped nothing.
    EXPECT_EQ(helper->GetMappedCount(), 1);
}

} // namespace
