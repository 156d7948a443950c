/*
 * Encodes pictures with time stamps into an H.264 video on a thread of its own. AddFrame passes
 * each picture to the Queue, which turns its stamp into ticks and puts it in a bounded deque. The
 * worker takes it out and has Mp4File letterbox, scale and encode it into a draft. Finish joins
 * the worker, throws the failure it may have kept, and otherwise closes the file and gives it its
 * final name.
 */
#include "platform/media/mp4_encoder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/scoped.h"
#include "platform/io/abandoned_writes.h"
#include "platform/media/ffmpeg.h"

namespace platform {
namespace {

using namespace ffmpeg;
namespace fs = std::filesystem;

constexpr int kTicksPerSecond = 60'000;  // A whole number of ticks for a frame at all the usual rates.
constexpr int kMaxSide = 16'384;
constexpr double kMaxFrameRate = 1000;
constexpr size_t kMaxQueuedPictures = 4;

// The colour planes of YUV 4:2:0 have half the width and height, hence even sizes: 255 becomes
// 256, and 256 stays.
int RoundUpToEven(int value) { return value + value % 2; }

/// The picture in the middle of a black one that has the video's proportions.
Image Letterbox(Image picture, int videoWidth, int videoHeight) {
    // At most one side grows. A picture of 100 by 100 for a video of 1920 by 1080 becomes 178 wide
    // and stays 100 high, so it is copied in 39 pixels from the left.
    const double aspect = static_cast<double>(videoWidth) / videoHeight;
    const int width = std::max(picture.width, RoundToInt(picture.height * aspect));
    const int height = std::max(picture.height, RoundToInt(picture.width / aspect));
    // A single pixel may be due to rounding alone. The scaler stretches it away, which spares a
    // copy.
    if (width <= picture.width + 1 && height <= picture.height + 1) return picture;

    Image boxed(width, height);
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(&picture.At(0, y), picture.width,
                    &boxed.At((width - picture.width) / 2, (height - picture.height) / 2 + y));
    }
    return boxed;
}

/// The encoding itself, step by step on the calling thread.
class Mp4File {
public:
    Mp4File(const fs::path& path, const VideoSettings& settings)
        : settings_(settings), path_(path), failure_(fmt::format("Cannot write the video {}", path.string())) {
        // The frame rate is tested as a negated range so that NaN, for which every comparison is
        // false, is refused as well.
        if (std::min(settings.width, settings.height) < 1 || std::max(settings.width, settings.height) > kMaxSide ||
            !(settings.frameRate > 0 && settings.frameRate <= kMaxFrameRate)) {
            throw Error("{}: {} by {} pixels at {} frames per second is no usable format", failure_, settings.width,
                        settings.height, settings.frameRate);
        }
        if (fs::is_directory(path)) throw Error("{}: it is a folder", failure_);
        // The destructor does not run when the constructor throws, so this guard removes the draft
        // until both steps are done.
        ScopeExit undo([this] { RemoveDraft(); });
        OpenCodec();
        OpenContainer();
        undo.Dismiss();
    }

    ~Mp4File() { RemoveDraft(); }

    void Write(Image picture, int64_t tick) {
        const Image boxed = Letterbox(std::move(picture), codec_->width, codec_->height);
        PrepareScaler(scaler_, {boxed.width, boxed.height, AV_PIX_FMT_RGBA},
                      {codec_->width, codec_->height, codec_->pix_fmt});
        // The codec may still refer to the previous picture's buffer, in which case the frame gets
        // a new one instead of being overwritten.
        Check(Av().av_frame_make_writable(frame_.get()), failure_);
        // The last row of an Image is the top of the picture. Starting there with a negative
        // stride turns it over without a copy.
        const uint8_t* const topRow[4] = {&boxed.At(0, boxed.height - 1).r};
        const int downwards[4] = {-boxed.width * static_cast<int>(sizeof(Color32))};
        Av().sws_scale(scaler_.get(), topRow, downwards, 0, boxed.height, frame_->data, frame_->linesize);

        // Key frames go by time rather than by count, since the stamps may skip.
        const bool isKey = tick >= nextKeyTick_;
        // With two seconds between key frames, one at tick 0 makes the next the first picture at
        // tick 120,000 or later.
        if (isKey) nextKeyTick_ = tick + RoundToInt(settings_.secondsBetweenKeyFrames * kTicksPerSecond);
        frame_->pict_type = isKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        frame_->pts = tick;
        Encode(frame_.get());
    }

    // Called once, after the last Write. The rename comes after everything that can fail in
    // writing, so an error leaves the file at the path as it was.
    fs::path Close() {
        Encode(nullptr);
        Check(Av().av_write_trailer(container_.get()), failure_);
        Check(Av().avio_closep(&container_->pb), failure_);
        fs::rename(draft_, path_);
        return path_;
    }

private:
    void RemoveDraft() const {
        std::error_code ignored;
        if (!draft_.empty()) fs::remove(draft_, ignored);
    }

    void OpenCodec() {
        const AVCodec* encoder = Av().avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!encoder) throw Error("{}: no H.264 encoder is installed", failure_);
        codec_ = Own(Av().avcodec_alloc_context3(encoder));
        // Write reuses this one frame, which must match the codec in size and pixel format, so
        // both are set together.
        frame_->width = codec_->width = RoundUpToEven(settings_.width);
        frame_->height = codec_->height = RoundUpToEven(settings_.height);
        frame_->format = codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->colorspace = AVCOL_SPC_SMPTE170M;  // The matrix that the scaler converts with.
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->time_base = {1, kTicksPerSecond};
        codec_->framerate = {kTicksPerSecond, TicksPerFrame()};
        codec_->bit_rate = settings_.bitRate;
        codec_->gop_size = std::max(1, CeilToInt(settings_.secondsBetweenKeyFrames * settings_.frameRate));
        codec_->max_b_frames = 0;
        // Puts the stream's parameter sets into the codec's extradata, which OpenContainer copies
        // for the MP4 header. It has to be set before the codec is opened.
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

        AVDictionary* options = nullptr;
        // An encoder that does not know an option leaves it in the dictionary, so there may be
        // something to free even after success.
        const ScopeExit freeOptions([&] { Av().av_dict_free(&options); });
        Av().av_dict_set(&options, "preset", "veryfast", 0);
        // No extra key frames at scene cuts: Write and the group size decide where they go.
        Av().av_dict_set(&options, "sc_threshold", "0", 0);
        Check(Av().avcodec_open2(codec_.get(), encoder, &options), failure_);
        Check(Av().av_frame_get_buffer(frame_.get(), 0), failure_);
    }

    void OpenContainer() {
        AVFormatContext* container = nullptr;
        Check(Av().avformat_alloc_output_context2(&container, nullptr, "mp4", nullptr), failure_);
        container_.reset(container);
        AVStream* stream = Av().avformat_new_stream(container, nullptr);
        if (!stream) throw std::bad_alloc();
        stream->time_base = codec_->time_base;
        Check(Av().avcodec_parameters_from_context(stream->codecpar, codec_.get()), failure_);
        // The draft's path is stored before the file is opened, so RemoveDraft finds it even if
        // opening fails.
        Check(Av().avio_open(&container->pb, FileUrl(draft_ = CreateDraft(path_)).c_str(), AVIO_FLAG_WRITE), failure_);
        Check(Av().avformat_write_header(container, nullptr), failure_);
    }

    // 2500 ticks at 24 frames per second, and still 60 at the highest rate allowed.
    int TicksPerFrame() const { return RoundToInt(kTicksPerSecond / settings_.frameRate); }

    /// Null lets out the frames that the codec still holds.
    void Encode(const AVFrame* frame) {
        Check(Av().avcodec_send_frame(codec_.get(), frame), failure_);
        for (;;) {
            const int received = Av().avcodec_receive_packet(codec_.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            Check(received, failure_);
            packet_->duration = TicksPerFrame();
            Av().av_packet_rescale_ts(packet_.get(), codec_->time_base, container_->streams[0]->time_base);
            Check(Av().av_interleaved_write_frame(container_.get(), packet_.get()), failure_);
        }
    }

    VideoSettings settings_;
    fs::path path_, draft_;
    std::string failure_;
    Owned<AVFormatContext> container_;
    Owned<AVCodecContext> codec_;
    Owned<SwsContext> scaler_;
    Owned<AVFrame> frame_ = Own(Av().av_frame_alloc());
    Owned<AVPacket> packet_ = Own(Av().av_packet_alloc());
    int64_t nextKeyTick_ = 0;
};

}  // namespace

/// Carries pictures from the caller's thread to the one that encodes them.
class Mp4Encoder::Queue {
public:
    // The file is opened on the caller's thread, so bad settings throw from the constructor. The
    // thread is the last member, because Work uses all the others from its start.
    Queue(const fs::path& path, const VideoSettings& settings) : file_(path, settings), thread_([this] { Work(); }) {}
    // Pictures still waiting are encoded before the thread ends. Without Finish, the file's
    // destructor then removes the draft.
    ~Queue() { Drain(); }

    void Push(Image picture, int64_t nanoseconds) {
        if (picture.pixels.empty()) throw Error("A video cannot take an empty picture");
        if (lastTick_ && nanoseconds <= lastStamp_) {
            throw Error("The picture at {} ns is not later than the one at {} ns", nanoseconds, lastStamp_);
        }
        if (!lastTick_) firstStamp_ = nanoseconds;
        lastStamp_ = nanoseconds;
        // Converted before subtracting, since the difference of two distant stamps could overflow
        // 64 bits.
        const double seconds = (static_cast<double>(nanoseconds) - static_cast<double>(firstStamp_)) * 1e-9;
        // Ticks must grow even where stamps lie closer than one tick, about 16,667 ns. Stamps of 0
        // and 5,000 ns get ticks 0 and 1.
        lastTick_ = std::max(ToInt<int64_t>(seconds * kTicksPerSecond + 0.5), lastTick_.value_or(-1) + 1);

        std::unique_lock guard(lock_);
        // The wait ends even after a failure, because Work goes on taking pictures out without
        // encoding them.
        changed_.wait(guard, [this] { return waiting_.size() < kMaxQueuedPictures; });
        waiting_.emplace_back(std::move(picture), *lastTick_);
        changed_.notify_all();
    }

    fs::path Finish() {
        // No lock covers the failure and the file. They are the worker's until its thread has been
        // joined.
        Drain();
        if (failure_) std::rethrow_exception(failure_);
        return file_.Close();
    }

private:
    void Work() {
        for (;;) {
            std::unique_lock guard(lock_);
            changed_.wait(guard, [this] { return closed_ || !waiting_.empty(); });
            // Empty here means closed as well, so whatever was queued before the closing has been
            // taken out.
            if (waiting_.empty()) return;
            auto [picture, tick] = std::move(waiting_.front());
            waiting_.pop_front();
            changed_.notify_all();
            // Encoding runs without the lock, so the caller can queue more pictures meanwhile.
            guard.unlock();
            try {
                if (!failure_) file_.Write(std::move(picture), tick);
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
    }

    void Drain() {
        {
            // Set under the lock, or the worker could miss the change between testing its
            // condition and falling asleep.
            const std::scoped_lock guard(lock_);
            closed_ = true;
        }
        changed_.notify_all();
        // Comes here twice after Finish, the second time from the destructor, when the thread is
        // already joined.
        if (thread_.joinable()) thread_.join();
    }

    Mp4File file_;
    std::exception_ptr failure_;
    int64_t firstStamp_ = 0, lastStamp_ = 0;
    std::optional<int64_t> lastTick_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<Image, int64_t>> waiting_;
    bool closed_ = false;
    std::thread thread_;
};

Mp4Encoder::Mp4Encoder(const fs::path& path, const VideoSettings& settings)
    : queue_(std::make_shared<Queue>(path, settings)) {}

Mp4Encoder::~Mp4Encoder() = default;

Mp4Encoder::Queue& Mp4Encoder::OpenQueue() {
    if (!queue_) throw Error("The video has already been finished");
    return *queue_;
}

void Mp4Encoder::AddFrame(Image picture, int64_t nanoseconds) { OpenQueue().Push(std::move(picture), nanoseconds); }

// Moving the queue into the job leaves the member null, which is what makes a later AddFrame or
// Finish throw.
Task<fs::path> Mp4Encoder::Finish() {
    OpenQueue();
    // The job lets go of the queue as it ends, so that a failed draft is gone by the time anybody hears of it.
    return OnWorker([queue = std::move(queue_)]() mutable { return std::exchange(queue, nullptr)->Finish(); });
}

}  // namespace platform
