/*
 * Reads a video file as pictures with times in seconds, counted from the stream's own start. The
 * decoded frames wait in a deque inside State. NextFrame takes the front one, decoding another
 * only when none waits, and converts it to an Image at that point. Seek refills the deque so that
 * the next call gives the picture showing at the requested time.
 */
#include "platform/media/video_reader.h"

#include <deque>

#include "platform/media/ffmpeg.h"

namespace platform {

using namespace ffmpeg;

struct VideoReader::State {
    explicit State(const std::filesystem::path& path) : decoder(path, AVMEDIA_TYPE_VIDEO, "mov,matroska,avi,gif") {}

    double Tick() const { return av_q2d(decoder.Stream().time_base); }
    int64_t Start() const { return decoder.Stream().start_time == AV_NOPTS_VALUE ? 0 : decoder.Stream().start_time; }
    double TimeOf(const AVFrame& frame) const {
        // With a time base of 1/12800 and a start of 1024, stamp 7424 lies at 6400 ticks, or 0.5
        // seconds.
        return frame.best_effort_timestamp == AV_NOPTS_VALUE ? 0 : (frame.best_effort_timestamp - Start()) * Tick();
    }

    bool DecodeAhead() {
        Owned<AVFrame> frame = Own(Av().av_frame_alloc());
        if (!decoder.Next(*frame)) return false;
        ahead.push_back(std::move(frame));
        return true;
    }

    Image ToImage(const AVFrame& frame) {
        PrepareScaler(scaler, {frame.width, frame.height, static_cast<AVPixelFormat>(frame.format)},
                      {frame.width, frame.height, AV_PIX_FMT_RGBA});
        constexpr int kUnchanged = 1 << 16;  // A contrast and a saturation of 1, in fixed point.
        const int* matrix = Av().sws_getCoefficients(frame.colorspace);
        // The matrix and range come from the frame, as video may use either range. The RGB side is
        // always full range.
        Av().sws_setColorspaceDetails(scaler.get(), matrix, frame.color_range == AVCOL_RANGE_JPEG, matrix, 1, 0,
                                      kUnchanged, kUnchanged);

        // The converter may write past the end of a row, so it gets a buffer with the library's own padding.
        const Owned<AVFrame> rgba = Own(Av().av_frame_alloc());
        rgba->width = frame.width;
        rgba->height = frame.height;
        rgba->format = AV_PIX_FMT_RGBA;
        Check(Av().av_frame_get_buffer(rgba.get(), 0), decoder.Failure());
        Av().sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, rgba->data, rgba->linesize);

        Image image(frame.width, frame.height);
        for (int y = 0; y < image.height; ++y) {
            // Rows are copied singly because the buffer's rows may be padded, and upside down
            // because an Image starts at the bottom: row 0 of 240 goes to row 239.
            const auto* row = reinterpret_cast<const Color32*>(rgba->data[0] + ptrdiff_t{y} * rgba->linesize[0]);
            std::copy_n(row, image.width, &image.At(0, image.height - 1 - y));
        }
        return image;
    }

    StreamDecoder decoder;
    Owned<SwsContext> scaler;
    std::deque<Owned<AVFrame>> ahead;  // A seek has to look one frame past the one it wants.
};

VideoReader::VideoReader(const std::filesystem::path& path) : state_(std::make_unique<State>(path)) {}
VideoReader::~VideoReader() = default;

Vec2Int VideoReader::Size() const {
    const AVCodecParameters& video = *state_->decoder.Stream().codecpar;
    return {video.width, video.height};
}

double VideoReader::FrameRate() const {
    const AVRational rate = Av().av_guess_frame_rate(&state_->decoder.Container(), &state_->decoder.Stream(), nullptr);
    return rate.den > 0 ? av_q2d(rate) : 0;
}

double VideoReader::Duration() const {
    // An unknown duration is a negative number in the library and becomes 0.
    return std::max<double>(state_->decoder.Container().duration, 0) / AV_TIME_BASE;
}

std::optional<VideoFrame> VideoReader::NextFrame() {
    State& state = *state_;
    if (state.ahead.empty() && !state.DecodeAhead()) return std::nullopt;
    const Owned<AVFrame> frame = std::move(state.ahead.front());
    state.ahead.pop_front();
    return VideoFrame{state.ToImage(*frame), state.TimeOf(*frame), frame->key_frame != 0};
}

void VideoReader::Seek(double seconds) {
    State& state = *state_;
    // Half a tick of tolerance lets a time that came from NextFrame find the same frame again
    // despite rounding.
    seconds = Clamp(seconds, 0, Duration()) + state.Tick() / 2;
    state.decoder.Seek(state.Start() + ToInt<int64_t>(seconds / state.Tick()));
    state.ahead.clear();
    // Decoding starts at a key frame that may lie well before the target. With frames at 0, 0.04
    // and 0.08 and a limit of 0.05, the first is dropped, and 0.04 and 0.08 remain, so nothing
    // decoded past the target is lost. At the end of the file the last frame stays.
    while (state.DecodeAhead() && state.TimeOf(*state.ahead.back()) <= seconds) {
        if (state.ahead.size() > 1) state.ahead.pop_front();
    }
}

}  // namespace platform
