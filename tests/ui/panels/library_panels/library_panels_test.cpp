// The library panels: each button shows its message, a list button opens its entries, and the animation library
// lists, reads and deletes the saved animations.

#include "ui/panels/library_panels/library_panels.h"

#include <fstream>

#include <gmock/gmock.h>

#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/library_panels/ribbon_panel.h"
#include "ui/widgets/pickers/item_lists.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Opens library panels, presses their buttons by field name and compares the texts they show,
// which the listener collects in `tips`. The pop-up list is one object shared by the panels, so
// the helpers read it through VerticalLayoutView::view(), and a test hides it where a list left
// open would disturb the next check.
class LibraryPanels : public CoordinatorTest {
protected:
    // Registered in the constructor and not in SetUp, so that a derived fixture with its own SetUp
    // still records the tips.
    LibraryPanels() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
    }
    template <class Panel>
    Ref<Panel> Open(const char* typeName) {
        // The panel is chosen by the template argument; `typeName` serves just the failure message
        // and must name the same type.
        const Ref<Panel> panel = BaseView::CreateView<Panel>(false, KVUILayer::UI);
        EXPECT_TRUE(panel) << BaseView::TemplatePath(typeName) << " carries no " << typeName;
        RunFrames(2);
        return panel;
    }
    static std::filesystem::path Save(const std::string& name) {
        const std::filesystem::path file = std::filesystem::path(PathTools::GetAnimationSaveFolder()) / name;
        // The folder may not exist yet, and an ofstream does not create one. If it is there
        // already, the call changes nothing.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement and can be listed as soon as Save returns.
        std::ofstream(file) << "keys";
        return file;
    }
    /// The texts of the pop-up list's shown entries, by their position in the array it was given.
    static std::vector<std::string> Entries() {
        std::vector<std::string> shown;
        for (const VerticalItem& item : VerticalLayoutView::view()->Items) {
            if (item.gameObject->IsActive()) shown.push_back(item.btnTe->GetText());
        }
        return shown;
    }
    static bool ListShows() {
        const Ref<VerticalLayoutView>& list = VerticalLayoutView::view();
        // The pointer is tested first, as there may be no list yet. Being active in the hierarchy
        // also covers a list that is hidden through its parent.
        return list && list->GetObject().IsActiveInHierarchy();
    }

    /// Presses every button of the panel as a person does and checks what it shows: its message, then for a list button
    /// the entries, of which the last is picked and shows its own text.
    template <class Panel>
    void CheckEveryButton(const Ref<Panel>& panel) {
        // The rows come from the panel's own table, so a button added there is tested without a
        // change here. The template must have a button for each row's field.
        for (const LibraryButton& row : Panel::Buttons()) {
            SCOPED_TRACE(std::string(row.field));
            ASSERT_TRUE(panel->buttons.contains(std::string(row.field))) << "the template lacks " << row.field;
            tips.clear();
            panel->Press(row.field);
            // One press shows exactly one message. Being fatal, a failure leaves this helper, but
            // the test goes on with its next panel.
            ASSERT_THAT(tips, ElementsAre(std::string(row.message)));
            // A row without entries opens no list and ends here, which also keeps `size() - 1`
            // below from wrapping around at zero.
            if (row.entries.empty()) continue;
            ASSERT_TRUE(VerticalLayoutView::view());
            const std::size_t last = row.entries.size() - 1;
            EXPECT_THAT(Entries(), ElementsAreArray(row.entries));
            VerticalLayoutView::view()->OnItemClick(last);
            // The pick adds its own text after the button's message, so both stand in the vector
            // in that order.
            EXPECT_THAT(tips, ElementsAre(std::string(row.message), std::string(row.entries[last])));
            // Closes the list, so the next row does not start with this one's entries on the
            // screen.
            VerticalLayoutView::SetHide();
        }
    }

    std::vector<std::string> tips;
};

TEST_F(LibraryPanels, EveryButtonShowsItsMessageAndEveryListItsEntries) {
    CheckEveryButton(Open<ActionLibraryPanel>("ActionLibraryPanel"));
    CheckEveryButton(Open<FaceLibraryPanel>("FaceLibraryPanel"));
    CheckEveryButton(Open<GestureLibraryPanel>("GestureLibraryPanel"));
    CheckEveryButton(Open<MaterialLibraryPanel>("MaterialLibraryPanel"));
    CheckEveryButton(Open<SurfaceDiyPanel>("SurfaceDiyPanel"));
    CheckEveryButton(Open<TransformPanel>("TransformPanel"));
    EXPECT_TRUE(BaseView::CreateView<RibbonPanel>(false, KVUILayer::UI));
    // A field the panel does not have is an error and not a silent no-op.
    EXPECT_THROW(Open<TransformPanel>("TransformPanel")->Press("randomBtn"), std::exception);
}

TEST_F(LibraryPanels, ATapShowsTheMessageAndDisablingAnotherPanelClosesTheList) {
    Open<MaterialLibraryPanel>("MaterialLibraryPanel");
    const Ref<SurfaceDiyPanel> surface = Open<SurfaceDiyPanel>("SurfaceDiyPanel");
    surface->GetTransform().SetPosition({2000, 0, 0});  // Out of the way of the material panel's buttons.
    RunFrames();
    Tap("材质面板");
    EXPECT_THAT(tips, ElementsAre("材质面板"));
    ASSERT_TRUE(ListShows());
    // Two entries share the same text here, so an entry has to be told apart by its position and
    // not by its label.
    EXPECT_THAT(Entries(), ElementsAre(".", "."));
    // The list was opened by the material panel, yet disabling the other one closes it: a panel
    // hides the shared list whoever opened it.
    surface->GetObject().SetActive(false);
    EXPECT_FALSE(ListShows());
}

// Adds the open animation panel and the files it asks to have read. Pick and Operate go through
// the panel's two lists, the saved files and the operations, as a person would, so the panel's
// stored choice is set by its own code.
class AnimationLibrary : public LibraryPanels {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests may use
    // `panel` without a check.
    void SetUp() override {
        panel = Open<AnimLibraryPanel>("AnimLibraryPanel");
        ASSERT_TRUE(panel);
        EventManager::AddEventListener(AnimateEvent::READ_ANIMATION,
                                       [this](const std::filesystem::path& file) { read.push_back(file); });
    }
    /// Opens the self-made list and picks the entry with that name.
    void Pick(const std::string& name) {
        // Pressing the button lists the folder again, so the positions searched below match the
        // files present now.
        panel->Press("selfMakeBtn");
        ASSERT_TRUE(ListShows());
        const std::vector<std::string> shown = Entries();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // The position among the shown entries is the index that OnItemClick takes. Returning
            // at the first match keeps FAIL for a name that is not listed.
            if (shown[i] == name) return VerticalLayoutView::view()->OnItemClick(i);
        }
        FAIL() << name << " is not listed";
    }
    // Entry 0 deletes the picked animation; entries 1 and 2 are the save and the new request.
    void Operate(int entry) {
        panel->Press("optBtn");
        VerticalLayoutView::view()->OnItemClick(static_cast<std::size_t>(entry));
    }

    Ref<AnimLibraryPanel> panel;
    std::vector<std::filesystem::path> read;
};

TEST_F(AnimationLibrary, TheSelfMadeListIsReadAfreshAtEachOpening) {
    const std::filesystem::path a = Save("a.anim");
    panel->Press("selfMakeBtn");
    EXPECT_THAT(Entries(), ElementsAre("a.anim"));
    Save("b.anim");
    Pick("b.anim");
    EXPECT_THAT(read, ElementsAre(std::filesystem::path(PathTools::GetAnimationSaveFolder()) / "b.anim"));
    // Positions count from 0: a.anim is 0, so b.anim, saved after the first opening, is 1.
    EXPECT_EQ(panel->selectSelfmakeIndex, 1);
    EXPECT_EQ(tips.back(), "b.anim");
    (void)a;
}

TEST_F(AnimationLibrary, DeleteRemovesThePickedFileEvenWhenAnotherWasAddedBeforeIt) {
    const std::filesystem::path b = Save("b.anim");
    const std::filesystem::path c = Save("c.anim");
    Pick("c.anim");
    // A file that sorts first shifts every position of the listing.
    const std::filesystem::path a = Save("a.anim");
    posted.clear();
    Operate(0);
    EXPECT_FALSE(std::filesystem::exists(c));
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_TRUE(Heard("SHOW_TIPS"));
    // -1 means that nothing is picked. The delete has to reset it, or the next one would act on a
    // stale choice.
    EXPECT_EQ(panel->selectSelfmakeIndex, -1);

    // Nothing is picked now: a second delete removes nothing.
    Operate(0);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
}

TEST_F(AnimationLibrary, ReEnablingForgetsThePickAndAFileGoneMeanwhileIsNotReported) {
    const std::filesystem::path a = Save("a.anim");
    Pick("a.anim");
    panel->GetObject().SetActive(false);
    panel->GetObject().SetActive(true);
    // The pick was dropped when the panel was disabled and enabled again, so this delete has no
    // target and a.anim stays.
    Operate(0);
    EXPECT_TRUE(std::filesystem::exists(a));

    Pick("a.anim");
    // The file goes while it is still picked, so the panel's choice names a file that no longer
    // exists. The delete must cope with that and post no tip, since it removed nothing.
    std::filesystem::remove(a);
    posted.clear();
    Operate(0);
    EXPECT_FALSE(Heard("SHOW_TIPS"));
}

TEST_F(AnimationLibrary, SaveAndNewPostTheirRequestsAndAnEmptyFolderOpensNoList) {
    Operate(1);
    Operate(2);
    EXPECT_TRUE(Heard("SAVE_ANIMATION"));
    EXPECT_TRUE(Heard("CREATE_ANIMATION"));
    // The two operations used the shared list. Hiding it makes the last check speak for the press
    // of selfMakeBtn alone.
    VerticalLayoutView::SetHide();
    tips.clear();
    panel->Press("selfMakeBtn");
    EXPECT_THAT(tips, ElementsAre("自制动画"));
    // Nothing was saved in this test, so the button shows its message but there are no entries to
    // open.
    EXPECT_FALSE(ListShows());
}

}  // namespace
}  // namespace Kuvo3
