/*
 * Drives an archive through a fixed rota of typed reads and throws the values away; only the
 * result of each read decides whether to go on. The kind depends on the round number alone, never
 * on the data, so a given file is always interpreted the same way. The caller opens the archive
 * and sets its version first. The seed in fuzz/archive.cpp writes its values in the order of the
 * first seven kinds, so changing the order here makes that seed stop matching.
 */
#pragma once
// Reads typed values from an archive in a fixed cycle of every kind it stores (texts,
// blobs, vectors, matrices, colours, numbers), as long as reads succeed.

#include "Game/common/archive.h"
#include "Game/particles/ParticleEffect.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/color.h"

#include <memory>

namespace q4fuzz {

inline void ReadEveryKind(EArchive& in) {
    // At most 256 reads, which is 21 full rounds of 12 and four more, so the loop ends even if
    // reads keep succeeding. Damage is tested before each read.
    for (int i = 0; i < 256 && !in.IsDamaged(); ++i) {
        int got = 0;
        switch (i % 12) {
            // Each case has its own braces so that the switch can jump past the objects declared
            // in the others, and each value is released before the next read.
            case 0: {
                int32_t v;
                got = in.Read(v);
                break;
            }
            case 1: {
                float v;
                got = in.Read(v);
                break;
            }
            case 2: {
                BLString v;
                got = in.Read(v);
                break;
            }
            case 3: {
                BLWString v;
                got = in.Read(v);
                break;
            }
            case 4: {
                VisVector_cl v;
                got = in.Read(v);
                break;
            }
            case 5: {
                std::vector<uint8_t> v;
                got = in.Read(v);
                break;
            }
            case 6: {
                VisMatrix3x3_cl v;
                got = in.Read(v);
                break;
            }
            case 7: {
                VisQuaternion_cl v;
                got = in.Read(v);
                break;
            }
            case 8: {
                BLColor v;
                got = in.Read(v);
                break;
            }
            case 9: {
                std::unique_ptr<char[]> v;
                got = in.Read(v);
                break;
            }
            case 10: {
                ParticleEffect v;
                got = in.Read(v);
                break;
            }
            default: {
                char buffer[64];
                got = in.Read(buffer, int(sizeof buffer));
                break;
            }
        }
        if (got <= 0) break;
    }
}

} // namespace q4fuzz
