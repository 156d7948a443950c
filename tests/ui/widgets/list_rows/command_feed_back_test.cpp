#include "ui/widgets/list_rows/command_feed_back.h"

#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/editor_keys.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

class FeedbackLine : public WidgetTest {
protected:
    FeedbackLine() {
        const Ref<SceneObject> host = SceneObject::Create("Feedback", canvas->GetTransform());
        line = host->AddComponent<CommandFeedBack>();
        line->commandField = host->AddComponent<Text>();
        RunFrames();
    }

    /// What the line shows after `seconds` more of frames of a tenth of a second.
    std::string ShownAfter(double seconds) {
        RunFrames(static_cast<int>(std::round(seconds * 10)), 0.1);
        return line->commandField->GetText();
    }

    Ref<CommandFeedBack> line;
};

TEST_F(FeedbackLine, AnImmediateTextReplacesTheOneOnShowAndGetsItsFullTime) {
    EventManager::Post(UIEvent::NORMAL_COMMAND, std::string("saving"));
    EXPECT_EQ(ShownAfter(1), "saving");
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("first"));
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("second"));
    EXPECT_EQ(ShownAfter(0.1), "second");
    EXPECT_EQ(ShownAfter(2.7), "second");
    EXPECT_EQ(ShownAfter(0.4), "");
}

TEST_F(FeedbackLine, ImportantTextsWaitForTheCurrentOneAndGoBeforeNormalOnes) {
    EventManager::Post(UIEvent::NORMAL_COMMAND, std::string("n1"));
    EXPECT_EQ(ShownAfter(0.1), "n1");
    EventManager::Post(UIEvent::NORMAL_COMMAND, std::string("n2"));
    EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("important"));
    // Checked half way through each showing.
    EXPECT_EQ(ShownAfter(1.5), "n1");
    EXPECT_EQ(ShownAfter(3), "important");
    EXPECT_EQ(ShownAfter(3), "n2");
}

TEST_F(FeedbackLine, ThreeImportantTextsShowThreeSecondsEachThenTheLineIsEmpty) {
    for (const char* text : {"a", "b", "c"}) EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string(text));
    EXPECT_EQ(ShownAfter(0.1), "a");
    EXPECT_EQ(ShownAfter(1.5), "a");
    EXPECT_EQ(ShownAfter(3), "b");
    EXPECT_EQ(ShownAfter(3), "c");
    EXPECT_EQ(ShownAfter(3), "");
}

// Each package of one choice in the library says that it is in; the line says so once, then empties as after any
// other text, and a different text still gets its own turn.
TEST_F(FeedbackLine, AnImportantTextThatIsOnShowOrWaitingAlreadyIsSaidOnce) {
    EventManager::Tips("点击底部菜单：添加角色");
    for (int package = 0; package < 5; ++package)
        EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("下载资源完成"));
    EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("保存成功"));
    EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("下载资源完成"));
    EXPECT_EQ(ShownAfter(1.5), "点击底部菜单：添加角色");
    EXPECT_EQ(ShownAfter(3), "下载资源完成");
    EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("下载资源完成"));
    EXPECT_EQ(ShownAfter(3), "保存成功");
    EXPECT_EQ(ShownAfter(3), "");

    // Once it has gone, the same text is news again.
    EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string("下载资源完成"));
    EXPECT_EQ(ShownAfter(0.1), "下载资源完成");
    EXPECT_EQ(ShownAfter(3.2), "");
}

TEST_F(FeedbackLine, ANormalTextThatWaitsLongerThanTenSecondsIsDroppedUnshown) {
    for (int i = 0; i < 4; ++i) EventManager::Post(UIEvent::IMPORTEN_COMMAND, "important " + std::to_string(i));
    EventManager::Post(UIEvent::NORMAL_COMMAND, std::string("too late"));
    std::vector<std::string> shown;
    for (int tenth = 0; tenth < 160; ++tenth) {
        const std::string now = ShownAfter(0.1);
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    EXPECT_THAT(shown, testing::ElementsAre("important 0", "important 1", "important 2", "important 3", ""));
}

TEST_F(FeedbackLine, EveryTipReachesTheLineAtOnce) {
    EventManager::Post(UIEvent::NORMAL_COMMAND, std::string("waiting"));
    EventManager::Post(UIEvent::SHOW_TIPS, std::string("选择一个角色"));
    EXPECT_EQ(ShownAfter(0.1), "选择一个角色");
    EventManager::Tips("提示");
    EXPECT_EQ(ShownAfter(0.1), "提示");
}

// The plate keeps the line readable over a bright scene, and leaves the scene alone while the line is empty.
TEST_F(WidgetTest, TheFeedbackPlateShowsBehindATextAsWideAsItAndGoesWithIt) {
    const Ref<SceneObject> host = Resources::Instantiate(CommandFeedBack::templatePath, canvas->GetTransform());
    const Ref<CommandFeedBack> feedback = host->GetComponent<CommandFeedBack>();
    RunFrames();
    EXPECT_FALSE(feedback->backdrop->GetObject().IsActiveInHierarchy());

    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("点击底部菜单：添加角色"));
    RunFrames();
    ASSERT_TRUE(feedback->backdrop->GetObject().IsActiveInHierarchy());
    const float textWidth = feedback->commandField->PreferredSize(0).value();
    EXPECT_GT(feedback->backdrop->Size().x, textWidth);
    EXPECT_LT(feedback->backdrop->Size().x, textWidth + 100);

    RunFrames(40, 0.1);
    EXPECT_EQ(feedback->commandField->GetText(), "");
    EXPECT_FALSE(feedback->backdrop->GetObject().IsActiveInHierarchy());
}

// A refusal that names its file is often wider than the line at rest but fits the screen: the line and its plate widen
// to hold it on one line, where the text ran out over both ends of its plate.
TEST_F(WidgetTest, ATextWiderThanTheLineAtRestWidensItsPlateToHoldIt) {
    const Ref<SceneObject> host = Resources::Instantiate(CommandFeedBack::templatePath, canvas->GetTransform());
    const Ref<CommandFeedBack> feedback = host->GetComponent<CommandFeedBack>();
    RunFrames();
    EventManager::Post(UIEvent::SHOW_TIPS,
                       std::string("动作文件“far.vmd”的最后一个关键帧在第2147483647帧，动画最多54000帧（半小时），"
                                   "文件可能已损坏。角色保留原来的动画"));
    RunFrames();
    EXPECT_FALSE(feedback->commandField->wrap);
    const float textWidth = feedback->commandField->PreferredSize(0).value();
    const Rect field = feedback->commandField->GetComponent<RectTransform>()->WorldRect();
    const Rect plate = feedback->backdrop->WorldRect();
    EXPECT_GE(field.width, textWidth);
    EXPECT_GT(plate.width, textWidth);
    EXPECT_LE(plate.x, field.x);
    EXPECT_GE(plate.Max().x, field.Max().x);
    EXPECT_GE(plate.x, 0);
    EXPECT_LE(plate.Max().x, 1600);
}

class FeedbackOnAPhone : public WidgetTestOf<> {
protected:
    FeedbackOnAPhone() : WidgetTestOf({540, 960}) {}
};

// A refusal names the file, its cause and what to do; cut off at both edges of a phone, it would say none of them.
TEST_F(FeedbackOnAPhone, ATextWiderThanTheScreenIsWrappedWithinItAndTheLineGrowsToHoldIt) {
    const Ref<SceneObject> host = Resources::Instantiate(CommandFeedBack::templatePath, canvas->GetTransform());
    const Ref<CommandFeedBack> feedback = host->GetComponent<CommandFeedBack>();
    const Ref<RectTransform> line = host->GetComponent<RectTransform>();
    RunFrames();
    const float oneLine = line->Size().y;
    EventManager::Post(UIEvent::SHOW_TIPS,
                       std::string("“dance.fbx”不能作为CC角色：找不到CC角色的骨骼“CC_Base_Pelvis”等。"
                                   "文件里只有骨骼和动作，没有可以显示的模型，请把它作为动画导入"));
    RunFrames();
    const Rect text = feedback->commandField->GetComponent<RectTransform>()->WorldRect();
    const Rect plate = feedback->backdrop->WorldRect();
    EXPECT_GE(text.x, 0);
    EXPECT_LE(text.Max().x, 540);
    EXPECT_GE(plate.x, 0);
    EXPECT_LE(plate.Max().x, 540);
    EXPECT_LE(plate.x, text.x);
    EXPECT_GE(plate.Max().x, text.Max().x);
    // Every line of it lies on the plate.
    const float lines = feedback->commandField->PreferredSize(1).value();
    EXPECT_GT(lines, 2 * feedback->commandField->ShownFontSize());
    EXPECT_GE(line->Size().y, lines);

    // A short text is one line again.
    EventManager::Post(UIEvent::SHOW_TIPS, std::string("保存成功"));
    RunFrames();
    EXPECT_FALSE(feedback->commandField->wrap);
    EXPECT_EQ(line->Size().y, oneLine);
    EXPECT_LT(feedback->backdrop->Size().x, 200);
}

}  // namespace
}  // namespace KuvoLab
