/*
 * Answers recording-mixer queries from an installed factory, the default ALSA card, or a mixer
 * that remembers what it is told; OpenInputMixer tries them in that order. A caller goes from the
 * destination line to a source line, then to its controls, and hands a control back to read or
 * write its values. Control ids encode line and kind, so value calls need no line. The factory and
 * the stored values are process-wide, each behind its own mutex, while an ALSA mixer keeps its
 * state per object and takes no lock.
 */
#include "platform/sound/inputmixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

// Builds the control list anew on each call and copies the first match; on false, control keeps
// what it held before.
bool InputMixer::GetControlByType(const MixerLineInfo& line, DWORD type, MixerControlInfo& control) {
    for (const MixerControlInfo& c : GetControls(line))
        if (c.type == type) {
            control = c;
            return true;
        }
    return false;
}

namespace {

// Held while the factory runs as well as while it is replaced. The mutex is not recursive, so a
// factory must not call OpenInputMixer or SetInputMixerFactory itself.
std::mutex g_mixerFactoryMutex;
InputMixerFactory g_mixerFactory;

// Line ids: 0 the destination, 1 + n the n-th source. Control ids: line id × 16 + kind.
enum MixerKind : DWORD { kMixerMute = 0, kMixerVolume = 1, kMixerList = 2 };
constexpr DWORD kMixerVolumeMax = 65535;

// The mixer of a machine without input controls: a microphone and a line input whose
// settings are kept for as long as the program runs.
class StoredInputMixer : public InputMixer {
public:
    bool GetLineByComponentType(DWORD componentType, MixerLineInfo& line) override {
        if (componentType != MIXERLINE_COMPONENTTYPE_DST_WAVEIN) return false;
        line = MixerLineInfo{0, componentType, 2, 2, "Recording"};
        return true;
    }
    bool GetSourceLine(const MixerLineInfo& destination, DWORD index, MixerLineInfo& line) override {
        if (destination.lineId != 0 || index >= 2) return false;
        line = index == 0 ? MixerLineInfo{1, MIXERLINE_COMPONENTTYPE_SRC_LINE, 2, 0, "Line In"}
                          : MixerLineInfo{2, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 2, 0, "Microphone"};
        return true;
    }
    std::vector<MixerControlInfo> GetControls(const MixerLineInfo& line) override {
        if (line.lineId == 0)
            return {MixerControlInfo{kMixerList, MIXERCONTROL_CONTROLTYPE_MUX, true, 2, 0, 1}};
        return {MixerControlInfo{line.lineId * 16 + kMixerMute, MIXERCONTROL_CONTROLTYPE_MUTE, true, 0, 0, 1},
                MixerControlInfo{line.lineId * 16 + kMixerVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, false, 0,
                                 0, LONG(kMixerVolumeMax)}};
    }
    bool GetValues(const MixerControlInfo& control, DWORD channels, std::vector<LONG>& values) override {
        std::lock_guard<std::mutex> lock(Mutex());
        // Looking a control up creates an empty entry, so one never written reads as zeros: not
        // muted, volume 0, no list item picked.
        std::vector<LONG>& stored = Stored(control);
        // Sized by the request, not by what was stored: two channels of a two-item list give four
        // values, and places beyond the stored ones stay 0.
        values.assign(size_t(channels) * std::max<DWORD>(control.items, 1), 0);
        for (size_t i = 0; i < values.size() && i < stored.size(); ++i) values[i] = stored[i];
        return true;
    }
    bool SetValues(const MixerControlInfo& control, DWORD /*channels*/,
                   const std::vector<LONG>& values) override {
        std::lock_guard<std::mutex> lock(Mutex());
        // Kept exactly as given, without clamping to the control's range.
        Stored(control) = values;
        return true;
    }
    bool GetListTexts(const MixerControlInfo& control, std::vector<std::string>& names) override {
        if (control.controlId != kMixerList) return false;
        names = {"Line In", "Microphone"};
        return true;
    }

private:
    // The mutex and the map are function statics shared by every instance, so values outlive the
    // mixer object that wrote them. Stored returns a reference into the map; use it with this
    // mutex held.
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LONG>& Stored(const MixerControlInfo& control) {
        static std::map<DWORD, std::vector<LONG>> values;
        return values[control.controlId];
    }
};

void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// The default ALSA card's capture elements.
class AlsaInputMixer : public InputMixer {
public:
    // Also cleans up after an Open that failed halfway. Closing frees the elements, so the
    // pointers in mSources and mList end here too.
    ~AlsaInputMixer() override {
        if (mHandle) snd_mixer_close(mHandle);
    }
    bool Open() {
        // A machine without a card says so on stderr otherwise, at every start.
        snd_lib_error_set_handler(AlsaQuiet);
        if (snd_mixer_open(&mHandle, 0) < 0) return false;
        // The order matters: elements come into being at the load, which needs a card attached and
        // the simple element class registered.
        if (snd_mixer_attach(mHandle, "default") < 0 ||
            snd_mixer_selem_register(mHandle, nullptr, nullptr) < 0 || snd_mixer_load(mHandle) < 0)
            return false;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mHandle); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e)) continue;
            // The first enumerated capture element becomes the list. A later one falls through to
            // the next test and counts as a source if it has a capture volume or switch.
            if (snd_mixer_selem_is_enum_capture(e) && !mList)
                mList = e;
            else if (snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_capture_switch(e))
                mSources.push_back(e);
        }
        // A card with a list but no source counts as a failure, which makes OpenInputMixer fall
        // back to the stored mixer.
        return !mSources.empty();
    }
    bool GetLineByComponentType(DWORD componentType, MixerLineInfo& line) override {
        if (componentType != MIXERLINE_COMPONENTTYPE_DST_WAVEIN) return false;
        line = MixerLineInfo{0, componentType, 2, DWORD(mSources.size()), "Capture"};
        return true;
    }
    bool GetSourceLine(const MixerLineInfo& destination, DWORD index, MixerLineInfo& line) override {
        if (destination.lineId != 0 || index >= mSources.size()) return false;
        snd_mixer_elem_t* e = mSources[index];
        const std::string name = snd_mixer_selem_get_name(e);
        // The match is case-sensitive and works on any part of the name: "Front Mic" is a
        // microphone, "Line" is analog.
        const DWORD type = name.find("Mic") != std::string::npos ? MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE
                                                                 : MIXERLINE_COMPONENTTYPE_SRC_ANALOG;
        line = MixerLineInfo{index + 1, type, snd_mixer_selem_is_capture_mono(e) ? 1u : 2u, 0, name};
        return true;
    }
    std::vector<MixerControlInfo> GetControls(const MixerLineInfo& line) override {
        std::vector<MixerControlInfo> controls;
        if (line.lineId == 0) {
            // ALSA reports an error as a negative count, which becomes zero items instead of a
            // huge unsigned number.
            if (mList)
                controls.push_back({kMixerList, MIXERCONTROL_CONTROLTYPE_MUX, true,
                                    DWORD(std::max(snd_mixer_selem_get_enum_items(mList), 0)), 0, 1});
            return controls;
        }
        snd_mixer_elem_t* e = Source(line.lineId);
        if (!e) return controls;
        if (snd_mixer_selem_has_capture_switch(e))
            controls.push_back({line.lineId * 16 + kMixerMute, MIXERCONTROL_CONTROLTYPE_MUTE,
                                snd_mixer_selem_has_capture_switch_joined(e) != 0, 0, 0, 1});
        if (snd_mixer_selem_has_capture_volume(e)) {
            // The card's own range is passed on unscaled, so callers must work from minimum and
            // maximum rather than assume 0 to 65535.
            long low = 0, high = 0;
            snd_mixer_selem_get_capture_volume_range(e, &low, &high);
            controls.push_back({line.lineId * 16 + kMixerVolume, MIXERCONTROL_CONTROLTYPE_VOLUME,
                                snd_mixer_selem_has_capture_volume_joined(e) != 0, 0, LONG(low), LONG(high)});
        }
        return controls;
    }
    bool GetValues(const MixerControlInfo& control, DWORD channels, std::vector<LONG>& values) override {
        values.clear();
        // Has to come before the division below: the list's id 2 gives 2 / 16 = 0, the
        // destination, for which Source returns null.
        if (control.controlId == kMixerList) {
            if (!mList) return false;
            unsigned int chosen = 0;
            snd_mixer_selem_get_enum_item(mList, SND_MIXER_SCHN_FRONT_LEFT, &chosen);
            // The choice belongs to the element, so each channel repeats it: two channels, three
            // items and item 1 chosen give 0,1,0,0,1,0.
            for (DWORD c = 0; c < channels; ++c)
                for (DWORD i = 0; i < control.items; ++i) values.push_back(i == chosen ? 1 : 0);
            return true;
        }
        snd_mixer_elem_t* e = Source(control.controlId / 16);
        if (!e) return false;
        for (DWORD c = 0; c < channels; ++c) {
            const auto channel = snd_mixer_selem_channel_id_t(c);
            if (control.controlId % 16 == kMixerMute) {
                // Preset to on, so a channel whose switch cannot be read reports as not muted.
                int on = 1;
                snd_mixer_selem_get_capture_switch(e, channel, &on);
                values.push_back(on ? 0 : 1);
            } else {
                long v = 0;
                snd_mixer_selem_get_capture_volume(e, channel, &v);
                values.push_back(LONG(v));
            }
        }
        return true;
    }
    bool SetValues(const MixerControlInfo& control, DWORD channels,
                   const std::vector<LONG>& values) override {
        if (control.controlId == kMixerList) {
            if (!mList) return false;
            // Looks at the first channel's items and takes the first nonzero one: 0,1,0,0,1,0
            // picks item 1. All zeros leave the choice alone and still succeed.
            for (DWORD i = 0; i < control.items && i < values.size(); ++i)
                if (values[i]) return snd_mixer_selem_set_enum_item(mList, SND_MIXER_SCHN_FRONT_LEFT, i) >= 0;
            return true;
        }
        snd_mixer_elem_t* e = Source(control.controlId / 16);
        if (!e) return false;
        // The set call stands before "&& ok" below, so after one channel fails the remaining ones
        // are still set. Volumes are clamped to the limits in control, which must therefore come
        // from GetControls; a default one would force 0.
        bool ok = true;
        for (DWORD c = 0; c < channels && c < values.size(); ++c) {
            const auto channel = snd_mixer_selem_channel_id_t(c);
            if (control.controlId % 16 == kMixerMute)
                ok = snd_mixer_selem_set_capture_switch(e, channel, values[c] ? 0 : 1) >= 0 && ok;
            else
                ok = snd_mixer_selem_set_capture_volume(
                         e, channel, std::clamp<long>(values[c], control.minimum, control.maximum)) >= 0 &&
                     ok;
        }
        return ok;
    }
    bool GetListTexts(const MixerControlInfo& control, std::vector<std::string>& names) override {
        if (control.controlId != kMixerList || !mList) return false;
        names.clear();
        for (DWORD i = 0; i < control.items; ++i) {
            char name[128] = {};
            // An unreadable name becomes an empty string, so positions in names still match item
            // numbers.
            if (snd_mixer_selem_get_enum_item_name(mList, i, sizeof name, name) < 0) name[0] = 0;
            names.push_back(name);
        }
        return true;
    }

private:
    // Undoes the "index + 1" of GetSourceLine; 0, the destination, and ids past the end give null.
    snd_mixer_elem_t* Source(DWORD lineId) const {
        return lineId >= 1 && lineId <= mSources.size() ? mSources[lineId - 1] : nullptr;
    }

    snd_mixer_t* mHandle = nullptr;
    std::vector<snd_mixer_elem_t*> mSources;
    snd_mixer_elem_t* mList = nullptr;
};

} // namespace

std::unique_ptr<InputMixer> OpenInputMixer(UINT id) {
    if (id != 0) return nullptr;
    {
        // The block ends the lock before the ALSA card is opened. A factory's result is returned
        // as it is, even when null, with no fallback.
        std::lock_guard<std::mutex> lock(g_mixerFactoryMutex);
        if (g_mixerFactory) return g_mixerFactory();
    }
    auto alsa = std::make_unique<AlsaInputMixer>();
    if (alsa->Open()) return alsa;
    return std::make_unique<StoredInputMixer>();
}

void SetInputMixerFactory(InputMixerFactory factory) {
    std::lock_guard<std::mutex> lock(g_mixerFactoryMutex);
    g_mixerFactory = std::move(factory);
}
