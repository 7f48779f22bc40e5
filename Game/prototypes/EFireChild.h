#pragma once
// The description of one fire point of a prototype: where an object made from it can
// burn, how large the fire is, its fire material, the small and large fire effects it
// shows and the soot patch it leaves. Fire objects are made from it.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class ECircleBillboard;

// One cell of a soot patch: ten 32-bit values whose meaning belongs to the fire objects;
// a new cell holds 0, 0, 0, 1, 0, 0, 0, 1 in the first eight.
struct ESootCell {
    static constexpr int kBytes = 40;
    uint32_t mValues[10] = {0, 0, 0, 0x3F800000u, 0, 0, 0, 0x3F800000u, 0, 0};
};

struct EFireEffect {
    BLString mEffect;
    VisVector_cl mPosition{0, 0, 0};
    VisVector_cl mRotation{0, 0, 0};
};

class EFireChild {
public:
    EFireChild();
    EFireChild(const BLWString& name, const VisVector_cl& position, float innerRadius, float outerRadius,
               const BLString& material);
    // Copies every field; the radius circle stays the record's own (a copy has none).
    EFireChild(const EFireChild& other);
    EFireChild& operator=(const EFireChild& other);
    virtual ~EFireChild();

    // The new entry.
    EFireEffect& AddSmallFire(const BLString& effect, const VisVector_cl& position,
                              const VisVector_cl& rotation);
    EFireEffect& AddLargeFire(const BLString& effect, const VisVector_cl& position,
                              const VisVector_cl& rotation);
    // False when there is no such entry.
    bool RemoveSmallFire(int index);
    bool RemoveLargeFire(int index);
    // Inner radius 0 .. outer radius; outer radius not below the inner one. These four
    // keep the radius circle in step when the record has one.
    void SetInnerRadius(float radius);
    void SetOuterRadius(float radius);
    // Outer radius = 2 x inner radius.
    void DefaultSize();
    void SetPosition(const VisVector_cl& position);
    // The radius circle the prototype editors show: made at the position when first
    // shown, hidden, or (false, release) given up.
    void ShowCircle(bool shown, bool release = false);
    ECircleBillboard* GetCircle() const { return mCircle.get(); }
    // Takes the cells (width x height of them, row by row).
    void SetSmutGrid(std::vector<ESootCell> cells, int width, int height);
    bool HasSootCells() const { return !mSootCells.empty(); }

    // The program-wide identifier counter: the identifier the next new description takes.
    static int GetNextId() { return s_nextId; }
    // Raises the counter to at least id + 1.
    static void RaiseNextId(int id);

    BLWString mName;
    VisVector_cl mPosition{0, 0, 0};
    float mInnerRadius = 10.0f;
    float mOuterRadius = 100.0f;
    BLString mMaterial;
    bool mInHouse = false;
    int mId = -1;
    std::vector<ESootCell> mSootCells;
    int mSootWidth = 0;
    int mSootHeight = 0;
    BLString mSootTexture{"dummysmut.tga"};
    VisVector_cl mSootCenter{0, 0, 0};
    VisVector_cl mSootTarget{0, 0, 0};
    float mRayRadius = 100.0f;
    std::vector<EFireEffect> mSmallFires;
    std::vector<EFireEffect> mLargeFires;
    bool mUnlink = false;

private:
    void UpdateCircle();
    void CopyFields(const EFireChild& other);

    std::unique_ptr<ECircleBillboard> mCircle;
    static inline int s_nextId = 1;
};
