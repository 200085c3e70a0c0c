/*
 * Controls the microphone and monitor volumes and mutes of a USB sound card through ALSA's simple
 * mixer. The card is found by comparing its USB ids with the wanted ones; its mixer is then opened
 * and handed to an object that picks one element for each side. Reads first take in pending events
 * and then query the element, while writes go straight to it. Levels are converted between ALSA's
 * raw steps or hundredths of a decibel and the caller's 0 to 1 scale or decibels.
 */
#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/cmedia/MixerControls.h"

namespace cmedia {
namespace {

// The card's USB ids as ALSA's USB audio driver publishes them ("0c76:1630").
std::string CardUsbId(int card) {
    // Cards that are not USB have no such file. The read then leaves the string empty, which
    // matches no wanted id.
    std::ifstream file("/proc/asound/card" + std::to_string(card) + "/usbid");
    std::string id;
    std::getline(file, id);
    return id;
}

// Owns the mixer handle and closes it at the end. The two elements belong to the handle, so they
// are not freed separately, and copying is disabled to prevent a second close.
class AlsaMixer final : public MixerControls {
public:
    explicit AlsaMixer(snd_mixer_t* mixer) : mixer_(mixer) {
        for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer_); elem; elem = snd_mixer_elem_next(elem)) {
            if (!snd_mixer_selem_is_active(elem)) continue;
            const std::string name = snd_mixer_selem_get_name(elem);
            // The first active element with a capture volume becomes the microphone.
            if (!microphone_ && snd_mixer_selem_has_capture_volume(elem)) microphone_ = elem;
            // The monitor is the playback side of the microphone, so its name must contain "Mic";
            // other playback controls are passed over. One element that has both volumes can serve
            // both sides.
            if (!monitor_ && snd_mixer_selem_has_playback_volume(elem) && name.find("Mic") != std::string::npos)
                monitor_ = elem;
        }
    }
    ~AlsaMixer() override { snd_mixer_close(mixer_); }
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    bool Has(MixerSide side) const override { return Element(side) != nullptr; }

    bool GetScalar(MixerSide side, int channel, float& scalar) override {
        long minimum = 0, maximum = 0, raw = 0;
        snd_mixer_elem_t* elem = Fresh(side);
        // An empty range is refused, as it would mean dividing by zero below.
        if (!elem || !RawRange(side, elem, minimum, maximum) || maximum <= minimum) return false;
        const snd_mixer_selem_channel_id_t id = ChannelId(channel);
        const int result = side == MixerSide::Microphone ? snd_mixer_selem_get_capture_volume(elem, id, &raw)
                                                         : snd_mixer_selem_get_playback_volume(elem, id, &raw);
        if (result < 0) return false;
        // Position within the raw range: with 0 to 40, a raw value of 30 gives 0.75.
        scalar = static_cast<float>(raw - minimum) / static_cast<float>(maximum - minimum);
        return true;
    }

    // A negative channel sets all channels at once. The value is rounded to the nearest raw step,
    // so reading it back can differ slightly: on a range of 0 to 40, 0.76 becomes step 30 and
    // reads as 0.75.
    bool SetScalar(MixerSide side, int channel, float scalar) override {
        long minimum = 0, maximum = 0;
        snd_mixer_elem_t* elem = Element(side);
        if (!elem || !RawRange(side, elem, minimum, maximum)) return false;
        const long raw = minimum + std::lround(scalar * static_cast<float>(maximum - minimum));
        if (side == MixerSide::Microphone)
            return (channel < 0 ? snd_mixer_selem_set_capture_volume_all(elem, raw)
                                : snd_mixer_selem_set_capture_volume(elem, ChannelId(channel), raw)) >= 0;
        return (channel < 0 ? snd_mixer_selem_set_playback_volume_all(elem, raw)
                            : snd_mixer_selem_set_playback_volume(elem, ChannelId(channel), raw)) >= 0;
    }

    bool GetDecibels(MixerSide side, int channel, float& decibels) override {
        long centibels = 0;
        snd_mixer_elem_t* elem = Fresh(side);
        if (!elem) return false;
        const snd_mixer_selem_channel_id_t id = ChannelId(channel);
        const int result = side == MixerSide::Microphone ? snd_mixer_selem_get_capture_dB(elem, id, &centibels)
                                                         : snd_mixer_selem_get_playback_dB(elem, id, &centibels);
        if (result < 0) return false;
        // ALSA counts in hundredths of a decibel: -1250 is -12.5 dB.
        decibels = static_cast<float>(centibels) / 100.0f;
        return true;
    }

    // As in SetScalar, a negative channel means all channels. Fails when the driver refuses the
    // value or has no decibel scale for the element.
    bool SetDecibels(MixerSide side, int channel, float decibels) override {
        snd_mixer_elem_t* elem = Element(side);
        if (!elem) return false;
        const long centibels = std::lround(decibels * 100.0f);
        if (side == MixerSide::Microphone)
            return (channel < 0 ? snd_mixer_selem_set_capture_dB_all(elem, centibels, 0)
                                : snd_mixer_selem_set_capture_dB(elem, ChannelId(channel), centibels, 0)) >= 0;
        return (channel < 0 ? snd_mixer_selem_set_playback_dB_all(elem, centibels, 0)
                            : snd_mixer_selem_set_playback_dB(elem, ChannelId(channel), centibels, 0)) >= 0;
    }

    bool GetDecibelRange(MixerSide side, float& minimum, float& maximum, float& step) override {
        snd_mixer_elem_t* elem = Element(side);
        long low = 0, high = 0, rawLow = 0, rawHigh = 0;
        // The raw range is needed for the number of steps, which must not be zero.
        if (!elem || !RawRange(side, elem, rawLow, rawHigh) || rawHigh <= rawLow) return false;
        const int result = side == MixerSide::Microphone ? snd_mixer_selem_get_capture_dB_range(elem, &low, &high)
                                                         : snd_mixer_selem_get_playback_dB_range(elem, &low, &high);
        if (result < 0) return false;
        minimum = static_cast<float>(low) / 100.0f;
        maximum = static_cast<float>(high) / 100.0f;
        // An average step: -30 to 0 dB over 30 raw steps gives 1 dB. Where the control's scale is
        // not even in decibels, single steps differ from it.
        step = (maximum - minimum) / static_cast<float>(rawHigh - rawLow);
        return true;
    }

    bool GetMuted(MixerSide side, bool& muted) override {
        snd_mixer_elem_t* elem = Fresh(side);
        // An element without a switch cannot be muted, so the call fails instead of reporting it
        // as unmuted.
        if (!elem || !HasSwitch(side, elem)) return false;
        int on = 0;
        const int result = side == MixerSide::Microphone
                               ? snd_mixer_selem_get_capture_switch(elem, SND_MIXER_SCHN_FRONT_LEFT, &on)
                               : snd_mixer_selem_get_playback_switch(elem, SND_MIXER_SCHN_FRONT_LEFT, &on);
        if (result < 0) return false;
        // ALSA's switch says whether sound passes, the opposite of muted.
        muted = on == 0;
        return true;
    }

    bool SetMuted(MixerSide side, bool muted) override {
        snd_mixer_elem_t* elem = Element(side);
        if (!elem || !HasSwitch(side, elem)) return false;
        const int on = muted ? 0 : 1;
        return (side == MixerSide::Microphone ? snd_mixer_selem_set_capture_switch_all(elem, on)
                                              : snd_mixer_selem_set_playback_switch_all(elem, on)) >= 0;
    }

private:
    // Null when the constructor found no element for the side; the public methods check for that
    // before using it.
    snd_mixer_elem_t* Element(MixerSide side) const {
        return side == MixerSide::Microphone ? microphone_ : monitor_;
    }

    // The element after taking in changes made elsewhere (the headset's own buttons, other mixers).
    snd_mixer_elem_t* Fresh(MixerSide side) {
        // The library answers from values it has cached, and handling the waiting events brings
        // these up to date.
        snd_mixer_handle_events(mixer_);
        return Element(side);
    }

    // Channel 1 is the right one. Any other number maps to the left, so a read with a negative
    // channel reports the left channel.
    static snd_mixer_selem_channel_id_t ChannelId(int channel) {
        return channel == 1 ? SND_MIXER_SCHN_FRONT_RIGHT : SND_MIXER_SCHN_FRONT_LEFT;
    }

    // Raw limits as the driver defines them; the minimum need not be 0, so callers subtract it.
    static bool RawRange(MixerSide side, snd_mixer_elem_t* elem, long& minimum, long& maximum) {
        return (side == MixerSide::Microphone ? snd_mixer_selem_get_capture_volume_range(elem, &minimum, &maximum)
                                              : snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum)) >= 0;
    }

    static bool HasSwitch(MixerSide side, snd_mixer_elem_t* elem) {
        return side == MixerSide::Microphone ? snd_mixer_selem_has_capture_switch(elem)
                                             : snd_mixer_selem_has_playback_switch(elem);
    }

    snd_mixer_t* mixer_;
    snd_mixer_elem_t* microphone_ = nullptr;
    snd_mixer_elem_t* monitor_ = nullptr;
};

// Returns a loaded mixer that the caller must close, or null. The order is fixed: the handle is
// attached to the card, the simple element class is registered, and loading then creates the
// elements.
snd_mixer_t* OpenCardMixer(int card) {
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
    const std::string name = "hw:" + std::to_string(card);
    if (snd_mixer_attach(mixer, name.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer) < 0) {
        // The handle is already open when one of these steps fails, so it has to be closed here.
        snd_mixer_close(mixer);
        return nullptr;
    }
    return mixer;
}

}  // namespace

// Returns the mixer of the first card with these USB ids that can be opened, or null when there is
// none.
std::unique_ptr<MixerControls> OpenUsbCardMixer(uint16_t vendorId, uint16_t productId) {
    char wanted[16];
    // Four lower-case hex digits for each id, padded with zeros, to match the text in the usbid
    // file exactly. With the colon and the terminator that is 10 characters.
    std::snprintf(wanted, sizeof wanted, "%04x:%04x", vendorId, productId);
    // Passing -1 asks for the first card; snd_card_next sets it back to -1 after the last one,
    // which ends the loop.
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        if (CardUsbId(card) != wanted) continue;
        // A matching card whose mixer does not open is skipped, so another card with the same ids
        // still gets its turn.
        if (snd_mixer_t* mixer = OpenCardMixer(card)) return std::make_unique<AlsaMixer>(mixer);
    }
    return nullptr;
}

}  // namespace cmedia
