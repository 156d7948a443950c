/*
 * Compresses a Sound into an Ogg Vorbis or MP3 file. EncodeAudio opens the codec before the
 * container, because the container's stream copies the codec's parameters. The header, the packets
 * and the trailer then go to a draft, which takes the requested name as the last step. Samples are
 * sent as frames of planar floats, and after each frame the finished packets move on to the
 * container.
 */
#include "platform/media/audio_encoder.h"

#include "platform/base/scoped.h"
#include "platform/io/abandoned_writes.h"
#include "platform/media/ffmpeg.h"

namespace platform {
namespace {

using namespace ffmpeg;
namespace fs = std::filesystem;

struct Target {
    AVCodecID codec;
    const char* container;
    int bitsPerSecondAndChannel;  ///< Vorbis refuses high rates for a single channel at low sample rates.
};

Target TargetOf(AudioFormat format) {
    switch (format) {
        case AudioFormat::OggVorbis: return {AV_CODEC_ID_VORBIS, "ogg", 48'000};
        case AudioFormat::Mp3: return {AV_CODEC_ID_MP3, "mp3", 64'000};
    }
    throw Error("Unknown audio format {}", static_cast<int>(format));
}

}  // namespace

void EncodeAudio(const Sound& sound, AudioFormat format, const fs::path& path) {
    const std::string failure = fmt::format("Cannot write the sound {}", path.string());
    if (sound.FrameCount() == 0 || sound.channels < 1 || sound.channels > 2 || sound.sampleRate < 1) {
        throw Error("{}: it holds no sound", failure);
    }
    const Target target = TargetOf(format);
    const AVCodec* encoder = Av().avcodec_find_encoder(target.codec);
    if (!encoder) throw Error("{}: there is no encoder for it", failure);

    Owned<AVCodecContext> codec = Own(Av().avcodec_alloc_context3(encoder));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = sound.sampleRate;
    // Two channels double the rate: stereo gets 96,000 bits per second as Vorbis and 128,000 as
    // MP3.
    codec->bit_rate = static_cast<int64_t>(target.bitsPerSecondAndChannel) * sound.channels;
    // One tick lasts as long as one sample, so a frame's position in the sound serves directly as
    // its time stamp.
    codec->time_base = {1, sound.sampleRate};
    Av().av_channel_layout_default(&codec->ch_layout, sound.channels);
    // Where the library's own Vorbis encoder is the one there is, it counts as experimental.
    codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Equal sounds give equal files: no random stream serials, no encoder version in the headers.
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    Check(Av().avcodec_open2(codec.get(), encoder, nullptr), fmt::format("{} with {}", failure, encoder->name));

    const fs::path draft = CreateDraft(path);
    // Declared before the container and so destroyed after it: the file is closed by the time the
    // draft is removed.
    ScopeExit removeDraft([&draft] {
        std::error_code ignored;
        fs::remove(draft, ignored);
    });
    AVFormatContext* opened = nullptr;
    Check(Av().avformat_alloc_output_context2(&opened, nullptr, target.container, nullptr), failure);
    const Owned<AVFormatContext> container = Own(opened);
    container->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = Av().avformat_new_stream(container.get(), nullptr);
    if (!stream) throw std::bad_alloc();
    // Only a proposal, since writing the header may put another time base in its place. This is
    // why the packets are rescaled from one to the other.
    stream->time_base = codec->time_base;
    Check(Av().avcodec_parameters_from_context(stream->codecpar, codec.get()), failure);
    Check(Av().avio_open(&container->pb, FileUrl(draft).c_str(), AVIO_FLAG_WRITE), failure);
    Check(Av().avformat_write_header(container.get(), nullptr), failure);

    const Owned<AVPacket> packet = Own(Av().av_packet_alloc());
    const auto drain = [&] {
        while (true) {
            const int received = Av().avcodec_receive_packet(codec.get(), packet.get());
            // The codec either wants more input or, after the flush, has nothing left. Neither is
            // an error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            Check(received, failure);
            packet->stream_index = 0;
            Av().av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            Check(Av().av_interleaved_write_frame(container.get(), packet.get()), failure);
        }
    };

    // A frame size of 0 means that the codec takes frames of any length, and 1024 is then just the
    // step.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    for (int64_t start = 0; start < sound.FrameCount(); start += frameSize) {
        const Owned<AVFrame> frame = Own(Av().av_frame_alloc());
        const int count = static_cast<int>(std::min<int64_t>(frameSize, sound.FrameCount() - start));
        // A codec with a fixed frame size gets a full last frame too, filled up with silence
        // below. At a size of 1152, a sound of 3000 frames is sent from 0, 1152 and 2304, and the
        // last part holds 696 samples and 456 zeros.
        frame->nb_samples = codec->frame_size > 0 ? frameSize : count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        Av().av_channel_layout_default(&frame->ch_layout, sound.channels);
        Check(Av().av_frame_get_buffer(frame.get(), 0), failure);
        for (int channel = 0; channel < sound.channels; ++channel) {
            auto* samples = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < frame->nb_samples; ++i) samples[i] = i < count ? sound.Sample(start + i, channel) : 0;
        }
        frame->pts = start;
        Check(Av().avcodec_send_frame(codec.get(), frame.get()), failure);
        drain();
    }
    // Null starts the flush. The packets that the codec held back have to reach the container
    // before the trailer.
    Check(Av().avcodec_send_frame(codec.get(), nullptr), failure);
    drain();
    Check(Av().av_write_trailer(container.get()), failure);
    // Closing writes out what is still buffered. Done here rather than left to Release, a failure
    // throws before the rename and the old file stays.
    Check(Av().avio_closep(&container->pb), failure);
    fs::rename(draft, path);
    removeDraft.Dismiss();
}

}  // namespace platform
