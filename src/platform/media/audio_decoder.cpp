/*
 * Turns a sound file into interleaved 16-bit samples in memory. DecodeAudio pulls frames from a
 * StreamDecoder one after another, and Append converts each and adds it to the end of the same
 * Sound. The first frame fixes the sample rate and channel count, to which later frames are
 * converted.
 */
#include "platform/media/audio_decoder.h"

#include "platform/base/error.h"
#include "platform/media/ffmpeg.h"

namespace platform {
namespace {

using namespace ffmpeg;

void Append(Sound& sound, AVFrame& decoded, SwrContext& resampler, std::string_view failure) {
    if (decoded.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        Av().av_channel_layout_default(&decoded.ch_layout, decoded.ch_layout.nb_channels);
    }
    const Owned<AVFrame> converted = Own(Av().av_frame_alloc());
    converted->format = AV_SAMPLE_FMT_S16;
    converted->sample_rate = sound.sampleRate;
    Av().av_channel_layout_default(&converted->ch_layout, sound.channels);

    int result = Av().swr_convert_frame(&resampler, converted.get(), &decoded);
    if (result == AVERROR_INPUT_CHANGED) {  // Files that were joined may change their format on the way.
        // Closing drops the old setup, so that the second call configures the resampler anew from
        // the two frames.
        Av().swr_close(&resampler);
        result = Av().swr_convert_frame(&resampler, converted.get(), &decoded);
    }
    Check(result, failure);
    const auto* samples = reinterpret_cast<const int16_t*>(converted->data[0]);
    sound.samples.insert(sound.samples.end(), samples, samples + converted->nb_samples * sound.channels);
}

}  // namespace

Sound DecodeAudio(const std::filesystem::path& path) {
    StreamDecoder decoder(path, AVMEDIA_TYPE_AUDIO, "wav,ogg,mp3");
    const Owned<SwrContext> resampler = Own(Av().swr_alloc());
    const Owned<AVFrame> frame = Own(Av().av_frame_alloc());

    Sound sound;
    while (decoder.Next(*frame)) {
        // Append takes both fields as its target, so they must be set before its first call. Six
        // channels become two here, and one stays one.
        if (sound.samples.empty()) {
            sound.sampleRate = frame->sample_rate;
            sound.channels = std::min(frame->ch_layout.nb_channels, 2);
        }
        Append(sound, *frame, *resampler, decoder.Failure());
    }
    if (sound.samples.empty()) throw Error("{}: it holds no sound", decoder.Failure());
    return sound;
}

}  // namespace platform
