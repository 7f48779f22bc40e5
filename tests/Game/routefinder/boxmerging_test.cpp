#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"

#include "routertestutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using routertest::Owners;

namespace {

VisVector_cl V(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z);
}

// Boxes of mergeable props filed in an obstacle grid, with the environment's maps.
class Merging : public ::testing::Test {
protected:
    ~Merging() override {
        for (auto& [owner, shapes] : owners)
            for (ECollisionObject* s : shapes) delete s;
    }
    EGenericObject* Prop(const char16_t* name = u"unnamed", ETerrainType* type = nullptr) {
        EGenericObject* o = w.Object(kActorObject, type ? w.Prototype(type) : proto, name);
        o->mPosition = V(0, 0, 0);
        return o;
    }
    // A box of the owner, registered and filed.
    ECollisionBox* Add(EGenericObject* owner, const VisVector_cl& half, const VisVector_cl& centre) {
        auto* box = new ECollisionBox(half, centre, VisMatrix3x3_cl(), centre - owner->mPosition,
                                      VisMatrix3x3_cl(), owner, false);
        owners[owner].push_back(box);
        ids[box->GetID()] = box;
        grid.Insert(box);
        return box;
    }
    bool Partner(ECollisionBox* box, ECollisionObject** partner = nullptr) {
        int32_t cell = -1, index = -1;
        const bool found = grid.FindMergePartner(*box, cell, index);
        if (found && partner) *partner = grid.GetCellShapes(cell)[index];
        return found;
    }

    Owners w;
    ETerrainType* type = w.Type("Prop", 0.0f, {{ETerrainType::kSquad, 0.5f}});
    EPrototype* proto = w.Prototype(type);
    ERouterGrid grid;
    ERouterOwnerMap owners;
    ERouterShapeIdMap ids;
};

TEST_F(Merging, TwoCubesTenApart) {
    ECollisionBox* a = Add(Prop(), V(50, 50, 50), V(0, 0, 50));
    ECollisionBox* b = Add(Prop(), V(50, 50, 50), V(110, 0, 50));
    VisVector_cl half;
    float footprint = -1.0f;
    EXPECT_FLOAT_EQ(MergedBoxVolume(*a, *b, half, footprint), 2100000.0f);
    EXPECT_EQ(half, V(105, 50, 50));
    EXPECT_FLOAT_EQ(footprint, 4.0f * 105 * 50);
    ECollisionObject* partner = nullptr;
    ASSERT_TRUE(Partner(a, &partner));
    EXPECT_EQ(partner, b);
    EXPECT_TRUE(Partner(b));
}

TEST_F(Merging, DistanceBetweenTheSpheresDecides) {
    // Thin plates in neighbouring cells: their added volume is small at any gap, so only
    // the distance rule (centres at most 14.18 + 14.18 + 40 apart) keeps them apart.
    for (const auto& [distance, merges] : {std::pair{68.0f, true}, std::pair{69.0f, false}}) {
        ERouterGrid fresh;
        ECollisionBox a(V(10, 10, 1), V(0, 0, 1), VisMatrix3x3_cl(), V(0, 0, 0), VisMatrix3x3_cl(), Prop(),
                        false);
        ECollisionBox b(V(10, 10, 1), V(distance, 0, 1), VisMatrix3x3_cl(), V(0, 0, 0), VisMatrix3x3_cl(),
                        Prop(), false);
        fresh.Insert(&a);
        fresh.Insert(&b);
        int32_t cell = 0, index = 0;
        EXPECT_EQ(fresh.FindMergePartner(a, cell, index), merges) << distance;
    }
    // A partner is looked for only one cell beyond the box's own cells: plates close
    // enough by the distance rule, but two cells apart, stay apart.
    ERouterGrid fresh;
    ECollisionBox a(V(50, 50, 1), V(0, 0, 1), VisMatrix3x3_cl(), V(0, 0, 0), VisMatrix3x3_cl(), Prop(),
                    false);
    ECollisionBox b(V(50, 50, 1), V(180, 0, 1), VisMatrix3x3_cl(), V(0, 0, 0), VisMatrix3x3_cl(), Prop(),
                    false);
    fresh.Insert(&a);
    fresh.Insert(&b);
    EXPECT_EQ(b.mCellRange[0] - a.mCellRange[2], 2);
    int32_t cell = 0, index = 0;
    EXPECT_FALSE(fresh.FindMergePartner(a, cell, index));
    EXPECT_FALSE(fresh.FindMergePartner(b, cell, index));
}

TEST_F(Merging, NamesFactorsAndFlagsThatKeepBoxesApart) {
    ECollisionBox* a = Add(Prop(u"UNNAMED"), V(50, 50, 50), V(0, 0, 50));
    EGenericObject* b = Prop();
    ECollisionBox* bBox = Add(b, V(50, 50, 50), V(110, 0, 50));
    ASSERT_TRUE(Partner(a)); // the name compares without regard to case

    b->SetName(BLWString(u"crate"));
    EXPECT_FALSE(Partner(a));
    EXPECT_FALSE(bBox->IsMergeable());
    b->SetName(BLWString(u"Unnamed"));
    EXPECT_TRUE(Partner(a));

    for (int c = 0; c < ECollisionObject::kFactorCount; ++c) {
        const float keep = bBox->mFactors[c];
        bBox->mFactors[c] = keep + 0.25f;
        EXPECT_FALSE(Partner(a)) << c;
        bBox->mFactors[c] = keep;
    }
    ASSERT_TRUE(Partner(a));

    for (uint32_t flag : {0x1u, 0x4u, 0x8u, 0x10u, 0x20u, 0x200u, 0x800u, 0x1000u, 0x8000u}) {
        b->mObjectFlags = flag;
        EXPECT_FALSE(Partner(a)) << flag;
    }
    b->mObjectFlags = 0x2 | 0x40 | 0x400; // others do not matter
    EXPECT_TRUE(Partner(a));
    b->mObjectFlags = 0;

    struct Case {
        const char* what;
        void (*set)(EGenericObject*, bool);
    };
    const Case cases[] = {
        {"physics active", [](EGenericObject* o, bool on) { o->mPhysicsActive = on; }},
        {"in an open house", [](EGenericObject* o, bool on) { o->mContainingHouseId = on ? 7 : -1; }},
        {"hydrant", [](EGenericObject* o, bool on) { o->mIsHydrant = on; }},
        {"prototype flag 0x4000",
         [](EGenericObject* o, bool on) {
             if (on)
                 o->mPrototype->mFlags |= 0x4000u;
             else
                 o->mPrototype->mFlags &= ~0x4000u;
         }},
    };
    for (const Case& c : cases) {
        c.set(b, true);
        EXPECT_FALSE(Partner(a)) << c.what;
        c.set(b, false);
        EXPECT_TRUE(Partner(a)) << c.what;
    }
}

TEST_F(Merging, BurningPropsNeedOneTerrainTypeForEveryBurnState) {
    EGenericObject* owner = Prop();
    ECollisionBox* box = Add(owner, V(50, 50, 50), V(0, 0, 50));
    owner->mFireChildren.push_back(nullptr);
    EXPECT_TRUE(box->IsMergeable()); // the same type in all three states
    owner->mPrototype = w.Prototype(type, w.Type("Charred", 1.0f), type);
    EXPECT_FALSE(box->IsMergeable());
    owner->mFireChildren.clear();
    EXPECT_TRUE(box->IsMergeable());
    // Only objects and houses, at rest, with an owner.
    EXPECT_FALSE(ECollisionBox(V(1, 1, 1), V(0, 0, 0), {}, V(0, 0, 0), {}, nullptr, false).IsMergeable());
    EGenericObject* house = w.Object(kActorHouse, proto);
    EXPECT_TRUE(ECollisionBox(V(1, 1, 1), V(0, 0, 0), {}, V(0, 0, 0), {}, house, false).IsMergeable());
    EVehicle* car = w.Vehicle(proto, 1);
    car->SetName(BLWString(u"unnamed"));
    EXPECT_FALSE(ECollisionBox(V(1, 1, 1), V(0, 0, 0), {}, V(0, 0, 0), {}, car, false).IsMergeable());
}

TEST_F(Merging, FlatBoxesOnTheGround) {
    // A slab and a tall block side by side: far more volume together, but their
    // footprints almost fill the merged one (410 x 200 against 2 x 200 x 200).
    ECollisionBox* slab = Add(Prop(), V(100, 100, 10), V(0, 0, 10));
    ECollisionBox* block = Add(Prop(), V(100, 100, 100), V(210, 0, 100));
    VisVector_cl half;
    float footprint = 0.0f;
    const float m = MergedBoxVolume(*slab, *block, half, footprint);
    EXPECT_GT(m / (8.0f * 100 * 100 * 10 + 8.0f * 100 * 100 * 100), 1.15f);
    EXPECT_LT(footprint - 80000.0f, 4900.0f);
    EXPECT_TRUE(Partner(slab));
    // Lifted off the ground it no longer counts as flat.
    grid.Remove(block);
    block->SetPosition(V(210, 0, 200) - block->mLocalOffset, true);
    grid.Insert(block);
    EXPECT_FALSE(Partner(slab));
}

TEST_F(Merging, MergeBoxesMakesANewBoxOfTheFirstOwner) {
    EGenericObject* first = Prop();
    first->mPosition = V(-20, 0, 0);
    ECollisionBox* a = Add(first, V(50, 50, 50), V(0, 0, 50));
    ECollisionBox* b = Add(Prop(u"unnamed", w.Type("Other", 0.0f)), V(50, 50, 50), V(110, 0, 50));
    const ECollisionBox aBefore = *a;
    const int32_t last = ECollisionObject::GetLastID();
    std::unique_ptr<ECollisionBox> n(MergeBoxes(*a, *b));
    EXPECT_EQ(n->GetID(), last + 1);
    EXPECT_EQ(n->GetOwner(), first);
    EXPECT_EQ(n->GetFactor(ETerrainType::kSquad), 0.5f);
    EXPECT_EQ(n->GetTerrainTypeName(), "Prop");
    EXPECT_EQ(n->GetKind(), 0);
    EXPECT_EQ(n->mBox.mExtents, V(105, 50, 50));
    EXPECT_EQ(n->mBox.mCenter, V(55, 0, 50));
    EXPECT_EQ(n->mLocalOffset, V(75, 0, 50)); // from the owner's position
    EXPECT_FALSE(n->mOutlineDirty);
    EXPECT_FLOAT_EQ(n->GetOutline().GetArea(), 210.0f * 100.0f);
    // Placing the merged box with its owner's pose gives it back.
    ECollisionBox placed = *n;
    placed.SetPlacement(first->mPosition, first->mRotation, true);
    EXPECT_EQ(placed.mBox.mCenter, n->mBox.mCenter);
    // A and B are untouched.
    EXPECT_EQ(a->mBox.mCenter, aBefore.mBox.mCenter);
    EXPECT_EQ(a->mBox.mExtents, aBefore.mBox.mExtents);
    EXPECT_EQ(a->GetID(), aBefore.GetID());
    EXPECT_EQ(b->mBox.mCenter, V(110, 0, 50));
}

TEST_F(Merging, AGridThatNeverHeldAShapeHasNothingToMerge) {
    ERouterGrid empty;
    empty.OptimizeBoxes(owners, ids);
    EXPECT_TRUE(owners.empty());
    EXPECT_TRUE(ids.empty());
}

TEST_F(Merging, AChainOfPropsCollapsesInOnePass) {
    std::vector<EGenericObject*> props;
    for (int i = 0; i < 5; ++i) {
        props.push_back(Prop());
        Add(props.back(), V(50, 50, 50), V(100.0f * float(i), 0, 50));
    }
    // A volume among them stays as it is, and a crate of another name too.
    Owners other;
    ECollisionVObject volume(
        other.Volume({V(-50, -50), V(450, -50), V(450, 50), V(-50, 50)}, 100, *other.Type("Any", 1.0f)));
    grid.InsertVolume(&volume);
    EGenericObject* crate = Prop(u"crate");
    ECollisionBox* crateBox = Add(crate, V(50, 50, 50), V(200, 120, 50));

    grid.OptimizeBoxes(owners, ids);
    ASSERT_EQ(owners.size(), 2u);
    ASSERT_EQ(owners.count(props[0]), 1u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(owners.count(props[i]), 0u) << i;
    ASSERT_EQ(owners[props[0]].size(), 1u);
    auto* merged = static_cast<ECollisionBox*>(owners[props[0]][0]);
    EXPECT_EQ(merged->mBox.mExtents, V(250, 50, 50));
    EXPECT_EQ(merged->mBox.mCenter, V(200, 0, 50));
    EXPECT_EQ(owners[crate], std::vector<ECollisionObject*>{crateBox});
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[merged->GetID()], merged);
    EXPECT_EQ(ids[crateBox->GetID()], crateBox);
    // The grid holds the merged box, the crate and the volume, each where it belongs.
    ECollisionSet all;
    grid.QueryBox(V(-1000, -1000), V(1000, 1000), all, 0);
    EXPECT_EQ(all, (ECollisionSet{merged, crateBox, &volume}));
    grid.Remove(&volume);
}

} // namespace
