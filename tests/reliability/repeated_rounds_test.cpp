// Many rounds of what a host does all day: open a scene, change it, take its picture. Each round must give back what
// it took.

#include <fstream>

#include <unistd.h>

#include "platform/graphics/gpu_objects.h"
#include "render/capture/capture_test.h"

namespace Kuvo3 {
namespace {

/// The memory that the process holds in RAM, in bytes.
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

class RepeatedRounds : public CaptureTest {
protected:
    RepeatedRounds() {
        OpenPage(270, 480);
        AddFigure();
        for (const char* prop : {"pro_chair", "pro_table"}) AddProp(prop, {1, 0, 0});
        SaveScene(DataPath("start.scene"));
    }

    void Round(int round) {
        LoadScene(DataPath("start.scene"));
        const int figure = Ring::Get().Collect<ArchiveBase>().back()->index;
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        edit.set_optindex(figure);
        edit.set_caxis(pb::RotateY);
        edit.set_optvalue(static_cast<float>(round * 7 % 360));
        Send(edit);
        received.clear();
        Send(Request(pb::CapturePainting::ShotcutPNG, DataPath("round.png")));
        RunUntil([&] { return Notices() > 0; }, "the picture");
        RunFrames(2);
    }
};

TEST_F(RepeatedRounds, LoadingEditingAndCapturingLeaveMemoryAndGraphicsObjectsWhereTheyWere) {
#ifdef __SANITIZE_ADDRESS__
    constexpr int kRounds = 40;  // The sanitizers make each a dozen times slower.
#else
    constexpr int kRounds = 200;
#endif
    constexpr int kSettled = 10;
    [[maybe_unused]] int64_t memory = 0;
    int64_t objects = 0;
    for (int round = 1; round <= kRounds; ++round) {
        Round(round);
        if (round == kSettled) {
            memory = ResidentBytes();
            objects = Gpu::LiveObjectCount();
            ASSERT_GT(objects, 0) << "the rounds drew nothing";
        }
    }
    EXPECT_FALSE(LoadImage(DataPath("round.png")).pixels.empty());
    EXPECT_LE(Gpu::LiveObjectCount(), objects);
#ifndef __SANITIZE_ADDRESS__  // Its quarantine holds freed memory back on purpose.
    // Allocators keep some memory back after a peak; a leak of a picture a round would pass this many times over.
    EXPECT_LT(ResidentBytes() - memory, 16 << 20) << "from " << (memory >> 20) << " MiB";
#endif
}

}  // namespace
}  // namespace Kuvo3
