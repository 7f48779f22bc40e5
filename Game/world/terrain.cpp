/*
 * Draws the ground as 16 by 16 tiles of 2048 units, keeps a matching height field for physics and
 * streams the tile textures from a floor file. In the game UpdateVisibility pauses the streaming
 * thread, hands texture slots to visible tiles and resumes it; the thread reads requested tiles
 * into jobs, and the main thread uploads these in UploadReadyTiles. In the editor tiles are loaded
 * with the file, and marked ones are composed instead. Slots, jobs and the file are shared between
 * the two threads, so Pause has to come before they are swapped.
 */
#include "Game/world/terrain.h"

#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vthreads.h"
#include "platform/engine/vvisibility.h"
#include "platform/os/process.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

BLVariable e_terrainthread("e_terrainthread", true, BLVariable::kPersistent);
[[maybe_unused]] const bool kTerrainThreadTyped = (SetVariableTyped(e_terrainthread), true);

namespace {

constexpr int kTileSide = ETerrain::kTilesPerSide;
constexpr float kMeshBaseZ = -2062.0f;
constexpr float kSampleToUnits = 0.064f;
constexpr int kJobBufferBytes = 2 * 1024 * 1024;
constexpr int kDiffuseFlags = 0x423;
constexpr int kBaseFlags = 0x403;

// Pitches of the three texture kinds: one row of 4 x 4 blocks, one line of pixels.
constexpr int kDiffusePitch = 4096;
// A line of 1024 pixels is 256 blocks: 16 bytes each in DXT5 give 4096, 8 bytes each in DXT1 give
// 2048. The uncompressed base image has 512 pixels of 4 bytes, again 2048.
constexpr int kNormalPitch = 2048;
constexpr int kBasePitch = 2048;

// Indexed by mirror bits, 1 for x and 2 for y, as SetTechnique computes them; the order of the
// names must match.
const char* const kTechniqueNames[4] = {"terrain", "terrain_mirror_x", "terrain_mirror_y",
                                        "terrain_mirror_xy"};

VisMBVertexDescriptor_t TileVertexDescriptor() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = ETerrainTileMesh::kStride;
    d.m_iPosOfs = 0;
    d.m_iNormalOfs = 12;
    d.m_iTexCoordOfs[0] = 24;
    d.m_iTexCoordOfs[1] = 32;
    d.m_iTexCoordDims[1] = 3;
    return d;
}

void HoldTexture(VTextureObject*& slot, VTextureObject* t) {
    // Taking the new reference first keeps a texture alive when the slot already holds the same
    // one. A null t just empties the slot.
    if (t) t->AddRef();
    if (slot) slot->Release();
    slot = t;
}

int TerrainStartLightingDetail() {
    BLVariable* v = GetVariableManager()->Find("start_lightingdetail");
    return v ? v->GetInt() : 0;
}

// The base image's pixels (blue, green, red, alpha) as the engine's red-first texels.
void UploadBaseImage(VTextureObject* t, const ERawImage& img) {
    std::vector<uint8_t> rgba(size_t(img.mWidth) * size_t(img.mHeight) * 4);
    for (size_t i = 0; i < size_t(img.mWidth) * size_t(img.mHeight); ++i) {
        const uint32_t p = img.mPixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    t->UpdateRect(0, 0, 0, img.mWidth, img.mHeight, kBasePitch, rgba.data(), 1, 0);
}

} // namespace

ERawImage::ERawImage(int width, int height)
    : mByteSize(width * height * 4), mWidth(width), mHeight(height),
      mPixels(std::make_unique<uint32_t[]>(size_t(width) * size_t(height))) {}

// ---------------------------------------------------------------------------------------
// Tile meshes

ETerrainTileMesh::ETerrainTileMesh(ETerrain* owner, float centreX, float centreY, float size, int column,
                                   int row)
    : mOwner(owner), mColumn(column), mRow(row), mSize(size) {
    mMesh = new VisMeshBuffer_cl(TileVertexDescriptor(), kVertexCount, MB_PRIMTYPE_INDEXED_TRILIST,
                                 kIndexCount, -1, 0, false, false);
    mMesh->AddRef();
    char name[64];
    std::snprintf(name, sizeof name, "<baseterrain_mesh_%d_%d>", column, row);
    mMesh->SetFilename(name);
    mObject = new VisMeshBufferObject_cl(mMesh);
    mObject->SetPosition(centreX, centreY, kMeshBaseZ);
    mObject->SetOrder(8, 0);
    const VisBoundingBox_cl box(VisVector_cl(-1024, -1024, -10), VisVector_cl(1024, 1024, 10));
    mObject->SetVisibilityBoundingBox(&box);
}

ETerrainTileMesh::~ETerrainTileMesh() {
    delete mObject;
    if (mMesh) mMesh->Release();
}

VisBoundingBox_cl ETerrainTileMesh::GetWorldBoundingBox() const {
    VisBoundingBox_cl b = mObject->GetLocalBoundingBox();
    if (b.IsValid()) b.Translate(mObject->GetPosition());
    return b;
}

// Fills 17 by 17 vertices, 128 units apart, and 512 triangles. Edge vertices are repeated in the
// neighbouring tile and sample the same place: column 3 with i = 16 and column 4 with i = 0 both
// give u = 64 / 256 = 0.25, so heights meet without a gap. Null heights or a size of zero or less
// give a flat tile at kFlatSample.
void ETerrainTileMesh::Build(const uint16_t* heights, int width, int height) {
    VisBoundingBox_cl box; // empty until a vertex is written
    if (width <= 0 || height <= 0) heights = nullptr;
    auto* v = static_cast<uint8_t*>(mMesh->LockVertices());
    uint16_t* idx = v ? mMesh->LockIndices() : nullptr;
    if (v && idx) {
        const int W = width, H = height;
        auto sample = [&](int gx, int gy) { return heights[size_t(gx) + size_t(W) * size_t(gy)]; };
        for (int j = 0; j <= 16; ++j)
            for (int i = 0; i <= 16; ++i) {
                const float u = float(16 * mColumn + i) / 256.0f;
                const float vv = float(16 * mRow + j) / 256.0f;
                VisVector_cl n(0, 0, 1);
                uint16_t s = ETerrain::kFlatSample;
                if (heights) {
                    // The sampling runs over the whole map and is held inside it. Row 0 of the
                    // heights is the edge with the largest y: with H = 256, vv = 0 gives 256, cut
                    // to the last row 255, while vv = 1 gives row 0.
                    const int gx = std::max(0, int(std::min(float(W - 1), float(W) * u)));
                    const int gy = std::max(0, int(std::min(float(H - 1), (1.0f - vv) * float(H))));
                    s = sample(gx, gy);
                    auto h = [&](int x, int y) {
                        const uint16_t t = (x < 0 || y < 0 || x >= W || y >= H) ? s : sample(x, y);
                        return std::fabs(float(t) / 65535.0f);
                    };
                    n = VisVector_cl(h(gx - 1, gy) - h(gx + 1, gy), h(gx, gy + 1) - h(gx, gy - 1),
                                     2.0f / float(H) + 2.0f / float(W));
                    n.Normalize();
                }
                // The tangent must be at right angles to the normal and not of zero length. For n
                // = (0, 0, 1) the first cross product vanishes and the second gives (-1, 0, 0);
                // taking the longer one works for both upright and tilted normals.
                const VisVector_cl a = n.Cross(VisVector_cl(0, 0, 1));
                const VisVector_cl b = n.Cross(VisVector_cl(0, 1, 0));
                VisVector_cl t = a.GetLength() > b.GetLength() ? a : b;
                t.Normalize();
                // Positions are relative to the tile's centre, and the object's position adds
                // kMeshBaseZ. Sample 20000 lies at 1280 - 2062 = -782 units, the height that
                // BuildCollision gives the same sample.
                const VisVector_cl p(-1024.0f + float(i) * 128.0f, -1024.0f + float(j) * 128.0f,
                                     float(s) * kSampleToUnits);
                const float f[11] = {p.x, p.y, p.z, n.x, n.y, n.z, float(i) / 16.0f, 1.0f - float(j) / 16.0f,
                                     t.x, t.y, t.z};
                std::memcpy(v + size_t(j * 17 + i) * kStride, f, sizeof f);
                box.Inflate(p);
            }
        uint16_t* o = idx;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                const uint16_t k = uint16_t(j * 17 + i);
                // Both triangles run counter-clockwise seen from above and share the diagonal
                // between k + 1 and k + 17. Cell 0 gives 1, 17, 0 and 18, 17, 1.
                const uint16_t tri[6] = {uint16_t(k + 1),  uint16_t(k + 17), k,
                                         uint16_t(k + 18), uint16_t(k + 17), uint16_t(k + 1)};
                std::memcpy(o, tri, sizeof tri);
                o += 6;
            }
    }
    if (v) mMesh->UnLockVertices();
    if (idx) mMesh->UnLockIndices();
    mObject->SetVisibilityBoundingBox(&box);
}

// ---------------------------------------------------------------------------------------
// Tile store

ETerrainTiles::ETerrainTiles() {
    Init();
    StartThreadIfWanted();
}

ETerrainTiles::ETerrainTiles(NoThread) {
    Init();
}

void ETerrainTiles::Init() {
    mRunning = true;
    mPaused = false;
    std::memset(mDirty, 0, sizeof mDirty);
    std::memset(mOffsets, 0, sizeof mOffsets);
}

void ETerrainTiles::StartThreadIfWanted() {
    if (VThreadManager::GetNumberOfProcessors() >= 2 && e_terrainthread.GetBool())
        mThread = std::thread([this] { ThreadMain(); });
}

ETerrainTiles::~ETerrainTiles() {
    // Pause, stop and wake come first so that a resting thread leaves promptly. The join must
    // precede the releases below, since a step still uses the slots, the tiles and the file.
    mPaused = true;
    mRunning = false;
    Wake();
    if (mThread.joinable()) mThread.join();
    for (TextureSlot& s : mSlots) {
        HoldTexture(s.mDiffuse, nullptr);
        HoldTexture(s.mNormal, nullptr);
    }
    if (mFile) mFile->Close();
    mFile = nullptr;
    for (Tile& t : mTiles) {
        HoldTexture(t.mBase, nullptr);
        HoldTexture(t.mDiffuse, nullptr);
        HoldTexture(t.mNormal, nullptr);
    }
}

void ETerrainTiles::ThreadMain() {
    int code = 0;
    while (mRunning) {
        if (mPaused) {
            Rest();
            continue;
        }
        // The step flag is raised before the pause is read again, while Pause raises the pause
        // before it reads the step flag. Whichever comes first, either this thread sees the pause
        // or Pause sees the step and waits; swapping the two lines would open a gap.
        mInStep = true;
        // A pause that came in between is honoured before any file access.
        if (mPaused) {
            mInStep = false;
            continue;
        }
        const bool ok = StreamStep();
        mInStep = false;
        // Without a floor file, or after a lap that read nothing, the thread rests a moment.
        if (ok && mIdle) Rest();
        if (!ok) {
            code = -1;
            break;
        }
    }
    mExitCode = code;
    mThreadEnded = true;
}

void ETerrainTiles::Rest() {
    // Polling every millisecond cost an idle menu a share of a core; a wait on the wake
    // costs nothing until there is work.
    std::unique_lock<std::mutex> lock(mWakeLock);
    // No condition is checked here, because ThreadMain looks at its flags again after each rest.
    // An early return does no harm, and a missed wake costs about 10 ms.
    mWake.wait_for(lock, std::chrono::milliseconds(10));
}

void ETerrainTiles::Pause() {
    // The pause is a flag and not a count, so pausing twice needs no second Resume. Calling this
    // from inside a step would wait for itself for ever.
    mPaused = true;
    // A step that began before the flag was seen finishes before the caller goes on.
    while (mInStep) std::this_thread::yield();
}

bool ETerrainTiles::IsEditorMode() {
    return EScene::IsEditorRunning();
}

bool ETerrainTiles::NormalMapsWanted() const {
    return IsEditorMode() || TerrainStartLightingDetail() >= 4;
}

bool ETerrainTiles::StreamStep() {
    if (IsEditorMode()) {
        // A composed tile waits for its upload before the ring moves on; the thread rests
        // meanwhile instead of spinning. So does a whole lap that found no tile marked: an
        // editor showing a finished floor would otherwise keep a core turning the ring.
        const bool marked = (mTiles[mRingPos].mFlags & 1u) != 0;
        mIdle = !ComposeTile(mRingPos);
        if (mIdle) return true;
        mLapRead |= marked;
        mRingPos = (mRingPos + 1) % kTileCount;
        if (mRingPos == 0) {
            mIdle = !mLapRead;
            mLapRead = false;
        }
        return true;
    }
    Tile& tile = mTiles[mRingPos];
    const TextureSlot* slot = tile.mSlot;
    const bool wanted = slot && slot->mState == kRequested;
    if (!ReadTileJob(tile)) return false;
    // Counts a tile whose state moved on, not one merely asked for. When all jobs are taken,
    // requested tiles stay requested, the lap counts as empty and the thread rests until an upload
    // wakes it or the wait runs out.
    mLapRead |= wanted && slot->mState != kRequested;
    mRingPos = (mRingPos + 1) % kTileCount;
    // A whole lap of the ring that read nothing (or no floor file at all) rests the
    // thread: spinning through the ring would take a core from the game for nothing.
    mIdle = mFile == nullptr;
    if (mRingPos == 0) {
        mIdle = mIdle || !mLapRead;
        mLapRead = false;
    }
    return true;
}

ETerrainTiles::LoadJob* ETerrainTiles::GetJob(int i) const {
    // The lock covers the list, not the job. The returned pointer stays good while the list grows,
    // because growing moves the owning pointers and leaves the jobs where they are.
    std::lock_guard<std::mutex> g(mJobListLock);
    return i < int(mJobs.size()) ? mJobs[size_t(i)].get() : nullptr;
}

int ETerrainTiles::GetJobCount() const {
    std::lock_guard<std::mutex> g(mJobListLock);
    return int(mJobs.size());
}

int ETerrainTiles::GetJobBufferCount() const {
    std::lock_guard<std::mutex> g(mJobListLock);
    int n = 0;
    // Locks are taken list first, then job. ReadTileJob drops the list lock before it takes a
    // job's, so the two cannot block each other for good; a count may wait for a running read.
    for (const auto& j : mJobs) {
        std::lock_guard<std::mutex> l(j->mLock);
        n += j->mData != nullptr;
    }
    return n;
}

// Reads one requested tile into the first free job. True also covers having nothing to do and
// finding no free job, where the tile stays requested for a later lap; false means that a seek or
// read failed. The tile must be an element of mTiles, because its index comes from its address.
bool ETerrainTiles::ReadTileJob(Tile& tile) {
    TextureSlot* slot = tile.mSlot;
    if (!slot || slot->mState != kRequested || !mFile) return true;
    const uint32_t offset = mOffsets[&tile - mTiles];
    if (mFile->Seek(int(offset), BLFS_BEGIN) != int(offset)) return false;
    for (int i = 0; i < kMaxJobs; ++i) {
        LoadJob* job;
        {
            std::lock_guard<std::mutex> g(mJobListLock);
            if (int(mJobs.size()) < i + 1) mJobs.push_back(std::make_unique<LoadJob>());
            job = mJobs[size_t(i)].get();
        }
        if (job->mBusy || job->mReady) continue;
        std::unique_lock<std::mutex> lock(job->mLock);
        if (job->mBusy || job->mReady) return true; // taken meanwhile: the tile stays requested
        job->mBusy = true;
        // Not cleared: the read fills what the upload takes.
        if (!job->mData) job->mData = std::make_unique_for_overwrite<uint8_t[]>(kJobBufferBytes);
        // The record starts with the base image, which streaming does not need, so reading begins
        // behind it. After a failure the job is free again and the slot still requested, so
        // LoadVisibleTilesNow can try the tile once more.
        const int skipTo = mFile->GetPosition() + kBaseImageBytes;
        if (mFile->Seek(kBaseImageBytes, BLFS_CURRENT) != skipTo ||
            mFile->Read(job->mData.get(), kDiffuseBytes) != kDiffuseBytes ||
            mFile->Read(job->mData.get() + kDiffuseBytes, kNormalBytes) != kNormalBytes) {
            job->mBusy = false;
            return false;
        }
        // State and tile are set before mReady, and mBusy falls last: UploadReadyTiles passes over
        // busy jobs and so meets a finished one.
        slot->mState = kRead;
        job->mTile = &tile;
        job->mReady = true;
        job->mBusy = false;
        return true;
    }
    return true;
}

void ETerrainTiles::UploadJob(LoadJob& job) {
    // The tile may have left the view since it was read and given up its slot. The data is then
    // dropped, and the caller still frees the job.
    TextureSlot* slot = job.mTile ? job.mTile->mSlot.load() : nullptr;
    if (slot) {
        if (slot->mDiffuse)
            slot->mDiffuse->UpdateRect(0, 0, 0, 1024, 1024, kDiffusePitch, job.mData.get(), 1, 0);
        if (slot->mNormal)
            slot->mNormal->UpdateRect(0, 0, 0, 1024, 1024, kNormalPitch, job.mData.get() + kDiffuseBytes, 1,
                                      0);
        slot->mState = kUploaded;
    }
}

void ETerrainTiles::UploadReadyTiles() {
    if (IsEditorMode()) return;
    for (int i = 0; i < kMaxJobs; ++i) {
        LoadJob* job = GetJob(i);
        if (!job || job->mBusy || !job->mReady) continue;
        std::lock_guard<std::mutex> lock(job->mLock);
        if (job->mBusy || !job->mReady) continue;
        job->mBusy = true;
        UploadJob(*job);
        // The read buffer goes with its upload: a town at rest held one for each job it had
        // ever needed (2 MiB each); the next read takes a new one.
        job->mData.reset();
        job->mReady = false;
        job->mBusy = false;
        Wake();
    }
}

// Blocks until each visible tile that holds a slot has its textures uploaded, then leaves
// streaming paused; the Resume at the end of UpdateVisibility starts it again.
void ETerrainTiles::LoadVisibleTilesNow() {
    if (IsEditorMode()) {
        UploadPendingTile();
        return;
    }
    // After a read error on the thread the main thread reads for itself, so that no
    // frame waits for a thread that is gone.
    if (!HasThread() || mThreadEnded) {
        if (!mFile) return;
        for (Tile& t : mTiles) {
            if (!ReadTileJob(t)) break;
            UploadReadyTiles();
        }
        return;
    }
    // A paused thread would make no progress, and the loop below would wait for ever.
    if (mPaused) return;
    for (;;) {
        UploadReadyTiles();
        bool waiting = false;
        for (Tile& t : mTiles) {
            TextureSlot* s = t.mSlot;
            if (t.mVisible && s && s->mState != kUploaded) waiting = true;
        }
        if (!waiting) break;
        if (mThreadEnded) {
            // mThreadEnded is set now, so this call takes the branch that reads without the thread
            // and goes no deeper.
            LoadVisibleTilesNow();
            return;
        }
        std::this_thread::yield();
    }
    Pause();
}

// True tells the caller to set both textures anew, with null standing for the default; false tells
// it to leave them as they are. A tile without a picture (offset 0) or without a free slot gives
// true and nulls, and so becomes a borrower. Streaming has to be paused, since slots change hands
// here.
bool ETerrainTiles::RequestTileTextures(int column, int row, bool visible, VTextureObject*& diffuse,
                                        VTextureObject*& normal) {
    if (!mFile) return false;
    Tile& tile = mTiles[row * kTileSide + column];
    tile.mVisible = visible;
    if (IsEditorMode()) {
        diffuse = tile.mDiffuse;
        normal = tile.mNormal;
        return false;
    }
    diffuse = normal = nullptr;
    if (mOffsets[row * kTileSide + column] == 0) return true;
    if (TextureSlot* held = tile.mSlot) {
        if (visible) return false;
        for (TextureSlot& s : mSlots)
            if (&s == held) {
                ResetSlot(s);
                tile.mSlot = nullptr;
                return true;
            }
        return false;
    }
    if (!visible) return false;
    for (TextureSlot& s : mSlots) {
        if (s.mState != kFree) continue;
        // A slot's tiles come from the floor file and are only drawn: once the GL has one,
        // its megabyte of blocks does not stay in the process as well.
        if (!s.mDiffuse) {
            HoldTexture(s.mDiffuse, Vision::TextureManager.Create2DTextureObject(
                                        "floor_diffuse_TODO", 1024, 1024, 1, VTF_DXT5, kDiffuseFlags));
            if (s.mDiffuse) s.mDiffuse->SetImageOnlyInGL(true);
        }
        if (!s.mNormal && NormalMapsWanted()) {
            HoldTexture(s.mNormal, Vision::TextureManager.Create2DTextureObject(
                                       "floor_normal_TODO", 1024, 1024, 1, VTF_DXT1, kDiffuseFlags));
            if (s.mNormal) s.mNormal->SetImageOnlyInGL(true);
        }
        // The slot is handed out before its blocks are read, so its textures may still show an
        // earlier tile until UploadJob fills them. LoadVisibleTilesNow waits for that state.
        tile.mSlot = &s;
        s.mColumn = column;
        s.mRow = row;
        s.mState = kRequested;
        diffuse = s.mDiffuse;
        normal = s.mNormal;
        Wake();
        return true;
    }
    // No slot was free. The request is made anew at the next call, when tiles that left the view
    // later in this round have given theirs back.
    return true;
}

void ETerrainTiles::ResetSlot(TextureSlot& s) {
    s.mState = kFree;
    s.mColumn = 0;
    s.mRow = 0;
}

void ETerrainTiles::ReleaseTextures() {
    Pause();
    if (!mFile) return;
    for (TextureSlot& s : mSlots) {
        ResetSlot(s);
        HoldTexture(s.mDiffuse, nullptr);
        HoldTexture(s.mNormal, nullptr);
    }
    for (Tile& t : mTiles) {
        t.mSlot = nullptr;
        HoldTexture(t.mBase, nullptr);
        HoldTexture(t.mDiffuse, nullptr);
        HoldTexture(t.mNormal, nullptr);
    }
}

void ETerrainTiles::ReleaseFreeSlotTextures() {
    for (TextureSlot& s : mSlots) {
        if (s.mState != kFree) continue;
        HoldTexture(s.mDiffuse, nullptr);
        HoldTexture(s.mNormal, nullptr);
    }
    // The read buffers of jobs that wait for nothing go too (a reading job holds its lock).
    std::lock_guard<std::mutex> g(mJobListLock);
    for (auto& j : mJobs) {
        std::lock_guard<std::mutex> l(j->mLock);
        if (!j->mBusy && !j->mReady) j->mData.reset();
    }
}

void ETerrainTiles::CloseFloorFile() {
    // Reading has stopped once Pause returns; taking and dropping mTileLock then waits for a
    // holder still at work. Streaming remains paused, and LoadFloorFile resumes it when the new
    // file is in.
    Pause();
    { std::lock_guard<std::mutex> g(mTileLock); }
    std::memset(mDirty, 0, sizeof mDirty);
    for (Tile& t : mTiles) {
        t.mFlags = 0;
        t.mSlot = nullptr;
    }
    std::memset(mOffsets, 0, sizeof mOffsets);
    for (TextureSlot& s : mSlots) ResetSlot(s);
    // Jobs still holding data of the old file are dropped.
    {
        std::lock_guard<std::mutex> g(mJobListLock);
        for (auto& j : mJobs) {
            std::lock_guard<std::mutex> l(j->mLock);
            // With mReady down UploadReadyTiles skips the job, so blocks of the old file cannot
            // reach a slot given to a tile of the new one.
            j->mReady = false;
            j->mTile = nullptr;
        }
    }
    if (mFile) mFile->Close();
    mFile = nullptr;
    mFileName = BLString();
}

bool ETerrainTiles::ImportFloorTexture(const BLString& name) {
    BLFile* f = name.GetLength() > 0 ? BLFileSystem::Open(BLWString(name.GetText()), BLFM_READ) : nullptr;
    if (!f) {
        os::MessageBox("Failed to open floor texture file", "Import error", os::MB_OK);
        return false;
    }
    uint8_t h[18];
    f->Read(h, 18); // a short header reads as zeros and is refused below
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    if (width == 0 || height == 0 || width % 512 != 0 || height % 512 != 0) {
        os::MessageBox("Floor texture width and height must be a multiple of 512", "Import error", os::MB_OK);
        f->Close();
        return false;
    }
    if (h[2] != 2 || h[16] != 32) {
        os::MessageBox("Floor texture is packed or not in 32 bit format", "Import error", os::MB_OK);
        f->Close();
        return false;
    }
    // The pixels follow the image-ID field; a picture stored top line first is read as it is.
    const int64_t dataStart = 18 + int64_t(h[0]);
    const bool topFirst = (h[17] & 0x20) != 0;
    const int64_t length = f->GetLength();
    int sy = 0;
    for (int i = 0; i < kTileSide; ++i) {
        int sx = 0;
        bool taken = false;
        for (int j = 0; j < kTileSide; ++j) {
            // The picture is centred on the map, in tiles of 512 pixels. A width of 1024 gives the
            // range 3584 to 4607 and so columns 7 and 8; a width of 512 gives 3840 to 4351 and
            // column 8 alone, as one tile cannot straddle the middle.
            const bool inX = 4096 - width / 2 <= 512 * j && 512 * j < 4096 + width / 2;
            const bool inY = 4096 - height / 2 <= 512 * i && 512 * i < 4096 + height / 2;
            if (!inX || !inY) continue;
            Tile& t = mTiles[(kTileSide - 1 - i) * kTileSide + j];
            ConPrintAndLog("processing tile %d.%d (src %d.%d)", j, i, sx, sy);
            auto img = std::make_unique<ERawImage>(512, 512);
            for (int k = 0; k < 512; ++k) {
                const int64_t line = topFirst ? sy + k : int64_t(height) - 1 - (sy + k);
                const int64_t at = dataStart + (line * width + sx) * 4;
                uint32_t* dst = &img->mPixels[size_t(k) * 512];
                // Lines the file does not hold stay zero.
                std::memset(dst, 0, 2048);
                if (at >= length || at > INT32_MAX || f->Seek(int(at), BLFS_BEGIN) != int(at)) continue;
                uint8_t bytes[2048];
                f->Read(bytes, 2048);
                for (int p = 0; p < 512; ++p)
                    dst[p] = uint32_t(bytes[p * 4]) | uint32_t(bytes[p * 4 + 1]) << 8 |
                             uint32_t(bytes[p * 4 + 2]) << 16 | uint32_t(bytes[p * 4 + 3]) << 24;
            }
            t.mBaseImage = std::move(img);
            sx += 512;
            taken = true;
        }
        if (taken) sy += 512;
    }
    f->Close();
    return true;
}

bool ETerrainTiles::RebuildFromImport(const BLString& name) {
    Pause();
    { std::lock_guard<std::mutex> g(mTileLock); }
    for (Tile& t : mTiles) t.mBaseImage.reset();
    if (!ImportFloorTexture(name)) return false;
    for (int i = 0; i < kTileCount; ++i) {
        Tile& t = mTiles[i];
        mDirty[i] = 0;
        t.mFlags |= 1u;
        if (t.mBaseImage) {
            if (!t.mDiffuse)
                HoldTexture(t.mDiffuse, Vision::TextureManager.Create2DTextureObject(
                                            "floor_diffuse_TODO", 1024, 1024, 1, VTF_DXT5, kDiffuseFlags));
            if (!t.mNormal)
                HoldTexture(t.mNormal, Vision::TextureManager.Create2DTextureObject(
                                           "floor_normal_TODO", 1024, 1024, 1, VTF_DXT1, kDiffuseFlags));
            if (!t.mBase)
                HoldTexture(t.mBase, Vision::TextureManager.Create2DTextureObject(
                                         "floor_basediffuse_TODO", 512, 512, 1, VTF_R8G8B8A8, kBaseFlags));
            UploadBaseImage(t.mBase, *t.mBaseImage);
        } else {
            HoldTexture(t.mBase, nullptr);
            HoldTexture(t.mDiffuse, nullptr);
            HoldTexture(t.mNormal, nullptr);
        }
    }
    Resume();
    return true;
}

void ETerrainTiles::ReloadFloorFile() {
    if (!IsEditorMode() || !mFile) return;
    // LoadFloorFile takes the name by reference and CloseFloorFile empties mFileName, so passing
    // the member itself would open nothing.
    const BLString name = mFileName;
    LoadFloorFile(name);
}

// Writes the whole floor to a temporary file and then renames it, so a failure before the rename
// leaves the old file untouched. The file holds the magic number, 256 offsets and then, for each
// tile with a base image, that image, its diffuse blocks and its normal blocks.
bool ETerrainTiles::SaveFloorFile(const BLString& name) {
    if (!IsEditorMode() || name.GetLength() == 0) return false;
    // Tiles marked for regeneration are composed before they are written; with the
    // streaming thread paused (or absent) the main thread composes them itself.
    Pause();
    UploadPendingTile();
    for (int i = 0; i < kTileCount; ++i)
        if (ComposeTile(i)) UploadPendingTile();
    BLString tmpName(name.GetText());
    tmpName += ".tmp";
    BLFile* out = BLFileSystem::Open(BLWString(tmpName.GetText()), BLFM_WRITE);
    if (!out) return false;
    int64_t written = 0;
    auto put = [&](const void* data, int n) {
        if (sSaveWriteLimit >= 0 && written + n > sSaveWriteLimit) return false;
        written += n;
        return out->Write(data, n) == n;
    };
    auto putU32 = [&](uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        return put(b, 4);
    };
    uint32_t offsets[kTileCount] = {};
    // Zeros keep the place of the offset table, whose values are known after the tiles are
    // written. Magic and table take 4 + 256 * 4 = 1028 bytes, so the first tile starts at 1028 and
    // a second one 2621440 bytes later, at 2622468.
    bool ok = putU32(uint32_t(kFloorMagic));
    for (int i = 0; ok && i < kTileCount; ++i) ok = putU32(0);
    std::vector<uint8_t> zeros;
    auto putBlocks = [&](VTextureObject* t, int bytes) {
        const std::vector<uint8_t>* b = t ? &t->GetCompressedTopLevel() : nullptr;
        // A missing texture, or one of another size, is written as zeros, so that each stored tile
        // has the same length and the fixed steps of ReadTileJob fit.
        if (b && int(b->size()) == bytes) return put(b->data(), bytes);
        zeros.assign(size_t(bytes), 0);
        return put(zeros.data(), bytes);
    };
    for (int i = 0; ok && i < kTileCount; ++i) {
        Tile& t = mTiles[i];
        if (!t.mBaseImage) continue;
        offsets[i] = uint32_t(out->GetPosition());
        std::vector<uint8_t> image(static_cast<size_t>(kBaseImageBytes));
        for (size_t p = 0; p < size_t(512) * 512; ++p) {
            const uint32_t v = t.mBaseImage->mPixels[p];
            for (int k = 0; k < 4; ++k) image[p * 4 + size_t(k)] = uint8_t(v >> (8 * k));
        }
        ok = put(image.data(), kBaseImageBytes) && putBlocks(t.mDiffuse, kDiffuseBytes) &&
             putBlocks(t.mNormal, kNormalBytes);
    }
    if (ok) ok = out->Seek(4, BLFS_BEGIN) == 4;
    for (int i = 0; ok && i < kTileCount; ++i) ok = putU32(offsets[i]);
    if (ok) ok = out->Flush();
    out->Close();
    if (!ok) {
        BLFileSystem::Delete(BLWString(tmpName.GetText()));
        return false;
    }
    // The open floor file may be the very file being replaced: it is read again afterwards.
    const bool reopen = mFile && mFileName.GetLength() > 0 && mFileName.Compare(name.GetText()) == 0;
    if (reopen) {
        // Some systems do not replace a file that is open, so ours is closed for the rename. It is
        // opened again even when the rename fails, to go on with the old one.
        mFile->Close();
        mFile = nullptr;
    }
    ok = BLFileSystem::Rename(BLWString(tmpName.GetText()), BLWString(name.GetText()));
    if (reopen) mFile = BLFileSystem::Open(BLWString(name.GetText()), BLFM_READ);
    if (!ok) return false;
    std::memcpy(mOffsets, offsets, sizeof mOffsets);
    Resume();
    return true;
}

bool ETerrainTiles::LoadFloorFile(const BLString& name) {
    // This empties mFileName, so name must not refer to that member. If the open or the magic
    // check below fails, the store stays closed and paused.
    CloseFloorFile();
    // Composition stays paused until the new file is read.
    BLFile* f = name.GetLength() > 0 ? BLFileSystem::Open(BLWString(name.GetText()), BLFM_READ) : nullptr;
    if (!f) return false;
    uint32_t magic = 0;
    if (!f->ReadU32(magic) || int32_t(magic) != kFloorMagic) {
        f->Close();
        return false;
    }
    const int64_t length = f->GetLength();
    for (uint32_t& o : mOffsets) {
        // A table cut short reads as zero, and offset 0 stands for a tile without a picture. The
        // sum is taken in 64 bits so that a large offset cannot wrap round and pass.
        if (!f->ReadU32(o)) o = 0;
        // A tile must lie wholly inside the file behind the table.
        if (o != 0 && (o < uint32_t(kHeaderBytes) || int64_t(o) + kTileBytes > length)) o = 0;
    }
    mFile = f;
    mFileName = name;
    if (IsEditorMode()) LoadFloorTilesForEditor();
    Resume();
    return true;
}

void ETerrainTiles::LoadFloorTilesForEditor() {
    std::vector<uint8_t> buf(size_t(kDiffuseBytes) + kNormalBytes);
    for (int i = 0; i < kTileCount; ++i) {
        Tile& t = mTiles[i];
        bool ok = mOffsets[i] != 0 && mFile->Seek(int(mOffsets[i]), BLFS_BEGIN) == int(mOffsets[i]);
        if (ok) {
            auto img = std::make_unique<ERawImage>(512, 512);
            ok = mFile->Read(img->mPixels.get(), kBaseImageBytes) == kBaseImageBytes &&
                 mFile->Read(buf.data(), kDiffuseBytes + kNormalBytes) == kDiffuseBytes + kNormalBytes;
            if (ok) {
                if (!t.mBase)
                    HoldTexture(t.mBase,
                                Vision::TextureManager.Create2DTextureObject(
                                    "floor_basediffuse_TODO", 512, 512, 1, VTF_R8G8B8A8, kBaseFlags));
                if (!t.mDiffuse)
                    HoldTexture(t.mDiffuse,
                                Vision::TextureManager.Create2DTextureObject("floor_diffuse_TODO", 1024, 1024,
                                                                             1, VTF_DXT5, kDiffuseFlags));
                if (!t.mNormal)
                    HoldTexture(t.mNormal, Vision::TextureManager.Create2DTextureObject(
                                               "floor_normal_TODO", 1024, 1024, 1, VTF_DXT1, kDiffuseFlags));
                UploadBaseImage(t.mBase, *img);
                t.mDiffuse->UpdateRect(0, 0, 0, 1024, 1024, kDiffusePitch, buf.data(), 1, 0);
                t.mNormal->UpdateRect(0, 0, 0, 1024, 1024, kNormalPitch, buf.data() + kDiffuseBytes, 1, 0);
                t.mBaseImage = std::move(img);
            }
        }
        if (!ok) {
            t.mBaseImage.reset();
            HoldTexture(t.mBase, nullptr);
            HoldTexture(t.mDiffuse, nullptr);
            HoldTexture(t.mNormal, nullptr);
        }
    }
}

void ETerrainTiles::CountCentreTiles(int& rowCount, int& columnCount) const {
    rowCount = columnCount = 0;
    for (int i = 0; i < kTileSide; ++i) {
        if (mOffsets[8 * kTileSide + i] != 0) ++rowCount;
        if (mOffsets[i * kTileSide + 8] != 0) ++columnCount;
    }
}

void ETerrainTiles::MarkDirtyInBox(float minX, float minY, float maxX, float maxY) {
    // Clamped before the conversion, so that far or undefined coordinates stay in range.
    auto cell = [](float v) {
        const float t = (v + 16384.0f) / 2048.0f;
        // Written so that NaN fails the comparison and gives 0. A coordinate of 0 gives 8, -20000
        // gives 0 and 20000 gives 15; both ends are included, so a box from 0 to 2048 marks cells
        // 8 and 9.
        return t >= 0.0f ? std::min(int(std::min(t, 15.0f)), kTileSide - 1) : 0;
    };
    for (int r = cell(minY); r <= cell(maxY); ++r)
        for (int c = cell(minX); c <= cell(maxX); ++c) MarkDirty(c, r);
}

void ETerrainTiles::ClearDirtyMarks() {
    std::memset(mDirty, 0, sizeof mDirty);
}

void ETerrainTiles::MarkAllDirty() {
    std::memset(mDirty, 1, sizeof mDirty);
}

// Moves the collected marks into the flag bit that composition reads, so a run of edits can gather
// in mDirty first. The thread is woken when there is something to compose.
void ETerrainTiles::CommitDirtyMarks() {
    bool marked = false;
    for (int i = 0; i < kTileCount; ++i) {
        if (mDirty[i]) {
            mTiles[i].mFlags |= 1u;
            marked = true;
        }
        mDirty[i] = 0;
    }
    if (marked) Wake();
}

// ---------------------------------------------------------------------------------------
// Terrain

// The scene owns its terrain through the scene's view of it; the maker the start-up
// installs makes only this kind.
ETerrain* EScene::GetTerrain() const {
    return static_cast<ETerrain*>(mTerrain.get());
}

ETerrain::ETerrain() {
    Construct();
}

ETerrain::ETerrain(ETerrainTiles::NoThread) : mTiles(ETerrainTiles::NoThread{}) {
    Construct();
}

void ETerrain::Construct() {
    HoldTexture(mDefaultDiffuse, Vision::TextureManager.Load2DTexture("textures/default_terrain.tga"));
    HoldTexture(mDefaultNormal, Vision::TextureManager.GetNeutralNormalMapTexture());
    mMeshes.reserve(kTileCount);
    // Row by row, so a tile's index is row * 16 + column, which the sweeps of UpdateVisibility
    // rely on. The first centre is -16384 + 1024 = -15360.
    for (int r = 0; r < kTilesPerSide; ++r)
        for (int c = 0; c < kTilesPerSide; ++c)
            mMeshes.push_back(std::make_unique<ETerrainTileMesh>(
                this, float(c) * kTileSize - 15360.0f, float(r) * kTileSize - 15360.0f, kTileSize, c, r));
    UpdateMaterials();
    BuildCollision(nullptr, 0, 0);
    Vision::Callbacks.OnGraphicsResourcesLost.RegisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.RegisterCallback(this);
}

ETerrain::~ETerrain() {
    Vision::Callbacks.OnGraphicsResourcesLost.DeregisterCallback(this);
    Vision::Callbacks.OnGraphicsResourcesRestored.DeregisterCallback(this);
    mMeshes.clear();
    for (VCompiledTechnique** set : {mTechniques, mFlatTechniques})
        for (int i = 0; i < 4; ++i) {
            if (set[i]) set[i]->Release();
            set[i] = nullptr;
        }
    HoldTexture(mDefaultDiffuse, nullptr);
    HoldTexture(mDefaultNormal, nullptr);
    ReleaseCollision();
}

void ETerrain::OnHandleCallback(IVisCallbackDataObject_cl* data) {
    if (!data) return;
    if (data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesLost)
        ReleaseDeviceResources();
    else if (data->m_pSender == &Vision::Callbacks.OnGraphicsResourcesRestored)
        RestoreDeviceResources();
}

bool ETerrain::LoadFloor(const BLString& fileName) {
    mFloorFile = fileName;
    const bool ok = mTiles.LoadFloorFile(fileName);
    ApplyEditorTextures(false);
    UpdateMaterials();
    return ok;
}

void ETerrain::UpdateMaterials() {
    float exponent = 0.0f, multiplier = 1.0f;
    if (EScene* scene = GetScene()) {
        exponent = scene->mTerrainSpecularExponent;
        multiplier = scene->mTerrainSpecularMultiplier;
    }
    char params[128];
    std::snprintf(params, sizeof params, "specexp=%.4f;specmul=%.4f", double(exponent), double(multiplier));
    // Most settings give the tiles no normal maps (only the neutral one): their variant
    // leaves out the map's read and the turn into the ground's frame, which a software
    // renderer pays for on most of the screen.
    const VTechniqueConfig flat("FlatGround");
    for (int i = 0; i < 4; ++i) {
        VCompiledTechnique* t = Vision::Shaders.CreateTechnique(kTechniqueNames[i], params, nullptr, 0);
        VCompiledTechnique* f = Vision::Shaders.CreateTechnique(kTechniqueNames[i], params, &flat, 0);
        // Without a flat variant the full technique serves in its place. Both arrays then hold a
        // reference of their own, so the release code need not know they are the same object. New
        // references are taken before old ones go.
        if (!f) f = t;
        if (t) t->AddRef();
        if (f) f->AddRef();
        if (mTechniques[i]) mTechniques[i]->Release();
        if (mFlatTechniques[i]) mFlatTechniques[i]->Release();
        mTechniques[i] = t;
        mFlatTechniques[i] = f;
    }
    for (auto& m : mMeshes) {
        m->mMirrorX = m->mMirrorY = false;
        SetTechnique(*m);
    }
}

void ETerrain::SetTechnique(ETerrainTileMesh& m) {
    VisMeshBuffer_cl* mb = m.GetMeshBuffer();
    const int mirror = (m.mMirrorX ? 1 : 0) | (m.mMirrorY ? 2 : 0);
    VTextureObject* normal = mb->GetChannelTexture(1);
    // The choice depends on the texture in channel 1, so that has to be set before this is called.
    // Mirroring in both axes gives 1 | 2 = 3, the last name in kTechniqueNames.
    const bool flat = !normal || normal == mDefaultNormal;
    mb->SetDefaultTechnique(flat && mFlatTechniques[mirror] ? mFlatTechniques[mirror] : mTechniques[mirror]);
}

// Gives each visible tile its textures for the frame: first its own from a slot, then, for tiles
// without one, those of a neighbour. The thread is paused throughout, because requests hand slots
// round while a step might be reading for them.
void ETerrain::UpdateVisibility(const EPlaneVolume& view) {
    if (ETerrainTiles::IsEditorMode()) return;
    mTiles.Pause();
    for (auto& mp : mMeshes) {
        ETerrainTileMesh& m = *mp;
        m.mVisible = view.OverlapsBox(m.GetWorldBoundingBox());
        m.mBorrowing = false;
        VTextureObject* diffuse = nullptr;
        VTextureObject* normal = nullptr;
        if (!mTiles.RequestTileTextures(m.mColumn, m.mRow, m.mVisible, diffuse, normal)) continue;
        VisMeshBuffer_cl* mb = m.GetMeshBuffer();
        mb->SetChannelTexture(diffuse ? diffuse : mDefaultDiffuse, 0);
        mb->SetChannelTexture(normal ? normal : mDefaultNormal, 1);
        if (!diffuse) {
            m.mBorrowing = true;
        } else if (m.mMirrorX || m.mMirrorY) {
            m.mMirrorX = m.mMirrorY = false;
            SetTechnique(m);
        }
    }
    // Three sweeps (rows, columns, rows) hand each visible borrower the textures of the
    // nearest visible tile that shows its own, mirrored so that the seams match.
    auto at = [&](int line, int k, bool alongRow) -> ETerrainTileMesh& {
        return alongRow ? *mMeshes[size_t(line * kTilesPerSide + k)]
                        : *mMeshes[size_t(k * kTilesPerSide + line)];
    };
    for (int sweep = 0; sweep < 3; ++sweep) {
        // Rows first, then columns, then rows again: a lone tile with textures serves its row,
        // that row serves the columns it crosses, and the last sweep reaches tiles whose column
        // had no donor either. A filled tile counts as a donor afterwards.
        const bool alongRow = sweep != 1;
        for (int line = 0; line < kTilesPerSide; ++line) {
            int donor = -1;
            for (int k = 0; k < kTilesPerSide; ++k) {
                ETerrainTileMesh& m = at(line, k, alongRow);
                if (!m.mVisible) continue;
                if (!m.mBorrowing) {
                    donor = k;
                    continue;
                }
                int from = donor;
                // No donor lies behind, so the search looks ahead. With textures at k = 5 alone,
                // visible tile 3 takes them from distance 2 unmirrored, tile 4 from distance 1
                // mirrored, and tile 6 mirrored again.
                if (from < 0)
                    for (int a = k + 1; a < kTilesPerSide && from < 0; ++a) {
                        const ETerrainTileMesh& n = at(line, a, alongRow);
                        if (n.mVisible && !n.mBorrowing) from = a;
                    }
                if (from < 0) continue;
                const ETerrainTileMesh& d = at(line, from, alongRow);
                VisMeshBuffer_cl* mb = m.GetMeshBuffer();
                mb->SetChannelTexture(d.GetMeshBuffer()->GetChannelTexture(0), 0);
                mb->SetChannelTexture(d.GetMeshBuffer()->GetChannelTexture(1), 1);
                // Each step away from the donor flips the picture once, so an odd distance toggles
                // the donor's own mirroring. A donor already mirrored in x gives an unmirrored
                // copy at distance 3.
                const bool odd = std::abs(k - from) % 2 == 1;
                const bool mx = alongRow ? (d.mMirrorX != odd) : d.mMirrorX;
                const bool my = alongRow ? d.mMirrorY : (d.mMirrorY != odd);
                if (mx != m.mMirrorX || my != m.mMirrorY) {
                    m.mMirrorX = mx;
                    m.mMirrorY = my;
                    SetTechnique(m);
                }
                m.mBorrowing = false;
                donor = from;
            }
        }
    }
    // Each tile's technique follows the normal map it shows now, its own or a donor's.
    for (auto& mp : mMeshes) SetTechnique(*mp);
    mTiles.Resume();
}

void ETerrain::BuildSurface(const uint16_t* heights, int width, int height) {
    BuildCollision(heights, width, height);
    for (auto& m : mMeshes) m->Build(heights, width, height);
}

void ETerrain::BuildSurfaceIn(const uint16_t* heights, int width, int height, int x0, int y0, int x1,
                              int y1) {
    // x0 to x1 and y0 to y1 are the changed cells of the height map, both ends included. The
    // height field is rebuilt whole; a tile is rebuilt when the cells it reads meet the changed
    // ones.
    if (!heights || width <= 0 || height <= 0) return BuildSurface(heights, width, height);
    BuildCollision(heights, width, height);
    for (auto& m : mMeshes) {
        // The tile's vertices sample columns W * (16 c + i) / 256 and rows (1 - (16 r + j) / 256) H
        // for i, j in 0..16; the normals read one cell further on each side.
        const int c = m->GetColumn(), r = m->GetRow();
        // With a width of 256, tile column 2 covers samples 32 to 48, and the normals widen that
        // to 31 to 49.
        const int gx0 = int(std::floor(float(width) * float(16 * c) / 256.0f)) - 1;
        const int gx1 = int(std::ceil(float(width) * float(16 * c + 16) / 256.0f)) + 1;
        const int gy0 = int(std::floor((1.0f - float(16 * r + 16) / 256.0f) * float(height))) - 1;
        const int gy1 = int(std::ceil((1.0f - float(16 * r) / 256.0f) * float(height))) + 1;
        if (gx1 >= x0 && gx0 <= x1 && gy1 >= y0 && gy0 <= y1) m->Build(heights, width, height);
    }
}

void ETerrain::ReleaseCollision() {
    // mHeightField is set just when mCollision is, so one test serves both. The actor goes first
    // because its shape uses the field. Without a physics scene there is nothing left to ask, and
    // the pointers are merely cleared.
    if (!mCollision) return;
    if (NxScene* scene = EPhysicsWorld::GetScene()) {
        scene->releaseActor(*mCollision);
        // The field is ours as well: without this each rebuild would leave one behind.
        if (mHeightField) scene->getPhysicsSDK().releaseHeightField(*mHeightField);
    }
    mCollision = nullptr;
    mHeightField = nullptr;
}

void ETerrain::BuildCollision(const uint16_t* heights, int width, int height) {
    ReleaseCollision();
    NxScene* scene = EPhysicsWorld::GetScene();
    if (!scene) return;
    if (width <= 0 || height <= 0) heights = nullptr;
    std::vector<NxHeightFieldSample> samples(257 * 257);
    auto nearest = [](float x, int n) {
        // Picks the nearest of n samples and stays in range. With 256 samples, i = 256 gives 255
        // and i = 128 gives 127.5, rounded up to 128.
        const float c = std::clamp(x, 0.0f, float(n - 1));
        return std::min(n - 1, int(std::floor(c + 0.5f)));
    };
    for (int i = 0; i <= 256; ++i)
        for (int j = 0; j <= 256; ++j) {
            // Field rows run along x and columns down the height map's rows, hence i * 257 + j.
            NxHeightFieldSample& s = samples[size_t(i) * 257 + size_t(j)];
            if (heights) {
                const int gx = nearest(float(width - 1) * float(i) / 256.0f, width);
                const int gy = nearest(float(height - 1) * float(j) / 256.0f, height);
                s.height = NxI16(int(heights[size_t(width) * size_t(gy) + size_t(gx)]) - 32768);
            }
            s.materialIndex0 = 0;
            s.tessFlag = 1;
            s.materialIndex1 = 0;
        }
    NxHeightFieldDesc hd;
    hd.nbRows = 257;
    hd.nbColumns = 257;
    hd.format = NX_HF_S16_TEM;
    hd.sampleStride = 4;
    hd.samples = samples.data();
    hd.verticalExtent = -1000;
    hd.thickness = 0;
    hd.convexEdgeThreshold = 0;
    hd.flags = 0;
    NxHeightField* hf = scene->getPhysicsSDK().createHeightField(hd);
    if (!hf) return;
    NxHeightFieldShapeDesc sd;
    sd.heightField = hf;
    sd.heightScale = 1.0f / 780.0f;
    // 256 steps of 2.56 span 655.36, which is 32768 map units at 0.02 each, the width of the 16
    // tiles.
    sd.rowScale = 2.56f;
    sd.columnScale = 2.56f;
    sd.materialIndexHighBits = 0;
    EPhysicsWorld* world = EPhysicsWorld::GetInstance();
    sd.holeMaterial = NxMaterialIndex(world ? world->GetGroundMaterial() : 0);
    sd.meshFlags = 0;
    sd.shapeFlags = 0x20;
    NxActorDesc ad;
    ad.shapes.push_back(&sd);
    // Turns the field's own up axis y into the world's z, and makes its columns run towards
    // smaller y.
    ad.globalPose.M.m[1][1] = 0, ad.globalPose.M.m[1][2] = -1;
    ad.globalPose.M.m[2][1] = 1, ad.globalPose.M.m[2][2] = 0;
    // The field starts at the corner with the smallest x and the largest y. Sample 20000 is stored
    // as -12768, so the offset cancels its scaled height and leaves -782 * 0.02 = -15.64, matching
    // the drawn mesh.
    ad.globalPose.t = NxVec3(-327.68f, 327.68f, 12768.0f * (1.0f / 780.0f) - 782.0f * 0.02f);
    mCollision = scene->createActor(ad);
    if (mCollision)
        mHeightField = hf;
    else
        scene->getPhysicsSDK().releaseHeightField(*hf);
}

void ETerrain::InvalidateTileMeshes() {
    for (auto& m : mMeshes) {
        VisMeshBufferObject_cl* o = m->GetMeshObject();
        if (!o) continue;
        o->SetVisibleBitmask(1);
        if (VisVisibilityObject_cl* vo = o->GetVisibilityObject()) vo->SetNeedsUpdate(true);
    }
}

void ETerrain::ApplyEditorTextures(bool keepPaused) {
    if (!ETerrainTiles::IsEditorMode()) return;
    if (keepPaused) mTiles.Pause();
    for (auto& m : mMeshes) {
        const ETerrainTiles::Tile& t = mTiles.GetTile(m->mRow * kTilesPerSide + m->mColumn);
        m->GetMeshBuffer()->SetChannelTexture(t.mDiffuse ? t.mDiffuse : mDefaultDiffuse, 0);
        m->GetMeshBuffer()->SetChannelTexture(t.mNormal ? t.mNormal : mDefaultNormal, 1);
        SetTechnique(*m);
    }
    if (keepPaused) return;
    mTiles.CommitDirtyMarks();
    mTiles.Resume();
}

bool ETerrain::ImportFloor(const BLString& name) {
    if (!mTiles.RebuildFromImport(name)) return false;
    ApplyEditorTextures(false);
    return true;
}

void ETerrain::MarkDirtyInBox(const VisBoundingBox_cl& box) {
    mTiles.MarkDirtyInBox(box.m_vMin.x, box.m_vMin.y, box.m_vMax.x, box.m_vMax.y);
}

void ETerrain::RegenerateAll() {
    mTiles.MarkAllDirty();
    mTiles.CommitDirtyMarks();
}

void ETerrain::ReleaseDeviceResources() {
    // The meshes switch to the default textures before the tiles release theirs, so that no mesh
    // still points at a floor texture when the purge runs.
    for (auto& m : mMeshes) {
        VisMeshBuffer_cl* mb = m->GetMeshBuffer();
        mb->FreeVertices();
        mb->SetChannelTexture(mDefaultDiffuse, 0);
        mb->SetChannelTexture(mDefaultNormal, 1);
    }
    mTiles.ReleaseTextures();
    Vision::ResourceSystem.PurgeAllResourceManager(VURO_FORCE);
}

// Closing the file first marks all slots free, so the release at the end reaches all of their
// textures. In between, the meshes go back to the defaults and no longer point at what is
// released.
void ETerrain::ReleaseUnusedFloorTextures() {
    // The next map opens its own floor file.
    mTiles.CloseFloorFile();
    for (auto& m : mMeshes) {
        VisMeshBuffer_cl* mb = m->GetMeshBuffer();
        mb->SetChannelTexture(mDefaultDiffuse, 0);
        mb->SetChannelTexture(mDefaultNormal, 1);
    }
    mTiles.ReleaseFreeSlotTextures();
}

void ETerrain::RestoreDeviceResources() {
    // ReleaseTextures dropped the editor's tiles, which are not streamed, so the file is read
    // again; in the game the slots fill again as tiles are requested.
    if (ETerrainTiles::IsEditorMode() && mTiles.HasFloorFile()) mTiles.LoadFloorFile(mFloorFile);
    ApplyEditorTextures(false);
    for (auto& m : mMeshes)
        m->GetMeshBuffer()->AllocateVertices(TileVertexDescriptor(), ETerrainTileMesh::kVertexCount);
    // The vertices were just allocated afresh, so this has to come last to fill them from the
    // scene's heights.
    if (EScene* scene = GetScene()) scene->ApplyHeightsToTerrain();
}
