// Per-map settings and records the editor edits and the map section stores: render
// settings, gradients, terrain floor and heights, message pools, voice locations,
// entry and exit points and the water current.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/sceneterrain.h"
#include "Game/state/AppView.h"
#include "Game/state/GameTimeOfDay.h"
#include "audio/voicegrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A null name finds nothing, so the name lookups below can pass their argument straight through.
template <typename V>
V* FindByName(const BLMapTree<BLString, V*>& map, const char* name) {
    if (!name) return nullptr;
    auto* node = map.Find(BLString(name));
    return node ? node->GetValue() : nullptr;
}

} // namespace

// Outside the editor the renderer takes the values when the map is read; in the editor
// each change reaches it at once, with the rest of its group.
void EScene::SetTerrainSpecularExponent(float value) {
    mTerrainSpecularExponent = value;
    if (IsEditorRunning() && mTerrain) mTerrain->UpdateMaterials();
}
void EScene::SetTerrainSpecularMultiplier(float value) {
    mTerrainSpecularMultiplier = value;
    if (IsEditorRunning() && mTerrain) mTerrain->UpdateMaterials();
}
void EScene::SetSaturation(float value) {
    mSaturation = value;
    if (IsEditorRunning()) ApplyToneMapping();
}
void EScene::SetContrast(float value) {
    mContrast = value;
    if (IsEditorRunning()) ApplyToneMapping();
}
void EScene::SetBrightness(float value) {
    mBrightness = value;
    if (IsEditorRunning()) ApplyToneMapping();
}
void EScene::SetBloomActive(bool value) {
    mBloomActive = value;
    if (IsEditorRunning()) ApplyGlow();
}
void EScene::SetGlowBias(float value) {
    mGlowBias = value;
    if (IsEditorRunning()) ApplyGlow();
}
void EScene::SetGlowExponent(float value) {
    mGlowExponent = value;
    if (IsEditorRunning()) ApplyGlow();
}
void EScene::SetGlowScale(float value) {
    mGlowScale = value;
    if (IsEditorRunning()) ApplyGlow();
}
void EScene::SetGlowBlurOffset(float value) {
    mGlowBlurOffset = value;
    if (IsEditorRunning()) ApplyGlow();
}
void EScene::SetSunIntensity(float value) {
    mSunIntensity = value;
    if (IsEditorRunning())
        if (EAppView* app = EAppView::Current()) app->SetSunIntensity(mSunIntensity);
}

void EScene::ApplyToneMapping() const {
    if (EAppView* app = EAppView::Current()) app->SetToneMapping(mSaturation, mContrast, mBrightness);
}

void EScene::ApplyGlow() const {
    if (EAppView* app = EAppView::Current())
        app->SetGlow(mBloomActive, mGlowBias, mGlowExponent, mGlowScale, mGlowBlurOffset);
}

// Sends the stored values without asking for the editor, so this is the way they reach the
// application when the setters above have only stored them. The terrain's specular values are not
// included; they travel through UpdateMaterials.
void EScene::ApplyRenderSettings() const {
    if (EAppView* app = EAppView::Current()) app->SetSunIntensity(mSunIntensity);
    ApplyGlow();
    ApplyToneMapping();
}

void EScene::SetAmbientGradient(const char* name) {
    // Unlike the render settings, a gradient is loaded at once with or without the editor. A null
    // name becomes empty text and still goes to the loader.
    mAmbientGradient = name ? name : "";
    if (EAppView* app = EAppView::Current())
        if (GameTimeOfDay* tod = app->GetTimeOfDay()) tod->LoadAmbientGradient(mAmbientGradient.GetText());
}
void EScene::SetSunGradient(const char* name) {
    mSunGradient = name ? name : "";
    if (EAppView* app = EAppView::Current())
        if (GameTimeOfDay* tod = app->GetTimeOfDay()) tod->LoadSunGradient(mSunGradient.GetText());
}

// Keeps the new name whatever the terrain's load answers; LoadFloor below is the variant that goes
// back to the former floor on failure.
void EScene::SetFloorFile(const char16_t* name) {
    mFloorFile = BLString(name ? name : u"");
    if (mTerrain) mTerrain->LoadFloor(mFloorFile);
}

bool EScene::LoadFloor(const BLWString& name) {
    const BLString previous = mFloorFile;
    mFloorFile = name.ToNarrow();
    // Without a terrain nothing could be loaded, so the answer is false, but the new name stays
    // stored.
    if (!mTerrain) return false;
    if (mTerrain->LoadFloor(mFloorFile)) return true;
    // A damaged or missing file would leave the ground bare and the map naming a floor
    // that no load can show.
    mFloorFile = previous;
    // The failed attempt may have changed the terrain, so the former floor is loaded again. Its
    // result is ignored: the answer concerns the requested floor only.
    mTerrain->LoadFloor(mFloorFile);
    return false;
}

void EScene::ApplyHeightsToTerrain() {
    if (mTerrain) mTerrain->BuildSurface(mHeights.get(), mHeightFieldWidth, mHeightFieldHeight);
}

void EScene::RefreshTerrainHeights(int x, int y, int w, int h) {
    // The terrain takes inclusive corners, hence the - 1: x = 10 with w = 4 refreshes columns 10
    // to 13. The whole height field is passed along with the rectangle.
    if (mTerrain)
        mTerrain->BuildSurfaceIn(mHeights.get(), mHeightFieldWidth, mHeightFieldHeight, x, y, x + w - 1,
                                 y + h - 1);
}

bool EScene::GetTerrainTileBounds(ETerrainBounds& out) const {
    if (!mTerrain) return false;
    int nx = 0, ny = 0;
    // Row 8 counts the tiles along x, column 8 those along y.
    mTerrain->CountCentreTiles(nx, ny);
    // Even counts centre the tiles on the origin; an odd count moves them half a tile
    // toward +x (for x) or -y (for y).
    out.mMinX = 1024.0f * float(nx % 2 - nx);
    // A tile measures 2048, so nx = 4 spans -4096 to 4096, while nx = 3 spans -2048 to 4096.
    out.mMaxX = 1024.0f * float(nx + nx % 2);
    // The odd tile goes to the other side here: ny = 3 spans -4096 to 2048.
    out.mMinY = -1024.0f * float(ny + ny % 2);
    out.mMaxY = 1024.0f * float(ny - ny % 2);
    return true;
}

// ---- message pools ----

EMessagePool* EScene::AddMessagePool(const char* name) {
    // No check for a pool already under this name, so names may repeat. The name is kept twice, as
    // the tree's key and in the pool, and the two must stay equal.
    auto* pool = new EMessagePool;
    pool->mName = name ? name : "";
    mMessagePools.Insert(pool->mName, pool);
    return pool;
}

void EScene::RemoveMessagePool(const char* name) {
    if (!name) return;
    if (auto* node = mMessagePools.Find(BLString(name))) {
        EMessagePool* pool = node->GetValue();
        // The node goes first, so the tree holds no pointer to a deleted pool. With repeated names
        // only the one found is removed.
        mMessagePools.RemoveNode(node);
        delete pool;
    }
}

bool EScene::RenameMessagePool(const char* oldName, const char* newName) {
    if (!oldName || !newName) return false;
    auto* node = mMessagePools.Find(BLString(oldName));
    if (!node) return false;
    EMessagePool* pool = node->GetValue();
    // The key decides the place in the tree, so the pool is taken out and filed again under the
    // new name. The object itself stays, and pointers to it remain valid.
    mMessagePools.RemoveNode(node);
    pool->mName = newName;
    mMessagePools.Insert(pool->mName, pool);
    return true;
}

EMessagePool* EScene::FindMessagePool(const char* name) const {
    return FindByName(mMessagePools, name);
}

void EScene::AddMessageToPool(const char* pool, const BLWString& text) {
    // An unknown pool name yields null, which AddMessage ignores; the two functions below rely on
    // the same rule.
    AddMessage(FindMessagePool(pool), text);
}

void EScene::RemoveMessageFromPool(const char* pool, const BLWString& text) {
    RemoveMessage(FindMessagePool(pool), text);
}

void EScene::ReplaceMessageInPool(const char* pool, const BLWString& oldText, const BLWString& newText) {
    ReplaceMessage(FindMessagePool(pool), oldText, newText);
}

namespace {
// The node holding exactly this pool (names may repeat).
BLMapTree<BLString, EMessagePool*>::Node* PoolNode(BLMapTree<BLString, EMessagePool*>& pools,
                                                   const EMessagePool* pool) {
    // A lookup by name could land on a namesake, so the nodes are walked and compared by address.
    // The pool passed in is not dereferenced, which lets callers test a pointer before they use
    // it.
    for (auto* n = pools.First(); n; n = pools.Next(n))
        if (n->GetValue() == pool) return n;
    return nullptr;
}
} // namespace

void EScene::DeleteMessagePool(EMessagePool* pool) {
    // Only a pool filed in this scene is deleted; null or a foreign pool leaves everything as it
    // is.
    auto* node = pool ? PoolNode(mMessagePools, pool) : nullptr;
    if (!node) return;
    mMessagePools.RemoveNode(node);
    delete pool;
}

void EScene::RenameMessagePool(EMessagePool* pool, const char* name) {
    auto* node = pool && name ? PoolNode(mMessagePools, pool) : nullptr;
    if (!node) return;
    mMessagePools.RemoveNode(node);
    pool->mName = name;
    mMessagePools.Insert(pool->mName, pool);
}

void EScene::AddMessage(EMessagePool* pool, const BLWString& text) {
    // The pool must belong to this scene. Equal texts are not filtered out, so a message can occur
    // several times.
    if (pool && PoolNode(mMessagePools, pool)) pool->mMessages.push_back(text);
}

void EScene::RemoveMessage(EMessagePool* pool, const BLWString& text) {
    if (!pool || !PoolNode(mMessagePools, pool)) return;
    auto it = std::find_if(pool->mMessages.begin(), pool->mMessages.end(),
                           [&](const BLWString& m) { return m.View() == text.View(); });
    // Removes the first equal text only; a second copy stays in the pool.
    if (it != pool->mMessages.end()) pool->mMessages.erase(it);
}

void EScene::ReplaceMessage(EMessagePool* pool, const BLWString& oldText, const BLWString& newText) {
    if (!pool || !PoolNode(mMessagePools, pool)) return;
    auto it = std::find_if(pool->mMessages.begin(), pool->mMessages.end(),
                           [&](const BLWString& m) { return m.View() == oldText.View(); });
    if (it == pool->mMessages.end()) return;
    // The new text goes to the end rather than into the old place: replacing A by D in A, B, C
    // gives B, C, D. When the old text is absent, nothing is added.
    pool->mMessages.erase(it);
    pool->mMessages.push_back(newText);
}

void EScene::SetDefaultMessagePool(const EMessagePool* pool) {
    if (!pool) return;
    mDefaultMessagePool = pool->mName;
    // The map stores the default pool's name in this field.
    mMapName = pool->mName;
}

// ---- voice locations ----

EVoiceLocation* EScene::AddVoiceLocation(const char* name, const VisVector_cl& position, int index) {
    // Neither the name nor the index is checked for being taken; the lookups below then answer
    // with one of the matches.
    auto* location = new EVoiceLocation;
    location->mName = name ? name : "";
    location->mPosition = position;
    location->mIndex = index;
    mVoiceLocations.Insert(location->mName, location);
    return location;
}

void EScene::RemoveVoiceLocation(const char* name) {
    if (!name) return;
    if (auto* node = mVoiceLocations.Find(BLString(name))) {
        EVoiceLocation* location = node->GetValue();
        mVoiceLocations.RemoveNode(node);
        delete location;
    }
}

EVoiceLocation* EScene::FindVoiceLocation(const char* name) const {
    return FindByName(mVoiceLocations, name);
}

// The tree is ordered by name, so an index needs a walk through the nodes; the first match in tree
// order wins.
EVoiceLocation* EScene::FindVoiceLocationByIndex(int index) const {
    for (auto* n = mVoiceLocations.First(); n; n = mVoiceLocations.Next(n))
        if (n->GetValue()->mIndex == index) return n->GetValue();
    return nullptr;
}

bool EScene::GetVoiceCellCenter(int column, int row, VisVector_cl& out) {
    // Columns and rows count from 1 up to and including the grid's size. Outside that range out is
    // left untouched.
    if (column < 1 || row < 1 || column > mVoiceGridWidth || row > mVoiceGridHeight) return false;
    // The half cell moves from the corner to the middle: with origin 0 and cell size 10, column 3
    // gives 20 + 5 = 25.
    out.x = mVoiceGridOrigin.x + mVoiceCellSize * float(column - 1) + mVoiceCellSize * 0.5f;
    out.y = mVoiceGridOrigin.y + mVoiceCellSize * float(row - 1) + mVoiceCellSize * 0.5f;
    out.z = mGrid->GetSurfaceHeight(out.x, out.y);
    out.w = 1.0f;
    return true;
}

void EScene::BuildVoiceGrid() {
    if (!mVoiceGrid) return;
    // The voice grid asks this scene's mGrid for its heights, the same source GetVoiceCellCenter
    // uses, so mGrid must exist before the build.
    mVoiceGrid->Build(mVoiceGridOrigin, mVoiceCellSize, mVoiceGridWidth, mVoiceGridHeight,
                      [this](float x, float y) { return mGrid->GetSurfaceHeight(x, y); });
}

// ---- entry and exit points ----

EEntryExitPoint* EScene::AddEntryExitPoint(const EEntryExitPoint& point) {
    mEntryExitPoints.push_back(point);
    // Points at the stored copy, so changes made through it reach the scene and not the caller's
    // point.
    return &mEntryExitPoints.back();
}

EEntryExitPoint* EScene::FindEntryExitPoint(int key, int value) {
    // Matches points of kind 0 only; the search for the nearest exit below takes kind 1.
    for (EEntryExitPoint& p : mEntryExitPoints)
        if (p.mKind == 0 && p.mKey == key && p.mValue == value) return &p;
    return nullptr;
}

EEntryExitPoint* EScene::FindNearestExitPoint(int key, const VisVector_cl& position) {
    EEntryExitPoint* best = nullptr;
    // Also the search limit: an exit 100000 or farther away is not found. At equal distances the
    // earlier point stays.
    float bestDistance = 100000.0f;
    for (EEntryExitPoint& p : mEntryExitPoints) {
        if (p.mKind != 1 || p.mKey != key) continue;
        const float d = VisVector_cl(p.mX, p.mY, p.mZ).GetDistanceTo(position);
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    }
    return best;
}

// ---- water current ----

float EScene::GetCurrentSpeedFactor(const VisVector_cl& direction) const {
    // With both factors at 1 every angle would give 1, so the vector work is skipped.
    if (mCurrentMinFactor == 1.0f && mCurrentMaxFactor == 1.0f) return 1.0f;
    VisVector_cl d = direction;
    d.Normalize();
    VisVector_cl current = mCurrentDirection;
    current.Normalize();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN.
    const float cosine = std::clamp(d.Dot(current), -1.0f, 1.0f);
    const float a = std::acos(cosine) * 57.29577951f;
    // Falls linearly from the maximum factor along the current to 1 across it: with a maximum of
    // 1.5, 45 degrees gives 1.5 - 0.25 = 1.25.
    if (a <= 90.0f) return mCurrentMaxFactor + a * (1.0f - mCurrentMaxFactor) / 90.0f;
    // Goes on from 1 at 90 degrees to the minimum factor at 180: with a minimum of 0.5, 135
    // degrees gives 2 - 0.75 - 0.5 = 0.75.
    return 2.0f - a * (1.0f - mCurrentMinFactor) / 90.0f - mCurrentMinFactor;
}
