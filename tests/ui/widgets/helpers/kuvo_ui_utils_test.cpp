#include "ui/widgets/helpers/kuvo_ui_utils.h"

#include "animation/curves/anim_chanel.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/tools/platform_tools.h"
#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/image/codecs.h"
#include "platform/io/json.h"
#include "scene/archive/archive_base.h"
#include "support/engine_stand_in_server.h"
#include "support/scene_test.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

class UiUtils : public WidgetTest {};

TEST_F(UiUtils, RecordsOfTheRecurringButtons) {
    const ButtonParams key =
        KuvoUiUtils::CreateKeyBtn(nullptr, "灯光_颜色", "KEY_EVENT", "key", std::string("灯光_颜色key"));
    EXPECT_EQ(key.name, "key");
    EXPECT_EQ(key.type, ButtonType::SingleButton);
    EXPECT_EQ(key.refreshID, "灯光_颜色key");
    EXPECT_EQ(key.buttonViews, &ButtonDefines::buttonViewNotKey);  // No animation: no key.
    // Without an animation there is no channel to ask, and the colour falls back to the enabled
    // one.
    EXPECT_EQ(KuvoUiUtils::GetColor(nullptr, "x", nullptr), ButtonDefines::enableColor);

    const Ref<GroupButton> swatch = KuvoUiUtils::AddColorBtns("环境光", "COLOR_KEY", {1, 0.5f, 0, 1});
    ASSERT_EQ(swatch->buttons.size(), 1u);
    EXPECT_EQ(swatch->text->GetText(), "环境光");
    // The id is the fixed prefix 颜色编辑 followed by the group's title, so two swatches with
    // different titles can be refreshed separately.
    EXPECT_EQ(swatch->buttons[0]->refreshID, "颜色编辑环境光");
    EXPECT_EQ(swatch->buttons[0]->Type(), ButtonType::SingleToggle);
    EXPECT_FALSE(BtnBgIcon().empty());

    // A cached icon comes with the record at once.
    KuvoUiUtils::iconDic()["icon/ui/测试"] = "png bytes";
    const ButtonParams icon = KuvoUiUtils::GetUiIconButton("测试", "ICON_KEY");
    EXPECT_EQ(icon.imageBytes, "png bytes");
    EXPECT_EQ(icon.refreshID, "icon/ui/测试");
    EXPECT_EQ(icon.buttonViews, &ButtonDefines::mainUiIconButton);
    EXPECT_TRUE(icon.imageAutoSize);
    // The cache outlives the test; an entry left here would answer a later ask for the same icon.
    KuvoUiUtils::iconDic().erase("icon/ui/测试");
}

TEST_F(UiUtils, APositionUnderOtherAnchorsKeepsTheRectanglesOwn) {
    const Ref<RectTransform> parent = RectTransform::Create("Parent", canvas->GetTransform());
    parent->SetSizeDelta({400, 200});
    const Ref<RectTransform> rect = RectTransform::Create("Rect", parent->GetTransform());
    rect->SetSizeDelta({40, 20});
    // The parent is 400 by 200 around its centre, so half its size to the right and down is its
    // lower right corner.
    const Vec3 corner = parent->GetTransform().Position() + Vec3{200, -100, 0};
    // The offset counts from that corner, though the rectangle is anchored at the parent's centre.
    // The anchors stay as they were and the anchored position absorbs the difference: 200 - 30 =
    // 170 and -100 + 15 = -85.
    KuvoUiUtils::SetUIPos(*rect, {-30, 15});
    EXPECT_THAT(rect->GetTransform().Position(), IsNear(corner + Vec3{-30, 15, 0}, 1e-3f));
    EXPECT_THAT(rect->AnchorMin(), IsNear(Vec2{0.5f, 0.5f}));
    EXPECT_THAT(rect->AnchoredPosition(), IsNear(Vec2{170, -85}, 1e-3f));
}

// An icon button's picture comes from the library after the record has gone to its row.
class IconArrival : public WidgetTest {
protected:
    // The server address has to be set before the first icon is asked for. The listener keeps what
    // each event carries, so a test can wait for a number of arrivals.
    IconArrival() {
        PlatformTools::SetKuvoTestServerAddr(server.Address());
        EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP_BY_ID,
                                       [this](int row, const std::string& id, const ButtonParams& picture) {
                                           arrived.push_back({row, id, picture.imageBytes});
                                       });
    }
    // Removes the icon that a test may have brought into the shared cache, so each test starts
    // with an ask that has to go out.
    ~IconArrival() override { KuvoUiUtils::iconDic().erase(std::string(kId)); }

    void Offer(const std::string& png) {
        const std::string offer = ToText({{"data", {{"md5", "m"}, {"url", server.Address() + "/file"}}}});
        server.Answer("/assets/get-icon", {offer});
        server.Answer("/file", {png});
    }
    // Counts the first of the two requests, so downloads of the file do not enter into it.
    size_t Asked() const { return server.Requests("/assets/get-icon").size(); }

    struct Arrival {
        int row;
        std::string id, bytes;
    };
    // Serves both as the cache key and as the id under which the picture is announced.
    static constexpr std::string_view kId = "icon/ui/新图标";
    Kuvo3::StandInServer server;
    std::vector<Arrival> arrived;
};

TEST_F(IconArrival, BothEarlyAsksGoToTheLibraryAndLaterOnesAreAnsweredFromTheCache) {
    const Bytes png = EncodePng(Image(4, 4, {200, 10, 10, 255}));
    const std::string bytes(png.begin(), png.end());
    Offer(bytes);
    // Both asks are made before any frame runs, so the cache is still empty for the second and it
    // goes out too. Each is answered by an event of its own, hence two arrivals.
    const ButtonParams first = KuvoUiUtils::GetUiIconButton("新图标", "ICON_KEY");
    const ButtonParams second = KuvoUiUtils::GetUiIconButton("新图标", "ICON_KEY");
    EXPECT_TRUE(first.imageBytes.empty());
    EXPECT_TRUE(second.imageBytes.empty());
    RunUntil([&] { return arrived.size() == 2; }, "both pictures");
    EXPECT_EQ(Asked(), 2u);
    // The library's name for an icon is the id between "kuvolab/" and ".png".
    EXPECT_EQ(server.Requests("/assets/get-icon")[0].Param("name"), "kuvolab/icon/ui/新图标.png");
    for (const Arrival& arrival : arrived) {
        EXPECT_EQ(arrival.row, 0);
        EXPECT_EQ(arrival.id, kId);
        EXPECT_EQ(arrival.bytes, bytes);
    }

    const ButtonParams later = KuvoUiUtils::GetUiIconButton("新图标", "ICON_KEY");
    EXPECT_EQ(later.imageBytes, bytes);
    // Gives a third request time to show itself; checked at once, the count could not have changed
    // yet.
    RunFrames(5);
    EXPECT_EQ(Asked(), 2u);
}

TEST_F(IconArrival, AnIconTheLibraryLacksLeavesTheButtonWithoutPicture) {
    // A well-formed answer whose data has no URL, which is how an unknown icon looks to the
    // caller.
    server.Answer("/assets/get-icon", {R"({"data":{}})"});
    EXPECT_TRUE(KuvoUiUtils::GetUiIconButton("新图标", "ICON_KEY").imageBytes.empty());
    RunUntil([&] { return Asked() == 1; }, "the ask");
    // The ask has reached the server, but its answer still has to be handled; these frames leave
    // room for an unwanted event before the checks that nothing arrived and nothing was cached.
    RunFrames(10);
    EXPECT_TRUE(arrived.empty());
    EXPECT_FALSE(KuvoUiUtils::iconDic().contains(std::string(kId)));
}

}  // namespace
}  // namespace KuvoLab

namespace KuvoLab {
namespace {

// Needs both worlds: the scene fixture for an animated prop and the widget fixture on top of it
// for the button side.
class KeyButtonLook : public WidgetTestOf<SceneTest> {};

TEST_F(KeyButtonLook, FollowsWhetherTheChannelHasKeysAndOneAtTheCurrentFrame) {
    const Ref<ArchiveBase> prop = AddProp();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());
    struct Case {
        int frame;
        const ButtonViews* views;
        Color colour;
    };
    // The animation exists here but the channel has no key yet, which looks the same as having no
    // animation.
    EXPECT_EQ(KuvoUiUtils::GetKeyViews(animation.Get(), "localPosition.x", nullptr), &ButtonDefines::buttonViewNotKey);
    // One key at frame 5. The key is set through the enum value and queried below by the text
    // "localPosition.x"; both mean the same channel.
    animation->KeyObj(0, prop->GetTransform(), 5, ANIM_CHANEL::localPositionX);
    const Case cases[] = {
        {7, &ButtonDefines::buttonViewHasKey, ButtonDefines::c802532},
        {5, &ButtonDefines::buttonViewCurKey, ButtonDefines::cFF4963},
    };
    for (const Case& c : cases) {
        // The helpers take no frame argument but read this shared model, so it has to be set
        // before each query. Frame 7 shows a channel that has keys elsewhere, frame 5 one with a
        // key right there.
        AnimModel::Instance().TimeLine_Frame = c.frame;
        EXPECT_EQ(KuvoUiUtils::GetKeyViews(animation.Get(), "localPosition.x", nullptr), c.views) << c.frame;
        EXPECT_EQ(KuvoUiUtils::GetColor(animation.Get(), "localPosition.x", prop->GetTransform()), c.colour);
        // The finished record must carry the same views as the direct query, so a button and its
        // later refresh agree.
        EXPECT_EQ(KuvoUiUtils::CreateKeyBtn(animation.Get(), "localPosition.x", "K", "key", 0).buttonViews, c.views);
    }
}

}  // namespace
}  // namespace KuvoLab
