#pragma once
// The map's ground: a fixed square of 16 x 16 tiles of 2048 x 2048 units covering x and
// y from -16384 to +16384. Tile (column c, row r) has index r * 16 + c and its centre at
// (c * 2048 - 15360, r * 2048 - 15360); row 0 is the row of smallest y.
//
// ETerrain owns one render mesh per tile, built from the scene's height grid, the
// physical ground (one static height-field actor), the tile materials and the tile store
// ETerrainTiles. In the game the store streams each visible tile's two compressed
// textures out of the map's floor file on a worker thread and uploads them on the main
// thread; tiles without textures of their own repeat a neighbour's, mirrored.

#include "Game/scene/sceneterrain.h"
#include "platform/engine/vcallback.h"
#include "re_dodeziz/string.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BLFile;
class BLVariable;
class EDecal;
class EDetailPolygon;
class ETgaImage;
class EPlaneVolume;
class NxActor;
class NxHeightField;
class VCompiledTechnique;
class VTextureObject;
class VisBoundingBox_cl;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class ETerrain;

// Console variable: stream the floor on a thread of its own (read at store construction).
extern BLVariable e_terrainthread;

// A picture of 32-bit pixels in the byte order of a 32-bit TGA (blue, green, red, alpha).
struct ERawImage {
    int mByteSize = 0;
    int mWidth = 0;
    int mHeight = 0;
    std::unique_ptr<uint32_t[]> mPixels;

    ERawImage() = default;
    ERawImage(int width, int height);
};

class ETerrainTileMesh {
public:
    static constexpr int kSubdivision = 16;
    static constexpr int kVertexCount = 17 * 17;
    static constexpr int kIndexCount = 16 * 16 * 6;
    static constexpr int kStride = 44;

    ETerrainTileMesh(ETerrain* owner, float centreX, float centreY, float size, int column, int row);
    ~ETerrainTileMesh();
    ETerrainTileMesh(const ETerrainTileMesh&) = delete;
    ETerrainTileMesh& operator=(const ETerrainTileMesh&) = delete;

    // Fills the vertices and indices from the grid (null: flat ground at sample 20000).
    void Build(const uint16_t* heights, int width, int height);
    // The world box the visibility pass tests: the local box moved to the tile.
    VisBoundingBox_cl GetWorldBoundingBox() const;

    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mObject; }
    int GetColumn() const { return mColumn; }
    int GetRow() const { return mRow; }

    ETerrain* mOwner;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mObject = nullptr;
    int mColumn;
    int mRow;
    int mSubdivision = kSubdivision;
    float mSize;
    int mVertexCount = kVertexCount;
    bool mVisible = false;
    bool mBorrowing = false; // shows no texture of its own this frame
    bool mMirrorX = false;
    bool mMirrorY = false;
};

class ETerrainTiles {
public:
    static constexpr int kTileCount = 256;
    static constexpr int kSlotCount = 26;
    static constexpr int kMaxJobs = 16;
    static constexpr int32_t kFloorMagic = 512;
    static constexpr int kHeaderBytes = 4 + kTileCount * 4;
    static constexpr int kBaseImageBytes = 512 * 512 * 4;
    static constexpr int kDiffuseBytes = 1024 * 1024;
    static constexpr int kNormalBytes = 512 * 1024;
    static constexpr int kTileBytes = kBaseImageBytes + kDiffuseBytes + kNormalBytes;

    enum SlotState { kFree = 0, kRequested = 1, kRead = 2, kUploaded = 3 };

    struct TextureSlot {
        int mColumn = 0;
        int mRow = 0;
        std::atomic<int> mState{kFree};
        VTextureObject* mDiffuse = nullptr; // held by reference
        VTextureObject* mNormal = nullptr;
    };

    struct Tile {
        uint32_t mFlags = 0; // bit 0: regenerate
        std::unique_ptr<ERawImage> mBaseImage;
        VTextureObject* mBase = nullptr; // held by reference (editor)
        VTextureObject* mDiffuse = nullptr;
        VTextureObject* mNormal = nullptr;
        std::atomic<TextureSlot*> mSlot{nullptr};
        bool mVisible = false;
    };

    struct LoadJob {
        std::unique_ptr<uint8_t[]> mData; // 2 MiB while a read waits for its upload
        bool mBusy = false;
        bool mReady = false;
        std::mutex mLock;
        Tile* mTile = nullptr;
    };

    // Starts the streaming thread when the machine has two processors or more and
    // e_terrainthread is on.
    ETerrainTiles();
    // Without a thread whatever the settings say (tests drive the streaming by steps).
    struct NoThread {};
    explicit ETerrainTiles(NoThread);
    ~ETerrainTiles();
    ETerrainTiles(const ETerrainTiles&) = delete;
    ETerrainTiles& operator=(const ETerrainTiles&) = delete;

    // ---- floor file ----
    // Closes the open floor, then reads the new one: the offset table in the game, every
    // tile's base image and textures in the editor. False (and no file kept open) for a
    // missing file or a magic other than 512. Offsets that do not leave room for a whole
    // tile inside the file count as "no data".
    bool LoadFloorFile(const BLString& name);
    void CloseFloorFile();
    // Editor: writes every tile with a base image (image, diffuse blocks, normal blocks) in
    // index order behind a new offset table. The file is written as "<name>.tmp" and
    // renamed over the old one at the end, so a failed save leaves the old file whole
    // (composition then stays paused). Saving over the open floor file reopens it.
    bool SaveFloorFile(const BLString& name);
    // Editor: the base images from a 32-bit TGA picture centred on the 8192 x 8192 square
    // of all tiles; every tile is then marked for regeneration. False (composition stays
    // paused, the base images gone) when the picture cannot be used.
    bool RebuildFromImport(const BLString& name);
    bool ImportFloorTexture(const BLString& name);
    // Editor: reads the open floor file again by its name.
    void ReloadFloorFile();
    const BLString& GetFloorFileName() const { return mFileName; }
    // Tests: writes of a save fail once this many bytes have gone out (-1: never).
    static void SetSaveWriteLimit(int64_t bytes) { sSaveWriteLimit = bytes; }
    bool HasFloorFile() const { return mFile != nullptr; }
    uint32_t GetOffset(int index) const { return mOffsets[index]; }
    // Counts the tiles with data in row 8 and in column 8.
    void CountCentreTiles(int& rowCount, int& columnCount) const;

    // ---- streaming ----
    bool RequestTileTextures(int column, int row, bool visible, VTextureObject*& diffuse,
                             VTextureObject*& normal);
    // Reads a requested tile into a free load job; false on a file error.
    bool ReadTileJob(Tile& tile);
    void UploadReadyTiles();
    void LoadVisibleTilesNow();
    void ReleaseTextures();
    // Lets go of the textures of the slots no tile uses and of idle jobs' read buffers (a
    // game's ground that ended keeps them for the next map otherwise); the next request
    // makes them again.
    void ReleaseFreeSlotTextures();
    // One step of the streaming thread's walk over the tile ring: false when the thread
    // has to end (file error). Tests call it on their own thread.
    bool StreamStep();
    // Whether the thread rests before its next step: there is no floor file, or the lap
    // of the ring that just ended read nothing.
    bool IsResting() const { return mIdle; }

    // ---- floor composition (editor) ----
    static constexpr int kWorkSide = 1024;
    // Composes the tile at the index when it is marked for regeneration: its base image
    // with the decals and detail polygons over it painted in paint order, once into the
    // diffuse and once into the normal texture, then compressed; it becomes the pending
    // tile. False when a composed tile still waits for its upload.
    bool ComposeTile(int index);
    // Main thread: uploads the pending tile's blocks into its textures; the tile's index,
    // or -1 when nothing was pending.
    int UploadPendingTile();
    int GetPendingTile() const { return mPendingTile; }
    // The composed blocks: DXT5 diffuse in the first MiB, DXT1 normal from 1 MiB on.
    const uint8_t* GetComposedBlocks() const { return mComposed.get(); }
    // Work pixels (blue, green, red, alpha from the lowest byte), line 0 at the north edge.
    const uint32_t* GetWorkBuffer() const { return mWork.get(); }

    // mode 1 overlays a on b (the weight unused); any other mode mixes by w.
    static int BlendChannel(int a, int b, int w, int mode);
    // Paints texel (x, y) (y from the south) from the pictures at (su, sv), bilinear with
    // repeat: a gives colour and coverage, b the normal and the specular alpha.
    static void PaintTexel(const ETgaImage& a, const ETgaImage& b, float su, float sv, uint32_t* work, int x,
                           int y, bool normalPass, bool keepAlpha, bool overlay, float weight);
    static void StampDecal(const EDecal& decal, uint32_t* work, float x0, float y0, bool normalPass);
    static void PaintDetailPolygon(const EDetailPolygon& polygon, uint32_t* work, float x0, float y0,
                                   bool normalPass, bool keepAlpha);
    // A texel a detail polygon covers: where (y from the south), its weight and the place in
    // the pictures (blank: the pictures hold no pixel, the texel turns white).
    struct CoveredTexel {
        int x, y;
        float weight, su, sv;
    };
    // The texels of the tile at (x0, y0) that the polygon covers, in painting order. Both
    // passes of a tile paint from one list; the outline's geometry is worked out once.
    static void CoverDetailPolygon(const EDetailPolygon& polygon, float x0, float y0,
                                   std::vector<CoveredTexel>& out, bool& blank);
    static void PaintCoveredTexels(const EDetailPolygon& polygon, const std::vector<CoveredTexel>& texels,
                                   bool blank, uint32_t* work, bool normalPass, bool keepAlpha);

    // Pausing waits until a step already under way has finished.
    void Pause();
    void Resume() {
        mPaused = false;
        Wake();
    }
    // New work for a resting thread (a tile asked for, uploaded, marked): it goes on at once.
    void Wake() { mWake.notify_one(); }
    bool IsPaused() const { return mPaused; }
    bool HasThread() const { return mThread.joinable(); }
    bool IsStreaming() const { return HasThread() && !mPaused; }
    // The streaming thread's exit code once it has ended (0 running or stopped, -1 error).
    int GetThreadExitCode() const { return mExitCode; }
    bool HasThreadFailed() const { return mThreadEnded && mExitCode != 0; }

    Tile& GetTile(int index) { return mTiles[index]; }
    const Tile& GetTile(int index) const { return mTiles[index]; }
    TextureSlot& GetSlot(int i) { return mSlots[i]; }
    int GetSlotCount() const { return kSlotCount; }
    int GetJobCount() const;
    // The read buffers the jobs hold now (a read waiting for its upload holds one).
    int GetJobBufferCount() const;
    uint8_t GetDirtyMark(int index) const { return mDirty[index]; }

    // ---- dirty marks ----
    void MarkDirty(int column, int row) { mDirty[row * 16 + column] = 1; }
    // Marks every tile the x-y extent touches, each axis clamped to the grid.
    void MarkDirtyInBox(float minX, float minY, float maxX, float maxY);
    void ClearDirtyMarks();
    void MarkAllDirty();
    // Every dirty tile gets its regenerate flag; the marks are cleared.
    void CommitDirtyMarks();

    // Mode queries (the editor keeps every tile's textures resident).
    static bool IsEditorMode();

private:
    void Init();
    void StartThreadIfWanted();
    void ThreadMain();
    void ResetSlot(TextureSlot& s);
    bool NormalMapsWanted() const;
    void LoadFloorTilesForEditor();
    void UploadJob(LoadJob& job);
    LoadJob* GetJob(int i) const;

    Tile mTiles[kTileCount];
    BLFile* mFile = nullptr;
    BLString mFileName;
    static inline int64_t sSaveWriteLimit = -1;
    uint32_t mOffsets[kTileCount] = {};
    std::thread mThread;
    std::atomic<bool> mRunning{true};
    std::atomic<bool> mPaused{false};
    std::atomic<bool> mInStep{false};
    std::atomic<bool> mThreadEnded{false};
    std::atomic<int> mExitCode{0};
    int mRingPos = 0;
    bool mIdle = false;    // no floor file, or the lap just ended read (composed) nothing
    bool mLapRead = false; // a tile was read (in the editor: composed) in the ring's lap so far
    uint8_t mDirty[kTileCount] = {};
    TextureSlot mSlots[kSlotCount];
    std::mutex mTileLock;
    std::vector<std::unique_ptr<LoadJob>> mJobs;
    mutable std::mutex mJobListLock;
    std::unique_ptr<uint32_t[]> mWork;
    std::unique_ptr<uint8_t[]> mComposed;
    std::atomic<int> mPendingTile{-1};
    // A resting thread sleeps here until woken, or a short while at most (work that comes
    // without a wake is seen that late).
    std::mutex mWakeLock;
    std::condition_variable mWake;
    void Rest();
};

class ETerrain final : public IVisCallbackHandler_cl, public ESceneTerrain {
public:
    static constexpr int kTilesPerSide = 16;
    static constexpr int kTileCount = 256;
    static constexpr float kTileSize = 2048.0f;
    static constexpr uint16_t kFlatSample = 20000;

    ETerrain();
    // A terrain whose tile store never starts a thread (tests, tools).
    explicit ETerrain(ETerrainTiles::NoThread);
    ~ETerrain() override;
    ETerrain(const ETerrain&) = delete;
    ETerrain& operator=(const ETerrain&) = delete;

    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;
    int GetCallbackSortingKey(VCallback*) override { return 0; }

    // Reads the floor file, applies the editor textures and renews the materials.
    bool LoadFloor(const BLString& fileName) override;
    const BLString& GetFloorFile() const { return mFloorFile; }
    // Applies the scene's terrain specular settings to the four tile techniques.
    void UpdateMaterials() override;
    // The game's visibility pass against the application's view volume.
    void UpdateVisibility(const EPlaneVolume& view);
    void UploadReadyTiles() { mTiles.UploadReadyTiles(); }
    void LoadVisibleTilesNow() { mTiles.LoadVisibleTilesNow(); }

    // Rebuilds the collision ground and all tile meshes from the grid (null: flat).
    void BuildSurface(const uint16_t* heights, int width, int height) override;
    // The same after a change of the grid cells x0..x1, y0..y1 alone: the collision ground
    // and the tile meshes whose vertices or normals read those cells.
    void BuildSurfaceIn(const uint16_t* heights, int width, int height, int x0, int y0, int x1,
                        int y1) override;
    void BuildCollision(const uint16_t* heights, int width, int height);
    void InvalidateTileMeshes();

    // In the editor the open floor's dirty marks become regenerate flags (unless kept
    // paused, composition resumes).
    void ApplyEditorTextures(bool keepPaused);
    // Editor: base images from a TGA picture, then the tiles' textures shown.
    bool ImportFloor(const BLString& name);
    // Marks every tile that the box (x and y) touches, clamped to the grid.
    void MarkDirtyInBox(const VisBoundingBox_cl& box);
    void ClearDirtyMarks() { mTiles.ClearDirtyMarks(); }
    void RegenerateAll();

    void ReleaseDeviceResources();
    // Between maps (back in the menus): the floor file closes, the tiles show the default
    // textures and the floor textures the last map's ground made go.
    void ReleaseUnusedFloorTextures();
    void RestoreDeviceResources();

    void CountCentreTiles(int& rowCount, int& columnCount) const override {
        mTiles.CountCentreTiles(rowCount, columnCount);
    }
    ETerrainTiles& GetTiles() { return mTiles; }
    ETerrainTileMesh* GetTileMesh(int index) const { return mMeshes[size_t(index)].get(); }
    NxActor* GetCollisionActor() const { return mCollision; }
    VTextureObject* GetDefaultDiffuse() const { return mDefaultDiffuse; }
    VTextureObject* GetDefaultNormal() const { return mDefaultNormal; }
    // 0 plain, 1 mirrored in x, 2 in y, 3 in both.
    VCompiledTechnique* GetTechnique(int mirror) const { return mTechniques[mirror]; }
    // The same for a tile showing no normal map of its own: it skips the neutral map's
    // read and turn (the plain technique when the library has no such variant).
    VCompiledTechnique* GetFlatTechnique(int mirror) const { return mFlatTechniques[mirror]; }

    // Editor: the view for editing detail polygons and decals (the switch; the tiles' use
    // of it comes with the floor's editing textures).
    void SetEditView(bool on) { mEditView = on; }
    bool IsEditView() const { return mEditView; }

private:
    void Construct();
    void SetTechnique(ETerrainTileMesh& m);
    void ReleaseCollision();

    std::vector<std::unique_ptr<ETerrainTileMesh>> mMeshes;
    ETerrainTiles mTiles;
    NxActor* mCollision = nullptr;
    bool mEditView = false;
    NxHeightField* mHeightField = nullptr;
    VTextureObject* mDefaultDiffuse = nullptr;
    VTextureObject* mDefaultNormal = nullptr;
    VCompiledTechnique* mTechniques[4] = {};
    VCompiledTechnique* mFlatTechniques[4] = {};
    BLString mFloorFile;
};
