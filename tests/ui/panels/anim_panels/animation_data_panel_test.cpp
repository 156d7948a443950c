// The saved-animation panel: one row per saved file; a row chosen in delete mode deletes that file.

#include "ui/panels/anim_panels/animation_data_panel.h"

#include <fstream>

#include <gmock/gmock.h>

#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/anim_panels/saved_animations.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Checks the saved-animation panel against real files in the save folder. Save puts files on disk,
// Open then builds the panel from its template and runs two frames, and Rows reads the names back
// from the live row objects. Taps drive the toggles and rows, and the outcome is checked in three
// places: the events posted, the rows still shown and the files left on disk. The last test calls
// DeleteSavedAnimation directly and needs no panel.
class SavedAnimations : public CoordinatorTest {
protected:
    // The name may hold a subfolder, as in "sub/d.anim", so the parent folders are made first; an
    // ofstream does not create them. The unnamed stream closes at the end of its statement, so the
    // content is written out before the path is returned.
    static std::filesystem::path Save(const std::string& name) {
        const std::filesystem::path file = std::filesystem::path(PathTools::GetAnimationSaveFolder()) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "keys";
        return file;
    }
    void Open() {
        panel = BaseView::CreateView<AnimationDataPanel>(false, KVUILayer::UI);
        ASSERT_TRUE(panel) << BaseView::TemplatePath("AnimationDataPanel") << " carries no AnimationDataPanel";
        RunFrames(2);
    }
    /// The names that the shown rows show, top to bottom.
    std::vector<std::string> Rows() const {
        std::vector<std::string> shown;
        for (const Ref<Transform>& row : panel->dataContent->Children()) {
            // A row that is hidden instead of destroyed stays a child of dataContent, so inactive
            // children have to be skipped.
            if (row->GetObject().IsActive())
                shown.push_back(row->GetObject().GetComponentInChildren<Text>()->GetText());
        }
        return shown;
    }

    Ref<AnimationDataPanel> panel;
};

TEST_F(SavedAnimations, TheTemplateHoldsTheRowsTheModesAndTheActions) {
    Open();
    ASSERT_TRUE(panel->dataContent) << "lacks dataContent";
    ASSERT_GT(panel->dataContent->ChildCount(), 0) << "dataContent lacks its row";
    EXPECT_TRUE(panel->dataContent->Child(0).GetObject().GetComponent<Toggle>()) << "the row has no toggle";
    EXPECT_TRUE(panel->readToggle) << "lacks readToggle";
    EXPECT_TRUE(panel->delToggle) << "lacks delToggle";
    for (const char* action : {"保存", "新建"}) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(action)) << action;
}

TEST_F(SavedAnimations, ReadingPostsTheFileAndDeletingListsTheRestAndHidesTheSpareRow) {
    for (const char* name : {"a.anim", "b.anim", "c.anim", "sub/d.anim"}) Save(name);
    Open();
    EXPECT_THAT(Rows(), ElementsAre("a", "b", "c", "d"));

    std::vector<std::filesystem::path> read;
    EventManager::AddEventListener(AnimateEvent::READ_ANIMATION,
                                   [&](const std::filesystem::path& file) { read.push_back(file); });
    Tap("读取");
    Tap("b");
    ASSERT_THAT(read, ElementsAre(std::filesystem::path(PathTools::GetAnimationSaveFolder()) / "b.anim"));

    // Both modes on: the file is read, then deleted.
    Tap("删除");
    Tap("c");
    // read now holds b.anim and c.anim in that order: back() is the file tapped with delete mode
    // on, front() the one tapped before it.
    EXPECT_EQ(read.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(read.back()));
    EXPECT_THAT(Rows(), ElementsAre("a", "b", "d"));
    EXPECT_TRUE(Heard("SHOW_TIPS"));
    EXPECT_TRUE(std::filesystem::exists(read.front()));
}

TEST_F(SavedAnimations, SaveAndNewPostTheirRequests) {
    Open();
    Tap("保存");
    Tap("新建");
    EXPECT_TRUE(Heard("SAVE_ANIMATION"));
    EXPECT_TRUE(Heard("CREATE_ANIMATION"));
}

TEST_F(SavedAnimations, ADeleteIsConfinedToTheSaveFolderAndSucceedsOnlyWhenTheFileIsGone) {
    const std::filesystem::path outside = home.Path() / "keep.anim";
    std::ofstream(outside) << "mine";
    EXPECT_THROW(DeleteSavedAnimation(outside), std::exception);
    // This path begins with the save folder, but its two ".." steps climb out again, so comparing
    // prefixes of the raw text would accept it.
    EXPECT_THROW(DeleteSavedAnimation(std::filesystem::path(PathTools::GetAnimationSaveFolder()) / "../../keep.anim"),
                 std::exception);
    EXPECT_TRUE(std::filesystem::exists(outside));

    const std::filesystem::path saved = Save("x.anim");
    EXPECT_TRUE(DeleteSavedAnimation(saved));
    EXPECT_FALSE(std::filesystem::exists(saved));
    // One that is gone already counts as deleted.
    EXPECT_TRUE(DeleteSavedAnimation(saved));
}

}  // namespace
}  // namespace Kuvo3
