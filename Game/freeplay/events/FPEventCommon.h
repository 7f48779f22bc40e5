#pragma once
// Operations several freeplay event classes share: the uniform pick among candidates met
// one at a time, the person and fire-target tests, the casualty and fire watches that end
// an event, and the removal of a body left lying.

#include <cstdint>
#include <utility>
#include <vector>

class BLXmlElement;
class EArchive;
class EFPEvent;
class EPath;
class VisVector_cl;
class EFireObject;
class EGenericObject;
class EPerson;

namespace fpcommon {

// Walks candidates in their container's order: the k-th passing one replaces the choice
// when rand() % k is 0, so every passing candidate is equally likely. Each Offer of a
// passing candidate consumes one draw.
class CandidatePicker {
public:
    // True when the candidate becomes the current choice.
    bool Offer();
    int GetCount() const { return mCount; }

private:
    int mCount = 0;
};

// The prototype's "Gender" is 0 or 1 (a person without a person prototype fails).
bool HasPlainGender(const EPerson* person);

// An object an event may set on fire: of an allowed kind (typeMask), with a fire object,
// not burning, not hidden, not a wreck, at a usable position (with the freeplay's own areas).
bool IsFireTarget(EFPEvent& event, EGenericObject* object, uint32_t typeMask);
// One fire object of the object at rand() % count; null when that slot is empty, was never
// switched on or burns inside the object (no second try).
EFireObject* PickFireObject(EGenericObject* object);

// The casualty watch of a running event with one victim (see the medical incidents): a
// victim the scene no longer knows ends the event with success; a dead victim arms the
// event's countdown at 0.9 x the freeplay's cleanup "wait" minimum and, once it ran out
// with the body lying free, ends the event as a failure and removes the body.
void WatchCasualty(EFPEvent& event, int32_t victimId);
// The fire watch: once no fire object tagged with the event's number burns, the event ends,
// successful when one of them was put out before it burnt down.
void WatchFires(EFPEvent& event);
// The dead-person watch of an event with several persons: while one of the persons tagged
// with the event's number is dead, the countdown is armed (0.9 x the cleanup "wait"
// minimum) when off; once it ran down to 0 and a body lies free (not in a vehicle, held,
// hidden or under treatment) the event fails and every such body is removed. Nobody dead
// switches the countdown off. True when the event failed here.
bool WatchDeadPersons(EFPEvent& event);
// Pushes the body's removal (interrupting its actions); the push refuses as every
// interrupting push does. True when pushed.
bool RemoveBody(EPerson* body);

// A length key given in metres: the value read is turned into units (50 a metre); an
// absent key leaves the member (a default stays in units). True when present.
bool ReadMetreValue(const BLXmlElement* element, const char* key, float& out);
// A key given in percent: the value read becomes a fraction (x 0.01); absent leaves it.
bool ReadPercentValue(const BLXmlElement* element, const char* key, float& out);

// The running map's file name is this one (without regard to case); only the last path
// component counts, so "maps/2013_FP.q4m" is "2013_fp.q4m".
bool IsMapFile(const char16_t* fileName);

// The path whose name begins with prefix and lies nearest to position, or null when there
// is none or the nearest is farther than maxDistance (units).
EPath* FindNearestPathWithin(const char* prefix, const VisVector_cl& position, float maxDistance);

// A new object of the source's prototype that stands in for it (accident events hide the
// source and work on the copy): a vehicle becomes "_" + name + "accident" (its enclosed
// person copied as "_" + name + "enclosedperson", hidden and struck down), a person
// "_" + name + "copy", a plain object "_" + name + "debris"; any other kind gives null.
// The copy takes the source's placement, position, rotation and flags (without the hidden
// bit) and is shown; a hidden source is hidden again afterwards.
EGenericObject* CreateObjectCopy(EGenericObject* source);

// A trapped person whom a crane, a tow truck or a wheel loader has freed from the car that
// hid him is let out beside it: shown on a free spot next to the car (the place it had when
// hidden, if it is hidden itself), riding in it no longer. A person lying in view under his
// load, or one with no place known, is left as he is; false then.
bool LetOutFreedPerson(EPerson* person);

// Installs the factories of the event classes that are built (once; later calls keep what
// the first installed or a caller replaced).
void RegisterBuiltEventClasses();

// A list of identifiers saved as its count and its 32-bit entries; the count read must
// fit what remains of the archive, else false and nothing is allocated.
void WriteIdList(EArchive& archive, const std::vector<int32_t>& ids);
bool ReadIdList(EArchive& archive, std::vector<int32_t>& out);
// The same for pairs of identifiers (a traffic light and its trigger): the count, then
// each pair's two entries.
void WriteIdPairs(EArchive& archive, const std::vector<std::pair<int32_t, int32_t>>& pairs);
bool ReadIdPairs(EArchive& archive, std::vector<std::pair<int32_t, int32_t>>& out);

} // namespace fpcommon
