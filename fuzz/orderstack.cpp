// Order stacks of save games (the order layout is also what a client sends the server):
// whatever reads writes again, and that form reads back and writes the same bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/freeplay/EOrderStack.h"

#include <cstdlib>

namespace {

// Reads an order stack from raw bytes, writes it, and reads and writes the result once more to
// compare. Write and Read are counterparts: one drops the first five bytes of the archive file,
// the other puts five zero bytes in front, so inputs and seeds hold only what follows them. Both
// go through files in the temporary folder.
std::vector<unsigned char> Write(const EOrderStack& stack) {
    const std::string path = q4fuzz::TempFolder() + "/orders_out.sav";
    {
        // The inner scope ends the archive's life before the file is read back below.
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        if (!stack.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

// False means either that the archive did not open or that the stack refused its contents.
bool Read(EOrderStack& stack, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("orders_in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    return stack.SerializeFrom(archive);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    EOrderStack empty;
    EOrderStack busy;
    EOrder order;
    order.mSeats = 2;
    order.mTimeLeft = 0.5f;
    order.mSpeed = 7.0f;
    order.mPrice = 5000;
    order.mPrototype = u"mod:Prototypes/Vehicles/lf.q4p";
    order.mCrew = {u"a.q4p", u"b.q4p"};
    order.mHasTarget = true;
    order.mTarget = VisVector_cl(1, 2, 3);
    busy.PushAwaitingTarget(order);
    return {{"empty.orders", Write(empty)}, {"busy.orders", Write(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EOrderStack first;
    if (!Read(first, data, size)) return 0;
    const std::vector<unsigned char> written = Write(first);
    EOrderStack second;
    // A refusal is fine for the fuzzer's bytes above, but not for bytes the stack wrote itself.
    if (!Read(second, written.data(), written.size())) std::abort();
    if (Write(second) != written) std::abort();
    return 0;
}
