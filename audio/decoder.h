#pragma once
// Sound decoders: they turn a sound file into PCM bytes for a sound buffer. The WAVE
// decoder reads its file at every call, turning 24- and 32-bit and float samples into
// 16 bits; the Ogg Vorbis decoder reads the whole file
// into memory when it opens and decodes from there. A static sample is decoded once
// by the sound store; a stream keeps its decoder open and reads as it plays.

#include "re_dodeziz/binstream.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class BLFile;
struct OggVorbis_File;

struct SampleFormat {
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
};

class ADecoder {
public:
    ADecoder() = default;
    ADecoder(const ADecoder&) = delete;
    ADecoder& operator=(const ADecoder&) = delete;
    virtual ~ADecoder() = default;

    virtual bool StreamOpen(const BLWString& fileName) = 0;
    virtual void StreamClose() = 0;
    // Back to the first sample: 0, or -1 when nothing is open.
    virtual int StreamReset() = 0;
    // Answers -1; nothing calls it.
    virtual int Reserved(uint32_t value) = 0;
    // Decodes up to `bytes` into the destination: the bytes written (fewer at the end,
    // 0 once it is reached), or a negative error.
    virtual int Read(int bytes, void* destination) = 0;
    // The whole decoded size when a static sample can be made; 0 when only streaming.
    virtual int GetSampleDataSize() = 0;
    // The largest piece one inner read takes.
    virtual int GetReadBlockSize() = 0;
    virtual bool GetTimePosition(double& seconds) = 0;
    virtual bool SetTimePosition(double seconds) = 0;
    virtual float GetDuration() = 0;

    const SampleFormat& GetFormat() const { return mFormat; }
    bool GetPrecache() const { return mPrecache; }

    // A closed decoder chosen by the extension (".wav" or ".ogg", any letter case);
    // null with a message for any other.
    static ADecoder* CreateFromURL(const BLWString& fileName, bool precache);
    // Closes and deletes the decoder and nulls the pointer; null is allowed.
    static void Destroy(ADecoder** decoder);

protected:
    SampleFormat mFormat;
    bool mPrecache = false;
};

class ADecoderWAV final : public ADecoder {
public:
    explicit ADecoderWAV(bool precache) { mPrecache = precache; }
    ~ADecoderWAV() override;

    bool StreamOpen(const BLWString& fileName) override;
    void StreamClose() override;
    int StreamReset() override;
    int Reserved(uint32_t) override { return -1; }
    int Read(int bytes, void* destination) override;
    int GetSampleDataSize() override;
    int GetReadBlockSize() override;
    bool GetTimePosition(double&) override { return false; }
    bool SetTimePosition(double) override { return false; }
    float GetDuration() override { return 0.0f; }

private:
    static constexpr int kConvertBlock = 1024;

    bool Fail(const char* format, const BLWString& fileName);
    // Whether the file's samples are turned into 16 bits as they are read.
    bool IsConverting() const;
    int16_t ConvertSample(const unsigned char* sample) const;

    BLFile* mFile = nullptr;
    int mDataPosition = -1;
    // Of the decoded bytes: what the data chunk gives once converted.
    int mDataSize = -1;
    // Bytes of one sample in the file, and whether they hold a float.
    int mSourceBytes = 0;
    bool mFloat = false;
    // The second byte of a converted sample a read stopped before (-1: none).
    int mHeldByte = -1;
    // Bytes of the data chunk read so far: reads stop at its end, so chunks after it
    // are never played as sound.
    int mDataRead = 0;
};

class ADecoderOGG final : public ADecoder {
public:
    // Files above this size are refused as if memory had run out.
    static constexpr int64_t kMaxFileBytes = 256ll * 1024 * 1024;
    static constexpr int kReadBlock = 4096;

    // The precache mark is always set: the file is decoded from memory.
    explicit ADecoderOGG(bool) { mPrecache = true; }
    ~ADecoderOGG() override;

    bool StreamOpen(const BLWString& fileName) override;
    void StreamClose() override;
    int StreamReset() override;
    int Reserved(uint32_t) override { return -1; }
    int Read(int bytes, void* destination) override;
    int GetSampleDataSize() override { return 0; }
    int GetReadBlockSize() override { return kReadBlock; }
    bool GetTimePosition(double& seconds) override;
    bool SetTimePosition(double seconds) override;
    float GetDuration() override;

    // Test access: the calls made to the library's packet decoder, and the answer the
    // next rewind's seek is made to give.
    static int64_t GetDecodeCallCount();
    static void InjectNextSeekResult(int result);

private:
    static size_t ReadCallback(void* destination, size_t size, size_t count, void* source);
    static int SeekCallback(void* source, int64_t offset, int origin);
    static int CloseCallback(void* source);
    static long TellCallback(void* source);

    BLFile* mFile = nullptr;
    OggVorbis_File* mVorbis = nullptr;
    std::vector<unsigned char> mMemory;
    BLStreamReader mReader;
    // A later link of a chained file with another channel count or rate ends the data.
    bool mEnded = false;
};
