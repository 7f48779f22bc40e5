// The person roles' map chunks. The first byte picks the role type (bits 0-2, 1 to 5)
// and the role version (bits 3-4: 256 to 259); the rest is the chunk. Whatever reads
// must write back a chunk that reads again and then writes exactly the same bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads a role's map chunk, writes it, reads that back into a second person's role and compares
// the two written chunks. The first input byte is decoded into type and version, and the seeds
// encode theirs to match. TypeOf folds three bits into 1 to 5: a value of 4 gives 5, while 5 wraps
// round to 1.
int TypeOf(uint8_t selector) {
    return 1 + (selector & 7) % 5;
}

// False covers both a file that does not open and a chunk the role refuses.
bool ReadChunk(PersonRoleInfo& role, const std::string& path, uint32_t version) {
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ);
    if (!file) return false;
    const bool ok = role.ReadMapChunk(file, version);
    BLFileSystem::Close(&file);
    return ok;
}

std::vector<unsigned char> WriteChunk(PersonRoleInfo& role, const std::string& name) {
    // Writing an empty file first yields the path that is then opened for writing.
    const std::string path = q4fuzz::WriteTemp(name, "", 0);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE);
    if (!file) std::abort();
    const bool ok = role.WriteMapChunk(file);
    BLFileSystem::Close(&file);
    if (!ok) std::abort();
    return q4fuzz::ReadFile(path);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    q4fuzz::Seeds seeds;
    for (int type = 1; type <= 5; ++type) {
        EPerson person;
        person.SetRole(type, true);
        // The low bits hold type - 1, undoing TypeOf, and bits 3-4 hold 2. Type 3 gives 2 | 16 =
        // 18, which decodes to type 3 and version 258.
        std::vector<unsigned char> data(1, static_cast<unsigned char>((type - 1) | (2 << 3)));
        const std::vector<unsigned char> chunk = WriteChunk(*person.GetRole(), "seed");
        data.insert(data.end(), chunk.begin(), chunk.end());
        seeds.push_back({"role" + std::to_string(type) + ".chunk", data});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    q4fuzz::MountTemp();
    const int type = TypeOf(data[0]);
    const uint32_t version = 256 + ((data[0] >> 3) & 3);
    EPerson first;
    first.SetRole(type, true);
    // A one-byte input is allowed and tests an empty chunk.
    if (!ReadChunk(*first.GetRole(), q4fuzz::WriteTemp("input", data + 1, size - 1), version)) return 0;
    const std::vector<unsigned char> once = WriteChunk(*first.GetRole(), "once");
    EPerson second;
    // The type is set from the selector again, because ReadChunk fills a role that already exists.
    second.SetRole(type, true);
    // The version from the input applies only to the first read; a chunk written here is read as
    // kRoleVersion.
    if (!ReadChunk(*second.GetRole(), q4fuzz::WriteTemp("reread", once.data(), once.size()),
                   PersonRoleInfo::kRoleVersion))
        std::abort();
    const std::vector<unsigned char> twice = WriteChunk(*second.GetRole(), "twice");
    if (once != twice) {
        std::fprintf(stderr, "written role chunks differ: %zu and %zu bytes\n", once.size(), twice.size());
        std::abort();
    }
    return 0;
}
