// What a client's freeplay keeps of the host's match: the incident list, and the end.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/freeplaypending.h"
#include "Game/state/GameState.h"
#include "net/mpfreeplayevents.h"

#include <algorithm>

// Adds the incident to the list, or replaces the entry with the same number in its old slot, and
// then passes it to the display. Replacing overwrites the whole entry, so an earlier finished
// state and its points are lost.
void EFreeplay::ShowIncident(int32_t number, int32_t objectId, const VisVector_cl& position,
                             const BLString& name) {
    ShownIncident incident;
    incident.number = number;
    incident.objectId = objectId;
    incident.position = position;
    incident.name = name;
    auto same = std::find_if(mShownIncidents.begin(), mShownIncidents.end(),
                             [number](const ShownIncident& i) { return i.number == number; });
    if (same != mShownIncidents.end()) {
        *same = std::move(incident);
    } else {
        // Room is made before the append, so the list does not grow past the limit. The first
        // finished incident goes; if none is finished, the one at the front, which was added
        // earliest, goes instead.
        if (mShownIncidents.size() >= kShownIncidentLimit) {
            auto finished = std::find_if(mShownIncidents.begin(), mShownIncidents.end(),
                                         [](const ShownIncident& i) { return i.finished; });
            mShownIncidents.erase(finished != mShownIncidents.end() ? finished : mShownIncidents.begin());
        }
        mShownIncidents.push_back(std::move(incident));
    }
    // Counts calls, not entries: a repeated number raises it as well.
    ++mShownIncidentCount;
    // Reads the parameters rather than the local incident, which has been moved from by now.
    GetFreeplayDisplay()->AddEvent(BLWString(name.GetText()), position.x, position.y, position.z, objectId,
                                   number);
}

// False means the number is not in the list, perhaps because the limit pushed it out; the display
// is then left untouched.
bool EFreeplay::ShowIncidentFinished(int32_t number, bool success, int32_t points) {
    for (ShownIncident& incident : mShownIncidents) {
        if (incident.number != number) continue;
        incident.finished = true;
        incident.success = success;
        incident.points = points;
        GetFreeplayDisplay()->SetEventState(number, success, points);
        return true;
    }
    return false;
}

// The host tells its clients each change of the money and of the music level, and only
// a change: the same money is never sent twice in a row.
void EFreeplay::ReplicateValues() {
    GameState* game = GameState::Current();
    if (!game || !game->IsHosting()) return;
    if (GetMoney() != mReplicatedMoney) {
        mReplicatedMoney = GetMoney();
        game->QueueEventToClients(new MPFreeplayMoneyLeft(mReplicatedMoney));
    }
    // UpdateMusicLevel sets the pending level back to 0, and that counts as a change too. If 0.4
    // is sent, then 0 once it has been taken, a newly drawn 0.4 differs again and is sent.
    if (mPendingMusicLevel != mReplicatedMusicLevel) {
        mReplicatedMusicLevel = mPendingMusicLevel;
        game->QueueEventToClients(new MPFreeplayMusicLevel(mReplicatedMusicLevel));
    }
}
