/*
 * Plays Ogg files with Theora pictures and Vorbis sound. Bytes go from a file or a memory block
 * into the Ogg sync layer, leave it as pages, are sorted into the two streams and are decoded into
 * a queue of frames and a looping sound buffer. Update drives this: it moves mClock on, decodes
 * until both outputs are a little ahead of the clock, and then uploads the frame that is due.
 * Times are in seconds of the film, and playback begins at mStartPosition. When pictures and sound
 * have both ended, the player closes itself.
 */
#include "ui/video/VideoPlayer.h"

#include "ui/video/VideoSound.h"

#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// These go into mErrorText, which Close leaves alone, so the reason can still be read after a
// failed opening.
const char16_t* const kTextCannotOpen = u"Konnte Datei nicht oeffnen!";
const char16_t* const kTextEarlyEnd = u"EOF bevor alle Header ausgelesen werden konnten!";
const char16_t* const kTextTheoraHeaders = u"Fehler beim Auslesen der Theora-Headers!";
const char16_t* const kTextVorbisHeaders = u"Fehler beim Auslesen der Vorbis-Headers!";

// The engine's update flags for a whole-plane replacement.
constexpr int kUploadFlags = 261;
// The sound ring takes two channels; the others are left out.
constexpr int kMaxChannels = 2;
// A frame this close to the start position counts as at it (granule times are rounded).
constexpr float kStartTolerance = 1e-4f;

} // namespace

// ---------------------------------------------------------------------------------------
// Frame queue

VideoFrameQueue::~VideoFrameQueue() {
    Clear();
}

// Frames are used again so that their plane buffers need not be allocated for each picture. Only
// the times and the skip mark are reset: the planes may still hold an older picture. The caller
// owns the frame until it passes it to Queue.
VideoFrame* VideoFrameQueue::GetFreeFrame() {
    VideoFrame* frame;
    if (!mFree.empty()) {
        frame = mFree.front();
        mFree.pop_front();
    } else {
        frame = new VideoFrame;
    }
    frame->start = frame->end = -1;
    frame->skip = false;
    return frame;
}

// The queue owns the frame from here on. Frames have to come in the order of their times, since
// Advance looks only at the front.
void VideoFrameQueue::Queue(VideoFrame* frame) {
    mReady.push_back(frame);
}

// Makes the last frame due at `clock` the current one and tells whether the current frame changed.
// The clock is the caller's own: at a loop's end it is set back here.
bool VideoFrameQueue::Advance(float& clock) {
    // A frame stays until the clock has passed its end. One that ends at 1.00 is still current at
    // 1.00.
    if (mCurrent && mCurrent->end >= clock) return false;
    if (mLoop && clock >= mLoopEnd) {
        // The kept frames play again from the loop's start; what was decoded beyond the
        // loop waits behind them.
        std::deque<VideoFrame*> aside;
        // The order afterwards is the kept frames, the frame just shown, then those from beyond
        // the loop. mKept is left empty and fills again during the next pass.
        aside.swap(mReady);
        mReady.swap(mKept);
        if (mCurrent) mReady.push_back(mCurrent);
        for (VideoFrame* f : aside) mReady.push_back(f);
        mCurrent = nullptr;
        clock = mLoopStart;
    }
    bool changed = false;
    // Several frames may fall due at once. With frames at 0, 0.04 and 0.08 and the clock at 0.1,
    // the first two are passed over and the third becomes current.
    while (!mReady.empty() && mReady.front()->start <= clock) {
        if (mCurrent) {
            // Frames passed inside the loop are kept with their planes instead of being used
            // again, so memory grows with the loop's length: 20 seconds at 25 frames per second
            // keep about 500 frames.
            if (mLoop && clock >= mLoopStart && clock < mLoopEnd)
                mKept.push_back(mCurrent);
            else
                mFree.push_back(mCurrent);
        }
        mCurrent = mReady.front();
        mReady.pop_front();
        changed = true;
    }
    return changed;
}

void VideoFrameQueue::SetLoop(float start, float end) {
    mLoop = true;
    mLoopStart = start;
    mLoopEnd = end;
}

// A frame is in one of the three lists or is the current one, never in two places, so each is
// deleted once. The loop goes too, which is why it has to be set after a film is opened.
void VideoFrameQueue::Clear() {
    for (auto* list : {&mReady, &mFree, &mKept}) {
        for (VideoFrame* f : *list) delete f;
        list->clear();
    }
    delete mCurrent;
    mCurrent = nullptr;
    mLoop = false;
    mLoopStart = mLoopEnd = -1;
    lastQueuedEnd = 0;
}

// ---------------------------------------------------------------------------------------
// Sound output

void ConvertPcmToS16(const float* left, const float* right, int frames, float volume, int16_t* out) {
    const float s = volume * 32767.0f;
    auto one = [s](float x) -> int16_t {
        // Adding a half before the cut rounds positive values to the nearest: 0.5 at full volume
        // is 16383.5 and becomes 16384.
        const float v = x * s + 0.5f;
        // Tested first because a NaN fails both range tests below and would reach the integer
        // cast, whose result is then undefined. The range tests guard the same cast against loud
        // input.
        if (!(v == v)) return 0; // NaN
        if (v >= 32767.0f) return 32767;
        if (v <= -32768.0f) return -32768;
        return int16_t(int(v)); // truncation toward zero
    };
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = one(left[i]);
        out[2 * i + 1] = one(right[i]);
    }
}

VideoAudioOutput::~VideoAudioOutput() {
    Release();
}

// If no buffer can be made, mRate stays set all the same. Write then only counts frames, so
// AudioTime keeps moving and the film plays on without sound.
void VideoAudioOutput::Create(int rate) {
    Release();
    mRate = rate;
    const auto& services = ui::GetVideoSoundServices();
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = DWORD(rate > 0 ? rate : 0);
    format.wBitsPerSample = 16;
    // Two channels of two bytes each: at 44100 frames per second that is 176400 bytes per second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
    if (!services.createBuffer || rate <= 0 ||
        !services.createBuffer(&mBuffer, format, kBufferBytes, kFrequencyControl) || !mBuffer) {
        mBuffer = nullptr;
        ConPrintAndLog("VideoPlayer: Could not create sound output buffer.");
    }
}

// With the rate and the counters at 0, AudioTime falls back to the start position.
void VideoAudioOutput::Release() {
    if (mBuffer) {
        mBuffer->Stop();
        const auto& services = ui::GetVideoSoundServices();
        if (services.releaseBuffer)
            services.releaseBuffer(&mBuffer);
        else
            mBuffer->Release();
        mBuffer = nullptr;
    }
    mPlaying = false;
    mRate = 0;
    mFramesWritten = mAudioFramesWritten = 0;
    mSavedPosition = 0;
}

// Converts one piece into the ring. Write cuts its pieces at the ring's end, so the locked range
// does not wrap; a second part is still filled if Lock returns one.
void VideoAudioOutput::WritePiece(float* const* channels, int channelCount, int offset, int frames) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    const DWORD position = DWORD(mFramesWritten % kBufferFrames) * 4;
    // A piece that cannot be locked is lost, but Write counts it, so later sound keeps its place
    // in time.
    if (FAILED(mBuffer->Lock(position, DWORD(frames) * 4, &p1, &b1, &p2, &b2, 0))) return;
    const float volume = ui::GetVideoVolume();
    const float* left = channels[0] + offset;
    // A single channel is played on both sides.
    const float* right = (channelCount > 1 ? channels[1] : channels[0]) + offset;
    const int n1 = std::min(frames, int(b1 / 4));
    if (p1 && n1 > 0) ConvertPcmToS16(left, right, n1, volume, static_cast<int16_t*>(p1));
    const int n2 = std::min(frames - n1, int(b2 / 4));
    if (p2 && n2 > 0) ConvertPcmToS16(left + n1, right + n1, n2, volume, static_cast<int16_t*>(p2));
    mBuffer->Unlock(p1, b1, p2, b2);
}

// `counted` marks the film's own sound. Silence raises only mFramesWritten, so the two counters
// tell how far the ring is filled and how far the film's sound reaches.
void VideoAudioOutput::Write(float* const* channels, int channelCount, int frames, bool counted) {
    if (frames <= 0) return;
    // Without a buffer the frames are still counted; otherwise DecodeAudio would never get ahead
    // of the clock.
    if (!mBuffer || channelCount <= 0 || !channels) {
        mFramesWritten += frames;
        if (counted) mAudioFramesWritten += frames;
        return;
    }
    int done = 0;
    while (done < frames) {
        const int position = int(mFramesWritten % kBufferFrames);
        // With 1000 frames left before the ring's end and 1500 to write, the pieces are 1000 and
        // 500, the second at the ring's start.
        const int piece = std::min(kBufferFrames - position, frames - done);
        WritePiece(channels, channelCount, done, piece);
        mFramesWritten += piece;
        if (counted) mAudioFramesWritten += piece;
        done += piece;
    }
}

void VideoAudioOutput::WriteSilence(int frames) {
    static const std::vector<float> zeros(4096, 0.0f);
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, int(zeros.size()));
        // Write takes pointers to non-const samples but only reads them, so the shared zeros stay
        // unchanged.
        float* channel = const_cast<float*>(zeros.data());
        Write(&channel, 1, n, false);
        done += n;
    }
}

// Playing begins at the start of the ring, where the first frame after Create was written.
void VideoAudioOutput::Play() {
    if (!mBuffer) return;
    mBuffer->SetCurrentPosition(0);
    mBuffer->Play(0, 0, DSBPLAY_LOOPING);
    mPlaying = true;
}

void VideoAudioOutput::Stop() {
    if (mBuffer) mBuffer->Stop();
    mPlaying = false;
}

// mPlaying stays true although the buffer stops: it tells RestorePosition that there is something
// to resume.
void VideoAudioOutput::SavePosition() {
    if (!mBuffer || !mPlaying) return;
    DWORD play = 0, write = 0;
    if (SUCCEEDED(mBuffer->GetCurrentPosition(&play, &write))) mSavedPosition = play;
    mBuffer->Stop();
}

void VideoAudioOutput::RestorePosition() {
    if (!mBuffer || !mPlaying) return;
    mBuffer->Play(0, 0, DSBPLAY_LOOPING);
    mBuffer->SetCurrentPosition(mSavedPosition);
}

// A film at 30000/1001 frames per second gives about 0.0334 seconds. A numerator of 0 is played at
// 25 frames per second.
double VideoFrameDuration(uint32_t numerator, uint32_t denominator) {
    if (numerator == 0) return 1.0 / 25.0;
    return double(denominator) / double(numerator);
}

// ---------------------------------------------------------------------------------------
// Player

VideoPlayer::VideoPlayer() {
    // The library structures are set up once here so that Close can clear them at any time, even
    // before the first film. The sync layer lasts as long as the player and is only reset between
    // films.
    ogg_sync_init(&mSync);
    th_info_init(&mTheoraInfo);
    th_comment_init(&mTheoraComment);
    vorbis_info_init(&mVorbisInfo);
    vorbis_comment_init(&mVorbisComment);
    mCounter = [] { return os::QueryPerformanceCounter(); };
    mCounterFrequency = os::QueryPerformanceFrequency();
}

VideoPlayer::~VideoPlayer() {
    Close();
    // Close leaves these structures initialised for a next film, so they have to be cleared once
    // more here.
    th_info_clear(&mTheoraInfo);
    th_comment_clear(&mTheoraComment);
    vorbis_comment_clear(&mVorbisComment);
    vorbis_info_clear(&mVorbisInfo);
    ogg_sync_clear(&mSync);
}

// Replaces the clock that times the decoding. Without a counter or with a frequency of 0 or less
// the system's counter is used, since DecodeVideo divides by the frequency.
void VideoPlayer::SetPerformanceCounter(std::function<int64_t()> counter, int64_t frequency) {
    if (counter && frequency > 0) {
        mCounter = std::move(counter);
        mCounterFrequency = frequency;
    } else {
        mCounter = [] { return os::QueryPerformanceCounter(); };
        mCounterFrequency = os::QueryPerformanceFrequency();
    }
}

// A level of 0 or more is held, as far as mPpMax allows, and takes effect at once on an open film.
// A negative one hands the choice back to DecodeVideo, which then adapts it to the load.
void VideoPlayer::SetFixedPostProcessing(int level) {
    mFixedPp = level < 0 ? -1 : level;
    if (mDecoder && mFixedPp >= 0) {
        mPpLevel = std::min(mFixedPp, mPpMax);
        th_decode_ctl(mDecoder, TH_DECCTL_SET_PPLEVEL, &mPpLevel, sizeof(mPpLevel));
        // A step still waiting from the automatic control would otherwise change the fixed level
        // at the next packet.
        mPpStep = 0;
    }
}

// These are filled only while no colour texture is set; UploadFrame prefers that one.
void VideoPlayer::SetPlaneTextures(VTextureObject* y, VTextureObject* cb, VTextureObject* cr) {
    mPlaneTextures[0] = y;
    mPlaneTextures[1] = cb;
    mPlaneTextures[2] = cr;
}

double VideoPlayer::GetFrameRate() const {
    if (!mTheoraHeaders) return 0;
    return 1.0 / VideoFrameDuration(mTheoraInfo.fps_numerator, mTheoraInfo.fps_denominator);
}

// Drops whichever source is in use. ReadData also calls this at the end of the data and returns 0
// from then on.
void VideoPlayer::CloseSource() {
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    delete mMemory;
    mMemory = nullptr;
    mMemoryPos = 0;
}

bool VideoPlayer::Open(const BLWString& systemPath, bool noAudio) {
    Close();
    // The figures are reset here and not in Close, so that GetStats still answers for a film that
    // has ended.
    mMinMs = mMaxMs = mTotalMs = 0;
    mDecodeCount = 0;
    mFile = os::OpenFile(os::WideToUtf8(systemPath.View()), "rb");
    if (!mFile) {
        mErrorText = kTextCannotOpen;
        return false;
    }
    // OpenStreams may fail with streams, headers or a decoder half set up; Close releases whatever
    // is there.
    if (!OpenStreams()) {
        Close();
        return false;
    }
    mOpen = true;
    mPaused = false;
    // Both states run from 0 (opened, waiting for the first Update) over 1 (playing) to 2 (absent,
    // unwanted or ended). With noAudio the sound headers are still read, but the stream gets no
    // further pages.
    mVideoState = mTheoraHeaders ? 0 : 2;
    mAudioState = noAudio || !mVorbisHeaders ? 2 : 0;
    return true;
}

// Works like Open on a copy of the data, so the caller may free its block afterwards. An empty
// block gets as far as OpenStreams and fails there, as no stream is found.
bool VideoPlayer::OpenMemory(const void* data, size_t size, bool noAudio) {
    Close();
    mMinMs = mMaxMs = mTotalMs = 0;
    mDecodeCount = 0;
    if (!data && size) {
        mErrorText = kTextCannotOpen;
        return false;
    }
    mMemory =
        new std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    if (!OpenStreams()) {
        Close();
        return false;
    }
    mOpen = true;
    mPaused = false;
    mVideoState = mTheoraHeaders ? 0 : 2;
    mAudioState = noAudio || !mVorbisHeaders ? 2 : 0;
    return true;
}

// Moves the next block of the source into the sync layer and returns its size. The bytes become
// packets only once the pages are taken out and fed to the streams.
int VideoPlayer::ReadData() {
    if (!mFile && !mMemory) return 0;
    char* buffer = ogg_sync_buffer(&mSync, kReadSize);
    size_t n = 0;
    if (buffer) {
        if (mFile) {
            n = std::fread(buffer, 1, kReadSize, mFile);
            if (n == 0 && std::ferror(mFile)) n = 0;
        } else {
            n = std::min<size_t>(kReadSize, mMemory->size() - mMemoryPos);
            if (n) std::memcpy(buffer, mMemory->data() + mMemoryPos, n);
            mMemoryPos += n;
        }
    }
    // The end of the data, a read error and a failed buffer request are treated alike: the source
    // is closed and what has been read so far plays out.
    if (n == 0) {
        CloseSource();
        return 0;
    }
    ogg_sync_wrote(&mSync, long(n));
    return int(n);
}

// Each page is offered to both streams; the library refuses a page whose serial number is not the
// stream's own.
void VideoPlayer::FeedPage(ogg_page& page) {
    // A stream that is no longer played takes no more pages: its packets would only pile up.
    if (mTheoraHeaders && mVideoState != 2) ogg_stream_pagein(&mTheoraStream, &page);
    if (mVorbisHeaders && mAudioState != 2) ogg_stream_pagein(&mVorbisStream, &page);
}

// Callers take a result of 0 as the sign to read more bytes.
int VideoPlayer::FeedPages() {
    ogg_page page;
    int n = 0;
    while (ogg_sync_pageout(&mSync, &page) > 0) {
        FeedPage(page);
        ++n;
    }
    return n;
}

// Works in three stages: find the first Theora and the first Vorbis stream, read the three headers
// of each, then set up the decoders. Either stream may be missing, but not both. On failure things
// are left as they are for the caller's Close.
bool VideoPlayer::OpenStreams() {
    ogg_page page;
    ogg_packet packet;
    // Streams begin with a page of their own each; the first page that begins none ends
    // the search.
    bool searching = true;
    while (searching) {
        if (ReadData() == 0) break;
        while (ogg_sync_pageout(&mSync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                // This page is already out of the sync layer and may carry the remaining headers,
                // so it has to be passed on before the search ends.
                if (mTheoraHeaders) ogg_stream_pagein(&mTheoraStream, &page);
                if (mVorbisHeaders) ogg_stream_pagein(&mVorbisStream, &page);
                searching = false;
                break;
            }
            ogg_stream_state test;
            // A trial stream is needed to get at the first packet, which shows what the stream
            // holds.
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            if (ogg_stream_packetout(&test, &packet) != 1) {
                ogg_stream_clear(&test);
                continue;
            }
            if (!mTheoraHeaders && th_decode_headerin(&mTheoraInfo, &mTheoraComment, &mSetup, &packet) >= 0) {
                // The copy takes over the buffers that `test` points to, so `test` must not be
                // cleared on this path. Streams of other kinds, and a second one of the same kind,
                // are cleared below.
                std::memcpy(&mTheoraStream, &test, sizeof(test));
                mTheoraHeaders = 1;
            } else if (!mVorbisHeaders &&
                       vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0) {
                std::memcpy(&mVorbisStream, &test, sizeof(test));
                mVorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    if (!mTheoraHeaders && !mVorbisHeaders) return false;

    // The counters hold the headers read so far: 0 means that there is no such stream, 3 that its
    // headers are complete.
    while ((mTheoraHeaders && mTheoraHeaders < 3) || (mVorbisHeaders && mVorbisHeaders < 3)) {
        int r;
        while (mTheoraHeaders && mTheoraHeaders < 3 &&
               (r = ogg_stream_packetout(&mTheoraStream, &packet)) != 0) {
            // A negative result is a gap in the stream. A 0 from the header call means that
            // picture data came before the third header, which is an error here as well.
            if (r < 0 || th_decode_headerin(&mTheoraInfo, &mTheoraComment, &mSetup, &packet) <= 0) {
                mErrorText = kTextTheoraHeaders;
                return false;
            }
            ++mTheoraHeaders;
        }
        while (mVorbisHeaders && mVorbisHeaders < 3 &&
               (r = ogg_stream_packetout(&mVorbisStream, &packet)) != 0) {
            if (r < 0 || vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) != 0) {
                mErrorText = kTextVorbisHeaders;
                return false;
            }
            ++mVorbisHeaders;
        }
        // Leaves before more data is asked for: a file that ends right after its headers would
        // otherwise be reported as ending too early.
        if ((!mTheoraHeaders || mTheoraHeaders >= 3) && (!mVorbisHeaders || mVorbisHeaders >= 3)) break;
        if (ogg_sync_pageout(&mSync, &page) > 0) {
            if (mTheoraHeaders) ogg_stream_pagein(&mTheoraStream, &page);
            if (mVorbisHeaders) ogg_stream_pagein(&mVorbisStream, &page);
        } else if (ReadData() == 0) {
            mErrorText = kTextEarlyEnd;
            return false;
        }
    }

    if (mTheoraHeaders) {
        const th_info& ti = mTheoraInfo;
        // Frames beyond any film we show would only ask for huge plane buffers.
        if (ti.frame_width == 0 || ti.frame_height == 0 || ti.frame_width > uint32_t(kMaxFrameSize) ||
            ti.frame_height > uint32_t(kMaxFrameSize)) {
            mErrorText = kTextTheoraHeaders;
            return false;
        }
        mDecoder = th_decode_alloc(&mTheoraInfo, mSetup);
        if (!mDecoder) {
            mErrorText = kTextTheoraHeaders;
            return false;
        }
        if (ti.fps_numerator == 0)
            ConPrintAndLog("!VideoPlayer: frame rate 0, playing at 25 frames per second");
        mPpMax = 0;
        th_decode_ctl(mDecoder, TH_DECCTL_GET_PPLEVEL_MAX, &mPpMax, sizeof(mPpMax));
        // A setting of 0 puts no limit on the level. Playback starts at the highest level allowed
        // and is lowered only when decoding falls behind.
        if (mDecoderSetting > 0) mPpMax = std::min(mPpMax, mDecoderSetting);
        mPpLevel = mFixedPp >= 0 ? std::min(mFixedPp, mPpMax) : mPpMax;
        th_decode_ctl(mDecoder, TH_DECCTL_SET_PPLEVEL, &mPpLevel, sizeof(mPpLevel));
        mPpStep = 0;
        mWidth = int(ti.frame_width);
        mHeight = int(ti.frame_height);
        // A frame of 1280 by 720 has chroma planes of 640 by 360 in 4:2:0, 640 by 720 in 4:2:2 and
        // the full size otherwise.
        switch (ti.pixel_fmt) {
            case TH_PF_420: mChromaWidth = mWidth / 2, mChromaHeight = mHeight / 2; break;
            case TH_PF_422: mChromaWidth = mWidth / 2, mChromaHeight = mHeight; break;
            default: mChromaWidth = mWidth, mChromaHeight = mHeight; break;
        }
        // The ratio is that of the visible picture, not of the padded frame, times the shape of a
        // pixel: 720 by 576 with 16:15 pixels gives 1.25 * 1.067, about 1.33. If either pixel term
        // is 0, pixels count as square.
        mAspect = ti.pic_height ? float(ti.pic_width) / float(ti.pic_height) : 1.0f;
        if (ti.aspect_numerator && ti.aspect_denominator)
            mAspect *= float(ti.aspect_numerator) / float(ti.aspect_denominator);
    } else {
        th_info_clear(&mTheoraInfo);
        th_comment_clear(&mTheoraComment);
        th_info_init(&mTheoraInfo);
        th_comment_init(&mTheoraComment);
        mAspect = 1;
    }
    // The setup data is needed only to create the decoder.
    th_setup_free(mSetup);
    mSetup = nullptr;

    if (mVorbisHeaders) {
        // The decoder writes ahead a quarter of a second of the rate: an absurd rate would
        // keep it writing for minutes.
        if (mVorbisInfo.rate < 1 || mVorbisInfo.rate > kMaxSampleRate || mVorbisInfo.channels < 1 ||
            vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo) != 0) {
            mErrorText = kTextVorbisHeaders;
            return false;
        }
        vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
        // Tells Close that block and decoder state exist and have to be cleared.
        mVorbisDspReady = true;
        mAudio.Create(int(mVorbisInfo.rate));
        // Counted in frames of the film's own rate: a start at 2.5 seconds and 44100 frames per
        // second drops 110250 of them.
        mAudioToDrop = int64_t(double(mStartPosition) * double(mVorbisInfo.rate));
    } else {
        vorbis_comment_clear(&mVorbisComment);
        vorbis_info_clear(&mVorbisInfo);
        vorbis_info_init(&mVorbisInfo);
        vorbis_comment_init(&mVorbisComment);
    }
    return true;
}

// Leaves the start position, the decoder settings, the decoding figures and the error text, which
// outlast a film.
void VideoPlayer::ResetStates() {
    mOpen = false;
    mPaused = false;
    mClock = mStartPosition;
    mAudioToDrop = 0;
    mConsecutiveSkips = 0;
    mTheoraHeaders = mVorbisHeaders = 0;
    mVideoState = mAudioState = 2;
    mGranulePos = -1;
    mLastShownFrame = nullptr;
    mPpLevel = mPpMax = mPpStep = 0;
    mVideoBuffered = mAudioBuffered = false;
    mWidth = mHeight = mChromaWidth = mChromaHeight = 0;
    mAspect = 1;
}

// Also cleans up after a failed opening, so each part is tested before it is freed. The header
// counters tell which streams were taken over, and so ResetStates has to come last.
void VideoPlayer::Close() {
    mAudio.Release();
    mFrames.Clear();
    if (mTheoraHeaders) ogg_stream_clear(&mTheoraStream);
    if (mVorbisHeaders) ogg_stream_clear(&mVorbisStream);
    if (mDecoder) th_decode_free(mDecoder);
    mDecoder = nullptr;
    if (mSetup) th_setup_free(mSetup);
    mSetup = nullptr;
    // Clearing and setting up again gives the next film empty structures to read its headers into.
    th_info_clear(&mTheoraInfo);
    th_comment_clear(&mTheoraComment);
    th_info_init(&mTheoraInfo);
    th_comment_init(&mTheoraComment);
    if (mVorbisDspReady) {
        vorbis_block_clear(&mVorbisBlock);
        vorbis_dsp_clear(&mVorbisDsp);
        mVorbisDspReady = false;
    }
    vorbis_comment_clear(&mVorbisComment);
    vorbis_info_clear(&mVorbisInfo);
    vorbis_info_init(&mVorbisInfo);
    vorbis_comment_init(&mVorbisComment);
    // Drops bytes of this film that were never turned into pages; the next film would otherwise
    // begin with them.
    ogg_sync_reset(&mSync);
    CloseSource();
    ResetStates();
}

// Gives left, top, right and bottom as fractions of the frame. Without a picture stream the
// rectangle is the whole frame.
void VideoPlayer::GetPictureRect(float rect[4]) const {
    if (!mTheoraHeaders || mWidth <= 0 || mHeight <= 0) {
        rect[0] = rect[1] = 0;
        rect[2] = rect[3] = 1;
        return;
    }
    const th_info& ti = mTheoraInfo;
    rect[0] = float(ti.pic_x) / float(mWidth);
    rect[1] = float(ti.pic_y) / float(mHeight);
    rect[2] = float(ti.pic_x + ti.pic_width) / float(mWidth);
    rect[3] = float(ti.pic_y + ti.pic_height) / float(mHeight);
}

// The film time up to which sound has been written, with or without the padding silence. With a
// start at 2 seconds, 22050 frames at a rate of 44100 give 2.5.
double VideoPlayer::AudioTime(bool withSilence) const {
    if (mAudio.GetRate() <= 0) return mStartPosition;
    const int64_t frames = withSilence ? mAudio.GetFramesWritten() : mAudio.GetAudioFramesWritten();
    return double(mStartPosition) + double(frames) / mAudio.GetRate();
}

// Negative, infinite and NaN values become 0. The clock of an open film is left alone.
void VideoPlayer::SetStartPosition(float seconds) {
    mStartPosition = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    if (!mOpen) mClock = mStartPosition;
}

void VideoPlayer::GetStats(float& minMs, float& maxMs, float& avgMs, int& count) const {
    minMs = mMinMs;
    maxMs = mMaxMs;
    avgMs = mDecodeCount ? mTotalMs / float(mDecodeCount) : 0.0f;
    count = mDecodeCount;
}

// Pictures should reach 0.1 seconds and sound 0.25 seconds beyond the clock; Update goes on
// decoding until both do.
void VideoPlayer::CheckBuffers() {
    // A stream that is absent or no longer played never holds the reading back.
    mVideoBuffered = !mTheoraHeaders || mVideoState == 2 || mFrames.lastQueuedEnd - mClock >= 0.1f;
    // Silence does not count here. Past the end of the sound this stays false, and Update's loop
    // ends because ReadData has nothing left.
    mAudioBuffered = !mVorbisHeaders || mAudioState == 2 || AudioTime(false) - mClock >= 0.25;
}

// Decodes packets until 0.1 seconds of frames are queued or the stream needs more pages. While
// prebuffering, no frame is skipped.
void VideoPlayer::DecodeVideo(bool prebuffering) {
    if (mVideoState == 2 || !mDecoder) return;
    const double d = VideoFrameDuration(mTheoraInfo.fps_numerator, mTheoraInfo.fps_denominator);
    // Despite its name this is what is missing from the 0.1 seconds, so a large value means being
    // behind. At 25 frames per second the level steps down with less than 0.07 seconds queued and
    // up with more than 0.09.
    const float lead = 0.1f - (mFrames.lastQueuedEnd - mClock);
    if (mFixedPp < 0) {
        if (lead > 0.75 * d)
            mPpStep = -1; // behind: less post-processing
        else if (lead < 0.25 * d)
            mPpStep = 1; // comfortably ahead: more
    }
    // This comes after the choice above, so that a step up found while nothing needs decoding is
    // kept for the next packet.
    if (mFrames.lastQueuedEnd - mClock >= 0.1f) return;
    ogg_packet packet;
    while (ogg_stream_packetout(&mTheoraStream, &packet) > 0) {
        if (mPpStep) {
            // The library sets its post-processing up again on every change: only a real
            // change is passed on.
            const int level = std::clamp(mPpLevel + mPpStep, 0, mPpMax);
            if (level != mPpLevel) {
                mPpLevel = level;
                th_decode_ctl(mDecoder, TH_DECCTL_SET_PPLEVEL, &mPpLevel, sizeof(mPpLevel));
            }
            mPpStep = 0;
        }
        const int64_t t0 = mCounter();
        const int r = th_decode_packetin(mDecoder, &packet, &mGranulePos);
        const int64_t t1 = mCounter();
        // Nonzero covers errors as well as the library's sign for a repeated frame. Nothing is
        // queued, and the frame before stays on screen until another falls due.
        if (r != 0) continue;
        const float ms = float(double(t1 - t0) * 1000.0 / double(mCounterFrequency));
        mTotalMs += ms;
        if (mDecodeCount == 0 || ms < mMinMs) mMinMs = ms;
        if (mDecodeCount == 0 || ms > mMaxMs) mMaxMs = ms;
        ++mDecodeCount;

        const float start = float(th_granule_time(mDecoder, mGranulePos));
        if (start < mStartPosition - kStartTolerance) {
            // Before the start position: decoded (the next frames build on it), dropped.
            mFrames.lastQueuedEnd = std::max(mFrames.lastQueuedEnd, float(start + d));
            continue;
        }
        VideoFrame* frame = mFrames.GetFreeFrame();
        frame->start = start;
        frame->end = float(frame->start + d);
        // Skipping saves the copy and the conversion, not the decoding, which later frames depend
        // on. It needs less than 0.04 seconds queued at the start of this call and a frame shown
        // before, and after three skips in a row the next frame is shown.
        frame->skip = !prebuffering && mLastShownFrame && mConsecutiveSkips < 3 && lead > 0.06f;
        // Frames of a loop are kept and played again, so each needs its picture even when decoding
        // is behind.
        if (mFrames.IsLooping() && frame->start >= mFrames.GetLoopStart() &&
            frame->start < mFrames.GetLoopEnd())
            frame->skip = false;
        CopyFrame(*frame);
        mFrames.Queue(frame);
        mFrames.lastQueuedEnd = frame->end;
        if (frame->skip) {
            ++mConsecutiveSkips;
        } else {
            mLastShownFrame = frame;
            mConsecutiveSkips = 0;
        }
        if (mFrames.lastQueuedEnd - mClock >= 0.1f) break;
    }
}

void VideoPlayer::CopyFrame(VideoFrame& frame) {
    th_ycbcr_buffer planes;
    // The library's picture is fetched for a skipped frame too; only the copying is left out.
    if (th_decode_ycbcr_out(mDecoder, planes) != 0 || frame.skip) return;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? mChromaWidth : mWidth;
        const int h = p ? mChromaHeight : mHeight;
        std::vector<uint8_t>& out = frame.planes[p];
        out.resize(size_t(w) * size_t(h));
        // Rows are packed without gaps, while the library's rows lie a stride apart. The smaller
        // of the two sizes bounds the copy on both sides.
        const int rows = std::min(h, planes[p].height);
        const int cols = std::min(w, planes[p].width);
        for (int y = 0; y < rows; ++y)
            std::memcpy(&out[size_t(y) * size_t(w)], planes[p].data + ptrdiff_t(y) * planes[p].stride,
                        size_t(cols));
    }
}

namespace {

// Where each output sample reads its plane: the two samples around its centre and the
// far one's weight out of 256 (the near one's when both are the edge).
struct VideoChromaTap {
    int near, far, weight;
};

// Matches sample centres. From 2 samples to 4, output 1 lies at 0.25 and takes samples 0 and 1
// with a weight of 64 for the second; output 0 lies at -0.25, where both taps are clamped to
// sample 0.
void VideoChromaTaps(int out, int in, std::vector<VideoChromaTap>& taps) {
    taps.resize(size_t(out));
    for (int i = 0; i < out; ++i) {
        const double at = (double(i) + 0.5) * double(in) / double(out) - 0.5;
        // Rounding down, not toward zero, keeps the weight between 0 and 256 for the positions
        // left of the first sample.
        const int base = int(std::floor(at));
        const int weight = int(std::lround((at - double(base)) * 256.0));
        taps[size_t(i)] = {std::clamp(base, 0, in - 1), std::clamp(base + 1, 0, in - 1), weight};
    }
}

} // namespace

// Scales the chroma planes up to the luma's size and writes opaque RGBA. `rgba` needs w * h * 4
// bytes; when a size is 0 or a plane is too small, it is left untouched.
void VideoPlayer::ConvertToColour(const VideoFrame& frame, int w, int h, int cw, int ch, uint8_t* rgba) {
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0 || frame.planes[0].size() < size_t(w) * size_t(h) ||
        frame.planes[1].size() < size_t(cw) * size_t(ch) || frame.planes[2].size() < size_t(cw) * size_t(ch))
        return;
    std::vector<VideoChromaTap> columns, rows;
    VideoChromaTaps(w, cw, columns);
    VideoChromaTaps(h, ch, rows);
    // A chroma row between the plane's two rows (1/256 steps), then at each pixel (1/65536
    // steps, less the middle, back to 1/256 rounded): simple loops the compiler can widen.
    std::vector<int32_t> between[2], at[2];
    for (int k = 0; k < 2; ++k) {
        between[k].resize(size_t(cw));
        at[k].resize(size_t(w));
    }
    // Video-range BT.601 in 13-bit fixed point; the sums stay within 31 bits.
    constexpr int32_t kY = 9539, kRV = 13075, kGU = 3209, kGV = 6660, kBU = 16525;
    for (int y = 0; y < h; ++y) {
        const VideoChromaTap& r = rows[size_t(y)];
        for (int k = 0; k < 2; ++k) {
            const uint8_t* c0 = &frame.planes[1 + k][size_t(r.near) * size_t(cw)];
            const uint8_t* c1 = &frame.planes[1 + k][size_t(r.far) * size_t(cw)];
            int32_t* b = between[k].data();
            for (int x = 0; x < cw; ++x) b[x] = c0[x] * (256 - r.weight) + c1[x] * r.weight;
            int32_t* o = at[k].data();
            // Gives the same result as the general loop, whose weights here are always 64 and 192,
            // without looking up the taps. At least two chroma columns are needed because the
            // first pair reads b[1].
            if (w == 2 * cw && cw >= 2) {
                // Half as wide (the usual): each sample lies a quarter and three quarters
                // between two of the plane's.
                auto pair = [&](int i, int32_t before, int32_t after) {
                    o[2 * i] = ((before * 64 + b[i] * 192 + 128) >> 8) - (128 << 8);
                    o[2 * i + 1] = ((b[i] * 192 + after * 64 + 128) >> 8) - (128 << 8);
                };
                // The first and last samples have no outer neighbour and stand in for it
                // themselves.
                pair(0, b[0], b[1]);
                for (int i = 1; i + 1 < cw; ++i) pair(i, b[i - 1], b[i + 1]);
                pair(cw - 1, b[cw - 2], b[cw - 1]);
            } else {
                for (int x = 0; x < w; ++x) {
                    const VideoChromaTap& c = columns[size_t(x)];
                    o[x] = ((b[c.near] * (256 - c.weight) + b[c.far] * c.weight + 128) >> 8) - (128 << 8);
                }
            }
        }
        const uint8_t* luma = &frame.planes[0][size_t(y) * size_t(w)];
        const int32_t* u = at[0].data();
        const int32_t* v = at[1].data();
        uint8_t* out = rgba + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            // The factors carry 13 bits and the samples 8, hence the shift by 21 below; 1 << 20 is
            // half a step, for rounding. With neutral chroma a luma of 16 gives 0 and one of 235
            // gives 255.
            const int32_t l = kY * ((int32_t(luma[x]) - 16) << 8) + (1 << 20);
            const int32_t red = (l + kRV * v[x]) >> 21;
            const int32_t green = (l - kGU * u[x] - kGV * v[x]) >> 21;
            const int32_t blue = (l + kBU * u[x]) >> 21;
            // Luma outside 16 to 235 or strong chroma leaves the range of a byte, so the value is
            // clamped before the cast, which would wrap.
            out[4 * x] = uint8_t(std::clamp(red, 0, 255));
            out[4 * x + 1] = uint8_t(std::clamp(green, 0, 255));
            out[4 * x + 2] = uint8_t(std::clamp(blue, 0, 255));
            out[4 * x + 3] = 255;
        }
    }
}

// Writes to the colour texture if there is one, otherwise to whichever plane textures are set. A
// frame without data leaves them as they are.
void VideoPlayer::UploadFrame(const VideoFrame& frame) {
    if (mColourTexture) {
        if (frame.planes[0].empty()) return;
        mColourPixels.resize(size_t(mWidth) * size_t(mHeight) * 4);
        ConvertToColour(frame, mWidth, mHeight, mChromaWidth, mChromaHeight, mColourPixels.data());
        // Only conversions that the texture accepted are counted.
        if (mColourTexture->UpdateRect(0, 0, 0, mWidth, mHeight, mWidth * 4, mColourPixels.data(), 1,
                                       kUploadFlags))
            ++mColourConversions;
        return;
    }
    for (int p = 0; p < 3; ++p) {
        VTextureObject* t = mPlaneTextures[p];
        if (!t || frame.planes[p].empty()) continue;
        const int w = p ? mChromaWidth : mWidth;
        const int h = p ? mChromaHeight : mHeight;
        t->UpdateRect(0, 0, 0, w, h, w, frame.planes[p].data(), 1, kUploadFlags);
    }
}

// Writes sound until the ring is filled 0.25 seconds beyond the clock, or returns for more pages
// while the source is open. Decoded samples are emptied first, then the next packet is decoded.
void VideoPlayer::DecodeAudio() {
    if (mAudioState == 2 || !mVorbisDspReady) return;
    const int rate = mAudio.GetRate();
    if (rate <= 0) return;
    for (;;) {
        // Silence counts here, unlike in CheckBuffers; otherwise the padding at the end would
        // never be enough and this loop would not stop.
        if (AudioTime(true) - mClock >= 0.25) return;
        float** pcm = nullptr;
        const int n = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm);
        if (n > 0) {
            // Sound before the start position is dropped.
            const int drop = int(std::min<int64_t>(mAudioToDrop, n));
            mAudioToDrop -= drop;
            if (n > drop) {
                float* from[kMaxChannels];
                const int channels = std::min(mVorbisInfo.channels, kMaxChannels);
                for (int c = 0; c < channels; ++c) from[c] = pcm[c] + drop;
                mAudio.Write(from, channels, n - drop, true);
            }
            // All n frames are handed back, the dropped ones too, or the library would offer them
            // again.
            vorbis_synthesis_read(&mVorbisDsp, n);
            continue;
        }
        ogg_packet packet;
        const int r = ogg_stream_packetout(&mVorbisStream, &packet);
        if (r > 0) {
            if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
                vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
            continue;
        }
        if (r < 0) continue; // a gap in the stream: go on after it
        if (HasFile()) return;
        // The end: silence keeps the looping buffer from playing old sound again.
        mAudio.WriteSilence(4096);
    }
}

// One step of playback: move the clock, refill both outputs, start them on the first call, show
// the due frame and notice the end of either stream. Does nothing while closed or paused.
void VideoPlayer::Update(float dt) {
    if (!mOpen || mPaused) return;
    // Running sound goes on during a hitch, so the clock then has to take the whole step.
    // Otherwise the step is capped, so that a long pause between calls does not jump over much of
    // the film.
    if (mAudioState != 1) dt = std::min(dt, 0.1f);
    mClock += dt;
    for (;;) {
        // Checked before decoding to see which output needs work, and again afterwards to see
        // whether that was enough. Pages already in the sync layer are used before more is read;
        // the loop ends when both outputs are ahead or the source is exhausted.
        CheckBuffers();
        if (!mVideoBuffered) DecodeVideo(false);
        if (!mAudioBuffered) DecodeAudio();
        CheckBuffers();
        if (mVideoBuffered && mAudioBuffered) break;
        // Pages read with the headers wait in the sync layer: a short file may already
        // be read whole.
        if (FeedPages() > 0) continue;
        if (ReadData() == 0) break;
        FeedPages();
    }
    // Pictures and sound start together, only once the buffers are filled. The clock goes back to
    // the start so that the first step cuts nothing off the film.
    if (mVideoState == 0 || mAudioState == 0) {
        if (mVideoState == 0) mVideoState = 1;
        if (mAudioState == 0) {
            mAudio.Play();
            mAudioState = 1;
        }
        mClock = mStartPosition;
    }
    if (mVideoState == 1) {
        // The end needs both conditions: while the source is open, a clock beyond the last frame
        // only means that decoding is behind.
        if (mClock > mFrames.lastQueuedEnd && !HasFile()) {
            mVideoState = 2;
        } else if (mFrames.Advance(mClock)) {
            const VideoFrame* frame = mFrames.GetCurrent();
            // A skipped frame's planes may still hold an older picture, so it must not be
            // uploaded; the one shown stays.
            if (frame && !frame->skip) UploadFrame(*frame);
        }
    }
    // Measured without the silence, so the buffer is released once the film's own sound has been
    // played.
    if (mAudioState == 1 && mAudio.GetRate() > 0 && double(mClock) > AudioTime(false) && !HasFile()) {
        mAudio.Release();
        mAudioState = 2;
    }
    if (mVideoState == 2 && mAudioState == 2) Close();
}

// Queues pictures up to 0.1 seconds beyond `t` ahead of playing. The clock is moved to `t` only so
// that DecodeVideo measures its lead from there, and goes back to the start position at the end.
void VideoPlayer::Prebuffer(float t) {
    if (!mOpen) return;
    mClock = t;
    while (mVideoState != 2 && mDecoder && mFrames.lastQueuedEnd - mClock < 0.1f) {
        const int before = mDecodeCount;
        DecodeVideo(true);
        if (mFrames.lastQueuedEnd - mClock >= 0.1f) break;
        // New pages are fed only when the last call decoded nothing, and more is read only when no
        // page was waiting.
        if (mDecodeCount == before && FeedPages() == 0) {
            if (ReadData() == 0) break;
            FeedPages();
        }
    }
    mClock = mStartPosition;
}

// The pause mark makes Update return before the clock moves, so pictures and sound stop at the
// same place.
void VideoPlayer::Pause() {
    mPaused = true;
    if (mAudioState == 1) mAudio.SavePosition();
}

void VideoPlayer::Resume() {
    mPaused = false;
    if (mAudioState == 1) mAudio.RestorePosition();
}

// Takes a length where the queue wants an end. Has to be called after Open, since Close clears the
// queue's loop.
void VideoPlayer::SetLoop(float start, float length) {
    mFrames.SetLoop(start, start + length);
}
