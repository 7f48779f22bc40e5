#include "Game/freeplay/EFreeplay.h"

#include "Game/persons/EPerson.h"
#include "app/Game.h"

void EFreeplay::OnPersonKilled(EPerson* person, EGenericObject* attacker, int32_t reason) {
    mLastKill = Kill{person ? person->mID : -1, attacker ? attacker->mID : -1, reason};
    ++mKills;
}

bool EFreeplay::IsSpawnLimited(int /*kind*/) const {
    return false;
}

void EFreeplay::RecordBlockedSpawn() {
    mBlockedSpawns.push_back(Game::GetAppTime());
}
