/*
 * Checks how a page context holds its render targets and looks up its pictures. Init makes four
 * targets, SwitchRT trades the destination for the scratch, and Release gives up those four but
 * leaves the borrowed camera target alone.
 */
#include "render/painting/pipeline_context.h"

#include "support/graphics_test.h"

namespace Kuvo3::Painting {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Context : public GraphicsTest {};

TEST_F(Context, TargetsAreKeptWhileTheSizeStaysAndMadeAnewForAnother) {
    PipelineContext ctx;
    ctx.Init(16, 8, nullptr, true);
    const Shared<RenderTarget> first = ctx.rtDstBlend;
    ctx.SwitchRT();
    EXPECT_EQ(ctx.rtTempBlend, first) << "the destination is now the scratch";
    ctx.Init(16, 8, nullptr, true);
    EXPECT_EQ(ctx.rtTempBlend, first) << "the same size keeps all four, whichever is the scratch";
    ctx.Init(8, 8, nullptr, false);
    EXPECT_NE(ctx.rtTempBlend, first);
    EXPECT_EQ(ctx.rtMask->Size(), Vec2Int(8, 8));
    EXPECT_EQ(ctx.rtDstBlend->Description().format, PixelFormat::Float);
    EXPECT_TRUE(ctx.rtDstBlend->Description().randomWrite);

    // The camera handle shares the source target here, so Release must drop the context's own
    // handle without taking the target from rtCamera.
    ctx.rtCamera = ctx.rtSrcBlend;
    const std::unique_ptr<PipelineContext> copy = ctx.Copy();
    EXPECT_FALSE(copy->isInit);
    EXPECT_EQ(copy->tmpData, ctx.tmpData) << "a copy draws from the same pictures";
    EXPECT_NE(copy->rtDstBlend, ctx.rtDstBlend);
    EXPECT_FALSE(copy->rtCamera);

    ctx.Release();
    EXPECT_FALSE(ctx.rtMask || ctx.rtDstBlend || ctx.rtSrcBlend || ctx.rtTempBlend);
    EXPECT_TRUE(ctx.rtCamera) << "a lent target is the lender's";
    ctx.Release();
}

TEST_F(Context, OnlyAPathThatIsNotThereIsAnError) {
    PipelineContext ctx;
    (*ctx.tmpData)["a.png"] = MakeShared<Texture2D>(Image(1, 1));
    // An empty path yields no texture and no error. The log is checked before b.png is asked for,
    // so the error found afterwards can come from that path alone.
    EXPECT_TRUE(ctx.GetTex("a.png"));
    EXPECT_FALSE(ctx.GetTex(""));
    EXPECT_THAT(log.TakeErrors(), IsEmpty());
    EXPECT_FALSE(ctx.GetTex("b.png"));
    EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("b.png")));
}

}  // namespace
}  // namespace Kuvo3::Painting
