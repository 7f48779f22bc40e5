#pragma once
// Batched drawing of many small textured things (fake-light quads and coronas, ground
// marks, highlight rings): every client registers under a texture name, the batcher
// keeps one dynamic vertex buffer with one engine object per texture, and once per
// frame lets each visible client write its triangles into its texture's buffer, so
// that each texture costs one draw.

#include "platform/engine/vcallback.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class VCompiledTechnique;

// What every batched client answers. Clients are not owned by the batcher and must
// remove themselves before they go.
class EBatchClient {
public:
    // Writes the vertices of this registration at vertices (the batch's layout, three
    // per triangle); answers the number written and stores the number of triangles.
    // Never more than GetVertexCount(kind).
    virtual int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) = 0;
    // Whether the client takes part in this frame's rebuild.
    virtual bool IsVisible() = 0;
    virtual void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) = 0;
    virtual int GetRenderOrder() = 0;
    virtual int GetRenderOrderType() = 0;
    // Asked once per rebuild of a batch with visible clients, of its first client.
    virtual int GetBatchFlags() = 0;
    // Parameter text of the batch's technique; may be null.
    virtual const char* GetTechniqueParams() = 0;
    virtual int GetVertexCount(int kind) = 0;

protected:
    ~EBatchClient() = default;
};

struct EBatchRegistration {
    EBatchClient* client = nullptr;
    BLString texture;
    BLString technique;
    int32_t kind = 0;
    int32_t index = -1; // -1: the client needs none
};

// The batch of one texture.
class EQuadBatch {
public:
    static constexpr int kInitialVertices = 16000;
    // A buffer holding more than eight times what its visible clients need, rebuild after
    // rebuild for this many, goes back to twice the need (never below the initial size):
    // a long game's burst of marks does not hold its memory for good, and a need that
    // swings from frame to frame does not reallocate each time.
    static constexpr int kShrinkFactor = 8;
    static constexpr int kShrinkRebuilds = 300;

    EQuadBatch(const BLString& texture, const BLString& technique, EBatchClient& first);
    ~EQuadBatch();
    EQuadBatch(const EQuadBatch&) = delete;
    EQuadBatch& operator=(const EQuadBatch&) = delete;

    int GetClientCount() const { return int(mClients.size()); }
    EBatchClient* GetClient(int i) const { return mClients[size_t(i)]; }
    int GetKind(int i) const { return mKinds[size_t(i)]; }
    int GetIndex(int i) const { return mIndices[size_t(i)]; }
    // The technique the batch's first registration asked for.
    const BLString& GetTechniqueName() const { return mTechniqueName; }
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mObject; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }
    int GetSavedCapacity() const { return mSavedCapacity; }

private:
    friend class EQuadBatcher;

    std::vector<EBatchClient*> mClients; // one per registration, in registration order
    VisMeshBuffer_cl* mMesh = nullptr;   // held by reference
    VisMeshBufferObject_cl* mObject = nullptr;
    VisMBVertexDescriptor_t mDescriptor;
    int mSavedCapacity = 0;
    int mOversizedRebuilds = 0;               // rebuilds in a row with far less needed than held
    std::vector<int32_t> mIndices;            // parallel to mClients
    std::vector<int32_t> mKinds;              // parallel to mClients
    VCompiledTechnique* mTechnique = nullptr; // held by reference
    BLString mTechniqueName;
};

class EQuadBatcher : public IVisCallbackHandler_cl {
public:
    // Empty and disabled; listens for the loss and the return of graphics resources.
    EQuadBatcher();
    ~EQuadBatcher() override;
    EQuadBatcher(const EQuadBatcher&) = delete;
    EQuadBatcher& operator=(const EQuadBatcher&) = delete;

    // Set by the editor's start-up and by the first mission start; while false nothing
    // is rebuilt, so nothing batched is drawn.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    // Adds the registration to the batch of its texture, making the batch (with the
    // client's layout and technique) for the texture's first registration.
    void AddClient(const EBatchRegistration& registration);
    // Removes the first registration of client under texture; an emptied batch stays.
    void RemoveClient(EBatchClient* client, const BLString& texture);
    // Once per frame: every batch takes the triangles of its visible clients.
    void Rebuild();
    // Deletes every batch (when the scene is emptied).
    void Clear();

    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;
    // Frees every batch's vertices, remembering how many there were ...
    void ReleaseDeviceResources();
    // ... and allocates them again, then rebuilds.
    void RestoreDeviceResources();

    int GetBatchCount() const { return int(mBatches.size()); }
    // The batch of a texture (letter case and slash direction ignored); null when none.
    const EQuadBatch* FindBatch(const BLString& texture) const;

private:
    // Media names: letter case and '\' or '/' do not matter.
    struct NameLess {
        bool operator()(const BLString& a, const BLString& b) const;
    };
    void RebuildBatch(EQuadBatch& batch);

    std::map<BLString, std::unique_ptr<EQuadBatch>, NameLess> mBatches;
    bool mEnabled = false;
};
