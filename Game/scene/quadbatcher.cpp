/*
 * Gathers the geometry of many clients into one dynamic triangle mesh per texture, so that clients
 * sharing a texture are drawn together. Registrations sort clients into batches, and a batch is
 * created when its texture first appears. Rebuild then asks the visible clients of each batch for
 * their vertex counts, adjusts the buffer and lets them write one after another. The batcher keeps
 * plain client pointers, so a client must be removed before it is destroyed. When the graphics
 * device is lost the buffers are freed, and on its return they are allocated and filled again.
 */
#include "Game/scene/quadbatcher.h"

#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDynamicUsage = 2;
// The most vertices a batch buffer may ever take.
constexpr int64_t kMaxVertices = int64_t(1) << 24;

// Folds ASCII letters and slashes only, so "Fx\Smoke.TGA" and "fx/smoke.tga" are the same name.
// Other bytes pass unchanged.
char FoldNameChar(char c) {
    if (c == '\\') return '/';
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool EQuadBatcher::NameLess::operator()(const BLString& a, const BLString& b) const {
    return std::lexicographical_compare(
        a.View().begin(), a.View().end(), b.View().begin(), b.View().end(), [](char x, char y) {
            // Compared as unsigned so that bytes above 127 sort the same way whether or not char
            // is signed.
            return static_cast<unsigned char>(FoldNameChar(x)) < static_cast<unsigned char>(FoldNameChar(y));
        });
}

// The first client settles the vertex layout and the technique parameters for the whole batch, so
// later clients of the same texture have to write that layout.
EQuadBatch::EQuadBatch(const BLString& texture, const BLString& technique, EBatchClient& first)
    : mTechniqueName(technique) {
    first.GetVertexDescriptor(mDescriptor);
    mMesh = new VisMeshBuffer_cl(mDescriptor, kInitialVertices, MB_PRIMTYPE_TRILIST, 0, -1, kDynamicUsage,
                                 false, false);
    mMesh->AddRef();
    mTechnique = Vision::Shaders.CreateTechnique(technique.GetText(), first.GetTechniqueParams(), nullptr, 0);
    if (mTechnique) {
        mTechnique->AddRef();
        mMesh->SetDefaultTechnique(mTechnique);
    }
    char name[512];
    // The mesh address keeps the names of live meshes apart even if their textures read alike.
    std::snprintf(name, sizeof(name), "<%s_mesh_%p>", texture.GetText(), static_cast<void*>(mMesh));
    mMesh->SetFilename(name);
    BLString file("base:Textures/");
    file += texture;
    mMesh->SetChannelTexture(file.GetText(), 0);
    mMesh->SetChannelTexture(Vision::TextureManager.GetNeutralNormalMapTexture(), 1);
    mObject = new VisMeshBufferObject_cl(mMesh);
    mObject->SetPosition(VisVector_cl(0.0f, 0.0f, 0.0f));
    mObject->SetVisibleBitmask(0xFFFFFFFFu);
}

// The object was built on the mesh and goes first; the batch then gives up its own references.
EQuadBatch::~EQuadBatch() {
    delete mObject;
    mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

EQuadBatcher::EQuadBatcher() {
    Vision::Callbacks.OnGraphicsResourcesLost.RegisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.RegisterCallback(this);
}

EQuadBatcher::~EQuadBatcher() {
    // Callbacks are removed before the batches go, so no device event can reach a batcher that is
    // being torn down.
    Vision::Callbacks.OnGraphicsResourcesLost.DeregisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.DeregisterCallback(this);
    Clear();
}

// Batches are found by texture alone: the technique of a later registration is not looked at. A
// client may be registered several times and then has one entry per registration.
void EQuadBatcher::AddClient(const EBatchRegistration& registration) {
    if (!registration.client) return;
    auto it = mBatches.find(registration.texture);
    if (it == mBatches.end()) {
        auto batch =
            std::make_unique<EQuadBatch>(registration.texture, registration.technique, *registration.client);
        it = mBatches.emplace(registration.texture, std::move(batch)).first;
    }
    EQuadBatch& batch = *it->second;
    // The three lists run in parallel, and one position describes one registration. RemoveClient
    // must erase from all three.
    batch.mClients.push_back(registration.client);
    batch.mIndices.push_back(registration.index);
    batch.mKinds.push_back(registration.kind);
}

// Takes out the first matching entry only, so a client registered twice needs two calls. Its old
// vertices stay in the mesh until the next Rebuild, and an emptied batch remains.
void EQuadBatcher::RemoveClient(EBatchClient* client, const BLString& texture) {
    auto it = mBatches.find(texture);
    if (it == mBatches.end()) return;
    EQuadBatch& batch = *it->second;
    auto found = std::find(batch.mClients.begin(), batch.mClients.end(), client);
    if (found == batch.mClients.end()) return;
    const auto at = found - batch.mClients.begin();
    batch.mClients.erase(found);
    batch.mIndices.erase(batch.mIndices.begin() + at);
    batch.mKinds.erase(batch.mKinds.begin() + at);
}

void EQuadBatcher::Rebuild() {
    if (!mEnabled) return;
    for (auto& [texture, batch] : mBatches) RebuildBatch(*batch);
}

// Counts first and writes second, because the buffer can only be resized before it is locked.
void EQuadBatcher::RebuildBatch(EQuadBatch& batch) {
    struct Visible {
        EBatchClient* client;
        int32_t index, kind;
    };
    std::vector<Visible> visible;
    // Summed in 64 bits so that neither many clients nor the doubling below can overflow; negative
    // counts add nothing.
    int64_t needed = 0;
    for (size_t i = 0; i < batch.mClients.size(); ++i) {
        if (!batch.mClients[i]->IsVisible()) continue;
        visible.push_back({batch.mClients[i], batch.mIndices[i], batch.mKinds[i]});
        needed += std::max(0, batch.mClients[i]->GetVertexCount(batch.mKinds[i]));
    }

    VisMeshBuffer_cl& mesh = *batch.mMesh;
    // Grows to twice the need, so 300 vertices in a buffer of 200 give 600 and leave headroom.
    // Past half of kMaxVertices the buffer is not grown.
    if (mesh.GetVertexCount() < needed && 2 * needed <= kMaxVertices)
        mesh.AllocateVertices(batch.mDescriptor, int(2 * needed), kDynamicUsage, false);
    const int64_t shrunk = std::max<int64_t>(EQuadBatch::kInitialVertices, 2 * needed);
    if (mesh.GetVertexCount() > shrunk &&
        int64_t(mesh.GetVertexCount()) > EQuadBatch::kShrinkFactor * needed) {
        // Shrinks only after a run of oversized rebuilds. One rebuild that needs the space resets
        // the count, so a briefly hidden client does not cause repeated reallocation.
        if (++batch.mOversizedRebuilds >= EQuadBatch::kShrinkRebuilds) {
            mesh.AllocateVertices(batch.mDescriptor, int(shrunk), kDynamicUsage, false);
            batch.mOversizedRebuilds = 0;
        }
    } else {
        batch.mOversizedRebuilds = 0;
    }

    int triangles = 0;
    // A buffer that could not grow far enough draws nothing rather than overrun.
    const bool fits = mesh.GetVertexCount() >= needed;
    // The discarding lock gives up the old contents, which is why visible clients are written
    // again each time and not just the changed ones.
    auto* cursor = fits ? static_cast<uint8_t*>(mesh.LockVertices(VIS_LOCKFLAG_DISCARDABLE, 0, -1)) : nullptr;
    if (cursor) {
        const int stride = batch.mDescriptor.m_iStride;
        int64_t room = mesh.GetVertexCount();
        for (const Visible& v : visible) {
            int clientTriangles = 0;
            const int written = v.client->BuildVertices(cursor, v.kind, v.index, clientTriangles);
            // A client writing more than it announced breaks its contract; what follows
            // it is dropped so that the write position never leaves the buffer.
            if (written < 0 || written > room) break;
            cursor += int64_t(written) * stride;
            room -= written;
            triangles += std::max(0, clientTriangles);
        }
        mesh.UnLockVertices();
    }
    // Stays 0 when the lock failed or the buffer was too small, so stale vertices are not drawn.
    mesh.SetPrimitiveCount(triangles);

    if (!visible.empty() && fits) {
        // The earliest registered client sets the render order, even if it is hidden itself. The
        // list cannot be empty here, since something in it was visible.
        EBatchClient* first = batch.mClients.front();
        batch.mObject->SetVisibleBitmask(0xFFFFFFFFu);
        batch.mObject->SetOrder(unsigned(first->GetRenderOrder()), first->GetRenderOrderType());
        first->GetBatchFlags();
    } else {
        batch.mObject->SetVisibleBitmask(0);
    }
}

// Forgets the registrations along with the meshes, so clients must be added again afterwards.
void EQuadBatcher::Clear() {
    mBatches.clear();
}

void EQuadBatcher::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (!data) return;
    if (data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesLost)
        ReleaseDeviceResources();
    else if (data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesRestored)
        RestoreDeviceResources();
}

void EQuadBatcher::ReleaseDeviceResources() {
    for (auto& [texture, batch] : mBatches) {
        // The capacity is noted before the vertices are freed, as RestoreDeviceResources needs it
        // to allocate the same size.
        batch->mSavedCapacity = batch->mMesh->GetVertexCount();
        batch->mMesh->FreeVertices();
    }
}

void EQuadBatcher::RestoreDeviceResources() {
    for (auto& [texture, batch] : mBatches)
        batch->mMesh->AllocateVertices(batch->mDescriptor, batch->mSavedCapacity, kDynamicUsage, false);
    // The new buffers hold no geometry yet, so they are refilled at once.
    Rebuild();
}

// The batch still belongs to the batcher; the pointer ends with Clear or the batcher's
// destruction.
const EQuadBatch* EQuadBatcher::FindBatch(const BLString& texture) const {
    auto it = mBatches.find(texture);
    return it == mBatches.end() ? nullptr : it->second.get();
}
