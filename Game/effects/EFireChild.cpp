#include "Game/effects/EFireChild.h"

#include <utility>

EFireChild::EFireChild() : mId(s_nextId++) {}

EFireChild::EFireChild(const BLWString& name, const VisVector_cl& position, float innerRadius,
                       float outerRadius, const BLString& material)
    : mName(name), mPosition(position), mInnerRadius(innerRadius), mOuterRadius(outerRadius),
      mMaterial(material), mId(s_nextId++), mSootCenter(position) {}

EFireChild::EFireChild(const EFireChild& other) = default;

EFireChild::~EFireChild() = default;

void EFireChild::AddSmallFire(const BLString& effect, const VisVector_cl& position,
                              const VisVector_cl& rotation) {
    mSmallFires.push_back({effect, position, rotation});
}

void EFireChild::AddLargeFire(const BLString& effect, const VisVector_cl& position,
                              const VisVector_cl& rotation) {
    mLargeFires.push_back({effect, position, rotation});
}

void EFireChild::SetSootCells(std::vector<ESootCell> cells, int width, int height) {
    mSootCells = std::move(cells);
    mSootWidth = width;
    mSootHeight = height;
}

void EFireChild::RaiseNextId(int id) {
    if (id < 0x7FFFFFFF && s_nextId < id + 1) s_nextId = id + 1;
}
