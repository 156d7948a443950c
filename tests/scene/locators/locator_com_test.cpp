/*
 * Sends locator commands through the message path and checks what the scene holds afterwards. A
 * default OperLocator adds a locator and a Del takes one away by entity index, while a parented
 * locator must keep its name and place through a save and reload.
 */
#include "scene/locators/locator_com.h"

#include "platform/rendering/line_renderer.h"
#include "support/scene_objects_test.h"

namespace Kuvo3 {
namespace {

using Locators = SceneObjectsTest;

TEST_F(Locators, AreAddedAtTheOriginAndDeletedByIndex) {
    const auto nodes = [] { return World::Com<LocatorCom>()->GetNodes(); };
    Send(pb::OperLocator());
    Send(pb::OperLocator());
    ASSERT_EQ(nodes().size(), 2u);
    const int first = nodes()[0].index(), second = nodes()[1].index();
    EXPECT_EQ(nodes()[0].name(), "定位器");
    RunSeconds(1);  // A new locator draws the view to three metres from it.
    EXPECT_NEAR(Existing(second).GetComponent<LineRenderer>()->startWidth, 0.003f, 1e-5f);

    const int group = Assets().AddGroup()->id;
    auto remove = Msg<pb::OperLocator>(R"({"operType": "Del"})");
    // The first index names a locator. The group's index and 999 do not, so those two commands
    // must change nothing.
    for (const int index : {first, group, 999}) {
        remove.set_index(index);
        Send(remove);
    }
    ASSERT_EQ(nodes().size(), 1u);
    EXPECT_EQ(nodes()[0].index(), second);
    EXPECT_TRUE(Ring::Get().GetGoEntity(group));
}

TEST_F(Locators, AnAttachedOneKeepsItsNameAndPlaceThroughALoad) {
    const int holder = AddObject({1, 2, 3}, {0, 90, 0}, {2, 2, 2}), attached = AddObject({4, 5, 6});
    TransformOf(attached).SetParent(Existing(holder).childContainer());
    Existing(attached).GetObject().name = "gaze";
    SaveAndReload();
    EXPECT_EQ(Existing(attached).GetName(), "gaze");
    // The holder is moved, turned and scaled by 2, so mixing up local and world positions would
    // miss {4, 5, 6}.
    EXPECT_THAT(TransformOf(attached).Position(), IsNear(Vec3{4, 5, 6}));
}

}  // namespace
}  // namespace Kuvo3
