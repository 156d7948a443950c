/*
 * Compares pictures of one box before, during and after its selection, to show that yellow corner
 * marks come and go with it. The box is added by a host's request, but selected and let go through
 * InputCom, so the marks follow from the real selection path.
 */
#include "platform/assets/resources.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/view_test.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// A box in front of the camera, drawn.
class CornerMarksPicture : public DrawingViewTest {
protected:
    CornerMarksPicture() {
        pb::AddProp request;
        request.set_id("pro_box");
        request.set_path(Resources::InstallFolder() / "library/pro/pro_box.kvb");
        Send(request);
        // The request hands back no object, so the box is found by the index that ArchiveCom holds
        // right after adding it.
        box = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
        LookFrom({1.5f, 1.5f, -3}, {0, 0.3f, 0});
    }

    Ref<ArchiveBase> box;
};

TEST_F(CornerMarksPicture, TheSelectedObjectShowsTheCornersOfItsBoxUntilItIsLetGo) {
    const Image before = Picture();
    World::Com<InputCom>()->SelectTargetObject(Ring::GetGoEntity(box->GetObject()), true, false, true);
    RunSeconds(2);  // The outline's flash has gone by then; the marks stay.
    const Image marked = Picture();
    SavePicture("corner_marks", marked);
    const auto isYellow = [](Color32 c) { return c.r > 200 && c.g > 180 && c.b < 80; };
    // Yellow already in the scene is counted in the first picture, so only the surplus is credited
    // to the marks.
    EXPECT_GT(std::ranges::count_if(marked.pixels, isYellow), std::ranges::count_if(before.pixels, isYellow) + 20);

    World::Com<InputCom>()->UnSelectTargetObject(false);
    EXPECT_LE(Difference(Picture(), before), 2);
}

}  // namespace
}  // namespace Kuvo3
