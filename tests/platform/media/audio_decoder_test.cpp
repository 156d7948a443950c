/*
 * Encodes a computed tone with FFmpeg, decodes the file through DecodeAudio and compares the two.
 * WriteTone goes through the steps in the order that FFmpeg needs: open the codec, set up the
 * container, write the header, send the frames, flush, and write the trailer. The test then
 * compares length, timing and channels with what Tone gives.
 */
#include "platform/media/audio_decoder.h"

#include "platform/media/ffmpeg.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using namespace ffmpeg;

constexpr int kRate = 44'100;

// The value depends on the frame number alone, so the test can work out what a decoded frame
// should hold. A step of 0.05 radians at 44,100 frames a second is about 351 Hz.
float Tone(int64_t frame) { return static_cast<float>(0.5 * std::sin(frame * 0.05)); }

/// About a second of the tone on the left and silence on the right. Returns the number of frames.
int64_t WriteTone(const std::filesystem::path& path, AVCodecID codecId) {
    const AVCodec* encoder = Av().avcodec_find_encoder(codecId);
    const auto codec = Own(Av().avcodec_alloc_context3(encoder));
    codec->sample_rate = kRate;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->bit_rate = 128'000;
    Av().av_channel_layout_default(&codec->ch_layout, 2);
    Check(Av().avcodec_open2(codec.get(), encoder, nullptr), "codec");

    AVFormatContext* container = nullptr;
    Check(Av().avformat_alloc_output_context2(&container, nullptr, nullptr, path.c_str()), "container");
    const auto owner = Own(container);
    // The parameters are copied after the codec is opened, because opening fills in data that the
    // container's header needs.
    Av().avcodec_parameters_from_context(Av().avformat_new_stream(container, nullptr)->codecpar, codec.get());
    Check(Av().avio_open(&container->pb, FileUrl(path).c_str(), AVIO_FLAG_WRITE), "file");
    Check(Av().avformat_write_header(container, nullptr), "header");

    const auto packet = Own(Av().av_packet_alloc());
    const auto encode = [&](const AVFrame* frame) {
        Check(Av().avcodec_send_frame(codec.get(), frame), "frame");
        // One frame may yield no packet or several, so packets are taken until the encoder has
        // none ready.
        while (Av().avcodec_receive_packet(codec.get(), packet.get()) >= 0) {
            Av().av_interleaved_write_frame(container, packet.get());
        }
    };
    int64_t written = 0;
    while (written < kRate) {
        const auto frame = Own(Av().av_frame_alloc());
        frame->format = codec->sample_fmt;
        frame->ch_layout = codec->ch_layout;
        // The encoder sets how many samples it takes at a time, and whole frames are written, so
        // the total can exceed kRate. With 1152 to a frame it is 39 * 1152 = 44,928.
        frame->nb_samples = codec->frame_size;
        // The timestamp has to be taken before the loop below moves the count on.
        frame->pts = written;
        Check(Av().av_frame_get_buffer(frame.get(), 0), "buffer");
        for (int i = 0; i < frame->nb_samples; ++i) {
            // The sample format is planar: each channel has an array of its own.
            reinterpret_cast<float*>(frame->data[0])[i] = Tone(written++);
            reinterpret_cast<float*>(frame->data[1])[i] = 0;
        }
        encode(frame.get());
    }
    // A null frame makes the encoder give up the packets it still holds. Without it the end of the
    // sound would be missing, and it has to come before the trailer.
    encode(nullptr);
    Check(Av().av_write_trailer(container), "trailer");
    return written;
}

TEST(AudioDecoder, CompressedSoundsKeepTheirLengthTimingAndChannels) {
    const TemporaryFolder folder;
    for (const auto& [name, codec] : {std::pair{"a.ogg", AV_CODEC_ID_VORBIS}, {"a.mp3", AV_CODEC_ID_MP3}}) {
        SCOPED_TRACE(name);
        const int64_t frames = WriteTone(folder / name, codec);
        const Sound sound = DecodeAudio(folder / name);
        EXPECT_NEAR(sound.Seconds(), static_cast<double>(frames) / kRate, 0.03);
        // At its steepest the tone moves by 0.025 a frame, so a shift of a few frames, such as a
        // codec's start-up delay left in, breaks the tolerance.
        for (int64_t frame = 20'000; frame < 20'200; frame += 20) {
            EXPECT_NEAR(sound.Sample(frame, 0), Tone(frame), 0.05f);
            EXPECT_NEAR(sound.Sample(frame, 1), 0, 0.02f);
        }
    }
}

}  // namespace
}  // namespace platform
