#pragma once
// The lights of an object prototype: what each light looks like and what switches it.
// Placed objects make one light source per definition and refer to it without owning it.

#include "platform/engine/vmath.h"
#include "re_dodeziz/list.h"
#include "re_dodeziz/string.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The owning list a light keeps its polygons and a polygon its points in: doubly linked
// with head, tail and count, each node holding its own copy. A node that cannot be
// allocated raises "Out of memory" from the list. The counted and indexed members serve
// the readers that walk a light by position (drawing, files, saves).
template <typename T>
class ELightList : public BLList<T> {
public:
    using Node = typename BLList<T>::Node;

    ELightList() = default;
    ELightList(std::initializer_list<T> values) { Assign(values.begin(), values.end()); }
    ELightList(const std::vector<T>& values) { Assign(values.begin(), values.end()); }
    ELightList& operator=(std::initializer_list<T> values) {
        Assign(values.begin(), values.end());
        return *this;
    }
    ELightList& operator=(const std::vector<T>& values) {
        Assign(values.begin(), values.end());
        return *this;
    }

    template <typename It>
    void Assign(It first, It last) {
        this->Clear();
        for (; first != last; ++first) this->Append(*first);
    }
    // The position of a node in the list, -1 when it is not in it.
    int IndexOf(const Node* node) const {
        int i = 0;
        for (const Node* p = this->GetHead(); p; p = p->next, ++i)
            if (p == node) return i;
        return -1;
    }
    // The node holding the value (by address), null when it is not in the list.
    Node* NodeOf(const T* value) const {
        for (Node* p = this->GetHead(); p; p = p->next)
            if (&p->value == value) return p;
        return nullptr;
    }

    std::size_t size() const { return std::size_t(this->GetCount()); }
    bool empty() const { return this->IsEmpty(); }
    void clear() { this->Clear(); }
    void push_back(const T& value) { this->Append(value); }
    T& emplace_back() { return this->Append(T())->value; }
    T& back() const { return this->GetTail()->value; }
    T& front() const { return this->GetHead()->value; }
    T& operator[](std::size_t i) const { return this->GetNth(int(i))->value; }
    // Grows with copies of the value or drops nodes at the tail.
    void resize(std::size_t n, const T& value = T()) {
        while (size() > n) {
            Node* tail = this->GetTail();
            this->RemoveNode(tail);
        }
        while (size() < n) this->Append(value);
    }
};

// One lit polygon of a light (a window pane and the like), in the light's local space.
// Its outline runs through the points in order and back from the last to the first.
class ELightPolygon {
public:
    ELightList<VisVector_cl> mPoints;
    bool mTextured = false;
    uint32_t mColor = 0xFFFFFFFFu; // 0xAARRGGBB
    BLString mTexture{"rectangle2.tga"};
};

class ELightDefinition {
public:
    // Light types: what switches the light.
    enum Type {
        kStandard = 0,
        kBrakeLight = 1,
        kBlueLight = 2,
        kHeadlight = 3,
        kSpecialLight = 4,
        kTrafficGreen = 5,
        kTrafficYellow = 6,
        kTrafficRed = 7,
        kBlinkerLeft = 8,
        kBlinkerRight = 9,
    };

    ELightDefinition();
    // Every member, the id and the revision included, with its own copies of the polygons
    // and of their points.
    ELightDefinition(const ELightDefinition& other) = default;
    ELightDefinition& operator=(const ELightDefinition& other) = default;
    virtual ~ELightDefinition();

    // A copy of the polygon at the tail; the new polygon.
    ELightPolygon* AddPolygon(const ELightPolygon& polygon);
    // Unlinks and destroys the polygon; false when it is not one of this light's.
    bool RemovePolygon(const ELightPolygon* polygon);
    void RemoveAllPolygons() { mPolygons.Clear(); }
    // Copies of every polygon of the list appended in order.
    void CopyPolygons(const ELightList<ELightPolygon>& polygons) { mPolygons.AppendList(polygons); }
    ELightPolygon* GetFirstPolygon() const { return mPolygons.IsEmpty() ? nullptr : &mPolygons.front(); }

    int mId = 1;
    bool mRadiate = true;
    bool mCorona = true;
    bool mBillboard = true;
    float mFlashFrequency = 0.0f;
    float mFlashOffset = 0.0f;
    float mCoronaSize = 128.0f;
    float mVisionLightZOffset = 100.0f;
    uint32_t mColor = 0xFFFFFFFFu; // 0xAARRGGBB
    VisVector_cl mOffset{0, 0, 0};
    VisVector_cl mCorners[4];
    BLString mLightmap{"lightmap0_nos3tc.tga"};
    BLString mCoronaTexture{"corona0.tga"};
    bool mCapIntensity = false;
    float mIntensityLimit = 0.0f;
    int mLightType = kStandard;
    int mVisibility = 0; // 0 always, 1 at night, 2 at random at night
    bool mPolygonsOn = false;
    ELightList<ELightPolygon> mPolygons;
    int mRevision = 0; // raised on every editing step of a polygon: lights rebuild theirs
    int mBurnStatus = 3;
    bool mBrightLight = false;
    bool mDarkLight = false;
    bool mVisionLight = false;
    float mVisionLightIntensity = 1200.0f;
};
