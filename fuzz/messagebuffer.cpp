// Message buffers: reads of every kind over any bytes stay inside the bytes in use and
// report failures through their values and the overflow flag.
// fuzz-link: q4_net
#include "fuzz/fuzz.h"

#include "net/messagebuffer.h"
#include "net/netaddress.h"

#include <string>

// Runs up to 64 reads on one NetMessageBuffer, with the input's first byte as the plan for the
// order of reads and the remaining bytes as the content. The seed's leading 3 therefore serves as
// a plan, and the values appended after it are what gets read.
q4fuzz::Seeds Q4FuzzSeeds() {
    NetMessageBuffer b;
    b.AppendByte(3);
    b.AppendLong(0x01020304);
    b.AppendString("name");
    b.AppendWideString(u"wide");
    b.AppendAddress(NetAddress("10.0.0.1:80"));
    std::vector<unsigned char> bytes(b.GetData(), b.GetData() + b.GetLength());
    return {{"values.bin", bytes}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    NetMessageBuffer b(16);
    b.AppendBytes(data + 1, size - 1);
    const uint8_t plan = data[0];
    for (int step = 0; step < 64 && !b.HasOverflowed(); ++step) {
        // Each step moves to the next case, so nine steps in a row try them all: plan 3 starts
        // with ReadFloat, reaches Skip at step 5 and ReadByte at step 6.
        switch ((plan + step) % 9) {
            case 0: b.ReadByte(); break;
            case 1: b.ReadShort(); break;
            case 2: b.ReadLong(); break;
            case 3: b.ReadFloat(); break;
            case 4: {
                char text[32];
                b.ReadString(text, sizeof(text));
                break;
            }
            case 5: {
                char16_t text[16];
                b.ReadWideString(text, 16);
                break;
            }
            case 6: {
                std::string text;
                // The plan byte is also the limit passed here, so it ranges from 0 to 255.
                b.ReadString(text, plan);
                break;
            }
            case 7: {
                NetAddress a;
                b.ReadAddress(a);
                break;
            }
            // Skips 0 to 6; a plan divisible by 7 skips nothing, so the step limit is what ends
            // such a loop.
            default: b.Skip(plan % 7); break;
        }
        // A position equal to the length is allowed: everything has been read.
        if (b.GetReadPosition() > b.GetLength()) __builtin_trap();
    }
    b.Compact();
    return 0;
}
