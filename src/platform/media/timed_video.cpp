#include "platform/media/timed_video.h"

#include <cmath>

namespace platform {
namespace {

constexpr double kUnknownFrameRate = 30;

}  // namespace

TimedVideo::TimedVideo(const std::filesystem::path& path) : path_(path), reader_(path) {
    Rewind(0);
    if (!shown_) throw Error("{} holds no pictures", path.string());
}

double TimedVideo::FrameSeconds() const {
    const double rate = reader_.FrameRate();
    return 1 / (rate > 0 ? rate : kUnknownFrameRate);
}

void TimedVideo::Rewind(double seconds) {
    reader_.Seek(0);
    shown_ = reader_.NextFrame();
    next_ = reader_.NextFrame();
    roundStart_ = seconds;
}

const Image& TimedVideo::At(double seconds) {
    if (seconds < lastAsked_) Rewind(seconds);
    lastAsked_ = seconds;
    for (;;) {
        const double local = seconds - roundStart_;
        while (next_ && next_->time <= local) {
            shown_ = std::move(next_);
            next_ = reader_.NextFrame();
        }
        if (next_) break;
        // The last frame: it shows for one frame's time, and then the video starts over.
        const double end = shown_->time + FrameSeconds();
        if (local < end) break;
        // A long pause skips whole rounds instead of decoding them.
        const double rounds = std::floor(local / end);
        Rewind(roundStart_ + rounds * end);
        if (!shown_) throw Error("{} holds no pictures any more", path_.string());
    }
    return shown_->image;
}

}  // namespace platform
