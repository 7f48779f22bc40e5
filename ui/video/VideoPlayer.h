#pragma once
// Plays an Ogg file with a Theora film and/or Vorbis sound on the main thread. The player
// reads the file 16 KB at a time, decodes the film up to 0.1 s and the sound up to 0.25 s
// ahead of its own clock (which the owner advances by the frame time), and copies each
// frame that falls due into the owner's three plane textures (Y, Cb, Cr; the owner's
// shader turns them into colour), or, given a colour texture, turns it into colour once
// and copies that. The clock is the master: the sound starts once, at
// clock 0, and then runs on the sound device's own clock. Late frames are decoded but
// not copied (at most three in a row), and the decoder's post-processing follows how far
// ahead decoding is.

#include "re_dodeziz/string.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

class VTextureObject;
class IDirectSoundBuffer;

// One decoded picture: tightly packed planes (allocated at first use), its time span
// in seconds (-1 for a new frame) and whether it was skipped (decoded, never shown).
struct VideoFrame {
    std::vector<uint8_t> planes[3];
    float start = -1, end = -1;
    bool skip = false;
};

// Decoded frames: ready (not yet due), free (for reuse), kept (frames of the loop range,
// shown again when the clock loops) and the current one.
class VideoFrameQueue {
public:
    VideoFrameQueue() = default;
    ~VideoFrameQueue();
    VideoFrameQueue(const VideoFrameQueue&) = delete;
    VideoFrameQueue& operator=(const VideoFrameQueue&) = delete;

    // A frame from the free deque, or a new one; its times are -1.
    VideoFrame* GetFreeFrame();
    // Appends a decoded frame to the ready deque.
    void Queue(VideoFrame* frame);
    // Makes the frame due at the clock current; true when a frame became current. At the
    // loop's end the clock goes back to the loop's start.
    bool Advance(float& clock);
    void SetLoop(float start, float end);
    // Frees every frame with its planes and unsets the loop.
    void Clear();

    VideoFrame* GetCurrent() const { return mCurrent; }
    int GetReadyCount() const { return int(mReady.size()); }
    const VideoFrame* GetReadyFrame(int i) const { return mReady[size_t(i)]; }
    // Retired frames, oldest first, until they are reused.
    const VideoFrame* PeekFreeFrame(int i) const { return mFree[size_t(i)]; }
    int GetKeptCount() const { return int(mKept.size()); }
    int GetFreeCount() const { return int(mFree.size()); }
    bool IsLooping() const { return mLoop; }
    float GetLoopStart() const { return mLoopStart; }
    float GetLoopEnd() const { return mLoopEnd; }

    float lastQueuedEnd = 0; // end time of the last decoded frame

private:
    std::deque<VideoFrame*> mReady, mFree, mKept;
    VideoFrame* mCurrent = nullptr;
    bool mLoop = false;
    float mLoopStart = -1, mLoopEnd = -1;
};

// The sound output: a looping ring of 0x20000 bytes (32768 stereo 16-bit frames) that
// the decoder writes ahead into. Without a buffer the counters still run.
class VideoAudioOutput {
public:
    static constexpr int kBufferBytes = 0x20000;
    static constexpr int kBufferFrames = kBufferBytes / 4;
    static constexpr uint32_t kFrequencyControl = 4;

    VideoAudioOutput() = default;
    ~VideoAudioOutput();
    VideoAudioOutput(const VideoAudioOutput&) = delete;
    VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

    // A 16-bit stereo buffer at the rate; without one (no sound system, or creation
    // failed) the player goes on silently after a message. The counters start at 0.
    void Create(int rate);
    // Stops and gives back the buffer; counters to 0.
    void Release();
    // Writes n frames of the channel arrays (a single channel plays on both sides,
    // channels beyond two are left out), never locking across the end of the ring.
    void Write(float* const* channels, int channelCount, int frames, bool counted);
    void WriteSilence(int frames);
    void Play();
    void Stop();
    // Keeps / restores the play cursor (pause and resume).
    void SavePosition();
    void RestorePosition();

    IDirectSoundBuffer* GetBuffer() const { return mBuffer; }
    bool IsPlaying() const { return mPlaying; }
    int GetRate() const { return mRate; }
    int64_t GetFramesWritten() const { return mFramesWritten; }
    int64_t GetAudioFramesWritten() const { return mAudioFramesWritten; }

private:
    void WritePiece(float* const* channels, int channelCount, int offset, int frames);

    IDirectSoundBuffer* mBuffer = nullptr;
    bool mPlaying = false;
    int mRate = 0;
    int64_t mFramesWritten = 0;      // silence included
    int64_t mAudioFramesWritten = 0; // decoded sound only
    uint32_t mSavedPosition = 0;
};

// Float samples to 16-bit stereo: trunc(x * 32767 * volume + 0.5), clamped; NaN is 0.
void ConvertPcmToS16(const float* left, const float* right, int frames, float volume, int16_t* out);

// Seconds per frame from the stream's rate; 1/25 when the numerator is 0.
double VideoFrameDuration(uint32_t numerator, uint32_t denominator);

class VideoPlayer {
public:
    // Frames larger than this in either direction are refused at open.
    static constexpr int kMaxFrameSize = 4096;
    // Sound rates above this are refused at open.
    static constexpr long kMaxSampleRate = 384000;
    static constexpr int kReadSize = 16384;

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens a file by its system path (UTF-16); a running file is closed first. With
    // noAudio the sound stream is not played. False with the reason in GetErrorText
    // when the file cannot be read or its headers are broken; false with the text
    // unchanged when it holds neither Theora nor Vorbis.
    bool Open(const BLWString& systemPath, bool noAudio);
    // The same for a whole file in memory (copied).
    bool OpenMemory(const void* data, size_t size, bool noAudio);
    void Close();
    // Advances the clock by dt seconds, decodes what falls due and uploads the due frame.
    void Update(float dt);
    // Decodes (without skipping) until frames reach 0.1 s beyond t; the clock ends at 0.
    void Prebuffer(float t);
    void Pause();
    void Resume();
    // Loops [start, start + length): the frames of that range are kept and replayed.
    void SetLoop(float start, float length);
    // Where the next opened film starts, in seconds: frames before it are decoded and
    // dropped (never uploaded), sound before it is dropped, and the clock starts there.
    // Kept across films until changed; 0 plays from the beginning.
    void SetStartPosition(float seconds);
    float GetStartPosition() const { return mStartPosition; }
    // Above 0: the most post-processing the next opened film's decoder may use.
    void SetDecoderSetting(int maxLevel) { mDecoderSetting = maxLevel; }
    int GetDecoderSetting() const { return mDecoderSetting; }

    bool IsOpen() const { return mOpen; }
    bool IsVideoRunning() const { return mOpen && mVideoState != 2; }
    bool IsPaused() const { return mPaused; }
    float GetAspect() const { return mAspect; }
    // The picture inside the padded frame as fractions (left, top, right, bottom).
    void GetPictureRect(float rect[4]) const;
    void GetStats(float& minMs, float& maxMs, float& avgMs, int& count) const;
    const BLWString& GetErrorText() const { return mErrorText; }

    // Frame and chroma plane sizes (0 without video).
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetChromaWidth() const { return mChromaWidth; }
    int GetChromaHeight() const { return mChromaHeight; }
    // Frames per second of the film (0 without video).
    double GetFrameRate() const;
    float GetClock() const { return mClock; }
    int GetVideoState() const { return mVideoState; }
    int GetAudioState() const { return mAudioState; }
    bool HasFile() const { return mFile != nullptr || mMemory != nullptr; }
    // The frame shown now (null before the first one is due).
    const VideoFrame* GetCurrentFrame() const { return mFrames.GetCurrent(); }
    const VideoFrameQueue& GetFrameQueue() const { return mFrames; }
    const VideoAudioOutput& GetAudio() const { return mAudio; }
    int GetDecodeCount() const { return mDecodeCount; }
    int GetConsecutiveSkips() const { return mConsecutiveSkips; }
    int GetPostProcessingLevel() const { return mPpLevel; }
    int GetPostProcessingMax() const { return mPpMax; }

    // The owner's Y, Cb and Cr textures (null: frames are decoded but not uploaded).
    void SetPlaneTextures(VTextureObject* y, VTextureObject* cb, VTextureObject* cr);
    VTextureObject* GetPlaneTexture(int plane) const { return mPlaneTextures[plane]; }
    // The owner's colour texture (RGBA8 of the frame's size; null: the planes): each frame
    // that falls due is turned into colour here once and copied into it whole, in place of
    // the planes, so that drawing it is a plain image and not a conversion of every pixel
    // of every picture drawn.
    void SetColourTexture(VTextureObject* texture) { mColourTexture = texture; }
    VTextureObject* GetColourTexture() const { return mColourTexture; }
    // Frames turned into colour so far.
    int GetColourConversionCount() const { return mColourConversions; }
    // A frame of w x h with chroma planes of cw x ch as RGBA8 rows: video-range BT.601,
    // each chroma plane read between its samples at every pixel's centre (their edges
    // held), as the GL's filtering reads it; rgba holds w x h x 4 bytes.
    static void ConvertToColour(const VideoFrame& frame, int w, int h, int cw, int ch, uint8_t* rgba);

    // Tests and benchmarks: the counter that times decoding, and a fixed post-processing
    // level (-1 returns to the automatic control).
    void SetPerformanceCounter(std::function<int64_t()> counter, int64_t frequency);
    void SetFixedPostProcessing(int level);

private:
    bool OpenSource();
    bool OpenStreams();
    int ReadData();
    // Feeds every complete page of the sync layer; returns how many.
    int FeedPages();
    void FeedPage(ogg_page& page);
    void CheckBuffers();
    void DecodeVideo(bool prebuffering);
    void DecodeAudio();
    void CopyFrame(VideoFrame& frame);
    void UploadFrame(const VideoFrame& frame);
    void ResetStates();
    void CloseSource();
    // Seconds of film the sound written so far reaches (silence included or not).
    double AudioTime(bool withSilence) const;

    VTextureObject* mPlaneTextures[3] = {nullptr, nullptr, nullptr};
    VTextureObject* mColourTexture = nullptr;
    std::vector<uint8_t> mColourPixels;
    int mColourConversions = 0;
    int mWidth = 0, mHeight = 0;
    int mChromaWidth = 0, mChromaHeight = 0;
    VideoAudioOutput mAudio;
    VideoFrameQueue mFrames;
    // The source: a file, or a copy of a file in memory.
    std::FILE* mFile = nullptr;
    std::vector<uint8_t>* mMemory = nullptr;
    size_t mMemoryPos = 0;
    bool mOpen = false;
    bool mPaused = false;
    BLWString mErrorText;
    float mClock = 0;
    int mConsecutiveSkips = 0;
    int mTheoraHeaders = 0, mVorbisHeaders = 0;
    int mVideoState = 2, mAudioState = 2;
    int64_t mGranulePos = -1;
    VideoFrame* mLastShownFrame = nullptr;
    int mPpLevel = 0, mPpMax = 0, mPpStep = 0;
    int mFixedPp = -1;
    float mStartPosition = 0;
    int mDecoderSetting = 0;
    int64_t mAudioToDrop = 0; // sound frames still to drop before the start position
    bool mVideoBuffered = false, mAudioBuffered = false;

    ogg_sync_state mSync;
    ogg_stream_state mTheoraStream;
    ogg_stream_state mVorbisStream;
    th_info mTheoraInfo;
    th_comment mTheoraComment;
    th_dec_ctx* mDecoder = nullptr;
    th_setup_info* mSetup = nullptr;
    vorbis_info mVorbisInfo;
    vorbis_comment mVorbisComment;
    vorbis_dsp_state mVorbisDsp;
    vorbis_block mVorbisBlock;
    bool mVorbisDspReady = false;

    float mAspect = 1;
    int mDecodeCount = 0;
    float mMinMs = 0, mMaxMs = 0, mTotalMs = 0;
    std::function<int64_t()> mCounter;
    int64_t mCounterFrequency = 1;
};
