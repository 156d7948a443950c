#pragma once

// Private to this folder.

#include <filesystem>
#include <memory>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/base/loaded_library.h"

// clang-format off
#define KUVO3_FFMPEG_FUNCTIONS(X) \
    X(av_dict_free) X(av_dict_set) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) \
    X(av_frame_make_writable) X(av_guess_frame_rate) X(av_interleaved_write_frame) X(av_log_set_level) \
    X(av_packet_alloc) X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_seek_frame) \
    X(av_strerror) X(av_write_trailer) X(av_channel_layout_default) \
    X(avcodec_alloc_context3) X(avcodec_find_encoder) X(avcodec_flush_buffers) X(avcodec_free_context) \
    X(avcodec_open2) X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) X(avcodec_receive_frame) \
    X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) \
    X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info) X(avformat_free_context) \
    X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header) X(avio_closep) X(avio_open) \
    X(swr_alloc) X(swr_convert_frame) X(swr_close) X(swr_free) \
    X(sws_freeContext) X(sws_getCachedContext) X(sws_getCoefficients) X(sws_scale) X(sws_setColorspaceDetails)
// clang-format on

namespace platform::ffmpeg {

struct Functions : LoadedLibrary {
    Functions();
    KUVO3_FFMPEG_FUNCTIONS(KUVO3_LIBRARY_FUNCTION)
};

/// Loads the libraries on first use, which keeps them out of every start. Throws when they are not installed.
const Functions& Av();

/// Passes on a result that is not negative; otherwise throws `failure` with the library's reason.
int Check(int result, std::string_view failure);

/// The address of a local file, so that no file name is ever taken for a network protocol.
std::string FileUrl(const std::filesystem::path& path);

struct Release {
    void operator()(AVCodecContext* codec) const { Av().avcodec_free_context(&codec); }
    void operator()(AVFormatContext* container) const;
    void operator()(AVFrame* frame) const { Av().av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { Av().av_packet_free(&packet); }
    void operator()(SwrContext* resampler) const { Av().swr_free(&resampler); }
    void operator()(SwsContext* scaler) const { Av().sws_freeContext(scaler); }
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

template <class T>
Owned<T> Own(T* allocated) {
    if (!allocated) throw std::bad_alloc();
    return Owned<T>(allocated);
}

struct PictureFormat {
    int width, height;
    AVPixelFormat pixels;
};

/// Makes `scaler` convert between the two formats, keeping it when it already does.
void PrepareScaler(Owned<SwsContext>& scaler, PictureFormat from, PictureFormat to);

/// The frames of a local file's best stream of one kind.
class StreamDecoder {
public:
    /// `formats` lists the containers that are accepted. Playlists are never among them: they would open other files.
    StreamDecoder(const std::filesystem::path& path, AVMediaType kind, const char* formats);

    /// False at the end. Damaged packets are skipped, as a player would.
    bool Next(AVFrame& frame);
    /// Goes back to the last key frame at or before a time stamp of the stream.
    void Seek(int64_t stamp);

    AVFormatContext& Container() const { return *container_; }
    AVStream& Stream() const { return *container_->streams[stream_]; }
    /// The start of any message about this file.
    const std::string& Failure() const { return failure_; }

private:
    std::string failure_;
    Owned<AVFormatContext> container_;
    Owned<AVCodecContext> codec_;
    Owned<AVPacket> packet_;
    int stream_ = 0;
};

}  // namespace platform::ffmpeg
