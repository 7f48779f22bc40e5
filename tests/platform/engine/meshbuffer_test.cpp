/*
 * Exercises mesh buffers from the vertex layout up: primitive counts, locking, bounds and channel
 * textures, then the objects that place a shared buffer in the world and the forward loop that
 * counts what it would draw. Buffers are reference counted, so each test either holds its own
 * reference or lets the mesh buffer objects hold them all. The objects also enter a process-wide
 * list, which the object tests expect to be empty once their objects are gone.
 */
#include "media_fixture.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vforward.h"
#include "platform/engine/vmeshbuffer.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Sixteen bytes a vertex: three position floats in bytes 0 to 11 and four colour bytes in 12 to
// 15. Tests that write through a float pointer therefore step four floats per vertex.
VisMBVertexDescriptor_t PosColor() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = 16;
    d.m_iPosOfs = 0;
    d.m_iColorOfs = 12;
    return d;
}

struct PrimCase {
    // A setCount of -1 leaves the count to be worked out from the vertices, or from the indices
    // for indexed types. The elements are the vertices or indices that the expected primitives use
    // up.
    int type, vertices, indices, setCount;
    int prims, elements;
};

class PrimitiveCount : public ::testing::TestWithParam<PrimCase> {};

TEST_P(PrimitiveCount, DrawsExactlyThePrimitivesWritten) {
    const PrimCase& c = GetParam();
    VisMeshBuffer_cl mb(PosColor(), c.vertices, c.type, c.indices, c.setCount);
    mb.AddRef(); // on the stack: keep Release from deleting it
    EXPECT_EQ(mb.GetCalcPrimitiveCount(), c.prims);
    EXPECT_EQ(mb.GetElementCountForPrimitives(mb.GetCalcPrimitiveCount()), c.elements);
}

// A list gives a third of its elements, rounded down: 7 vertices make 2 triangles using 6. A strip
// gives two fewer than its elements: 6 make 4, and 4 + 2 leads back to 6. A strip of 2 has no
// triangle and must report 0 elements, not 0 + 2. A set count of 5 over 6 indices is held to 6 / 3
// = 2.
INSTANTIATE_TEST_SUITE_P(Types, PrimitiveCount,
                         ::testing::Values(PrimCase{MB_PRIMTYPE_TRILIST, 6, 0, -1, 2, 6},
                                           PrimCase{MB_PRIMTYPE_TRILIST, 7, 0, -1, 2, 6}, // a loose vertex
                                           PrimCase{MB_PRIMTYPE_TRILIST, 9, 0, 1, 1, 3},  // only the one set
                                           PrimCase{MB_PRIMTYPE_TRISTRIP, 6, 0, -1, 4, 6},
                                           PrimCase{MB_PRIMTYPE_TRISTRIP, 2, 0, -1, 0, 0},
                                           PrimCase{MB_PRIMTYPE_INDEXED_TRILIST, 4, 6, -1, 2, 6},
                                           PrimCase{MB_PRIMTYPE_INDEXED_TRILIST, 4, 6, 5, 2, 6}, // capped
                                           PrimCase{MB_PRIMTYPE_INDEXED_TRISTRIP, 4, 5, -1, 3, 5}));

TEST(MeshBuffer, DescriptorMustFitItsStride) {
    VisMBVertexDescriptor_t d = PosColor();
    EXPECT_TRUE(d.IsValid());
    d.m_iColorOfs = 13; // 4 colour bytes past the 16-byte stride
    EXPECT_FALSE(d.IsValid());
    d = PosColor();
    d.m_iTexCoordOfs[0] = 8;
    d.m_iTexCoordDims[0] = 3; // 8 + 12 > 16
    EXPECT_FALSE(d.IsValid());
    // Two floats end at 8 + 8 = 16, exactly the stride, which still fits. They share bytes with
    // the colour at 12, and the check accepts that.
    d.m_iTexCoordDims[0] = 2;
    EXPECT_TRUE(d.IsValid());
    d.m_iStride = 0;
    EXPECT_FALSE(d.IsValid());
    VisMeshBuffer_cl mb;
    mb.AddRef();
    // A refused descriptor must leave the buffer without vertices, not half set up.
    EXPECT_FALSE(mb.AllocateVertices(d, 4));
    EXPECT_EQ(mb.GetVertexCount(), 0);
}

TEST(MeshBuffer, LocksGiveTheWrittenRangeOnce) {
    VisMeshBuffer_cl mb(PosColor(), 4, MB_PRIMTYPE_INDEXED_TRILIST, 6);
    mb.AddRef();
    // Start 3 and count 2 would reach vertex 5 of 4. The refused lock must not leave the buffer
    // locked, or the next one would fail.
    EXPECT_EQ(mb.LockVertices(1, 3, 2), nullptr); // past the end
    // A count of -1 takes everything from the start vertex on, here all four.
    auto* v = static_cast<uint8_t*>(mb.LockVertices(1, 0, -1));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(mb.LockVertices(1), nullptr); // already locked
    const float pts[4][3] = {{0, -10, 0}, {0, 10, 0}, {0, 10, 20}, {5, -10, 20}};
    // Copies just the 12 position bytes into each 16-byte vertex; the colours stay unwritten, as
    // the bounding box does not need them.
    for (int i = 0; i < 4; ++i) std::memcpy(v + i * 16, pts[i], 12);
    mb.UnLockVertices();
    uint16_t* idx = mb.LockIndices(1);
    ASSERT_NE(idx, nullptr);
    const uint16_t tri[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(idx, tri, sizeof tri);
    mb.UnLockIndices();
    const VisBoundingBox_cl box = mb.CalcBoundingBox();
    // The tolerance is zero because the box's corners are copied coordinates, not computed ones: x
    // runs from 0 to 5, y from -10 to 10, z from 0 to 20.
    EXPECT_TRUE(box.m_vMin.IsEqual(VisVector_cl(0, -10, 0), 0));
    EXPECT_TRUE(box.m_vMax.IsEqual(VisVector_cl(5, 10, 20), 0));
    EXPECT_EQ(mb.GetIndexData()[5], 3);
    mb.FreeIndexList();
    EXPECT_EQ(mb.LockIndices(1), nullptr);
}

TEST_F(MediaTest, ChannelTexturesByFileAreHeldByReference) {
    auto* mb = new VisMeshBuffer_cl(PosColor(), 3, MB_PRIMTYPE_TRILIST);
    mb->AddRef();
    mb->SetChannelTexture(VisStockMedia::kBoxTexture, 0);
    VTextureObject* t = mb->GetBaseTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsMissing());
    // The one reference is the buffer's own; the test merely borrows the pointer.
    EXPECT_EQ(t->GetRefCount(), 1);
    // A file that is not there still puts a texture object in the channel, marked missing, and the
    // report names the file.
    mb->SetChannelTexture("Textures/none.dds", 1);
    EXPECT_TRUE(mb->GetChannelTexture(1)->IsMissing());
    EXPECT_TRUE(Reported("Textures/none.dds"));
    // The cast picks the texture overload, since a bare nullptr would fit the file name overload
    // as well.
    mb->SetChannelTexture(static_cast<VTextureObject*>(nullptr), 17); // no such channel: ignored
    // This was the buffer's last reference, so the buffer goes and gives up its hold on the
    // texture.
    mb->Release();
    EXPECT_EQ(t->GetRefCount(), 0);
}

TEST(MeshBufferObject, ForwardLoopCountsVisibleObjectsHeadless) {
    VisGame_cl game;
    VisContextCamera_cl cam;
    VisRenderContext_cl ctx(&cam, 90, 0, 640, 480, 5, 10000);
    VisForwardRenderLoop_cl loop(&game);
    // The test takes no reference of its own: the four objects below keep the buffer alive, and it
    // must not be touched after their block ends.
    auto* mb = new VisMeshBuffer_cl(PosColor(), 6, MB_PRIMTYPE_TRILIST);
    auto* v = static_cast<float*>(mb->LockVertices(1));
    // Puts y at 0, 10, 20 and z at 0 for the first triangle and 10 for the second. The triangles
    // have no area, which is fine here because the loop is asked for counts, not pixels.
    for (int i = 0; i < 6; ++i)
        v[i * 4] = 0, v[i * 4 + 1] = float(i % 3) * 10, v[i * 4 + 2] = float(i / 3) * 10;
    mb->UnLockVertices();
    {
        VisMeshBufferObject_cl ahead(mb), behind(mb), hidden(mb), always(mb);
        ahead.SetPosition(VisVector_cl(100, 0, 0));
        behind.SetPosition(VisVector_cl(-100, 0, 0));
        hidden.SetPosition(VisVector_cl(100, 0, 0));
        hidden.SetVisibleBitmask(0);
        always.SetPosition(VisVector_cl(-100, 0, 0));
        always.SetUseVisibilityTest(false);
        EXPECT_EQ(mb->GetRefCount(), 4);
        loop.OnDoRenderLoop(ctx);
        // The camera looks along +x, so "ahead" passes the visibility test and "always" skips it;
        // "behind" fails it and "hidden" has an empty bitmask. Two objects with two triangles each
        // give 4 primitives.
        EXPECT_EQ(loop.GetDrawnMeshObjectCount(), 2);
        EXPECT_EQ(loop.GetDrawnMeshPrimitiveCount(), 4);
        // Fewer primitives set: fewer drawn.
        mb->SetPrimitiveCount(1);
        // The limit sits on the shared buffer, so both drawn objects shrink together: 2 objects
        // with 1 triangle each.
        loop.OnDoRenderLoop(ctx);
        EXPECT_EQ(loop.GetDrawnMeshPrimitiveCount(), 2);
        // A visibility box of its own decides the test.
        const VisBoundingBox_cl far({-5000, -5000, -5000}, {5000, 5000, 5000});
        // This box is wide enough to surround the camera even from x = -100, so "behind" now
        // counts as the third object.
        behind.SetVisibilityBoundingBox(&far);
        loop.OnDoRenderLoop(ctx);
        EXPECT_EQ(loop.GetDrawnMeshObjectCount(), 3);
    }
    EXPECT_EQ(VisMeshBufferObject_cl::GetObjectCount(), 0); // the last holder deleted the buffer
}

TEST(MeshBufferObject, ObjectsThatGoLeaveTheOthersInTheOrderTheyWereMade) {
    auto* mb = new VisMeshBuffer_cl(PosColor(), 3, MB_PRIMTYPE_TRILIST);
    // Keeps the buffer alive when the objects are cleared, until the Release at the end.
    mb->AddRef();
    // Reads the process-wide list afresh on each call, so an object left over from another test
    // would show up here.
    const auto listed = [] {
        std::vector<VisMeshBufferObject_cl*> out;
        for (int i = 0; i < VisMeshBufferObject_cl::GetObjectCount(); ++i)
            out.push_back(VisMeshBufferObject_cl::GetObject(i));
        return out;
    };
    // Resetting a slot destroys its object but keeps the slot, so the indices below go on meaning
    // the order of making.
    std::vector<std::unique_ptr<VisMeshBufferObject_cl>> made;
    for (int i = 0; i < 6; ++i) made.push_back(std::make_unique<VisMeshBufferObject_cl>(mb));
    // The second and the fifth go, then one more is made and the first goes too.
    made[1].reset();
    made[4].reset();
    // Removal has to close the gap. Moving the last object into it would give 0, 5, 2, 3 instead
    // of 0, 2, 3, 5.
    EXPECT_EQ(listed(), (std::vector<VisMeshBufferObject_cl*>{made[0].get(), made[2].get(), made[3].get(),
                                                              made[5].get()}));
    // Lands in slot 6, as the emptied slots still count, and must be listed last instead of
    // filling a gap.
    made.push_back(std::make_unique<VisMeshBufferObject_cl>(mb));
    made[0].reset();
    EXPECT_EQ(listed(), (std::vector<VisMeshBufferObject_cl*>{made[2].get(), made[3].get(), made[5].get(),
                                                              made[6].get()}));
    made.clear();
    EXPECT_EQ(VisMeshBufferObject_cl::GetObjectCount(), 0);
    mb->Release();
}

} // namespace
