/*
 * Drives the waveIn-style capture calls and the input mixer against a scripted source, so no
 * recording hardware is needed. The fixture installs a factory whose sources hold the bytes 0 to
 * 99, and a test queues headers for the device to fill from them. Filling goes on while the test
 * runs, so progress is polled through the done mark and an atomic flag, each with a deadline.
 * Teardown removes the factory and clears injected faults, so neither reaches the next test.
 */
#include "platform/sound/capture.h"
#include "platform/sound/inputmixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Hands out `bytes` a few at a time.
class CaptureTestSource : public CaptureSource {
public:
    explicit CaptureTestSource(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    bool Open(const WAVEFORMATEX&) override { return true; }
    DWORD Read(uint8_t* destination, DWORD max) override {
        // Reads of at most seven bytes mean a 40-byte buffer takes at least six, so a partly
        // filled header has to carry over from read to read.
        DWORD n = 0;
        while (n < max && n < 7 && mNext < mBytes.size()) destination[n++] = mBytes[mNext++];
        if (mNext == mBytes.size()) s_drained = true;
        return n;
    }
    // Static because the source is handed over as a unique_ptr and the test keeps no pointer to
    // it. It outlives each test, so SetUp resets it.
    inline static std::atomic<bool> s_drained{false};

private:
    std::vector<uint8_t> mBytes;
    size_t mNext = 0;
};

WAVEFORMATEX CaptureMono8() {
    return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
}

// Polls the done mark for at most two seconds.
bool CaptureWaitDone(const WAVEHDR& header) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!IsWaveHeaderDone(header) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked again after the loop, so a header finished during the last sleep still counts.
    return IsWaveHeaderDone(header);
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes(100);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
        CaptureTestSource::s_drained = false;
        // The lambda keeps its own copy of the bytes, so each source it makes starts at byte 0.
        SetCaptureSourceFactory([bytes] { return std::make_unique<CaptureTestSource>(bytes); });
    }
    void TearDown() override {
        SetCaptureSourceFactory(nullptr);
        SoundFaults::ClearFaults();
    }
};

TEST_F(CaptureTest, QueuedHeadersFillInOrderAndAreHandedBackDone) {
    WAVEFORMATEX format = CaptureMono8();
    HWAVEIN device = nullptr;
    ASSERT_EQ(waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> a(40), b(40), c(40);
    WAVEHDR ha, hb, hc;
    ha.lpData = a.data(), ha.dwBufferLength = 40;
    hb.lpData = b.data(), hb.dwBufferLength = 40;
    hc.lpData = c.data(), hc.dwBufferLength = 40;
    EXPECT_EQ(waveInAddBuffer(device, &ha, sizeof ha), WAVERR_UNPREPARED);
    for (WAVEHDR* h : {&ha, &hb, &hc}) {
        ASSERT_EQ(waveInPrepareHeader(device, h, sizeof *h), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(device, h, sizeof *h), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
    // Headers fill in queue order, so once the second is done the first must be too.
    ASSERT_TRUE(CaptureWaitDone(hb));
    EXPECT_TRUE(IsWaveHeaderDone(ha));
    EXPECT_EQ(hb.dwBytesRecorded, 40u);
    // Each byte holds its own index, so 40 here means bytes 0 to 39 went into the first buffer.
    EXPECT_EQ(uint8_t(b[0]), 40) << "the second buffer goes on where the first ended";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!CaptureTestSource::s_drained && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(CaptureTestSource::s_drained);
    EXPECT_FALSE(IsWaveHeaderDone(hc)) << "only 20 bytes are left for it";
    // The third header is still queued and blocks both close and unprepare. The reset hands it
    // back with 100 - 80 = 20 bytes, after which both succeed.
    EXPECT_EQ(waveInClose(device), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(device, &hc, sizeof hc), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInReset(device), MMSYSERR_NOERROR);
    EXPECT_TRUE(IsWaveHeaderDone(hc));
    EXPECT_EQ(hc.dwBytesRecorded, 20u);
    for (WAVEHDR* h : {&ha, &hb, &hc})
        EXPECT_EQ(waveInUnprepareHeader(device, h, sizeof *h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInStart(device), MMSYSERR_INVALHANDLE) << "a closed handle is refused";
}

TEST_F(CaptureTest, OpenRefusesOtherFormatsDevicesAndInjectedFaults) {
    // Starts non-null, so the null check below shows that a refused open clears the handle.
    HWAVEIN device = reinterpret_cast<HWAVEIN>(1);
    WAVEFORMATEX format = CaptureMono8();
    format.wBitsPerSample = 12;
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    EXPECT_EQ(device, nullptr);
    format = CaptureMono8();
    EXPECT_EQ(waveInOpen(&device, 3, &format, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    SoundFaults::FailNext("waveInOpen", HRESULT(MMSYSERR_NOMEM));
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOMEM);
    EXPECT_EQ(device, nullptr);
    WAVEHDR header;
    char byte = 0;
    header.lpData = &byte, header.dwBufferLength = 1;
    EXPECT_EQ(waveInPrepareHeader(nullptr, &header, sizeof header), MMSYSERR_INVALHANDLE);
    // The fault hits one call: this allocation gives null and the next succeeds.
    SoundFaults::FailNext("VirtualAlloc", HRESULT(MMSYSERR_NOMEM));
    EXPECT_EQ(AllocateCaptureMemory(10), nullptr);
    void* memory = AllocateCaptureMemory(10);
    EXPECT_NE(memory, nullptr);
    FreeCaptureMemory(memory);
}

TEST(InputMixer, OnlyMixerZeroExistsAndItHasARecordingDestination) {
    EXPECT_EQ(OpenInputMixer(1), nullptr);
    std::unique_ptr<InputMixer> mixer = OpenInputMixer(0);
    ASSERT_NE(mixer, nullptr);
    MixerLineInfo destination;
    ASSERT_TRUE(mixer->GetLineByComponentType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, destination));
    EXPECT_FALSE(mixer->GetLineByComponentType(MIXERLINE_COMPONENTTYPE_SRC_LINE, destination));
}

} // namespace
