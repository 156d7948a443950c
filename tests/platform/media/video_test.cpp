/*
 * Records frames with Mp4Encoder, reads them back with VideoReader and checks pictures, times and
 * seeking. The later tests watch the folder as well: a recording is written to a draft, and the
 * target changes when Finish succeeds. The last one forks a process that abandons its draft, to
 * tell a dead writer's leftovers from a live one's.
 */
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/io/abandoned_writes.h"
#include "platform/media/mp4_encoder.h"
#include "platform/media/video_reader.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

class VideoTest : public RuntimeTest {
protected:
    // Nanoseconds from the start at 24 frames a second: frame 12 gives 500,000,000.
    static int64_t Stamp(int frame) { return ToInt<int64_t>(frame / 24.0 * 1e9); }
    static Image Grey(int level) { return {64, 48, ToColor32(Color::FromBytes(level, level, level))}; }
    static Vec3 PixelAt(const VideoFrame& frame, int x, int y) { return ToColor(frame.image.At(x, y)).RGB(); }

    std::vector<VideoFrame> ReadAll() const {
        VideoReader reader(path);
        std::vector<VideoFrame> frames;
        while (auto frame = reader.NextFrame()) frames.push_back(std::move(*frame));
        return frames;
    }

    TemporaryFolder folder;
    // Built from folder, so it has to be declared after it. The colon in the name must not be
    // taken for part of a URL.
    std::filesystem::path path = folder / "take:1.mp4";
};

TEST_F(VideoTest, DecodesToTheSameFramesSizeAndRateAndSeeks) {
    Mp4Encoder encoder(path, {64, 48, 24});
    // Neighbouring frames differ by 2 in brightness, which ties a decoded picture to its place in
    // the order.
    for (int i = 0; i < 100; ++i) encoder.AddFrame(Grey(2 * i), Stamp(i));
    EXPECT_EQ(encoder.Finish().Take(), path);

    const std::vector<VideoFrame> frames = ReadAll();
    ASSERT_EQ(frames.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(frames[i].time, i / 24.0, 1e-4);
        EXPECT_NEAR(frames[i].image.At(9, 9).g, 2 * i, 2);
        EXPECT_EQ(frames[i].isKeyFrame, i % 48 == 0) << i;
    }

    VideoReader reader(path);
    EXPECT_EQ(reader.Size(), (Vec2Int{64, 48}));
    EXPECT_DOUBLE_EQ(reader.FrameRate(), 24);
    EXPECT_NEAR(reader.Duration(), 100 / 24.0, 0.002);
    // A seek lands on the frame showing at that time: 3.01 * 24 = 72.24 gives 72. Times past
    // either end give the last or the first frame. Since 12 is no key frame, the reader has to
    // decode its way there from an earlier one.
    for (const auto& [time, frame] : {std::pair{3.01, 72}, {0.5, 12}, {60.0, 99}, {-1.0, 0}}) {
        reader.Seek(time);
        EXPECT_NEAR(reader.NextFrame().value().time, frame / 24.0, 1e-4) << time;
    }
}

TEST_F(VideoTest, FitsPicturesUprightAndKeepsLateSkippingStamps) {
    Image picture(100, 100, {255, 0, 0, 255});
    // The first 50 rows are the top half, so a picture stored upside down would show red there.
    std::fill_n(picture.pixels.begin(), 100 * 50, Color32{0, 0, 255, 255});
    // The odd width is rounded up to 128. The square picture then fills 64 by 64 in the middle,
    // from x = 32 to 96, and x = 20 falls in the black bar.
    Mp4Encoder encoder(path, {127, 64, 24});
    for (const int frame : {10, 12, 20}) encoder.AddFrame(picture, Stamp(frame));
    // Stamps have to rise; a repeated one is refused.
    EXPECT_THROW(encoder.AddFrame(picture, Stamp(20)), Error);
    encoder.Finish().Take();

    const std::vector<VideoFrame> frames = ReadAll();
    ASSERT_EQ(frames.size(), 3u);
    // Times count from the first stamp, so frame 20 comes 10 frames after frame 10, and the gap is
    // not filled.
    EXPECT_NEAR(frames[2].time, 10 / 24.0, 1e-4);
    EXPECT_EQ(frames[0].image.width, 128);
    EXPECT_THAT(PixelAt(frames[0], 64, 8), IsNear(kBlue.RGB(), 0.03f));
    EXPECT_THAT(PixelAt(frames[0], 64, 56), IsNear(kRed.RGB(), 0.03f));
    EXPECT_THAT(PixelAt(frames[0], 20, 56), IsNear(kZero, 0.03f));
}

TEST_F(VideoTest, FailuresAreErrorsAndLeaveTheEarlierFile) {
    EXPECT_THROW(Mp4Encoder(folder / "missing/a.mp4", {}), Error);
    EXPECT_THROW(Mp4Encoder(path, {64, 48, 0}), Error);

    std::ofstream(path) << "earlier";
    // The temporary encoder is destroyed without Finish, so its draft goes and the earlier 7 bytes
    // stay.
    Mp4Encoder(path, {}).AddFrame(Grey(0), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 7u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_THROW(VideoReader{path}, Error);

    EXPECT_EQ(Mp4Encoder(path, {}).Finish().Take(), path) << "A recording of no frames still finishes";
}

TEST_F(VideoTest, TheDraftIsTheOwnersAloneAndIsSweptOnlyOnceItsWriterIsGone) {
    namespace fs = std::filesystem;
    const auto drafts = [this] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path())) found.push_back(entry.path());
        return found;
    };
    Mp4Encoder encoder(path, {});
    encoder.AddFrame(Grey(0), 0);
    const std::vector<fs::path> live = drafts();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(fs::status(live[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A writer killed halfway leaves its draft; the next sweep removes that one and keeps the draft being written.
    const pid_t killed = fork();
    // The child leaves through _exit, which skips destructors and exit handlers. Its draft stays
    // behind as after a kill, and the fixture's folder is not removed under the parent.
    if (killed == 0) {
        CreateDraft(folder / "b.mp4");
        _exit(0);
    }
    // The child has to be gone before the sweep, or its draft could still count as being written.
    waitpid(killed, nullptr, 0);
    ASSERT_EQ(drafts().size(), 2u);
    EXPECT_EQ(RemoveAbandonedWrites(folder.Path()), 1);
    EXPECT_EQ(drafts(), live);

    // The sweep has not disturbed the running encoder: it still finishes, and its draft gives way
    // to the finished file.
    EXPECT_EQ(encoder.Finish().Take(), path);
    EXPECT_EQ(drafts(), std::vector{path});
}

}  // namespace
}  // namespace platform
