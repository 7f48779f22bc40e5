/*
 * Exercises EQuadBatcher, which gathers clients by texture into batches, each with one vertex
 * buffer and one mesh object. Clients are registered under a texture name, and Rebuild then has
 * the visible ones write their vertices one after another into their batch's buffer. The fake
 * client stamps its tag into each vertex, so reading the buffer back shows who wrote where.
 * Rebuild writes nothing before SetEnabled(true), so tests that look at triangles enable the
 * batcher first. Later tests follow the buffer's size as the need rises and falls, buffers that
 * cannot be made, and the engine's global callbacks for graphics resources.
 */
#include "Game/scene/quadbatcher.h"
#include "platform/engine/vcallback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A client writing one triangle per kind unit, each vertex's x = its tag.
class FakeClient : public EBatchClient {
public:
    explicit FakeClient(float tag, int order = 32768, int orderType = 0)
        : mTag(tag), mOrder(order), mOrderType(orderType) {}

    // Writes kind * 3 vertices of three floats: the tag, the index and the vertex's own number.
    // Kind 2 gives 6 vertices and 2 triangles. The return value counts vertices, primitiveCount
    // counts triangles. The buffer's size is not passed in, so the caller must have made room for
    // GetVertexCount(kind) vertices beforehand.
    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override {
        lastIndex = index;
        auto* v = static_cast<float*>(vertices);
        const int count = GetVertexCount(kind);
        for (int i = 0; i < count; ++i) v[i * 3] = mTag, v[i * 3 + 1] = float(index), v[i * 3 + 2] = float(i);
        primitiveCount = count / 3;
        return count;
    }
    bool IsVisible() override { return visible; }
    // The stride of 12 bytes is exactly the three floats BuildVertices writes. VertexTag steps by
    // the same 12, so the three must change together.
    void GetVertexDescriptor(VisMBVertexDescriptor_t& d) override {
        d = VisMBVertexDescriptor_t();
        d.m_iStride = 12;
        d.m_iPosOfs = 0;
    }
    int GetRenderOrder() override { return mOrder; }
    int GetRenderOrderType() override { return mOrderType; }
    // The value differs on each call; what the tests read is the counter, to see whether a rebuild
    // asked for the flags at all.
    int GetBatchFlags() override { return ++batchFlagCalls; }
    const char* GetTechniqueParams() override { return nullptr; }
    int GetVertexCount(int kind) override { return kind * 3; }

    bool visible = true;
    int batchFlagCalls = 0;
    // Starts at -2 because -1 is the default index in Reg, so -2 still means that BuildVertices
    // has never run.
    int lastIndex = -2;

private:
    float mTag;
    int mOrder, mOrderType;
};

// Keeps the bare address of the client, which must therefore outlive any rebuild that can reach
// it. The technique is the same for all registrations, leaving the texture to tell batches apart.
EBatchRegistration Reg(EBatchClient& client, const char* texture, int kind = 2, int index = -1) {
    EBatchRegistration r;
    r.client = &client;
    r.texture = texture;
    r.technique = "lightmap";
    r.kind = kind;
    r.index = index;
    return r;
}

// The x of vertex i of a batch's buffer.
float VertexTag(const EQuadBatch& batch, int i) {
    float x;
    // Copying the bytes avoids reading a float through a byte pointer, whatever its alignment.
    // Vertex 8, for example, starts at byte 96.
    std::memcpy(&x, batch.GetMeshBuffer()->GetVertexData() + size_t(i) * 12, 4);
    return x;
}

TEST(EQuadBatcher, ANewBatcherHasNoBatchesAndRebuildsNothing) {
    auto batcher = std::make_unique<EQuadBatcher>();
    EXPECT_FALSE(batcher->IsEnabled());
    EXPECT_EQ(batcher->GetBatchCount(), 0);
    batcher->SetEnabled(true);
    batcher->Rebuild();
    batcher->Clear();
    EXPECT_EQ(batcher->GetBatchCount(), 0);
}

TEST(EQuadBatcher, ClientsOfOneTextureShareOneBatchWhateverTheCaseOrSlash) {
    EQuadBatcher batcher;
    FakeClient a(1), b(2), c(3);
    batcher.AddClient(Reg(a, "Lightmaps/light0.tga"));
    batcher.AddClient(Reg(b, "lightmaps\\LIGHT0.TGA"));
    batcher.AddClient(Reg(c, "Coronas/corona0.tga"));
    EXPECT_EQ(batcher.GetBatchCount(), 2);
    // A third spelling, used in neither registration, must still reach the batch that a and b
    // share.
    const EQuadBatch* batch = batcher.FindBatch("LIGHTMAPS/light0.tga");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetClientCount(), 2);
    // No Rebuild has run yet: registering the first client is enough to create the buffer with its
    // layout and initial capacity.
    EXPECT_EQ(batch->GetMeshBuffer()->GetVertexCount(), EQuadBatch::kInitialVertices);
    EXPECT_EQ(batch->GetMeshBuffer()->GetVertexDescriptor().m_iStride, 12);
    EXPECT_EQ(batch->GetMeshObject()->GetMeshBuffer(), batch->GetMeshBuffer());

    batcher.RemoveClient(&c, "coronas/Corona0.tga");
    EXPECT_EQ(batcher.FindBatch("Coronas/corona0.tga")->GetClientCount(), 0) << "an emptied batch stays";
    batcher.RemoveClient(&c, "coronas/corona0.tga"); // no longer there: nothing happens
    batcher.RemoveClient(&a, "nosuch.tga");
    EXPECT_EQ(batch->GetClientCount(), 2);
    batcher.Clear();
    EXPECT_EQ(batcher.GetBatchCount(), 0);
}

TEST(EQuadBatcher, RebuildWritesOnlyVisibleClientsInRegistrationOrder) {
    EQuadBatcher batcher;
    // Order and suborder differ from the defaults 32768 and 0, so the checks below can tell that
    // they came from this client.
    FakeClient a(1, 0x800000, -1), b(2), c(3);
    batcher.AddClient(Reg(a, "t.tga", 1, 7));
    batcher.AddClient(Reg(b, "t.tga", 2, 8));
    batcher.AddClient(Reg(c, "t.tga", 1, 9));
    const EQuadBatch& batch = *batcher.FindBatch("t.tga");

    batcher.Rebuild(); // disabled: nothing written
    EXPECT_EQ(a.lastIndex, -2);

    batcher.SetEnabled(true);
    a.visible = false;
    batcher.Rebuild();
    EXPECT_EQ(a.lastIndex, -2);
    EXPECT_EQ(b.lastIndex, 8);
    EXPECT_EQ(c.lastIndex, 9);
    EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), 3);
    // b has kind 2 and writes 6 vertices, then c with kind 1 writes 3: nine vertices, three
    // triangles. The hidden a leaves no gap at the front.
    const float expected[] = {2, 2, 2, 2, 2, 2, 3, 3, 3};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(VertexTag(batch, i), expected[i]) << i;
    // Order and flags come from the first registered client, visible or not.
    EXPECT_EQ(batch.GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(batch.GetMeshObject()->GetOrder(), 0x800000u);
    EXPECT_EQ(batch.GetMeshObject()->GetSubOrder(), -1);
    // Once, although Rebuild ran twice: the disabled run did not ask for flags.
    EXPECT_EQ(a.batchFlagCalls, 1);
    EXPECT_EQ(b.batchFlagCalls, 0);
}

TEST(EQuadBatcher, ABatchWithoutVisibleClientsIsHiddenAndKeepsItsBuffer) {
    EQuadBatcher batcher;
    batcher.SetEnabled(true);
    FakeClient a(1);
    batcher.AddClient(Reg(a, "t.tga"));
    batcher.Rebuild();
    a.visible = false;
    // With nothing visible this rebuild hides the mesh and sets the triangle count to 0, but does
    // not ask for flags again, so the counter stays at 1 from the first rebuild.
    batcher.Rebuild();
    const EQuadBatch& batch = *batcher.FindBatch("t.tga");
    EXPECT_EQ(batch.GetMeshObject()->GetVisibleBitmask(), 0u);
    EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), 0);
    EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), EQuadBatch::kInitialVertices);
    EXPECT_EQ(a.batchFlagCalls, 1);
}

TEST(EQuadBatcher, TheBufferGrowsToTwiceWhatTheVisibleClientsNeed) {
    EQuadBatcher batcher;
    batcher.SetEnabled(true);
    FakeClient a(1), b(2);
    batcher.AddClient(Reg(a, "t.tga", 4000)); // 12000 vertices
    batcher.AddClient(Reg(b, "t.tga", 2000)); // 6000 more, 18000 in all
    batcher.Rebuild();
    const EQuadBatch& batch = *batcher.FindBatch("t.tga");
    EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), 36000);
    EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), 6000);
    EXPECT_EQ(VertexTag(batch, 17999), 2.0f);
    b.visible = false;
    // The need drops to 12000 of 36000 vertices. That is above an eighth (4500), so this rebuild
    // does not even count towards shrinking.
    batcher.Rebuild();
    EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), 36000) << "buffers never shrink";
}

// After a burst of marks the buffer goes back down once far less has been needed for a
// spell of rebuilds, to twice the need and never below the initial size; a need of more
// than an eighth of the buffer keeps it, and so does a spell broken by one larger need.
TEST(EQuadBatcher, ABufferFarLargerThanItsNeedShrinksAfterASpellOfRebuilds) {
    // The rows with 3000 and 4000 lie on either side of the limit: 9000 is below an eighth of
    // 78000, which is 9750, while 12000 is above an eighth of 84000, which is 10500.
    struct Case {
        int remaining;   // kind of the client still visible after the burst (3 vertices each)
        bool breakSpell; // the burst's client shows once midway through the spell
        int capacity;    // the buffer's size after the spell; 0: as the burst left it
    } const cases[] = {
        {3000, false, 18000},                       // 9000 needed of 78000: twice that
        {100, false, EQuadBatch::kInitialVertices}, // 300 needed: the initial size
        {0, false, EQuadBatch::kInitialVertices},   // nothing visible
        {4000, false, 0},                           // 12000 needed of 84000: over an eighth
        {100, true, 0},                             // the spell starts again
    };
    for (const Case& c : cases) {
        EQuadBatcher batcher;
        batcher.SetEnabled(true);
        FakeClient burst(1), rest(2);
        batcher.AddClient(Reg(burst, "t.tga", 10000)); // 30000 vertices
        batcher.AddClient(Reg(rest, "t.tga", c.remaining));
        rest.visible = c.remaining > 0;
        burst.visible = true;
        batcher.Rebuild();
        const EQuadBatch& batch = *batcher.FindBatch("t.tga");
        ASSERT_EQ(batch.GetMeshBuffer()->GetVertexCount(), 2 * (30000 + 3 * c.remaining));
        const int grown = batch.GetMeshBuffer()->GetVertexCount();
        burst.visible = false;
        // Counting from 1 makes kShrinkRebuilds - 1 rebuilds, one too few to shrink. The single
        // rebuild in the else branch below completes the spell.
        for (int i = 1; i < EQuadBatch::kShrinkRebuilds; ++i) batcher.Rebuild();
        EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), grown) << "a spell short of its length";
        if (c.breakSpell) {
            // For this one rebuild 30300 of 60600 vertices are needed, half the buffer, so the
            // count starts over. The loop after it is again one rebuild short, and the size must
            // hold.
            burst.visible = true;
            batcher.Rebuild();
            burst.visible = false;
            for (int i = 1; i < EQuadBatch::kShrinkRebuilds; ++i) batcher.Rebuild();
        } else {
            batcher.Rebuild();
        }
        EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), c.capacity ? c.capacity : grown) << c.remaining;
        // What is still visible is drawn whole from the smaller buffer.
        EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), c.remaining) << c.remaining;
        // Looks at the last vertex still in use. With nothing remaining the index would be -1,
        // hence the condition.
        if (c.remaining > 0) EXPECT_EQ(VertexTag(batch, 3 * c.remaining - 1), 2.0f);
    }
}

// A client whose layout the engine refuses: its batch has no room and draws nothing.
class NoLayoutClient : public FakeClient {
public:
    NoLayoutClient() : FakeClient(9) {}
    // Leaves the descriptor as constructed, without the stride and position offset that FakeClient
    // fills in.
    void GetVertexDescriptor(VisMBVertexDescriptor_t& d) override { d = VisMBVertexDescriptor_t(); }
    int BuildVertices(void*, int, int, int&) override {
        ++builds;
        return 0;
    }
    int builds = 0;
};

TEST(EQuadBatcher, ABatchWhoseBufferCannotHoldTheVerticesDrawsNothing) {
    EQuadBatcher batcher;
    batcher.SetEnabled(true);
    NoLayoutClient broken;
    batcher.AddClient(Reg(broken, "broken.tga"));
    FakeClient huge(1);
    // 1 << 23 units need 25165824 vertices, about 302 million bytes at 12 bytes each, even before
    // any doubling.
    batcher.AddClient(Reg(huge, "huge.tga", 1 << 23)); // more than any buffer may take
    batcher.Rebuild();
    for (const char* texture : {"broken.tga", "huge.tga"}) {
        const EQuadBatch& batch = *batcher.FindBatch(texture);
        EXPECT_EQ(batch.GetMeshObject()->GetVisibleBitmask(), 0u) << texture;
        EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), 0) << texture;
    }
    // Neither client is asked to write: the batcher has to find out that there is no room before
    // it calls BuildVertices, not afterwards.
    EXPECT_EQ(broken.builds, 0);
    EXPECT_EQ(huge.lastIndex, -2) << "never asked to write";
}

TEST(EQuadBatcher, AfterLosingAndRegainingGraphicsResourcesBatchesHaveTheirCapacityAndTriangles) {
    EQuadBatcher batcher;
    batcher.SetEnabled(true);
    FakeClient a(5);
    batcher.AddClient(Reg(a, "t.tga", 3));
    const EQuadBatch& batch = *batcher.FindBatch("t.tga");
    IVisCallbackDataObject_cl lost(&Vision::Callbacks.OnGraphicsResourcesLost);
    // The event goes through the engine's global list, as the batcher is not called directly. The
    // loss empties the buffer but the batch remembers its capacity, which the restore needs to
    // recreate it.
    Vision::Callbacks.OnGraphicsResourcesLost.TriggerCallbacks(&lost);
    EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), 0);
    EXPECT_EQ(batch.GetSavedCapacity(), EQuadBatch::kInitialVertices);
    IVisCallbackDataObject_cl back(&Vision::Callbacks.OnGraphicsResourcesRestored);
    Vision::Callbacks.OnGraphicsResourcesRestored.TriggerCallbacks(&back);
    EXPECT_EQ(batch.GetMeshBuffer()->GetVertexCount(), EQuadBatch::kInitialVertices);
    // This test never calls Rebuild, so the three triangles must have been written while the
    // restore was handled. Vertex 8 is the last of their nine.
    EXPECT_EQ(batch.GetMeshBuffer()->GetPrimitiveCount(), 3);
    EXPECT_EQ(VertexTag(batch, 8), 5.0f);
}

TEST(EQuadBatcher, ADestroyedBatcherNoLongerListensForGraphicsResources) {
    // The lists are global and may hold other listeners, so the counts are compared with their
    // values beforehand, not with zero.
    const int lostBefore = Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount();
    const int restoredBefore = Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount();
    {
        EQuadBatcher batcher;
        EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount(), lostBefore + 1);
        EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount(), restoredBefore + 1);
    }
    EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount(), lostBefore);
    EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount(), restoredBefore);
    // Raises the event with this batcher gone; a registration left behind would call into a
    // destroyed object.
    IVisCallbackDataObject_cl lost(&Vision::Callbacks.OnGraphicsResourcesLost);
    Vision::Callbacks.OnGraphicsResourcesLost.TriggerCallbacks(&lost);
}

} // namespace
