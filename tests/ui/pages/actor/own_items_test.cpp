// Each kind of own item, on a fresh data folder: saved from the selection through the save dialog, listed on its page
// with the picture the dialog took and without a damaged file beside it, loaded, copied where its page offers it, and
// deleted with its file.

#include <filesystem>

#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "ui/bottom_menu/bottom_menu_test.h"
#include "ui/editmode/top_row_input.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::Not;

struct OwnKind {
    const char* save;               ///< The save dialog's button.
    const char* folder;             ///< Below "{data}/self".
    const char* from;               ///< The library item it is saved from.
    bool fromLibrary;               ///< Listed among the library's tabs, which show while nothing is selected.
    std::vector<const char*> path;  ///< The taps that open the list.
    int listRow;
    pb::LoadKuvoPose::OperTarget load;  ///< What tapping the item, or its "加载", loads.
    const char* loadButton;             ///< Empty where tapping the item loads it.
    bool copies;
};

class OwnItems : public BottomMenuTest, public testing::WithParamInterface<OwnKind> {
protected:
    // Drawing is on for the pictures; a small screen keeps each frame quick.
    OwnItems() : BottomMenuTest(Device{.screen = {540, 1170}, .dpi = 200, .drawing = Drawing::On}) {}

    void OpenList() {
        for (const char* tap : GetParam().path) {
            Matches(tap).size() > 1 ? Tap(tap, static_cast<int>(Matches(tap).size())) : Tap(tap);
            RunFrames(2);
        }
    }
};

TEST_P(OwnItems, AreSavedListedWithTheirPictureLoadedAndDeleted) {
    const OwnKind& kind = GetParam();
    const std::string from = kind.from;
    Select(from.starts_with("pro/") ? Add<ArchiveProp, pb::AddProp>(from) : Add<ArchiveActor, pb::AddActor>(from));
    Tap("保存自制");
    Tap(kind.save);
    Fill(TopRowInput(2), "mine");
    Tap("确定");
    const fs::path file = DataFolder() / "self" / kind.folder / "mine.bytes";
    RunUntil([&] { return fs::exists(file); }, file.string());
    RunSeconds(0.6);
    EXPECT_THAT(messages, Contains("mine" + file.string() + "  已完成！"));
    EXPECT_TRUE(fs::exists(DataFolder() / "self" / kind.folder / "mine.png")) << "the dialog takes its picture";

    // A damaged file beside it is left out, so it can never be loaded.
    WriteFile(DataFolder() / "self" / kind.folder / "broken.bytes", std::string("\xff\xff\x01", 3));
    if (kind.fromLibrary) Deselect();
    OpenList();
    ASSERT_THAT(Labels(kind.listRow), Contains("mine"));
    EXPECT_THAT(Labels(kind.listRow), Not(Contains("broken")));
    const Ref<CommonButton> button = Button(kind.listRow, "mine");
    const auto view = button->GetComponent<KuvoLab::BaseButtonView>();
    EXPECT_TRUE(view && view->image && view->image->texture) << "listed with its picture";

    queued.clear();
    Tap("mine");
    if (*kind.loadButton) Tap(kind.loadButton);
    RunUntil([&] { return std::ranges::count(QueuedMethods(), "LoadKuvoPose") > 0; }, "the load");
    EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().path(), file.string());
    EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().opertarget(), kind.load);

    if (kind.copies) {
        Tap("复制", 2);  // The top row has one for the selection.
        RunSeconds(0.2);
        EXPECT_THAT(Labels(kind.listRow), Contains("mine_1"));
        Tap("mine");
    }
    Matches("删除").size() > 1 ? Tap("删除", static_cast<int>(Matches("删除").size())) : Tap("删除");
    RunSeconds(0.2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(Labels(kind.listRow), Not(Contains("mine")));
    EXPECT_THAT(TakeErrors(), testing::Each(testing::HasSubstr("broken.bytes"))) << "the damaged file is named";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnItems,
    testing::Values(
        OwnKind{"保存右手",
                "RightHand",
                "ch/ch_mannequin",
                false,
                {"手势", "自制", "右手"},
                3,
                pb::LoadKuvoPose::RightHand,
                "",
                true},
        OwnKind{
            "保存表情", "Face", "ch/ch_vriod_002", false, {"表情", "自制"}, 2, pb::LoadKuvoPose::Face, "使用", true},
        OwnKind{"保存角色",
                "Actor",
                "ch/ch_mannequin",
                true,
                {"添加角色", "自制", "角色列表"},
                3,
                pb::LoadKuvoPose::Actor,
                "加载",
                false},
        OwnKind{
            "保存道具", "Prop", "pro/pro_box", true, {"添加道具", "自制"}, 2, pb::LoadKuvoPose::Prop, "加载", false}),
    [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace Kuvo3
