/*
 * Wraps the FFmpeg libraries, loaded at run time, so that callers deal in owned pointers and
 * exceptions rather than raw handles and error codes. Library calls go through the one table that
 * Av returns, and Check turns negative results into errors. StreamDecoder opens a file and picks
 * one stream, after which Next alternates between receiving frames and feeding packets until the
 * codec is drained.
 */
#include "platform/media/ffmpeg.h"

#include "platform/base/error.h"
#include "platform/io/path_text.h"

namespace platform::ffmpeg {

// The major versions are those of the headers, since the layout of the structures goes with them.
Functions::Functions()
    : LoadedLibrary({"libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                     "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
                     "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)}) {
    av_log_set_level(AV_LOG_QUIET);
}

const Functions& Av() {
    // Built once even when several threads arrive together. If loading throws, the next call tries
    // again.
    static const Functions functions;
    return functions;
}

int Check(int result, std::string_view failure) {
    if (result >= 0) return result;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(result, reason, sizeof reason);
    throw Error("{}: {}", failure, reason);
}

std::string FileUrl(const std::filesystem::path& path) {
    if (HoldsNul(path.native()))
        throw Error("Cannot open {}: the path holds a NUL character", ShownPath(path.native()));
    return "file:" + path.string();
}

void Release::operator()(AVFormatContext* container) const {
    // Closing an input also closes its file. An output has no input format, and its file must be
    // closed before the context goes.
    if (container->iformat) return Av().avformat_close_input(&container);
    Av().avio_closep(&container->pb);
    Av().avformat_free_context(container);
}

void PrepareScaler(Owned<SwsContext>& scaler, PictureFormat from, PictureFormat to) {
    // The library frees the old context itself when the formats differ, so it is given ownership
    // and the result is taken back, old or new.
    scaler.reset(Av().sws_getCachedContext(scaler.release(), from.width, from.height, from.pixels, to.width, to.height,
                                           to.pixels, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler) throw Error("A picture of {} by {} pixels cannot be converted", from.width, from.height);
}

StreamDecoder::StreamDecoder(const std::filesystem::path& path, AVMediaType kind, const char* formats)
    : failure_(fmt::format("Cannot decode {}", path.string())), packet_(Own(Av().av_packet_alloc())) {
    AVDictionary* options = nullptr;
    Av().av_dict_set(&options, "format_whitelist", formats, 0);
    AVFormatContext* container = nullptr;
    const int opened = Av().avformat_open_input(&container, FileUrl(path).c_str(), nullptr, &options);
    // Opening leaves unused options in the dictionary, which has to be freed before Check can
    // throw.
    Av().av_dict_free(&options);
    Check(opened, failure_);
    container_.reset(container);
    Check(Av().avformat_find_stream_info(container, nullptr), failure_);

    const AVCodec* decoder = nullptr;
    stream_ = Check(Av().av_find_best_stream(container, kind, -1, -1, &decoder, 0), failure_);
    codec_ = Own(Av().avcodec_alloc_context3(decoder));
    Check(Av().avcodec_parameters_to_context(codec_.get(), Stream().codecpar), failure_);
    codec_->pkt_timebase = Stream().time_base;
    Check(Av().avcodec_open2(codec_.get(), decoder, nullptr), failure_);
}

bool StreamDecoder::Next(AVFrame& frame) {
    for (;;) {
        const int received = Av().avcodec_receive_frame(codec_.get(), &frame);
        if (received >= 0) return true;
        if (received == AVERROR_EOF) return false;
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) Check(received, failure_);

        if (Av().av_read_frame(container_.get(), packet_.get()) < 0) {
            // Null makes the codec give out the frames it still holds. Once that has begun,
            // sending null again yields AVERROR_EOF, which ends the loop.
            if (Av().avcodec_send_packet(codec_.get(), nullptr) == AVERROR_EOF) return false;
        } else {
            if (packet_->stream_index == stream_) Av().avcodec_send_packet(codec_.get(), packet_.get());
            Av().av_packet_unref(packet_.get());
        }
    }
}

void StreamDecoder::Seek(int64_t stamp) {
    Check(Av().av_seek_frame(container_.get(), stream_, stamp, AVSEEK_FLAG_BACKWARD), failure_);
    // Drops what the codec kept from the old position. It also ends draining, so Next works again
    // after the end was reached.
    Av().avcodec_flush_buffers(codec_.get());
}

}  // namespace platform::ffmpeg
