/*
 * Plays a video by holding one decoded frame ahead in next_ and showing it once time_ reaches its
 * time. Play opens the reader and shows the first picture at once; Update then advances the clock,
 * until Stop drops all state.
 */
#include "platform/canvas/video_player.h"

#include "platform/base/scoped.h"
#include "platform/graphics/gpu.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {

void VideoPlayer::Play() {
    Stop();
    reader_ = std::make_unique<VideoReader>(LocalPathOf(url));
    Advance(0);
}

void VideoPlayer::Stop() {
    reader_.reset();
    next_.reset();
    picture_ = nullptr;
    time_ = 0;
}

void VideoPlayer::Update() {
    if (reader_) Advance(Clock::DeltaTime());
}

void VideoPlayer::Advance(double seconds) {
    // Anything thrown while decoding or showing leaves the player stopped.
    ScopeExit stopOnFailure([this] { Stop(); });
    time_ += seconds;
    // With no frame left, the last picture still stays until the full duration has passed.
    if (!next_ && (time_ == 0 || time_ >= reader_->Duration())) {
        if (picture_ && !looping) return Stop();
        if (picture_) reader_->Seek(time_ = 0);
        next_ = reader_->NextFrame();
    }
    // Frames that fell due together are skipped up to the latest; the very first is shown whatever
    // its time.
    std::optional<VideoFrame> due;
    while (next_ && (next_->time <= time_ || (!due && !picture_))) due = std::exchange(next_, reader_->NextFrame());
    if (due) Show(std::move(due->image));
    stopOnFailure.Dismiss();
}

void VideoPlayer::Show(Image image) {
    if (picture_) {
        picture_->SetPixels(std::move(image));
    } else {
        picture_ = MakeShared<Texture2D>(std::move(image));
        picture_->wrap = Wrap::Clamp;
    }
    if (target) Gpu::Blit(picture_, target);
}

void VideoPlayer::Describe(Fields& fields) {
    fields("url", url);
    fields("looping", looping);
}

}  // namespace platform
