/*
 * Turns WAVE and Ogg Vorbis files into PCM bytes behind one interface, with the file extension
 * choosing the decoder. A successful StreamOpen sets mFormat and leaves the decoder at the first
 * sample; Read then hands out bytes in order, StreamReset rewinds, and StreamClose brings the
 * object back to a state from which it can be opened again. The WAVE side keeps its file open and
 * counts decoded bytes against the data chunk. The Ogg side copies the file into memory and lets
 * libvorbisfile pull from that copy through four callbacks. A failed open closes what it had
 * acquired before it returns false.
 */
#include "audio/decoder.h"

#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/variable.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

int64_t gDecodeCalls = 0;
// Kept apart from the value because 0 is itself a result worth injecting.
bool gSeekInjected = false;
int gInjectedSeek = 0;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: the bytes
// 44 AC give 0xAC44, which is 44100.
uint16_t U16At(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t U32At(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

// The caller owns the result and hands it back through Destroy. The name alone decides here; the
// contents are first looked at by StreamOpen.
ADecoder* ADecoder::CreateFromURL(const BLWString& fileName, bool precache) {
    const BLPath path(fileName);
    const BLWString& extension = path.GetExtension();
    if (extension.Compare(u".wav") == 0) return new ADecoderWAV(precache);
    if (extension.Compare(u".ogg") == 0) return new ADecoderOGG(precache);
    ConPrintAndLog("?ADecoder::CreateFromURL(): not suitable decoder found for extension '%S'",
                   extension.GetText());
    return nullptr;
}

void ADecoder::Destroy(ADecoder** decoder) {
    if (!decoder || !*decoder) return;
    (*decoder)->StreamClose();
    // The derived destructor calls StreamClose once more, so StreamClose has to work on a decoder
    // that is already closed.
    delete *decoder;
    *decoder = nullptr;
}

// ---------------------------------------------------------------------------------
// WAVE

ADecoderWAV::~ADecoderWAV() {
    // The base destructor could not do this: by the time it runs, a virtual call no longer reaches
    // the derived class.
    StreamClose();
}

// The format must hold exactly one %S, for the file name. The result is false in each case, so
// StreamOpen can close, report and return in one statement.
bool ADecoderWAV::Fail(const char* format, const BLWString& fileName) {
    if (s_debuglevel.GetInt() >= 1) ConPrintAndLog(format, fileName.GetText());
    StreamClose();
    return false;
}

// The format chunk has to be the first chunk, since its fields are taken from fixed offsets. The
// data chunk is searched for and may come later.
bool ADecoderWAV::StreamOpen(const BLWString& fileName) {
    StreamClose();
    mFile = BLFileSystem::Open(fileName, BLFM_READ, true);
    if (!mFile) return Fail("?ADecoderWAV::StreamOpen(): failed to open '%S'", fileName);
    // 12 bytes of RIFF header, 8 of chunk header and the 16 fixed bytes of the format: tag at 20,
    // channels at 22, rate at 24, bits at 34.
    unsigned char header[36];
    if (mFile->Read(header, 36) < 36)
        return Fail("?ADecoderWAV::StreamOpen(): '%S' has invalid header size", fileName);
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        std::memcmp(header + 12, "fmt ", 4) != 0)
        return Fail("?ADecoderWAV::StreamOpen(): invalid magic in '%S'", fileName);
    // One or two channels of integer PCM (8, 16, 24 or 32 bits) or float PCM (32 or 64
    // bits), plain or behind the extensible header whose sub-format names PCM or float.
    // Wider samples are handed on as 16 bits, the widest the sound buffers take. Anything
    // else (a channel count or sample size of 0 among them) is refused here rather than
    // reaching the block arithmetic of the buffers as noise or a division by zero, and
    // always said in the log: a file that falls silent without a word is a mystery.
    const bool extensible = U16At(header + 20) == 0xFFFE;
    uint16_t tag = U16At(header + 20);
    const int channels = U16At(header + 22);
    // A stored rate of 2^31 or more comes out negative and falls to the lower bound below.
    const int rate = int(U32At(header + 24));
    const int bits = U16At(header + 34);
    if (extensible) {
        unsigned char extension[24];
        // The sub-format GUID starts 8 bytes into the extension, and its first two bytes carry the
        // real format tag. After a short read the tag stays 0xFFFE, which neither test below
        // accepts, so the file is refused.
        tag = mFile->Read(extension, 24) == 24 ? U16At(extension + 8) : 0xFFFE;
    }
    const bool integer = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = tag == 3 && (bits == 32 || bits == 64);
    if (!(integer || real) || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
        ConPrintAndLog("?ADecoderWAV::StreamOpen(): unsupported format in '%S' (%s 0x%04X, %d channels, %d "
                       "bits, %d Hz)",
                       fileName.GetText(), extensible ? "extensible, sub-format" : "format tag",
                       unsigned(tag), channels, bits, rate);
        StreamClose();
        return false;
    }
    mSourceBytes = bits / 8;
    mFloat = real;

    // The data chunk is where "data" first appears after the format's fixed part:
    // chunks in between (LIST and others) are skipped by the search.
    const char* magic = "data";
    // Lives outside the read loop, so a "data" split between two blocks is still found.
    int matched = 0;
    int found = -1;
    unsigned char chunk[4096];
    while (found < 0) {
        const int start = mFile->GetPosition();
        const int got = std::min<int>(int(sizeof(chunk)), mFile->GetSize() - start);
        if (got <= 0) break;
        mFile->Read(chunk, got);
        for (int i = 0; i < got; ++i) {
            // After a mismatch it is enough to ask whether this byte is a 'd': the letter occurs
            // only at the start of the word, so no longer partial match can survive. In "ddata"
            // the second 'd' sets the count back to 1 and the match completes.
            matched = chunk[i] == uint8_t(magic[matched]) ? matched + 1
                      : chunk[i] == uint8_t(magic[0])     ? 1
                                                          : 0;
            if (matched == 4) {
                // i is at the final 'a', three bytes after the 'd'. The sum also holds when the
                // word began in the previous block: with start 4132 and i 1, the 'd' is at 4130.
                found = start + i - 3;
                break;
            }
        }
    }
    uint32_t size = 0;
    // Skips the four letters and reads the size behind them, which leaves the file at the first
    // sample. Sizes of 0, or of 2^31 and more, are refused.
    if (found < 0 || mFile->Seek(found + 4, BLFS_BEGIN) < 0 || !mFile->ReadU32(size) || int32_t(size) <= 0)
        return Fail("?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%S'", fileName);
    mDataPosition = mFile->GetPosition();
    // A stated size beyond the end of the file is cut to the bytes that are there.
    mDataSize = std::min<int>(int(size), mFile->GetSize() - mDataPosition);
    // From here on mDataSize counts decoded bytes: 3001 bytes of 24-bit data hold 1000 whole
    // samples and become 2000.
    if (IsConverting()) {
        // Whole samples only, each handed on as two bytes.
        mDataSize = mDataSize / mSourceBytes * 2;
    }
    // Reached with 0 when the data are shorter than one sample, for example 2 bytes of 24-bit
    // sound.
    if (mDataSize <= 0)
        return Fail("?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%S'", fileName);
    mDataRead = 0;
    // Describes what Read delivers, not what the file holds: a float file reports 16 bits, an
    // 8-bit file still reports 8.
    mFormat = {channels, rate, IsConverting() ? 16 : bits};
    return true;
}

void ADecoderWAV::StreamClose() {
    BLFileSystem::Close(&mFile);
    mFormat = {};
    mDataPosition = -1;
    mDataSize = -1;
    mDataRead = 0;
    mSourceBytes = 0;
    mFloat = false;
    mHeldByte = -1;
}

int ADecoderWAV::StreamReset() {
    if (!mFile) return -1;
    mFile->Seek(mDataPosition, BLFS_BEGIN);
    mDataRead = 0;
    // A byte left from before the rewind would otherwise come out ahead of the first sample and
    // shift the sound by one byte.
    mHeldByte = -1;
    return 0;
}

bool ADecoderWAV::IsConverting() const {
    return mFloat || mSourceBytes > 2;
}

// p may have any alignment, so floats are copied out with memcpy instead of being read through a
// cast pointer.
int16_t ADecoderWAV::ConvertSample(const unsigned char* p) const {
    if (mFloat) {
        double value = 0.0;
        if (mSourceBytes == 4) {
            float f;
            std::memcpy(&f, p, 4);
            value = f;
        } else {
            std::memcpy(&value, p, 8);
        }
        // NaN takes the middle; beyond full scale is clipped.
        if (!(value == value)) return 0;
        value = std::clamp(value, -1.0, 1.0);
        // Scaling by 32767 keeps +1.0 within 16 bits: 1.0 gives 32767, -1.0 gives -32767 and 0.5
        // gives 16384.
        return int16_t(std::lround(value * 32767.0));
    }
    // Integer samples are signed and left-justified: the top 16 bits are the sample.
    return int16_t(U16At(p + mSourceBytes - 2));
}

// Sizes and positions are in decoded bytes on both paths. Unconverted data are copied straight
// from the file; the rest goes through a block of source samples on the stack.
int ADecoderWAV::Read(int bytes, void* destination) {
    if (!mFile) return -1;
    if (!IsConverting()) {
        const int n = std::min(bytes, mDataSize - mDataRead);
        if (n <= 0) return 0;
        const int got = mFile->Read(destination, n);
        mDataRead += got;
        return got;
    }
    auto* out = static_cast<unsigned char*>(destination);
    int written = 0;
    // Eight bytes is the widest sample StreamOpen accepts, so a full block fits for each format.
    unsigned char source[kConvertBlock * 8];
    while (written < bytes && mDataRead < mDataSize) {
        // A read that ended inside a sample left its second byte.
        if (mHeldByte >= 0) {
            out[written++] = uint8_t(mHeldByte);
            mHeldByte = -1;
            ++mDataRead;
            continue;
        }
        const int wanted = std::min(bytes - written, mDataSize - mDataRead);
        // Rounded up, so that an odd request also fetches the sample whose first byte it ends on:
        // 5 bytes need 3 samples.
        const int samples = std::min(kConvertBlock, (wanted + 1) / 2);
        const int got = mFile->Read(source, samples * mSourceBytes) / mSourceBytes;
        if (got <= 0) break;
        for (int i = 0; i < got && written < bytes; ++i) {
            const uint16_t value = uint16_t(ConvertSample(source + i * mSourceBytes));
            out[written++] = uint8_t(value);
            ++mDataRead;
            if (written < bytes) {
                out[written++] = uint8_t(value >> 8);
                ++mDataRead;
            } else {
                // The request ended between the two bytes of a sample. The second one is kept but
                // not yet counted in mDataRead; the next call delivers and counts it first.
                mHeldByte = value >> 8;
            }
        }
        if (got < samples) break;
    }
    return written;
}

int ADecoderWAV::GetSampleDataSize() {
    return mFile ? mDataSize : -1;
}

int ADecoderWAV::GetReadBlockSize() {
    return mFile ? mDataSize : -1;
}

// ---------------------------------------------------------------------------------
// Ogg Vorbis

ADecoderOGG::~ADecoderOGG() {
    StreamClose();
}

int64_t ADecoderOGG::GetDecodeCallCount() {
    return gDecodeCalls;
}

// Works once: StreamReset still performs the real seek, then swaps in this result and clears the
// flag.
void ADecoderOGG::InjectNextSeekResult(int result) {
    gSeekInjected = true;
    gInjectedSeek = result;
}

// Follows fread: the answer is a number of items, and 0 tells the library that the data have
// ended.
size_t ADecoderOGG::ReadCallback(void* destination, size_t size, size_t count, void* source) {
    auto* self = static_cast<ADecoderOGG*>(source);
    if (!self->mReader.GetStart() || size == 0) return 0;
    const size_t wanted = std::min(size * count, self->mReader.GetRemaining());
    self->mReader.Read(destination, wanted);
    return wanted / size;
}

// Follows fseek: SEEK_SET uses the offset as it is, and a position equal to the size is allowed
// because the library seeks to the end to learn the length.
int ADecoderOGG::SeekCallback(void* source, int64_t offset, int origin) {
    auto* self = static_cast<ADecoderOGG*>(source);
    if (!self->mReader.GetStart()) return -1;
    const int64_t size = int64_t(self->mReader.GetSize());
    int64_t position = offset;
    if (origin == SEEK_CUR) position = int64_t(self->mReader.GetPosition()) + offset;
    if (origin == SEEK_END) position = size + offset;
    if (position < 0 || position > size) return -1;
    self->mReader.SetPosition(size_t(position));
    return 0;
}

// Called from ov_clear. The memory belongs to the decoder, so nothing is freed here.
int ADecoderOGG::CloseCallback(void* source) {
    static_cast<ADecoderOGG*>(source)->mReader.SetPosition(0);
    return 0;
}

long ADecoderOGG::TellCallback(void* source) {
    auto* self = static_cast<ADecoderOGG*>(source);
    if (!self->mReader.GetStart()) return -1;
    return long(self->mReader.GetPosition());
}

bool ADecoderOGG::StreamOpen(const BLWString& fileName) {
    StreamClose();
    mFile = BLFileSystem::Open(fileName, BLFM_READ, true);
    if (!mFile) {
        ConPrintAndLog("?ADecoderOGG::OpenStream(): failed to open '%S'", fileName.GetText());
        return false;
    }
    bool read = false;
    if (int64_t(mFile->GetSize()) <= kMaxFileBytes) {
        try {
            read = mFile->ReadAll(mMemory);
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    BLFileSystem::Close(&mFile);
    if (!read) {
        ConPrintAndLog("?ADecoderOGG::OpenStream(): failed to precache '%S', out of memory",
                       fileName.GetText());
        StreamClose();
        return false;
    }
    // The callbacks take a null start for "nothing loaded". An empty file therefore gets a real
    // address with size 0 and fails in the library as a stream without data.
    static const unsigned char kNone = 0;
    mReader.SetData(mMemory.empty() ? &kNone : mMemory.data(), mMemory.size());
    mVorbis = new OggVorbis_File;
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    // The library keeps this pointer and passes it to the callbacks as their source, so the
    // decoder must stay at its address while open.
    if (ov_open_callbacks(this, mVorbis, nullptr, 0, callbacks) != 0) {
        // The library has cleared its state already.
        delete mVorbis;
        // Must be null before StreamClose, which would otherwise clear and delete the same object
        // again.
        mVorbis = nullptr;
        ConPrintAndLog("?ADecoderOGG::OpenStream(): failed to initialize ogg stream of '%S'",
                       fileName.GetText());
        StreamClose();
        return false;
    }
    // The library leaves a chained file positioned in its last link after opening it;
    // playing starts at the first.
    if (ov_seekable(mVorbis)) ov_raw_seek(mVorbis, 0);
    const vorbis_info* info = ov_info(mVorbis, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        ConPrintAndLog("?ADecoderOGG::OpenStream(): no stream information in '%S'", fileName.GetText());
        StreamClose();
        return false;
    }
    mFormat = {info->channels, int(info->rate), 16};
    mEnded = false;
    return true;
}

// ov_clear comes first because it calls CloseCallback, which still uses mReader. Swapping with an
// empty vector gives the memory back, where clear() would keep its capacity.
void ADecoderOGG::StreamClose() {
    if (mVorbis) {
        ov_clear(mVorbis);
        delete mVorbis;
        mVorbis = nullptr;
    }
    BLFileSystem::Close(&mFile);
    std::vector<unsigned char>().swap(mMemory);
    mReader.Clear();
    mFormat = {};
    mEnded = false;
}

// A failing seek is logged but still answered with 0; -1 is kept for a decoder that is not open.
int ADecoderOGG::StreamReset() {
    if (!mVorbis) return -1;
    int result = ov_raw_seek(mVorbis, 0);
    if (gSeekInjected) {
        gSeekInjected = false;
        result = gInjectedSeek;
    }
    switch (result) {
        case 0: break;
        case OV_ENOSEEK: ConPrintAndLog("!ADecoderOGG::StreamReset(): Bitstream is not seekable."); break;
        case OV_EBADLINK:
            ConPrintAndLog(
                "!ADecoderOGG::StreamReset(): Invalid stream section supplied to libvorbisfile, or the "
                "requested link is corrupt.");
            break;
        case OV_EINVAL:
            ConPrintAndLog("!ADecoderOGG::StreamReset(): Invalid argument value; possibly called with an "
                           "OggVorbis_File structure that isn't open.");
            break;
        case OV_EFAULT:
            ConPrintAndLog("!ADecoderOGG::StreamReset(): Internal logic fault; indicates a bug or heap/stack "
                           "corruption.");
            break;
        case OV_EREAD:
            ConPrintAndLog("!ADecoderOGG::StreamReset(): A read from media returned an error.");
            break;
        default: ConPrintAndLog("!ADecoderOGG:StreamReset(): unknown error"); break;
    }
    mEnded = false;
    return 0;
}

// ov_read may deliver less than it was asked for, so it is called until the request is filled, the
// data end or an error comes.
int ADecoderOGG::Read(int bytes, void* destination) {
    if (!mVorbis) return -1;
    auto* out = static_cast<char*>(destination);
    int done = 0;
    long last = 0;
    while (done < bytes && !mEnded) {
        int link = 0;
        // The 0, 2 and 1 ask for little-endian, 16-bit, signed samples, matching the format set by
        // StreamOpen.
        const long r = ov_read(mVorbis, out + done, std::min(kReadBlock, bytes - done), 0, 2, 1, &link);
        ++gDecodeCalls;
        if (r == OV_HOLE || r == OV_EBADLINK) {
            ConPrintAndLog("!ADecoderOGG:Read(): error reading corrupt bitstream");
            return -1;
        }
        if (r <= 0) {
            last = r;
            break;
        }
        // The buffer was made for the first link's format: a chained link with another
        // channel count or rate cannot be played in it, so the data end there.
        const vorbis_info* info = ov_info(mVorbis, link);
        // The bytes just decoded from the other link lie in the destination but are not added to
        // done, so the caller does not see them as sound. mEnded makes later reads return 0 until
        // a rewind or time seek.
        if (!info || info->channels != mFormat.channels || int(info->rate) != mFormat.samplesPerSecond) {
            mEnded = true;
            break;
        }
        done += int(r);
    }
    return last < 0 ? int(last) : done;
}

bool ADecoderOGG::GetTimePosition(double& seconds) {
    if (!mVorbis) return false;
    seconds = ov_time_tell(mVorbis);
    return true;
}

bool ADecoderOGG::SetTimePosition(double seconds) {
    if (!mVorbis || !std::isfinite(seconds)) return false;
    // The target may lie before the link that ended the data, so reading is allowed again.
    mEnded = false;
    return ov_time_seek(mVorbis, seconds) == 0;
}

float ADecoderOGG::GetDuration() {
    if (!mVorbis) return 0.0f;
    // For a stream that cannot be seeked the library answers with a negative error code, which
    // becomes 0 below.
    const double total = ov_time_total(mVorbis, -1);
    return total > 0 ? float(total) : 0.0f;
}
