/*
 * Holds what the freeplay events share: reading settings from XML, testing positions and persons,
 * the running state and the saved form. Prepare derives the usable area from the map's boundaries,
 * and IsPositionUsable relies on it. SetRunning takes a sequence number from the running freeplay
 * unless the event already holds one; Finish reports the result and clears the number again.
 * Derived events build on LoadBaseParameters, SerializeTo and SerializeFrom, calling them before
 * they handle their own values.
 */
#include "Game/freeplay/events/EFPEvent.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/xml.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Whole names are matched, so a new variant of a figure counts as a civilian only once it is
// listed here.
const char16_t* const kCivilianPrototypes[] = {
    u"Civil Docker 01",       u"Civil Man 01",       u"Civil Man 01 Blue",    u"Civil Man 01 White",
    u"Civil Man 01 White 2",  u"Civil Man 02 Blue",  u"Civil Man 02 Silver",  u"Civil Man 03 Green",
    u"Civil Man 03 Grey",     u"Civil Man 03 Red",   u"Civil Man 04",         u"Civil Sailor",
    u"Civil Ski 01",          u"Civil Ski 02a",      u"Civil Ski 02b",        u"Civil Woman 03 Blue",
    u"Civil Woman 03 Grey",   u"Civil Woman 03 Red", u"Civil Woman 03 White", u"Civil Woman 06 Red",
    u"Civil Woman 06 Yellow", u"Civil Worker 01",    u"Street Racer 01",      u"Street Racer 02",
    u"Street Racer 03",       u"Civil Minister",     u"Civil Woman 02 Red",
};
const char16_t* const kGangsterPrototypes[] = {
    u"Gangster 02",  u"Gangster 03", u"Gangster 04a", u"Gangster 04b",
    u"Gangster 04c", u"Soldier 01",  u"Soldier 02",
};
const char16_t* const kDogPrototypes[] = {u"Dog 01"};

template <size_t N>
bool IsPrototypeIn(const EPerson* person, const char16_t* const (&names)[N]) {
    // No person, or one without a prototype, belongs to none of the lists.
    if (!person || !person->mPrototype) return false;
    const BLWString& name = person->mPrototype->GetName();
    for (const char16_t* candidate : names)
        if (name == candidate) return true; // wide texts compare without regard to case
    return false;
}

const char16_t* FindValue(const BLXmlElement* element, const char* key) {
    const BLXmlElement* child = element && key ? element->FirstChildElement(key) : nullptr;
    return child ? child->Attribute("value") : nullptr;
}

} // namespace

EFPEvent::EFPEvent(BLWString className) : mClassName(std::move(className)) {}

EFPEvent::~EFPEvent() = default;

// --- Parameters -------------------------------------------------------------------------

bool EFPEvent::ReadIntValue(const BLXmlElement* element, const char* key, int32_t& out) {
    const BLXmlElement* child = element && key ? element->FirstChildElement(key) : nullptr;
    int value = 0;
    // The output is written only on success, so a missing key leaves the caller's default in
    // place.
    if (!child || !child->Attribute("value", &value)) return false;
    out = value;
    return true;
}

bool EFPEvent::ReadFloatValue(const BLXmlElement* element, const char* key, float& out) {
    const char16_t* value = FindValue(element, key);
    if (!value) return false;
    // The number ends at the first character outside ASCII, as for the wide conversion.
    std::string text;
    // The text "12.5" followed by a non-ASCII sign gives 12.5. A text without a leading number
    // gives 0 and still counts as found.
    for (const char16_t* p = value; *p && *p < 0x80; ++p) text.push_back(char(*p));
    out = float(std::strtod(text.c_str(), nullptr));
    return true;
}

bool EFPEvent::ReadBoolValue(const BLXmlElement* element, const char* key, bool& out) {
    int32_t value = 0;
    if (!ReadIntValue(element, key, value)) return false;
    // Positive numbers mean true; 0 and negative numbers mean false.
    out = value > 0;
    return true;
}

bool EFPEvent::ReadTextValue(const BLXmlElement* element, const char* key, BLWString& out) {
    const char16_t* value = FindValue(element, key);
    if (!value) return false;
    out = value;
    return true;
}

bool EFPEvent::LoadParameters(const BLXmlElement* element, bool reset) {
    return LoadBaseParameters(element, reset);
}

// With reset the defaults come first and the element overrides them. Without it, keys absent from
// the element keep their earlier values, so several elements can be applied one after another.
// Only Enabled, AverageFrequency and Worth must be present for a true result; a null element gives
// false, but a requested reset has still been done.
bool EFPEvent::LoadBaseParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mEnabled = false;
        mMayAppearAsFirstEvent = false;
        mAverageFrequency = 10.0f;
        mWorth = 10.0f;
        mResolveValue = 10000;
        mSupervisorStart = BLWString();
        mSupervisorFinish = BLWString();
        mPauseOffset = 0.0f;
    }
    const bool enabled = ReadBoolValue(element, "Enabled", mEnabled);
    ReadBoolValue(element, "MayAppearAsFirstEvent", mMayAppearAsFirstEvent);
    const bool frequency = ReadFloatValue(element, "AverageFrequency", mAverageFrequency);
    const bool worth = ReadFloatValue(element, "Worth", mWorth);
    ReadIntValue(element, "ResolveValue", mResolveValue);
    ReadTextValue(element, "SupervisorStart", mSupervisorStart);
    ReadTextValue(element, "SupervisorFinish", mSupervisorFinish);
    ReadFloatValue(element, "MinDurationBetweenEventsOffset", mPauseOffset);
    return enabled && frequency && worth;
}

// --- Area and positions -------------------------------------------------------------------

void EFPEvent::Prepare() {
    EScene* scene = GetScene();
    if (!scene) return;
    const EPolygon* boundary = scene->mMapInnerBoundaries.get();
    // Two points or fewer enclose no area, so the outer boundary takes over.
    if (!boundary || boundary->GetPointCount() <= 2) boundary = scene->mMapOuterBoundaries.get();
    // Without a boundary the area keeps its earlier values.
    if (!boundary) return;
    mAreaMin = boundary->GetBoundsMin();
    mAreaMax = boundary->GetBoundsMax();
    // Each side moves inwards: with a margin of 50, bounds of 0 and 1000 would become 50 and 950.
    mAreaMin.x += kAreaMargin;
    mAreaMin.y += kAreaMargin;
    mAreaMax.x -= kAreaMargin;
    mAreaMax.y -= kAreaMargin;
}

// The edges count as inside, and the area does not limit the height.
bool EFPEvent::IsPositionUsable(const VisVector_cl& position, bool useMissionAreas) {
    if (position.x < mAreaMin.x || position.x > mAreaMax.x) return false;
    if (position.y < mAreaMin.y || position.y > mAreaMax.y) return false;
    // Beneath or above a containment volume is refused, inside one is fine.
    ERouteFinder& finder = ERouteFinder::Get();
    if (finder.FindContainmentFootprint(position) && !finder.FindContainmentVolume(position)) return false;
    if (!useMissionAreas) return true;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // Without a running freeplay there are no mission areas to ask, and the position passes.
    return !freeplay || freeplay->IsInMissionEventArea(position);
}

// --- Running ------------------------------------------------------------------------------

int32_t EFPEvent::SetRunning() {
    if (mRunning) return 0;
    mRunning = true;
    // A number already held is kept, so what was counted under it before the event ran still
    // belongs to it. The result is then 0, as it is when the event already runs or no freeplay
    // does; only a freshly taken number is returned.
    if (mSequenceNumber != -1) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return 0;
    mSequenceNumber = freeplay->TakeEventNumber();
    return mSequenceNumber;
}

void EFPEvent::Finish(bool success, bool announce) {
    mHiddenWorthCounts = false;
    if (!mRunning) return;
    // Dropped before the freeplay is told, so a Finish called from within OnEventFinished returns
    // early instead of reporting twice. The sequence number is cleared only after that call, which
    // can therefore still read it.
    mRunning = false;
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->OnEventFinished(this, success, announce);
    mSequenceNumber = -1;
    mDeathCountdown = -1.0f;
}

// Resets the same fields as Finish for an event that never got to run, but without telling the
// freeplay. A running event is left alone, since its end has to be reported.
void EFPEvent::DropQuietStart() {
    if (mRunning) return;
    mHiddenWorthCounts = false;
    mSequenceNumber = -1;
    mDeathCountdown = -1.0f;
}

void EFPEvent::CountStart(bool announced) {
    // The quiet mark outranks the announced flag and is used up here, so the next start is counted
    // by its own kind. Each call raises exactly one of the three counters.
    if (mQuietStart) {
        mQuietStart = false;
        ++mQuietStarts;
    } else if (announced) {
        ++mAnnouncedStarts;
    } else {
        ++mScheduledStarts;
    }
}

// --- Persons ------------------------------------------------------------------------------

bool EFPEvent::IsCivilianPrototype(const EPerson* person) {
    return IsPrototypeIn(person, kCivilianPrototypes);
}

bool EFPEvent::IsGangsterPrototype(const EPerson* person) {
    return IsPrototypeIn(person, kGangsterPrototypes);
}

bool EFPEvent::IsDogPrototype(const EPerson* person) {
    return IsPrototypeIn(person, kDogPrototypes);
}

// Returns the first match in the order the route finder reports, not the nearest one. Persons who
// are attached, held or seated in a vehicle are passed over; null when nobody fits.
EPerson* EFPEvent::FindPersonNear(const EGenericObject* excluded, const VisVector_cl& position, float radius,
                                  int32_t roleType) {
    const VisVector_cl min(position.x - radius, position.y - radius, position.z);
    const VisVector_cl max(position.x + radius, position.y + radius, position.z);
    std::vector<Actor*> owners;
    ERouteFinder::Get().QueryObstacles(min, max, owners);
    for (Actor* owner : owners) {
        auto* person = dynamic_cast<EPerson*>(owner);
        if (!person || person == excluded) continue;
        if (person->mAttachedToId > 0 || person->mHolderId != -1 || person->IsSeatedInVehicle()) continue;
        if (person->GetRoleType() != roleType) continue;
        const VisVector_cl& at = person->GetLogicalPosition();
        const float dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
        // The query spans a square whose corners reach beyond the radius. With a radius of 10, a
        // person at an offset of 8 and 8 lies in the square but about 11.3 away, and is dropped
        // here. Height counts towards the distance too.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > radius) continue;
        return person;
    }
    return nullptr;
}

// --- Saved form ---------------------------------------------------------------------------

bool EFPEvent::SerializeTo(EArchive& archive) {
    // The order of these writes is the format: SerializeFrom reads the same sequence, and derived
    // events append their values after the last one. A field added or moved on one side alone
    // would shift everything behind it.
    archive.Write(mDisplayName);
    archive.Write(mClassName);
    archive.Write(mSupervisorStart);
    archive.Write(mSupervisorFinish);
    archive.Write(mAreaMin);
    archive.Write(mAreaMax);
    archive.Write(mEnabled);
    archive.Write(mMayAppearAsFirstEvent);
    archive.Write(mAverageFrequency);
    archive.Write(mAnnouncedStarts);
    archive.Write(mScheduledStarts);
    archive.Write(mQuietStarts);
    archive.Write(mQuietStart);
    archive.Write(mResolveValue);
    archive.Write(mRunning);
    archive.Write(mSequenceNumber);
    archive.Write(mWorth);
    archive.Write(mHiddenWorthCounts);
    archive.Write(mPauseOffset);
    archive.Write(mDeathCountdown);
    archive.Write(mKeyIncludesDisplayName);
    return true;
}

bool EFPEvent::SerializeFrom(EArchive& archive) {
    // Read into copies so that a form cut short leaves the event as it was.
    BLWString displayName, className, supervisorStart, supervisorFinish;
    VisVector_cl areaMin = mAreaMin, areaMax = mAreaMax;
    bool enabled = false, mayFirst = false, quiet = false, running = false, hiddenWorth = false,
         keyName = false;
    float frequency = 0.0f, worth = 0.0f, offset = 0.0f, countdown = 0.0f;
    int32_t announced = 0, scheduled = 0, quietStarts = 0, resolve = 0, sequence = 0;
    archive.Read(displayName);
    archive.Read(className);
    archive.Read(supervisorStart);
    archive.Read(supervisorFinish);
    archive.Read(areaMin);
    archive.Read(areaMax);
    archive.Read(enabled);
    archive.Read(mayFirst);
    archive.Read(frequency);
    archive.Read(announced);
    archive.Read(scheduled);
    archive.Read(quietStarts);
    archive.Read(quiet);
    archive.Read(resolve);
    archive.Read(running);
    archive.Read(sequence);
    archive.Read(worth);
    archive.Read(hiddenWorth);
    archive.Read(offset);
    archive.Read(countdown);
    archive.Read(keyName);
    // A value cut short marks the archive damaged (an empty text reads as 0 bytes).
    if (archive.IsDamaged()) return false;
    // Nothing below can end the read early, so the event takes either all the values or none.
    mDisplayName = displayName;
    mClassName = className;
    mSupervisorStart = supervisorStart;
    mSupervisorFinish = supervisorFinish;
    mAreaMin = areaMin;
    mAreaMax = areaMax;
    mEnabled = enabled;
    mMayAppearAsFirstEvent = mayFirst;
    mAverageFrequency = frequency;
    mAnnouncedStarts = announced;
    mScheduledStarts = scheduled;
    mQuietStarts = quietStarts;
    mQuietStart = quiet;
    mResolveValue = resolve;
    mRunning = running;
    mSequenceNumber = sequence;
    mWorth = worth;
    mHiddenWorthCounts = hiddenWorth;
    mPauseOffset = offset;
    mDeathCountdown = countdown;
    mKeyIncludesDisplayName = keyName;
    return true;
}
