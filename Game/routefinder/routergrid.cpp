/*
 * Files collision shapes in a lattice of square cells and answers which of them block a shape, lie
 * near a box or line, or slow an actor at a point. A shape remembers the cell range it was filed
 * under, which Update and Remove need to find it again. The box, line and collision queries stamp
 * shapes with a running counter, so one spread over several cells is looked at once. Cells sit in
 * blocks allocated on first use. They hold plain pointers and do not own the shapes, so a shape
 * must be removed before it is destroyed.
 */
#include "Game/routefinder/routergrid.h"

#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"

#include <algorithm>
#include <cmath>

// Ordering by id first makes the sequence independent of where the shapes lie in memory. Both
// pointers must be valid, and an id must not change while the shape is in a container sorted this
// way.
bool ECollisionObjectLess::operator()(const ECollisionObject* a, const ECollisionObject* b) const {
    if (a->GetID() != b->GetID()) return a->GetID() < b->GetID();
    // Scratch copies share their original's id; they keep apart by address only then.
    return a < b;
}

bool ERouterOwnerLess::operator()(const Actor* a, const Actor* b) const {
    const int32_t ia = a ? a->GetID() : INT32_MIN;
    const int32_t ib = b ? b->GetID() : INT32_MIN;
    if (ia != ib) return ia < ib;
    return a < b;
}

namespace {

// Owners a physics simulation moves do not count while they are moving.
bool IsMovingUnit(const Actor* owner) {
    if (!owner) return false;
    // The cast below is only valid for these types; others, such as virtual objects, never count
    // as moving.
    const uint32_t type = owner->GetType();
    if (type != kActorObject && type != kActorHouse && type != kActorVehicle && type != kActorPerson &&
        type != kActorOpenHouse)
        return false;
    return !static_cast<const ERouterObject*>(owner)->IsPhysicsSettled();
}

// A squad person on his feet who neither walks nor plans a way: a crew mate standing by.
bool RouterGridIsIdleSquadPerson(const ERouterObject* person) {
    return person && person->HasSquadFlag() && !person->IsMoving() && !person->IsPathFindingActive() &&
           !person->IsSeatedInVehicle() && person->IsHealthy() &&
           const_cast<ERouterObject*>(person)->IsIdle();
}

bool IsDrowningPerson(Actor* owner) {
    const ERouterObject* person = ERouterObject::OfKind(owner, kActorPerson);
    return person && person->IsDrowning();
}

bool IsNoFlightVolume(Actor* owner) {
    if (!owner || owner->GetType() != kActorVirtualObject) return false;
    const BLWString& name = owner->GetName();
    static constexpr char kName[] = "noflight";
    // The whole name must match, whatever the case of its letters: NoFlight does, noflight2 fails
    // on its length.
    if (name.GetLength() != int(sizeof(kName) - 1)) return false;
    for (int i = 0; kName[i]; ++i) {
        char16_t c = name.GetText()[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != char16_t(kName[i])) return false;
    }
    return true;
}

bool IsAirborneHelicopter(Actor* owner) {
    const ERouterObject* vehicle = ERouterObject::OfKind(owner, kActorVehicle);
    if (!vehicle) return false;
    const int32_t t = vehicle->GetVehicleType();
    return (t == 16 || t == 22 || t == 29 || t == 102 || t == 301) && !vehicle->IsOnGround();
}

bool CountsInFlight(Actor* owner) {
    return IsAirborneHelicopter(owner) || IsNoFlightVolume(owner);
}

bool IsPlainObject(const Actor* owner) {
    return owner && owner->GetType() == kActorObject;
}

} // namespace

const BLArray<ECollisionObject*> ERouterGrid::kNoShapes;

ERouterGrid::ERouterGrid() = default;

BLArray<ECollisionObject*>& ERouterGrid::WritableCell(int32_t x, int32_t y) {
    // The braces set the block pointers to null; the test below and ReleaseBlocks depend on that.
    if (!mBlocks) mBlocks = new Block* [kBlocksX * kBlocksY] {};
    Block*& b = mBlocks[BlockOf(x, y)];
    if (!b) b = new Block();
    return b->cells[InBlock(x, y)];
}

// Deletes the cells but not the shapes they point to. Resetting the table pointer lets
// WritableCell start afresh.
void ERouterGrid::ReleaseBlocks() {
    if (!mBlocks) return;
    for (int i = 0; i < kBlocksX * kBlocksY; ++i) delete mBlocks[i];
    delete[] mBlocks;
    mBlocks = nullptr;
}

ERouterGrid::~ERouterGrid() {
    ReleaseBlocks();
}

int32_t ERouterGrid::GetCell(float c) {
    // Clamped as a float first: NaN and huge values must not reach the integer
    // conversion. Anything beyond the lattice lands in a border cell anyway.
    if (!(c >= -20000.0f)) c = -20000.0f;
    if (c > 20000.0f) c = 20000.0f;
    const int32_t v = (int32_t(c) + kOffset) >> kShift;
    return std::clamp(v, 0, kWidth - 1);
}

// a must hold the smaller coordinates and b the greater ones; the loops over a range count upward
// and would visit no cell otherwise.
ERouterGrid::CellRange ERouterGrid::GetCellRange(const VisVector_cl& a, const VisVector_cl& b) {
    return CellRange{GetCell(a.x), GetCell(a.y), GetCell(b.x), GetCell(b.y)};
}

int32_t ERouterGrid::GetCellIndex(float x, float y) {
    return GetCell(x) + GetCell(y) * kWidth;
}

void ERouterGrid::StoreRange(ECollisionObject* shape, const CellRange& r) {
    shape->mCellRange[0] = r.x0;
    shape->mCellRange[1] = r.y0;
    shape->mCellRange[2] = r.x1;
    shape->mCellRange[3] = r.y1;
}

ERouterGrid::CellRange ERouterGrid::StoredRange(const ECollisionObject* shape) {
    return CellRange{shape->mCellRange[0], shape->mCellRange[1], shape->mCellRange[2], shape->mCellRange[3]};
}

// Adds without looking for an earlier entry, while Unfile takes out one entry per cell, so a shape
// must be inserted once and moved with Update after that.
void ERouterGrid::File(ECollisionObject* shape, const CellRange& r) {
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) WritableCell(x, y).Add(shape);
}

void ERouterGrid::Unfile(ECollisionObject* shape, const CellRange& r) {
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            BLArray<ECollisionObject*>* cell = ExistingCell(x, y);
            if (!cell) continue;
            const int i = cell->Find(shape);
            if (i >= 0) cell->RemoveAt(i);
        }
    }
}

void ERouterGrid::Insert(ECollisionObject* shape) {
    if (!shape) return;
    const CellRange r = GetCellRange(shape->GetBoundsMin(), shape->GetBoundsMax());
    StoreRange(shape, r);
    File(shape, r);
}

void ERouterGrid::InsertVolume(ECollisionObject* shape) {
    if (!shape) return;
    const CellRange r = GetCellRange(shape->GetBoundsMin(), shape->GetBoundsMax());
    // The stored range is the full bounds even when fewer cells take the shape; Unfile passes over
    // cells that do not hold it.
    StoreRange(shape, r);
    if (EScene::IsEditorRunning()) {
        File(shape, r);
        return;
    }
    const ERouterOutline& outline = shape->GetOutline();
    const float s = 2.0f * kOffset / kWidth;
    for (int j = r.y0; j <= r.y1; ++j) {
        for (int i = r.x0; i <= r.x1; ++i) {
            const float X = float(i * 64 - kOffset), Y = float(j * 64 - kOffset);
            // One corner is enough for the inside test: a wholly covered cell has that corner in
            // the volume, and a partly covered one has a side crossed unless the volume lies
            // inside it.
            const bool touches = outline.ContainsPoint(VisVector_cl(X, Y, 0)) ||
                                 outline.IntersectsSegment(X, Y, X + s, Y, nullptr, nullptr) ||
                                 outline.IntersectsSegment(X + s, Y, X + s, Y + s, nullptr, nullptr) ||
                                 outline.IntersectsSegment(X + s, Y + s, X, Y + s, nullptr, nullptr) ||
                                 outline.IntersectsSegment(X, Y + s, X, Y, nullptr, nullptr);
            if (touches) WritableCell(i, j).Add(shape);
        }
    }
    // A volume that touches no corner or edge of its cells (one lying inside a single
    // cell) would be found nowhere: the cell of its first point takes it.
    if (outline.GetPointCount() > 0) {
        const VisVector_cl& p = outline.GetPoint(0);
        BLArray<ECollisionObject*>& cell = WritableCell(GetCellIndex(p.x, p.y));
        if (cell.Find(shape) < 0) cell.Add(shape);
    }
}

void ERouterGrid::Update(ECollisionObject* shape) {
    if (!shape) return;
    const CellRange r = GetCellRange(shape->GetBoundsMin(), shape->GetBoundsMax());
    const CellRange old = StoredRange(shape);
    if (r == old) return;
    // The old range must be emptied before it is overwritten, since nothing else here records
    // where the shape was filed.
    Unfile(shape, old);
    StoreRange(shape, r);
    File(shape, r);
}

void ERouterGrid::Remove(ECollisionObject* shape) {
    // Uses the stored range, as the bounds may have changed since the shape was filed.
    if (shape) Unfile(shape, StoredRange(shape));
}

// Keeps the blocks for reuse and leaves the shapes' stored ranges as they are.
void ERouterGrid::Clear() {
    if (!mBlocks) return;
    for (int i = 0; i < kBlocksX * kBlocksY; ++i)
        if (Block* b = mBlocks[i])
            for (BLArray<ECollisionObject*>& cell : b->cells) cell.SetSize(0);
}

// Frees the blocks only if no cell has entries; a single filed shape keeps them all.
bool ERouterGrid::ReleaseCells() {
    if (!mBlocks) return true;
    for (int i = 0; i < kBlocksX * kBlocksY; ++i)
        if (const Block* b = mBlocks[i])
            for (const BLArray<ECollisionObject*>& cell : b->cells)
                if (cell.GetSize() > 0) return false;
    ReleaseBlocks();
    return true;
}

// Water is recognised by its factors: closed to cars yet open to a boat, ship or diver.
bool ERouterGrid::IsWaterVolume(const ECollisionObject& shape) {
    if (shape.GetKind() != ECollisionObject::kVolume) return false;
    return shape.GetFactor(ETerrainType::kCar) <= 0.0f &&
           (shape.GetFactor(ETerrainType::kBoat) > 0.0f || shape.GetFactor(ETerrainType::kShip) > 0.0f ||
            shape.GetFactor(ETerrainType::kDiver) > 0.0f);
}

bool ERouterGrid::TestShape(Actor* mover, ECollisionBox& shape, int32_t flags, bool useClass,
                            int32_t terrainClass) {
    return Collide(mover, shape, nullptr, flags, useClass, terrainClass, Filter::kTest);
}

bool ERouterGrid::FindShapeCollisions(Actor* mover, ECollisionBox& shape, ECollisionSet& result,
                                      int32_t flags, bool useClass, int32_t terrainClass) {
    return Collide(mover, shape, &result, flags, useClass, terrainClass, Filter::kFind);
}

// Serves both the yes-or-no test and the collecting search. Shapes in the covered cells pass the
// owner and flag filters, then the terrain factor, and last the shape test. Test mode stops at the
// first hit. Find mode adds its hits to result, which may already hold shapes from earlier calls,
// and reports whether the set grew.
bool ERouterGrid::Collide(Actor* mover, ECollisionBox& shape, ECollisionSet* result, int32_t flags,
                          bool useClass, int32_t terrainClass, Filter mode) {
    const size_t before = result ? result->size() : 0;
    // A new counter value makes the old stamps stale, so nothing has to be cleared. No other query
    // may run inside the loops, as it would raise the counter and bring shapes up twice.
    ++mQueryCounter;
    const auto* moverObject = mover && (mover->GetType() & (kActorObject | kActorHouse | kActorVehicle |
                                                            kActorPerson | kActorOpenHouse))
                                  ? static_cast<const ERouterObject*>(mover)
                                  : nullptr;
    const int32_t moverClass = moverObject ? moverObject->GetTerrainClass() : -1;
    const bool boatRule =
        moverObject && (moverClass == ETerrainType::kBoat || moverClass == ETerrainType::kShip);
    const ERouterOutline* outline = nullptr;
    if (boatRule) {
        outline = &shape.GetOutline();
        // One mark for each corner of the tested shape, set once a volume open to this boat
        // contains that corner.
        mBoatMarks.assign(size_t(outline->GetPointCount()), 0);
    }
    ECollisionObject* lastWater = nullptr;
    const ERouterObject* moverPerson = ERouterObject::OfKind(mover, kActorPerson);
    const int32_t moverID = mover ? mover->GetID() : -1;

    const CellRange r = GetCellRange(shape.GetBoundsMin(), shape.GetBoundsMax());
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const BLArray<ECollisionObject*>& cell = CellAt(x, y);
            for (int k = 0; k < cell.GetCount(); ++k) {
                ECollisionObject* c = cell[k];
                if (c->mQueryStamp == mQueryCounter) continue;
                // Stamped before the filters, so a rejected shape is not examined again in its
                // next cell.
                c->mQueryStamp = mQueryCounter;
                Actor* owner = c->GetOwner();
                // Without the null check, a query with no mover would skip the shapes that have no
                // owner.
                if (owner && owner == mover) continue;
                if ((flags & kIgnoreMoving) && c->GetKind() == ECollisionObject::kUnitMoving &&
                    !IsDrowningPerson(owner))
                    continue;
                if (IsMovingUnit(owner)) continue;
                // In flight mode the ground filters and the terrain factor are skipped; what
                // counts in the air goes straight to the shape test.
                if (flags & kFlightMode) {
                    if (!CountsInFlight(owner)) continue;
                } else {
                    const ERouterObject* person = ERouterObject::OfKind(owner, kActorPerson);
                    if (person && person->IsSeatedInVehicle()) continue;
                    if ((flags & kIgnoreRoadBlocks) && IsPlainObject(owner) &&
                        static_cast<const ERouterObject*>(owner)->IsRoadBlock())
                        continue;
                    if ((flags & kIgnoreFlagged) && IsPlainObject(owner) &&
                        (static_cast<const ERouterObject*>(owner)->GetObjectFlags() & 0x8))
                        continue;
                    if ((flags & kIgnoreBystanders) && person && person->IsPassableBystander()) continue;
                    if ((flags & kIgnoreIdleSquad) && RouterGridIsIdleSquadPerson(person)) continue;
                    if ((flags & kIgnoreOpponents) && person && person->GetOpponentId() == moverID) continue;
                    // Applies to the test alone, as the jump pad rule below applies to the search
                    // alone, so the two can answer differently for the same place.
                    if (mode == Filter::kTest && (flags & kIgnoreCarriers) && person &&
                        person->GetCarriedPersonId() == moverID)
                        continue;
                    if (mode == Filter::kFind && moverPerson && moverPerson->IsJumping() && owner &&
                        (owner->GetType() &
                         (kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse)) &&
                        static_cast<const ERouterObject*>(owner)->IsJumpPad())
                        continue;
                    if (owner && owner->GetType() == kActorVirtualObject) {
                        if ((flags & kIgnoreWater) && IsWaterVolume(*c)) continue;
                        if (boatRule && c->GetFactor(moverClass) > 0.0f) {
                            const EPolygon& polygon = static_cast<const EVirtualObject*>(owner)->mPolygon;
                            for (int i = 0; i < outline->GetPointCount(); ++i) {
                                if (mBoatMarks[size_t(i)]) continue;
                                const VisVector_cl& p = outline->GetPoint(i);
                                if (polygon.ContainsPoint(p.x, p.y)) mBoatMarks[size_t(i)] = 1;
                            }
                            if (mode == Filter::kFind) lastWater = c;
                        }
                    }
                    // A factor above 0 means passable at some speed; only 0 or less goes on to the
                    // shape test.
                    const float f = useClass ? c->GetFactor(terrainClass) : c->GetFactorFor(mover);
                    if (f > 0.0f) continue;
                }
                if (!shape.Intersects(*c)) continue;
                if (mode == Filter::kTest) return true;
                result->insert(c);
            }
        }
    }
    if (boatRule) {
        const int n = outline->GetPointCount();
        int wet = 0;
        for (uint8_t m : mBoatMarks) wet += m;
        // A boat needs more than half its corners in water: of four, three wet ones pass and two
        // do not. An outline without corners counts as blocked.
        if (n - wet >= wet) {
            // If no such volume was met, the answer is true although nothing was added, so callers
            // cannot infer a filled result from it.
            if (mode == Filter::kFind && lastWater) result->insert(lastWater);
            return true;
        }
    }
    return mode == Filter::kFind && result->size() > before;
}

// Collects candidates by cell, without comparing shapes or terrain factors, so some may lie
// outside the box itself. The result is added to, not cleared.
void ERouterGrid::QueryBox(const VisVector_cl& a, const VisVector_cl& b, ECollisionSet& result,
                           int32_t flags) {
    ++mQueryCounter;
    const CellRange r = GetCellRange(a, b);
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const BLArray<ECollisionObject*>& cell = CellAt(x, y);
            for (int k = 0; k < cell.GetCount(); ++k) {
                ECollisionObject* c = cell[k];
                if (c->mQueryStamp == mQueryCounter) continue;
                c->mQueryStamp = mQueryCounter;
                Actor* owner = c->GetOwner();
                if ((flags & kOnlyStatic) && c->GetKind() != ECollisionObject::kStatic) continue;
                if ((flags & kIgnoreMoving) && c->GetKind() == ECollisionObject::kUnitMoving &&
                    !IsDrowningPerson(owner))
                    continue;
                if (IsMovingUnit(owner)) continue;
                if (flags & kFlightMode) {
                    if (CountsInFlight(owner)) result.insert(c);
                    continue;
                }
                if ((flags & kIgnoreRoadBlocks) && IsPlainObject(owner) &&
                    static_cast<const ERouterObject*>(owner)->IsRoadBlock())
                    continue;
                if ((flags & kIgnoreFlagged) && IsPlainObject(owner) &&
                    (static_cast<const ERouterObject*>(owner)->GetObjectFlags() & 0x8))
                    continue;
                const ERouterObject* person = ERouterObject::OfKind(owner, kActorPerson);
                if ((flags & kIgnoreBystanders) && person && person->IsPassableBystander()) continue;
                if ((flags & kIgnoreIdleSquad) && RouterGridIsIdleSquadPerson(person)) continue;
                if ((flags & kIgnoreWater) && owner && owner->GetType() == kActorVirtualObject &&
                    IsWaterVolume(*c))
                    continue;
                result.insert(c);
            }
        }
    }
}

// Walks the cells from start to end with Bresenham's integer line, one step at a time along the
// longer axis. The results are candidates near the line, not tested hits, and kIgnoreMoving is the
// only flag heeded.
void ERouterGrid::QueryLine(const VisVector_cl& start, const VisVector_cl& end, ECollisionSet& result,
                            int32_t flags) {
    ++mQueryCounter;
    int32_t x = GetCell(start.x), y = GetCell(start.y);
    const int32_t x1 = GetCell(end.x), y1 = GetCell(end.y);
    const int32_t dx = std::abs(x1 - x), dy = std::abs(y1 - y);
    const int32_t sx = x1 >= x ? 1 : -1, sy = y1 >= y ? 1 : -1;
    auto visit = [&](int32_t cx, int32_t cy) {
        const BLArray<ECollisionObject*>& cell = CellAt(cx, cy);
        for (int k = 0; k < cell.GetCount(); ++k) {
            ECollisionObject* c = cell[k];
            if (c->mQueryStamp == mQueryCounter) continue;
            c->mQueryStamp = mQueryCounter;
            if ((flags & kIgnoreMoving) && c->GetKind() == ECollisionObject::kUnitMoving) continue;
            result.insert(c);
        }
    };
    int32_t e = 0;
    if (dx < dy) {
        for (;;) {
            visit(x, y);
            if (y == y1) break;
            y += sy;
            e += 2 * dx;
            if (e > dy) {
                e -= 2 * dy;
                x += sx;
            }
        }
    } else {
        // From cell (0, 0) to (3, 1), e becomes 2, then 4, which exceeds dx = 3, moves y and
        // leaves -2, then 0. The cells visited are (0, 0), (1, 0), (2, 1) and (3, 1).
        for (;;) {
            visit(x, y);
            if (x == x1) break;
            x += sx;
            e += 2 * dy;
            if (e > dx) {
                y += sy;
                e -= 2 * dx;
            }
        }
    }
}

// The answer is kept for the last cell and actor, not for the exact point, so a second point in
// the same cell gets the first one's value. Filing, moving or removing shapes does not drop it;
// ResetSpeedCache has to be called for that.
float ERouterGrid::GetSpeedFactor(Actor* actor, const VisVector_cl& point) {
    const int32_t index = GetCellIndex(point.x, point.y);
    if (index == mSpeedCell && actor == mSpeedActor) return mSpeedValue;
    const ERouterObject* person = ERouterObject::OfKind(actor, kActorPerson);
    const bool diver = person && person->IgnoresWaterAreas();
    float r = 1.0f;
    const BLArray<ECollisionObject*>& cell = CellAt(index);
    for (int k = 0; k < cell.GetCount(); ++k) {
        ECollisionObject* c = cell[k];
        if (!c->ContainsPoint(point)) continue;
        // Persons who ignore water areas get 0.8 there, whatever the volume's own factor says.
        const float a = diver && IsWaterVolume(*c) ? 0.8f : c->GetFactorFor(actor);
        // The slowest shape wins: 0.6 and 0.3 give 0.3. Factors above 1 have no effect, as r
        // starts at 1.
        r = std::min(r, a);
    }
    mSpeedCell = index;
    mSpeedActor = actor;
    mSpeedValue = r;
    return r;
}

float ERouterGrid::GetClassSpeedFactor(const VisVector_cl& point, int32_t terrainClass) {
    float r = 1.0f;
    const BLArray<ECollisionObject*>& cell = CellAt(GetCellIndex(point.x, point.y));
    for (int k = 0; k < cell.GetCount(); ++k) {
        ECollisionObject* c = cell[k];
        if (c->ContainsPoint(point)) r = std::min(r, c->GetFactor(terrainClass));
    }
    return r;
}

void ERouterGrid::ResetSpeedCache() {
    // Cell indexes are never negative, so -1 cannot match and the next call computes afresh.
    mSpeedCell = -1;
    mSpeedActor = nullptr;
    mSpeedValue = 1.0f;
}
