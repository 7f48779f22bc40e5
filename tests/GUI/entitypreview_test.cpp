// The model preview: which camera a model gets, a model shown once however often it is
// asked for, an empty preview for no model, and the prototype's entity at the preview
// point, hidden from every other view.

#include "GUI/UIEntityPreview.h"
#include "Game/BaseGameEntity.h"
#include "Game/prototypes/prototypetypes.h"
#include "guitestutil.h"
#include "platform/engine/ventity.h"
#include "support/entitytypes.h"

#include <gtest/gtest.h>

namespace {

// The engine knows the game's entity class, as the application registers it at start-up.
class EntityPreviewTest : public guitest::GuiTest {
protected:
    // The base fixture starts the interface first; the entity class is registered after it, before
    // a test body creates an entity by the name "BaseGameEntity_cl".
    void SetUp() override {
        GuiTest::SetUp();
        types.Register(BaseGameEntity_cl::classBaseGameEntity_cl);
    }
    // Reverse order of SetUp: the interface is shut down while the entity class is still
    // registered.
    void TearDown() override {
        GuiTest::TearDown();
        types.Release();
    }
    ScopedEntityTypes types;
};

TEST_F(EntityPreviewTest, TheCameraStandsFurtherFromParamedicsAndCloserWhileTurning) {
    struct Case {
        const char* file;
        bool rotating;
        float distance, height, target;
    };
    // The rows cover both slash kinds, differing letter case and a folder named like the file.
    // Turning wins over the file name: Paramedic_01 gets 315/200/40 standing still but 200/45/45
    // when rotating. An empty name falls back to the standing default 135/200/60.
    const Case cases[] = {
        {"mod:Models/Persons/fireman.model", false, 135.0f, 200.0f, 60.0f},
        {"mod:Models/Persons/Paramedic_01.model", false, 315.0f, 200.0f, 40.0f},
        {"/PARAMEDIC.model", false, 315.0f, 200.0f, 40.0f},
        {"\\paramedic_woman.model", false, 315.0f, 200.0f, 40.0f},
        {"mod:Models/paramedics/fireman.model", false, 135.0f, 200.0f, 60.0f}, // the folder does not count
        {"mod:Models/Persons/Paramedic_01.model", true, 200.0f, 45.0f, 45.0f},
        {"", false, 135.0f, 200.0f, 60.0f},
    };
    for (const Case& c : cases) {
        const UIEntityPreview::CameraSet set = UIEntityPreview::ChooseCamera(c.file, c.rotating);
        EXPECT_EQ(set.distance, c.distance) << c.file << " " << c.rotating;
        EXPECT_EQ(set.height, c.height) << c.file;
        EXPECT_EQ(set.targetHeight, c.target) << c.file;
    }
}

TEST_F(EntityPreviewTest, AModelIsShownOnceAndNoModelEmptiesThePreview) {
    UIEntityPreview preview;
    preview.SetSize(160, 160);
    ASSERT_TRUE(preview.OnCreated());
    EXPECT_EQ(preview.GetFieldOfView(), 30.0f);
    VisBaseEntity_cl* medal =
        Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0), "medal.model");
    ASSERT_NE(medal, nullptr);
    preview.ShowModel(medal, true);
    ASSERT_EQ(preview.GetEntities().size(), 1u);
    VisBaseEntity_cl* copy = preview.GetEntities().front();
    EXPECT_NE(copy, medal) << "a copy of the model, not the object itself";
    EXPECT_EQ(copy->GetVisibleBitmask(), 0u) << "hidden from every other view";
    EXPECT_EQ(copy->GetPosition().x, UIEntityPreview::kPreviewPoint);
    EXPECT_STREQ(copy->GetModelFileName(), "medal.model");
    // One step of 1.0 s makes the expected angle equal the turn speed itself: 0 + kTurnSpeed * 1.
    Step(1.0f);
    preview.Update();
    const float angle = preview.GetAngle();
    EXPECT_NEAR(angle, UIEntityPreview::kTurnSpeed, 1e-5f);
    // The angle is no longer zero here, so a preview that started over would fail the angle check
    // as well as the pointer check.
    preview.ShowModel(medal, true);
    EXPECT_EQ(preview.GetEntities().front(), copy) << "the same object keeps its entity";
    EXPECT_EQ(preview.GetAngle(), angle) << "and its angle";
    // From here on copy may point to a removed entity, so it is only handed to IsEntityAlive and
    // not dereferenced.
    preview.ShowModel(nullptr, false);
    EXPECT_TRUE(preview.GetEntities().empty());
    EXPECT_FALSE(Vision::Game.IsEntityAlive(copy)) << "the preview's entity left the scene";
    EXPECT_TRUE(Vision::Game.IsEntityAlive(medal)) << "the object given stays";
    // The preview does not take over the object it was given, so the test removes it.
    medal->Remove();
}

TEST_F(EntityPreviewTest, APrototypeWithoutAnimationsStandsStillAndNoPrototypeChangesNothing) {
    UIEntityPreview preview;
    preview.SetSize(180, 135);
    ASSERT_TRUE(preview.OnCreated());
    EPrototypePerson person(BLWString(u""), BLWString(u"medic"), BLWString(u"mod:p.q4p"), EPrototype::New{});
    // The name starts with a slash on purpose; the entity must get the path without it.
    person.mModelName = BLWString(u"/Models/medic.model");
    preview.ShowPrototype(&person, false);
    ASSERT_EQ(preview.GetEntities().size(), 1u);
    VisBaseEntity_cl* shown = preview.GetEntities().front();
    EXPECT_STREQ(shown->GetModelFileName(), "Models/medic.model") << "the leading slash is dropped";
    EXPECT_FALSE(preview.IsAnimated());
    EXPECT_FALSE(preview.IsRotating());
    // Unlike ShowModel, a null prototype does not empty the preview. The flag is true here,
    // against false in the first call, so a call that took over the flag before checking the
    // pointer would show up in IsRotating.
    preview.ShowPrototype(nullptr, true);
    EXPECT_EQ(preview.GetEntities().front(), shown);
    EXPECT_FALSE(preview.IsRotating()) << "nothing changed";
}

} // namespace
