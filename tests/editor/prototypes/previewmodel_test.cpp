/*
 * Exercises the model that shows a prototype in a preview: one engine entity for the prototype
 * itself and one for each child record it displays. SetPrototype brings the entities in line with
 * the records and leaves those that still fit alone. New entities start hidden; SetPosition places
 * and shows them, and Hide takes them away again. The tests therefore look at engine entities
 * directly, at their identity, visibility mask, model file and trace accuracy.
 */
#include "editor/prototypes/previewmodel.h"

#include "Game/effects/Emitter.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/framework/editor_fixture.h"
#include "platform/engine/ventity.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using editortest::EditorTest;

class PreviewModelTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Model entities and particle emitters are types of their own, registered here before any
        // test builds a model.
        RegisterPhysicsEntityTypes();
        RegisterEffectEntityTypes();
    }
    // The caller owns the result. The tests declare prototypes before the model that shows them,
    // so the model is destroyed first and never outlives its records.
    static std::unique_ptr<EPrototype> Object(const char* name, const char* model) {
        auto p = std::make_unique<EPrototype>(EPrototype::kObject, BLWString("Objects"), BLWString(name),
                                              BLWString("mod:Prototypes/Objects/x.xml"), EPrototype::New{});
        p->mModelName = model;
        return p;
    }
    static bool Alive(const VisBaseEntity_cl* e) { return Vision::Game.IsEntityAlive(e); }
    // Toggles the editor's "Hide &Ceilings" through its menu entry (which then reads
    // "Show &Ceilings").
    void ToggleHideCeilings() {
        // Empty slots are skipped, and both captions are accepted because each use changes the
        // text. The return makes the failure at the end apply just when no entry matched.
        XMenu* menu = editor->GetHideShowMenu();
        for (int slot = 0; slot < menu->GetChildSlotCount(); ++slot)
            if (XMenuItem* item = menu->GetItem(slot); item && (Shown(*item) == Shown("Hide &Ceilings") ||
                                                                Shown(*item) == Shown("Show &Ceilings"))) {
                Activate(editor.get(), item);
                return;
            }
        FAIL() << "no Hide Ceilings entry";
    }
};

TEST_F(PreviewModelTest, KeepsEntitiesInStepWithTheChildRecords) {
    auto parent = Object("Table", "table.v3o");
    auto cup = Object("Cup", "cup.v3o");
    auto plate = Object("Plate", "plate.v3o");
    EPrototypeChild* a = parent->AddChild(cup.get());
    EPrototypeChild* b = parent->AddChild(plate.get());

    EPreviewModel model;
    // The flag asks for the children of a plain object. Without it the two child records are
    // ignored, although they exist.
    model.SetPrototype(parent.get(), false);
    ASSERT_NE(model.GetModelEntity(), nullptr);
    EXPECT_EQ(model.GetChildEntityCount(), 0) << "a plain object without children shows only its model";
    VisBaseEntity_cl* own = model.GetModelEntity()->GetEngineEntity();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetModelFileName(), "table.v3o");
    EXPECT_EQ(own->GetVisibleBitmask(), 0u) << "created hidden";
    EXPECT_EQ(own->GetTraceAccuracy(), 7);

    model.SetPrototype(parent.get(), true);
    ASSERT_EQ(model.GetChildEntityCount(), 2);
    VisBaseEntity_cl* ea = model.FindChildEntity(a)->GetEngineEntity();
    VisBaseEntity_cl* eb = model.FindChildEntity(b)->GetEngineEntity();
    // The same call again must change nothing. Rebuilding on every call would replace entities to
    // which others may hold pointers.
    model.SetPrototype(parent.get(), true);
    EXPECT_EQ(model.GetModelEntity()->GetEngineEntity(), own) << "the same prototype keeps its entities";
    EXPECT_EQ(model.FindChildEntity(a)->GetEngineEntity(), ea);
    EXPECT_EQ(model.FindChildEntity(b)->GetEngineEntity(), eb);

    // The record goes first, and the model learns of it at the next SetPrototype. From here on ea
    // is used just to ask whether the entity is still alive.
    parent->RemoveChild(a);
    model.SetPrototype(parent.get(), true);
    EXPECT_EQ(model.GetChildEntityCount(), 1);
    EXPECT_FALSE(Alive(ea)) << "the removed child's entity is gone";
    EXPECT_TRUE(Alive(eb));
    EXPECT_EQ(model.FindChildEntity(b)->GetEngineEntity(), eb);

    // Filled with three nulls on purpose: the call must replace the contents, not append to them.
    // The prototype's own entity comes first, then the child's.
    std::vector<VisBaseEntity_cl*> list{nullptr, nullptr, nullptr};
    model.CollectEngineEntities(list);
    EXPECT_EQ(list, (std::vector<VisBaseEntity_cl*>{own, eb}));
    EXPECT_EQ(model.GatherEntities().size(), 2u);

    // A null prototype clears everything, the model's entity as well as the remaining child's.
    model.SetPrototype(nullptr, true);
    EXPECT_EQ(model.GetPrototype(), nullptr);
    EXPECT_EQ(model.GetModelEntity(), nullptr);
    EXPECT_FALSE(Alive(own));
    EXPECT_FALSE(Alive(eb));
}

TEST_F(PreviewModelTest, AVehicleAlwaysShowsItsWheelsDoorsAndSuperstructures) {
    auto wheel = Object("Wheel", "wheel.v3o");
    EPrototypeVehicle car(BLWString("Vehicles"), BLWString("Car"),
                          BLWString("mod:Prototypes/Vehicles/car.xml"), EPrototype::New{});
    car.mModelName = "car.v3o";
    car.mWheels.emplace_back(new EPrototypeChild(EPrototypeChild::kWheel, wheel.get()));
    car.mWheels.emplace_back(new EPrototypeChild(EPrototypeChild::kWheel, wheel.get()));
    car.mDoors.emplace_back(new EPrototypeChild(EPrototypeChild::kDoor, wheel.get()));
    car.mSuperstructures.emplace_back(new EPrototypeChild(EPrototypeChild::kSuperstructure, wheel.get()));
    car.mWheels[1]->mPosition = VisVector_cl(10, 20, 30);

    EPreviewModel model;
    // The flag is false, and still the two wheels, the door and the superstructure get entities,
    // four in all. For a vehicle they are part of the whole and not optional children.
    model.SetPrototype(&car, false);
    EXPECT_EQ(model.GetChildEntityCount(), 4);
    // Places the whole group and makes it visible. The second wheel ends at 100 + 10, 200 + 20,
    // 300 + 30.
    model.SetPosition(VisVector_cl(100, 200, 300));
    VisBaseEntity_cl* second = model.FindChildEntity(car.mWheels[1].get())->GetEngineEntity();
    EXPECT_EQ(second->GetPosition(), VisVector_cl(110, 220, 330)) << "offset added, not rotated";
    EXPECT_EQ(second->GetVisibleBitmask(), 1u);
    model.Hide();
    EXPECT_EQ(second->GetVisibleBitmask(), 0u);

    // Display modes leave persons' and vehicles' models alone.
    car.mHalfBurnedModelName = "car_half.v3o";
    // A half-burned model is named just before this, so the mode staying at 1 is due to the
    // prototype being a vehicle and not to a missing model.
    model.SetDisplayMode(2);
    EXPECT_EQ(model.GetDisplayMode(), 1);
    EXPECT_STREQ(model.GetModelEntity()->GetEngineEntity()->GetModelFileName(), "car.v3o");
}

TEST_F(PreviewModelTest, DisplayModesSwitchTheModelOnlyWhereTheModelExists) {
    auto house = Object("Shed", "shed.v3o");
    house->mFullBurnedModelName = "shed_burnt.v3o";
    EPreviewModel model;
    model.SetPrototype(house.get(), false);
    VisBaseEntity_cl* normal = model.GetModelEntity()->GetEngineEntity();

    // The mode is remembered although there is no model for it, and the entity is kept as it is.
    model.SetDisplayMode(2); // no half-burned model
    EXPECT_EQ(model.GetDisplayMode(), 2);
    EXPECT_EQ(model.GetModelEntity()->GetEngineEntity(), normal);
    EXPECT_STREQ(normal->GetModelFileName(), "shed.v3o");

    // Going back to mode 1 builds a new entity even though the normal model was on show all the
    // time. A pointer to the engine entity must be fetched again after a change of mode.
    model.SetDisplayMode(1);
    EXPECT_FALSE(Alive(normal)) << "mode 1 afterwards re-creates the entity";
    VisBaseEntity_cl* again = model.GetModelEntity()->GetEngineEntity();
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetModelFileName(), "shed.v3o");

    // Here the model exists, so the entity is replaced by one with the burnt file. It starts
    // hidden even if the old one was visible, so it has to be placed again to appear.
    model.SetDisplayMode(4);
    VisBaseEntity_cl* burnt = model.GetModelEntity()->GetEngineEntity();
    EXPECT_STREQ(burnt->GetModelFileName(), "shed_burnt.v3o");
    EXPECT_EQ(burnt->GetVisibleBitmask(), 0u) << "a new entity is hidden";
}

TEST_F(PreviewModelTest, BoxesMergeInModelSpaceAndParticlesSpanTheCube) {
    auto parent = Object("Crate", "crate.v3o");
    auto lid = Object("Lid", "lid.v3o");
    EPrototypeChild* c = parent->AddChild(lid.get());
    // A large offset, so that it would be obvious in the merged box if it were counted.
    c->mPosition = VisVector_cl(1000, 0, 0);
    EPreviewModel model;
    model.SetPrototype(parent.get(), true);
    model.GetModelEntity()->GetEngineEntity()->SetLocalBoundingBox(
        VisBoundingBox_cl(VisVector_cl(-1, -2, 0), VisVector_cl(1, 2, 3)));
    model.FindChildEntity(c)->GetEngineEntity()->SetLocalBoundingBox(
        VisBoundingBox_cl(VisVector_cl(0, 0, 2), VisVector_cl(4, 1, 5)));
    model.SetPosition(VisVector_cl(500, 500, 500));
    // Per axis the smaller minimum and the larger maximum win: x from -1 to 4, y from -2 to 2, z
    // from 0 to 5. The child's box is taken as it is, without its offset of 1000.
    const VisBoundingBox_cl box = model.GetBoundingBox();
    EXPECT_EQ(box.m_vMin, VisVector_cl(-1, -2, 0));
    EXPECT_EQ(box.m_vMax, VisVector_cl(4, 2, 5)) << "neither the offset nor the placement counts";

    // Without a prototype there is nothing to merge, and the box stays at zero instead of keeping
    // inverted start values.
    EPreviewModel empty;
    EXPECT_EQ(empty.GetBoundingBox().m_vMax, VisVector_cl(0, 0, 0));

    auto smoke = Object("Smoke", "smoke_big");
    // Set before the prototype is shown, because it decides what kind of entity is built. The
    // model name is then read as the name of the effect.
    smoke->mIsParticle = true;
    EPreviewModel particle;
    particle.SetPrototype(smoke.get(), false);
    VisBaseEntity_cl* emitter = particle.GetModelEntity()->GetEngineEntity();
    ASSERT_NE(emitter, nullptr);
    EXPECT_STREQ(static_cast<Emitter_cl*>(emitter)->GetEffectFileName(), "smoke_big");
    const VisBoundingBox_cl pbox = particle.GetBoundingBox();
    // An emitter gets a box of at least 100 to either side on each axis, so the preview has some
    // extent to work with whatever the effect.
    for (float v : {pbox.m_vMin.x, pbox.m_vMin.y, pbox.m_vMin.z}) EXPECT_LE(v, -100.0f);
    for (float v : {pbox.m_vMax.x, pbox.m_vMax.y, pbox.m_vMax.z}) EXPECT_GE(v, 100.0f);
}

TEST_F(PreviewModelTest, HiddenCeilingsStayOutOfAnOpenHousesPreview) {
    auto part = Object("Part", "part.v3o");
    EPrototypeHouse house(BLWString("Houses"), BLWString("mod:Prototypes/Houses/none.xml"));
    house.mModelName = "hall.v3o";
    // Ceiling and wall use the same prototype, so just the place in the house can decide which of
    // them is hidden.
    house.mCeiling.reset(new EPrototypeChild(part.get()));
    house.mWalls.emplace_back(new EPrototypeChild(part.get()));
    EPreviewModel model;
    model.SetPrototype(&house, false);
    ASSERT_EQ(model.GetChildEntityCount(), 2);
    VisBaseEntity_cl* ceiling = model.FindChildEntity(house.mCeiling.get())->GetEngineEntity();
    VisBaseEntity_cl* wall = model.FindChildEntity(house.mWalls[0].get())->GetEngineEntity();

    ToggleHideCeilings();
    // The menu setting is read when the model is placed. The position is the same as before; the
    // call is there to apply the visibility, after each of the two toggles.
    model.SetPosition(VisVector_cl(0, 0, 0));
    EXPECT_EQ(ceiling->GetVisibleBitmask(), 0u);
    EXPECT_EQ(wall->GetVisibleBitmask(), 1u);
    ToggleHideCeilings();
    model.SetPosition(VisVector_cl(0, 0, 0));
    EXPECT_EQ(ceiling->GetVisibleBitmask(), 1u);
    // Hide works on the ceiling regardless of the menu setting, which by now shows ceilings again.
    model.Hide();
    EXPECT_EQ(ceiling->GetVisibleBitmask(), 0u);
}

TEST_F(PreviewModelTest, PickableChildrenAreHitByTracesAndDisabledOnesStayHidden) {
    auto parent = Object("Rack", "rack.v3o");
    auto box = Object("Box", "box.v3o");
    EPrototypeChild* c = parent->AddChild(box.get());
    EPreviewModel model;
    model.SetPrototype(parent.get(), true);
    VisBaseEntity_cl* e = model.FindChildEntity(c)->GetEngineEntity();
    // One switch does two things: with trace accuracy 0 the child cannot be picked, and the next
    // placement leaves it hidden while the rest is shown.
    model.SetChildPickable(c, false);
    EXPECT_EQ(e->GetTraceAccuracy(), 0);
    model.SetPosition(VisVector_cl(0, 0, 0));
    EXPECT_EQ(e->GetVisibleBitmask(), 0u) << "a disabled child is not shown";
    model.SetChildPickable(c, true);
    EXPECT_EQ(e->GetTraceAccuracy(), 7);
    // A record without an entity is ignored, so callers need not check whether a child is chosen.
    model.SetChildPickable(nullptr, true); // no entity: nothing
}

} // namespace
