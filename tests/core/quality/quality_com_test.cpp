#include "core/quality/quality_com.h"

#include "platform/rendering/pipeline.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using Quality = EngineTest;
using testing::ElementsAre;

TEST_F(Quality, QueriesAreAnsweredOnePerFrame) {
    const auto query = Msg<pb::SetQuality>(R"({"level": -1})");
    received.clear();
    Queue(query);
    Queue(query);
    Queue(pb::GetOperHistory());
    for (size_t frame = 1; frame <= 3; ++frame) {
        RunFrames();
        EXPECT_EQ(received.size(), frame);
    }
    EXPECT_THAT(ReceivedMethods(), ElementsAre("SetQuality", "SetQuality", "GetOperHistory"));
    EXPECT_EQ(Await<pb::SetQuality>().level(), 1);
}

TEST_F(Quality, ALevelWithoutAPresetTakesTheNearestAndIsReportedAsGiven) {
    for (const auto& [level, preset] : {std::pair(7, 2), {-5, 0}}) {
        pb::SetQuality request;
        request.set_level(level);
        Send(request);
        EXPECT_EQ(Pipeline::Get().quality.shadowResolution, RenderQuality::Preset(preset).shadowResolution);
        EXPECT_EQ(Ask<pb::SetQuality>(R"({"level": -1})").level(), level);
    }
    EXPECT_THAT(TakeErrors(), testing::Each(testing::StartsWith("SetQuality: layer")));
}

TEST_F(Quality, AmbientOcclusionIsOffUntilTheHostAsks) {
    const RenderFeature* feature = Pipeline::Get().FindFeature("ScreenSpaceAmbientOcclusion");
    ASSERT_TRUE(feature);
    EXPECT_FALSE(feature->active);
    EXPECT_FALSE(Ask<pb::OptSSAO>().ison());
    Send<pb::OptSSAO>(R"({"operType": "Set", "isOn": true})");
    EXPECT_TRUE(feature->active);
    EXPECT_TRUE(Ask<pb::OptSSAO>().ison());
}

}  // namespace
}  // namespace Kuvo3
