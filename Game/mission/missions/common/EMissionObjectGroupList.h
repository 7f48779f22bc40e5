#pragma once
// Groups of related map objects a mission keeps by name: for a group "bridge" the object
// "bridge_start", the object "bridge_receiver" and every object named "bridge" (its
// members, hidden when filed), with a timer's delay and whether the group may still
// start it. Names compare exactly (case counts).

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class EArchive;
class EGenericObject;

struct EMissionObjectGroup {
    BLString mName;
    int32_t mStartId = -1;
    int32_t mReceiverId = -1;
    std::vector<int32_t> mMemberIds;
    float mDelay = -1.0f; // 0 or less: unset
    bool mEnabled = true;
};

class EMissionObjectGroupList {
public:
    virtual bool SerializeTo(EArchive& archive);
    // The saved count resizes the list (surplus groups cut off, missing ones appended
    // with their initial values) and each group is read into place. False when the
    // archive runs out or holds a count beyond what remains.
    virtual bool SerializeFrom(EArchive& archive);

    // The group of that name, appended with initial values when there is none. The
    // reference holds until the next group is appended.
    EMissionObjectGroup& FindOrAdd(const char* name);
    // Files the object by its name into the group ("<group>_start", "<group>_receiver" or
    // the bare name; any other name changes nothing). Without an object a delay above 0
    // becomes the group's delay.
    void AssignObject(EMissionObjectGroup& group, EGenericObject* object, float delay);

    std::vector<EMissionObjectGroup>& GetGroups() { return mGroups; }
    const std::vector<EMissionObjectGroup>& GetGroups() const { return mGroups; }

private:
    std::vector<EMissionObjectGroup> mGroups;
};
