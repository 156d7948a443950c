// The clip's body-part switch board: each switch sends the clip's whole ban list and tells the track view.

#include "ui/panels/anim_panels/animation_layer_ban_view.h"

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_widgets.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Part = pb::AnimationClipExt;

// Opens the switch board for one clip and follows each tap to its two outputs: the command queued
// for the clip and the list posted to the track view. The constructor subscribes before a board
// exists, so told gathers the lists posted during the test in order, while SentBan unpacks just
// the latest command. The later tests point an open board at another clip and close it by both
// routes, checking that neither old clicks nor an old listener survive.
class BanView : public CoordinatorTest {
protected:
    BanView() {
        EventManager::AddEventListener(UIEvent::TIME_LINE_TRACK_UPDATE_BAN_LIST,
                                       [this](const std::vector<Part::BanBodyPart>& list) { told.push_back(list); });
    }

    /// Opens the board as the track view does, for clip 3 of object 5.
    void Open(const std::vector<Part::BanBodyPart>& banList) {
        view = AnimationLayerBanView::Create(EditorLayer(KVUILayer::UI), 5, 3, banList);
        RunFrames(2);
    }
    /// The parts that the latest queued command bans.
    std::vector<int> SentBan() const {
        // The expected indexes are those Open passes, so this helper fits a board that still shows
        // clip 3 of object 5.
        const auto operation = LastQueued<pb::TimelineClipOperation>();
        EXPECT_EQ(operation.opertype(), pb::TimelineClipOperation::Set);
        EXPECT_EQ(operation.objindex(), 5);
        EXPECT_EQ(operation.clipindex(), 3);
        EXPECT_EQ(operation.tracktype(), pb::AnimationTrack);
        EXPECT_EQ(operation.key(), "AnimationBanPart");
        Part ext;
        // UnpackTo returns false when the packed message is of another type, so this also checks
        // what kind of clip data was sent.
        EXPECT_TRUE(operation.clipdata().clipdata().UnpackTo(&ext));
        return {ext.banbodyparts().begin(), ext.banbodyparts().end()};
    }
    // A selected switch means the part is not banned: with Head in the ban list, its button is
    // unselected. at() throws for a missing name instead of adding an entry.
    bool Selected(const char* name) const { return view->buttonDic.at(name)->isSelected; }

    Ref<AnimationLayerBanView> view;
    std::vector<std::vector<Part::BanBodyPart>> told;
};

TEST_F(BanView, TheTemplateHoldsTheElevenPartsAndTheCloseRow) {
    Open({});
    ASSERT_TRUE(view) << AnimationLayerBanView::templatePath << " carries no AnimationLayerBanView";
    ASSERT_TRUE(view->center) << AnimationLayerBanView::templatePath << " lacks center";
    ASSERT_TRUE(view->group) << AnimationLayerBanView::templatePath << " lacks group";
    for (const char* name : {"Spine", "Body", "Head", "LeftFoot", "RightFoot", "LeftShoulder", "RightShoulder",
                             "LeftHand", "RightHand", "RightArmBend", "LeftArmBend"}) {
        EXPECT_TRUE(view->buttonDic.contains(name)) << AnimationLayerBanView::templatePath << " lacks " << name;
        EXPECT_NO_THROW(AnimationLayerBanView::PartOf(name));
    }
    // Together with the loop above, a size of eleven proves there is no button beyond the listed
    // names.
    EXPECT_EQ(view->buttonDic.size(), 11u);
    EXPECT_THROW(AnimationLayerBanView::PartOf("Tail"), std::exception);
}

TEST_F(BanView, SwitchingPartsSendsTheWholeBanListInTheOrderFirstMet) {
    Open({Part::Head});
    EXPECT_FALSE(Selected("Head"));
    EXPECT_TRUE(Selected("LeftHand"));
    EXPECT_TRUE(Selected("Spine"));

    // The list goes from {Head} to {Head, Lefthand} here; the next tap switches Head back on and
    // leaves {Lefthand}.
    Tap("左手");
    EXPECT_FALSE(Selected("LeftHand"));
    EXPECT_THAT(SentBan(), ElementsAre(Part::Head, Part::Lefthand));
    Tap("头部");
    EXPECT_THAT(SentBan(), ElementsAre(Part::Lefthand));
    // The arm-bend buttons stand for the opposite forearm.
    Tap("左小臂");
    EXPECT_THAT(SentBan(), ElementsAre(Part::Lefthand, Part::Leftarmbend));
    EXPECT_THAT(told, ElementsAre(ElementsAre(Part::Head, Part::Lefthand), ElementsAre(Part::Lefthand),
                                  ElementsAre(Part::Lefthand, Part::Leftarmbend)));
}

TEST_F(BanView, RetargetingForgetsTheEarlierClicks) {
    Open({Part::Head});
    Tap("左手");
    view->UpdataData(6, 1, {});
    RunFrames();
    for (const auto& [name, button] : view->buttonDic) EXPECT_TRUE(button->isSelected) << name;
    EXPECT_THAT(view->BanList(), IsEmpty());

    // A click kept from the earlier clip would appear beside Body in this command.
    Tap("胯部");
    const auto operation = LastQueued<pb::TimelineClipOperation>();
    EXPECT_EQ(operation.objindex(), 6);
    EXPECT_EQ(operation.clipindex(), 1);
    Part ext;
    ASSERT_TRUE(operation.clipdata().clipdata().UnpackTo(&ext));
    EXPECT_THAT(ext.banbodyparts(), ElementsAre(Part::Body));
}

TEST_F(BanView, ClosingFromTheBoardOrTheTrackViewDestroysIt) {
    Open({});
    Tap("关闭");
    RunFrames();
    EXPECT_FALSE(view);

    // The track view closes it by posting the close parameter; later posts reach nobody.
    Open({});
    EventManager::Post(AnimationLayerBanView::eventKey, true, std::any(std::string("关闭")));
    RunFrames();
    EXPECT_FALSE(view);
    const std::size_t before = queued.size();
    // The count was taken after the close, so a listener left behind by the destroyed board could
    // show up as one more queued command.
    EventManager::Post(AnimationLayerBanView::eventKey, false, std::any(std::string("Head")));
    EXPECT_EQ(queued.size(), before);
}

}  // namespace
}  // namespace Kuvo3
