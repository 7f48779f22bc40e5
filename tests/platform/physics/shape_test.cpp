// Shape kinds: capsules along their y axis, height fields, cooked triangle meshes.
#include "fixture.h"

#include <cmath>
#include <cstring>

using namespace nxtest;

namespace {

NxActor* capsule(World& w, const NxMat33& local, NxVec3 pos) {
    NxCapsuleShapeDesc c;
    c.radius = 0.2f;
    c.height = 0.8f;
    c.localPose.M = local;
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc a;
    a.shapes.push_back(&c);
    a.body = &body;
    a.globalPose.t = pos;
    return w.scene->createActor(a);
}

} // namespace

TEST(NxShapeTest, CapsuleLiesAlongItsLocalYAxis) {
    struct Case {
        NxMat33 local;
        float restZ; // centre height at rest on the ground
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {NxMat33(), 0.2f},           // axis y lies flat: rests on its radius
        {rotX(halfPi), 0.2f + 0.4f}, // y turned to z: stands on one end sphere
    };
    for (const Case& c : cases) {
        World w;
        w.ground();
        NxActor* a = capsule(w, c.local, {0, 0, c.restZ + 0.01f});
        w.step(20);
        EXPECT_NEAR(a->getGlobalPosition().z, c.restZ, 0.02f);
    }
}

namespace {

// A 5 x 5 height field whose height is row * 1 m + column * 0.1 m: one plane, so any
// triangulation gives the same surface.
struct Field {
    std::vector<NxHeightFieldSample> samples;
    NxHeightField* hf;
    explicit Field(World& w, bool flat = false) {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                NxHeightFieldSample s;
                s.height = flat ? 0 : NxI16(r * 100 + c * 10);
                s.tessFlag = 1;
                samples.push_back(s);
            }
        NxHeightFieldDesc d;
        d.nbRows = 5;
        d.nbColumns = 5;
        d.format = NX_HF_S16_TEM;
        d.sampleStride = 4;
        d.samples = samples.data();
        d.verticalExtent = -1000;
        hf = w.sdk->createHeightField(d);
    }
};

NxActor* fieldActor(World& w, NxHeightField* hf, const NxMat34& pose) {
    NxHeightFieldShapeDesc s;
    s.heightField = hf;
    s.heightScale = 0.01f;
    s.rowScale = 2;
    s.columnScale = 3;
    s.shapeFlags = 0x20;
    s.mass = -1;
    NxActorDesc a;
    a.shapes.push_back(&s);
    a.globalPose = pose;
    return w.scene->createActor(a);
}

} // namespace

TEST(NxShapeTest, RayHitsTheHeightFieldAtItsHeight) {
    World w;
    Field f(w);
    ASSERT_NE(f.hf, nullptr);
    EXPECT_FLOAT_EQ(f.hf->getHeight(2, 3), 230);

    // Local frame as is (height along y).
    {
        NxActor* a = fieldActor(w, f.hf, NxMat34());
        ASSERT_NE(a, nullptr);
        NxRaycastHit hit;
        // Row 1.5, column 1.5: 1.5 + 0.15 m.
        NxShape* s = w.scene->raycastClosestShape({{3, 100, 4.5f}, {0, -1, 0}}, NX_ALL_SHAPES, hit);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(&s->getActor(), a);
        EXPECT_EQ(s->getType(), NX_SHAPE_HEIGHTFIELD);
        EXPECT_NEAR(hit.worldImpact.y, 1.65f, 1e-3f);
        EXPECT_NEAR(hit.distance, 100 - 1.65f, 1e-3f);
        EXPECT_GT(hit.worldNormal.y, 0.5f);
        w.scene->releaseActor(*a);
    }
    // Turned 90 degrees about x as the terrain lays it down: local y becomes z and
    // local z becomes -y.
    {
        NxMat34 pose;
        pose.M = rotX(1.5707963f);
        pose.t = {-4, 6, 1};
        fieldActor(w, f.hf, pose);
        NxRaycastHit hit;
        // Local (3, h, 4.5) lies at world (-1, 1.5, 1 + h).
        ASSERT_NE(w.scene->raycastClosestShape({{-1, 1.5f, 100}, {0, 0, -1}}, NX_ALL_SHAPES, hit), nullptr);
        EXPECT_NEAR(hit.worldImpact.z, 2.65f, 1e-3f);
        EXPECT_GT(hit.worldNormal.z, 0.5f);
        // Outside the field nothing is hit; dynamic-only rays skip it.
        EXPECT_EQ(w.scene->raycastClosestShape({{-10, 1.5f, 100}, {0, 0, -1}}, NX_ALL_SHAPES, hit), nullptr);
        EXPECT_EQ(w.scene->raycastClosestShape({{-1, 1.5f, 100}, {0, 0, -1}}, NX_DYNAMIC_SHAPES, hit),
                  nullptr);
    }
}

TEST(NxShapeTest, BoxRestsOnALaidDownHeightField) {
    World w;
    Field f(w, true);
    NxMat34 pose;
    pose.M = rotX(1.5707963f);
    pose.t = {-4, 6, 1};
    fieldActor(w, f.hf, pose);
    NxActor* box = w.box({0, 0, 3}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(120);
    EXPECT_NEAR(box->getGlobalPosition().z, 1.5f, 0.03f);
    // A height field is static only.
    NxHeightFieldShapeDesc s;
    s.heightField = f.hf;
    NxBodyDesc body;
    NxActorDesc a;
    a.shapes.push_back(&s);
    a.body = &body;
    EXPECT_EQ(w.scene->createActor(a), nullptr);
}

namespace {

// A 10 m square floor of two triangles at z = 0.
const float kFloor[] = {-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0};
const NxU32 kFloorTris[] = {0, 1, 2, 0, 2, 3};

NxTriangleMeshDesc floorDesc() {
    NxTriangleMeshDesc d;
    d.numVertices = 4;
    d.numTriangles = 2;
    d.points = kFloor;
    d.triangles = kFloorTris;
    return d;
}

} // namespace

TEST(NxShapeTest, CookingChecksTheMesh) {
    float nanPoints[12];
    std::memcpy(nanPoints, kFloor, sizeof kFloor);
    nanPoints[4] = std::nanf("");
    const NxU32 badTris[] = {0, 1, 4, 0, 2, 3};
    struct Case {
        const char* what;
        const float* points;
        const NxU32* tris;
        NxU32 numTris;
        bool ok;
    };
    const Case cases[] = {
        {"floor", kFloor, kFloorTris, 2, true},
        {"index past the vertices", kFloor, badTris, 2, false},
        {"not a number", nanPoints, kFloorTris, 2, false},
        {"no triangles", kFloor, kFloorTris, 0, false},
    };
    for (const Case& c : cases) {
        NxTriangleMeshDesc d = floorDesc();
        d.points = c.points;
        d.triangles = c.tris;
        d.numTriangles = c.numTris;
        NxMemoryWriteBuffer buf;
        EXPECT_EQ(NxCookTriangleMesh(d, buf), c.ok) << c.what;
    }
}

TEST(NxShapeTest, CookedMeshIsReadBackAndTruncatedDataRefused) {
    World w;
    NxMemoryWriteBuffer buf;
    ASSERT_TRUE(NxCookTriangleMesh(floorDesc(), buf));
    NxMemoryReadBuffer whole(buf.data.data(), buf.data.size());
    NxTriangleMesh* mesh = w.sdk->createTriangleMesh(whole);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCount(0, 0), 4u);
    EXPECT_EQ(mesh->getCount(0, 1), 2u);
    for (size_t cut : {size_t(0), size_t(3), size_t(16), buf.data.size() - 1}) {
        NxMemoryReadBuffer part(buf.data.data(), cut);
        EXPECT_EQ(w.sdk->createTriangleMesh(part), nullptr) << cut;
    }
    // A huge vertex count in a short buffer fails without allocating it.
    std::vector<NxU8> lie = buf.data;
    lie[8] = lie[9] = lie[10] = 0xFF, lie[11] = 0x7F;
    NxMemoryReadBuffer liar(lie.data(), lie.size());
    EXPECT_EQ(w.sdk->createTriangleMesh(liar), nullptr);
}

TEST(NxShapeTest, StaticAndMovingMeshesCollide) {
    World w;
    NxMemoryWriteBuffer buf;
    ASSERT_TRUE(NxCookTriangleMesh(floorDesc(), buf));
    NxTriangleMesh* mesh = w.sdk->createTriangleMesh(NxMemoryReadBuffer(buf.data.data(), buf.data.size()));
    NxTriangleMeshShapeDesc s;
    s.meshData = mesh;
    NxActorDesc floor;
    floor.shapes.push_back(&s);
    ASSERT_NE(w.scene->createActor(floor), nullptr);
    NxActor* box = w.box({0, 0, 2}, {0.5f, 0.5f, 0.5f}, 1);

    // The same mesh on a moving body (a kinematic plate carried over the floor).
    NxTriangleMeshShapeDesc s2;
    s2.meshData = mesh;
    s2.mass = 10;
    NxBodyDesc body;
    NxActorDesc plate;
    plate.shapes.push_back(&s2);
    plate.body = &body;
    plate.globalPose.t = {20, 0, 1};
    NxActor* p = w.scene->createActor(plate);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getMass(), 10);
    p->raiseBodyFlag(NX_BF_KINEMATIC);
    NxActor* rider = w.box({20, 0, 2}, {0.5f, 0.5f, 0.5f}, 1);
    w.step(90);
    EXPECT_NEAR(box->getGlobalPosition().z, 0.5f, 0.03f);
    EXPECT_NEAR(rider->getGlobalPosition().z, 1.5f, 0.05f);
    EXPECT_EQ(mesh->getReferenceCount(), 2u);

    // Released to simulation, the plate falls onto a slab and lands on it.
    w.ground();
    w.scene->releaseActor(*rider);
    p->clearBodyFlag(NX_BF_KINEMATIC);
    p->wakeUp();
    p->setGlobalPosition({20, 0, 3});
    w.step(120);
    EXPECT_NEAR(p->getGlobalPosition().z, 0, 0.05f);
    EXPECT_NEAR(p->getGlobalPosition().x, 20, 0.05f);
}

TEST(NxShapeTest, ShapesReportTheirActorPoseAndMaterial) {
    World w;
    NxMaterialIndex m = w.material(0.3f, 0.3f);
    NxBoxShapeDesc a, b;
    a.dimensions = b.dimensions = {0.2f, 0.2f, 0.2f};
    a.localPose.t = {1, 0, 0};
    b.localPose.t = {-1, 0, 0};
    b.materialIndex = m;
    b.group = 2;
    NxBodyDesc body;
    body.mass = 4;
    NxActorDesc d;
    d.shapes = {&a, &b};
    d.body = &body;
    d.globalPose.t = {0, 0, 10};
    NxActor* actor = w.scene->createActor(d);
    ASSERT_EQ(actor->getNbShapes(), 2u);
    NxShape* s1 = actor->getShapes()[1];
    EXPECT_EQ(s1->getMaterial(), m);
    EXPECT_EQ(s1->getGroup(), 2);
    EXPECT_NEAR(s1->getGlobalPose().t.x, -1, 1e-5f);
    EXPECT_FLOAT_EQ(s1->getMass(), 2); // the body's mass shared by volume
    EXPECT_FLOAT_EQ(s1->getDimensions().y, 0.2f);
    EXPECT_FLOAT_EQ(s1->getRadius(), 0);
    // Two equal boxes: the centre of mass lies between them, the pose stays the actor's.
    EXPECT_NEAR(actor->getCMassGlobalPosition().x, 0, 1e-5f);
    EXPECT_NEAR(actor->getGlobalPosition().z, 10, 1e-5f);
    // The actor's origin is not its centre of mass when the shapes are uneven.
    NxRaycastHit hit;
    EXPECT_EQ(w.scene->raycastClosestShape({{-1, 0, 20}, {0, 0, -1}}, NX_ALL_SHAPES, hit, 1u << 2), s1);
    EXPECT_EQ(w.scene->raycastClosestShape({{-1, 0, 20}, {0, 0, -1}}, NX_ALL_SHAPES, hit, 1u << 0), nullptr);
    actor->releaseShape(*s1);
    EXPECT_EQ(actor->getNbShapes(), 1u);
}

TEST(NxShapeTest, ShapeOffsetFromTheActorOriginFallsAndRestsOnItsFace) {
    World w;
    w.ground();
    NxBoxShapeDesc b;
    b.dimensions = {0.5f, 0.5f, 0.5f};
    b.localPose.t = {0, 0, 0.5f}; // the origin at the bottom face, as models have it
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc d;
    d.shapes.push_back(&b);
    d.body = &body;
    d.globalPose.t = {2, 0, 1};
    NxActor* a = w.scene->createActor(d);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getGlobalPosition().z, 1, 1e-5f);
    EXPECT_NEAR(a->getCMassGlobalPosition().z, 1.5f, 1e-5f);
    w.step(90);
    EXPECT_NEAR(a->getGlobalPosition().z, 0, 0.02f);
    EXPECT_NEAR(a->getGlobalPosition().x, 2, 0.01f);
    EXPECT_NEAR(a->getGlobalOrientation().m[2][2], 1, 1e-3f);
}
