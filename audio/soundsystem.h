#pragma once
// The audio system's start, per-frame update and stop, its console variables, and the
// conversions between linear volumes and the sound API's hundredths of a decibel.
//
// Everything runs on the main thread: the application starts the system from its
// engine initialisation, updates it once per frame (the modal frame included) and
// stops it when it shuts down. When no sound device opens the game runs silent: the
// mixer exists without a device, the manager is never made, and every user of the
// audio singletons finds them missing and skips its sound work.

#include "re_dodeziz/string.h"

#include <cstdint>

class BLVariable;
struct SampleFormat;
struct WAVEFORMATEX;

// Capabilities asked of a sample or stream when it is made.
enum : uint32_t { ASC_NONE = 0, ASC_3D = 1, ASC_FX = 2, ASC_FREQUENCY = 4, ASC_PAN = 8, ASC_VOLUME = 16 };

// Volume categories of the sound slots.
enum : int { ACAT_2D = 0, ACAT_3D = 1, ACAT_VOICE = 2, ACAT_MUSIC = 3, ACAT_VIDEO = 4 };

// Linear 0..1 to hundredths of a decibel: -10000 below 0.00001, 0 from 1 up, else
// 600 x log2(v) in single precision, truncated toward zero.
int LinearToDirectSoundVolume(float volume);
// Below -10000: 0; from 0 up: 1; else 2^(d / 600).
float DirectSoundToLinearVolume(int volume);
// "ASC_3D|ASC_FX|ASC_FREQUENCY|ASC_VOLUME|ASC_PAN" for the bits set, "ASC_NONE" for none.
BLString FormatSampleFlags(uint32_t flags);
// PCM with the format's channels, rate and bits.
void BuildWaveFormat(const SampleFormat& format, WAVEFORMATEX& out);

// The audio's own random numbers, with the C runtime's algorithm (0..32767; seeded 1 at
// start). They only choose what is heard, so they are kept apart from the simulation's
// sequence: a unit's voice must not shift what the simulation draws.
int AudioRand();
void AudioSrand(uint32_t seed);

bool StartAudio();
bool UpdateAudio();
void StopAudio();
bool IsAudioReady();

extern BLVariable a_debug;
extern BLVariable a_2dvolume;
extern BLVariable a_3dvolume;
extern BLVariable a_voicevolume;
extern BLVariable a_musicvolume;
extern BLVariable a_videovolume;
extern BLVariable soundMaxDistance;
extern BLVariable a_mixchannels;
extern BLVariable a_mixfrequency;
extern BLVariable a_mixbitrate;
extern BLVariable a_mixspeakercfg;
