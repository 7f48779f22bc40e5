/*
 * Queues file names on four lists and turns the files' contents into one running sum per list.
 * AddFiles only walks folders; GetChecksum reads and hashes what is queued, empties the queues and
 * adds to mSums, so files queued later join those already summed. Names do not enter the value,
 * nor does the order in which files are found.
 */
#include "Game/state/EContentChecksum.h"

#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/random.h"

namespace {

BLWString ContentFolder(const BLWString& folder) {
    const std::u16string_view text(folder.GetText());
    // "mod:Specs" becomes "mod:Specs/", while "mod:" and an empty folder stay as they are.
    if (text.empty() || text.back() == u'/' || text.back() == u':') return folder;
    return folder + BLWString(u"/");
}

// Folder depth is bounded so that a link loop in a modder's tree cannot recurse forever.
constexpr int kContentMaxDepth = 16;

int ContentQueue(std::vector<BLWString>& queue, const BLWString& folder, const BLWString& pattern,
                 bool recurse, int depth) {
    int added = 0;
    if (BLFindData* find = BLFileSystem::FindFirst(folder + pattern)) {
        do {
            if (!find->IsDirectory()) {
                queue.push_back(folder + find->GetName());
                ++added;
            }
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    // The starting folder has depth 0, so folders up to 16 levels below it are searched.
    if (!recurse || depth >= kContentMaxDepth) return added;
    std::vector<BLWString> subfolders;
    // A second search over all names, since a pattern such as "*.xml" would miss most folders. The
    // subfolders are collected first, so this search is closed before the recursion opens others.
    if (BLFindData* find = BLFileSystem::FindFirst(folder + BLWString(u"*"))) {
        do {
            const BLWString& name = find->GetName();
            if (find->IsDirectory() && name != BLWString(u".") && name != BLWString(u".."))
                subfolders.push_back(folder + name + BLWString(u"/"));
        } while (BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    for (const BLWString& sub : subfolders) added += ContentQueue(queue, sub, pattern, recurse, depth + 1);
    return added;
}

} // namespace

int EContentChecksum::AddFiles(const BLWString& folder, const BLWString& pattern, bool recurse, int list) {
    if (list < 0 || list >= kLists) return 0;
    return ContentQueue(mQueued[list], ContentFolder(folder), pattern, recurse, 0);
}

uint32_t EContentChecksum::HashBytes(const std::vector<unsigned char>& bytes) {
    BLRandom generator;
    generator.Seed(0);
    if (!bytes.empty()) generator.MixBytes(bytes.data(), bytes.size());
    return generator.Next();
}

uint32_t EContentChecksum::GetChecksum(int list) {
    for (int i = 0; i < kLists; ++i) {
        for (const BLWString& name : mQueued[i]) {
            std::vector<unsigned char> bytes;
            if (BLFile* file = BLFileSystem::Open(name, BLFM_READ)) {
                if (!file->ReadAll(bytes)) bytes.clear();
                BLFileSystem::Close(&file);
            }
            // Wraps modulo 2^32; a file queued twice counts twice.
            mSums[i] += HashBytes(bytes);
        }
        mQueued[i].clear();
    }
    if (list < 0 || list >= kLists) return 0;
    uint32_t sum = 0;
    // For list 1 this is mSums[0] + mSums[1].
    for (int i = 0; i <= list; ++i) sum += mSums[i];
    return sum;
}
