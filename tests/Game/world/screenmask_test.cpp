// Screen masks: showing touches the engine's mask only once, and the mask lets go of the
// engine's object when it goes.

#include "Game/world/screenmask.h"
#include "platform/engine/vscreenmask.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ScreenMaskEngine, ShowTwiceTouchesTheEngineMaskOnceAndHideHidesIt) {
    EScreenMask mask(5);
    VisScreenMask_cl* engine = mask.GetEngineMask();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetVisibleBitmask(), 0u) << "made hidden";
    mask.Show();
    EXPECT_EQ(engine->GetVisibleBitmask(), 0xFFFFFFFFu);
    // Whatever the engine's mask holds now stays: a second Show does not write it.
    engine->SetVisibleBitmask(0x5u);
    mask.Show();
    EXPECT_EQ(engine->GetVisibleBitmask(), 0x5u);
    EXPECT_TRUE(mask.IsShown());
    mask.Hide();
    EXPECT_EQ(engine->GetVisibleBitmask(), 0u);
    EXPECT_FALSE(mask.IsShown());
}

TEST(ScreenMaskEngine, TheMaskDropsItsReferenceWhenItGoes) {
    for (bool file : {false, true}) {
        std::unique_ptr<EScreenMask> mask =
            file ? std::make_unique<EScreenMaskFile>("missing.dds", -2) : std::make_unique<EScreenMask>(0);
        VisScreenMask_cl* engine = mask->GetEngineMask();
        engine->AddRef();
        const int held = engine->GetRefCount();
        mask.reset();
        EXPECT_EQ(engine->GetRefCount(), held - 1) << file;
        engine->Release();
    }
}
