#pragma once
// The sound card's input controls, in the shape of the Windows mixer queries the program
// makes: a recording destination line with its source lines, each with controls found by
// type (mute, volume, the list that picks the recording source), whose values are read
// and written per channel (and per item for a list: channel × items + item).
//
// The mixer of the default ALSA card stands behind it: its capture elements are the
// source lines (a name with "Mic" in it is a microphone), their capture switches the mute
// controls (inverted), their capture volumes the volume controls, and an enumerated
// capture element ("Capture Source", "Input Source") the list on the destination. A
// machine without such controls gets a mixer that keeps the values it is given, so the
// program's settings still read back. Tests install their own (SetInputMixerFactory).

#include "platform/sound/dsound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using UINT = uint32_t;

inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;

inline constexpr DWORD MIXERCONTROL_CT_CLASS_MASK = 0xF0000000u;
inline constexpr DWORD MIXERCONTROL_CT_CLASS_LIST = 0x70000000u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_SINGLESELECT = 0x70010000u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT = 0x71010000u;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010001u;

struct MixerLineInfo {
    DWORD lineId = 0;
    DWORD componentType = 0;
    DWORD channels = 1;
    DWORD sources = 0; // source lines of a destination
    std::string name;
};

struct MixerControlInfo {
    DWORD controlId = 0;
    DWORD type = 0;
    bool uniform = false; // one value for every channel
    DWORD items = 0;      // entries of a list control
    LONG minimum = 0;
    LONG maximum = 0;
};

class InputMixer {
public:
    virtual ~InputMixer() = default;
    virtual bool GetLineByComponentType(DWORD componentType, MixerLineInfo& line) = 0;
    // The source line of the destination by its index.
    virtual bool GetSourceLine(const MixerLineInfo& destination, DWORD index, MixerLineInfo& line) = 0;
    // Every control of the line in its order.
    virtual std::vector<MixerControlInfo> GetControls(const MixerLineInfo& line) = 0;
    // channels × max(items, 1) values.
    virtual bool GetValues(const MixerControlInfo& control, DWORD channels, std::vector<LONG>& values) = 0;
    virtual bool SetValues(const MixerControlInfo& control, DWORD channels,
                           const std::vector<LONG>& values) = 0;
    // The item names of a list control.
    virtual bool GetListTexts(const MixerControlInfo& control, std::vector<std::string>& names) = 0;

    // The first control of that type on the line, false when none.
    bool GetControlByType(const MixerLineInfo& line, DWORD type, MixerControlInfo& control);
};

// Mixer 0 of the machine; null for any other number.
std::unique_ptr<InputMixer> OpenInputMixer(UINT id);
using InputMixerFactory = std::function<std::unique_ptr<InputMixer>()>;
// The mixer OpenInputMixer gives; null puts the machine's back.
void SetInputMixerFactory(InputMixerFactory factory);
