// The ranking total: the sum of the player's freeplay results, its rank title, and the small
// file that keeps it, bound to this machine so that a file copied from elsewhere does not
// count.
#include "Game/mission/ECampaignProgress.h"

#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/xml.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char16_t* const kRankingScoreFile = u"save:score.sav";
// Zero stands for "not worked out yet"; GetMachineKey fills it on first use.
uint32_t g_rankingMachineKey = 0;

struct RankingRow {
    uint32_t threshold;
    const char16_t* title;
    int32_t stars;
};

// Rows must stay sorted from the highest threshold down, since GetRankTitle takes the first row
// the total reaches. A total of 1200000 passes over 1300000 and stops at 1100000: "Incident
// Commander" with 0 stars. The last row, at 0, catches every smaller total.
const RankingRow kRankingLadder[] = {
    {30000000, u"Minister of Sirenwork Management", 0},
    {26000000, u"Chief of State", 3},
    {24000000, u"Chief of State", 2},
    {22000000, u"Chief of State", 1},
    {20000000, u"Chief of State", 0},
    {18000000, u"Chief of County", 3},
    {16500000, u"Chief of County", 2},
    {15000000, u"Chief of County", 1},
    {13500000, u"Chief of County", 0},
    {12000000, u"Chief of District", 3},
    {11000000, u"Chief of District", 2},
    {10000000, u"Chief of District", 1},
    {9000000, u"Chief of District", 0},
    {8000000, u"Captain of District", 3},
    {7250000, u"Captain of District", 2},
    {6500000, u"Captain of District", 1},
    {5750000, u"Captain of District", 0},
    {5000000, u"Supreme Commander", 3},
    {4500000, u"Supreme Commander", 2},
    {4000000, u"Supreme Commander", 1},
    {3500000, u"Supreme Commander", 0},
    {2900000, u"Commander", 3},
    {2600000, u"Commander", 2},
    {2300000, u"Commander", 1},
    {2000000, u"Commander", 0},
    {1700000, u"Incident Commander", 3},
    {1500000, u"Incident Commander", 2},
    {1300000, u"Incident Commander", 1},
    {1100000, u"Incident Commander", 0},
    {900000, u"Deputy Incident Commander", 3},
    {800000, u"Deputy Incident Commander", 2},
    {700000, u"Deputy Incident Commander", 1},
    {600000, u"Deputy Incident Commander", 0},
    {450000, u"Group Leader", 3},
    {350000, u"Group Leader", 2},
    {250000, u"Group Leader", 1},
    {150000, u"Group Leader", 0},
    {0, u"Deputy Group Leader", 0},
};

// The machine's identity: the system's machine id, else the host name.
std::string RankingMachineIdentity() {
    // A file that cannot be opened simply yields an empty string, which leads on to the host name.
    // The text is taken whole, with any line end.
    std::ifstream in("/etc/machine-id", std::ios::binary);
    std::string id((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!id.empty()) return id;
    // The buffer is zeroed and its last byte kept out of the call, so a host name cut to fit is
    // still terminated.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) return host;
    return "q4";
}

} // namespace

uint32_t ECampaignProgress::GetMachineKey() {
    if (g_rankingMachineKey == 0) {
        const std::string identity = RankingMachineIdentity();
        BLRandom random;
        // A constant seed, not the time, makes the key depend on the identity alone; otherwise the
        // next run would reject its own file.
        random.Seed(0);
        g_rankingMachineKey = random.MixBytes(identity.data(), identity.size());
        // A mixed result of 0 would read as "not worked out yet", so it becomes 1.
        if (g_rankingMachineKey == 0) g_rankingMachineKey = 1;
    }
    return g_rankingMachineKey;
}

void ECampaignProgress::SetMachineKeyForTest(uint32_t key) {
    g_rankingMachineKey = key;
}

// Returns true with the total untouched when there is no file or it cannot be opened, and false
// when the file is damaged or carries another machine's key.
bool ECampaignProgress::LoadScore() {
    const BLWString name(kRankingScoreFile);
    if (!BLFileSystem::Exists(name)) return true;
    BLFile* file = BLFileSystem::Open(name, BLFM_READ, true, 0);
    if (!file) return true;
    uint32_t words[3] = {};
    // Exactly three words: a shorter or longer file is not one we wrote.
    bool read = file->GetSize() == 12;
    // After a wrong size or a failed read, the remaining words are not read and stay 0.
    for (uint32_t& word : words) read = read && file->ReadU32(word);
    BLFileSystem::Close(&file);
    const uint32_t key = GetMachineKey();
    if (!read || ((words[0] + words[1]) ^ kScoreCheckConstant) != words[2]) {
        // Not a file we wrote whole: put aside before the next save replaces it.
        const BLWString aside = name + kDamagedSuffix;
        if (BLFileSystem::Rename(name, aside))
            ConPrintAndLog("?\"%S\" is damaged: kept as \"%S\"", name.GetText(), aside.GetText());
        return false;
    }
    // A whole file with a foreign key stays where it is, unlike a damaged one; only its total is
    // not taken over.
    if (words[0] != key) return false;
    // The second word is the total combined with the key, so combining again gives it back: key 5
    // and total 12 store 9, and 5 ^ 9 is 12.
    mRankingTotal.Set(words[0] ^ words[1]);
    return true;
}

bool ECampaignProgress::SaveScore() const {
    const uint32_t key = GetMachineKey();
    const uint32_t total = key ^ mRankingTotal.Get();
    // The sum may wrap past 32 bits; LoadScore wraps in the same way, so the check still agrees.
    const uint32_t words[3] = {key, total, (key + total) ^ kScoreCheckConstant};
    BLFile* file = BLFileSystem::Open(BLWString(kRankingScoreFile), BLFM_WRITE, false, 0);
    if (!file) return false;
    bool ok = true;
    // The write stands left of the &&, so each word is written even after an earlier one failed,
    // and the failure is still remembered.
    for (uint32_t word : words) ok = file->WriteU32(word) && ok;
    ok = file->Flush() && ok;
    BLFileSystem::Close(&file);
    return ok;
}

void ECampaignProgress::SetRankingTotal(uint32_t total) {
    mRankingTotal.Set(total);
    SaveScore();
}

bool ECampaignProgress::GetRankTitle(BLWString& title, int32_t& stars) const {
    const uint32_t total = mRankingTotal.Get();
    for (const RankingRow& row : kRankingLadder) {
        if (total < row.threshold) continue;
        title = row.title;
        stars = row.stars;
        return true;
    }
    return true;
}
