/*
 * Wires the test panel's buttons to the host simulator and to posted main events. The two page
 * buttons share OpenPages, which lists the simulator's file names below the button and, on a pick,
 * sets the file and posts a scene reset. That list is reached through static calls, so disabling
 * the panel hides it too.
 */
#include "devtools/debug/test_panel.h"

#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "devtools/debug/debug_panels.h"
#include "devtools/debug/test_scene_panel.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/canvas/button.h"
#include "ui/editor_keys.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

using DebugPanels::BelowOf;
using DebugPanels::Simulator;

// ---- The test panel

void TestPanel::Init() {
    // These four are required, while scenesBtn may be absent and then simply gets no handler.
    if (!focusBtn || !getNormal2DBtn || !getManga2DBtn || !shotBtn)
        throw Error("The template {} lacks a button", TemplatePath("TestPanel"));
    focusBtn->clicked.Add(this, &TestPanel::OnFocusBtnClick);
    getNormal2DBtn->clicked.Add(this, &TestPanel::OnGetNormal2D);
    getManga2DBtn->clicked.Add(this, &TestPanel::OnGetManga2D);
    shotBtn->clicked.Add(this, &TestPanel::SendShot);
    if (scenesBtn) {
        // A hidden panel is shown again, with the scenes that it still has up.
        scenesBtn->clicked.Add([] {
            // Inactive objects are searched too, as a hidden panel would otherwise be missed; of
            // several, the last found is shown.
            const std::vector<Ref<TestScenePanel>> hidden = SceneObject::FindAll<TestScenePanel>(Inactive::Include);
            const Ref<BaseView> view = hidden.empty() ? FindOrCreateView("TestScenePanel", false, KVUILayer::UI)
                                                      : Ref<BaseView>(hidden.back());
            if (view) view->OnShow();
        });
    }
}

void TestPanel::OnDisable() {
    VerticalLayoutView::SetHide();
    BaseSimpleView::OnDisable();
}

void TestPanel::SendShot() {
    EventManager::Post(MainEvent::SAVE_SHOT);
    OnHide();
}

void TestPanel::OnFocusBtnClick() {
    OnHide();
    Simulator().ChangeFocusMode();
}

// The button names say the opposite of what they list; their labels say what they list.
void TestPanel::OnGetNormal2D() { OpenPages(getNormal2DBtn, pb::OpenPainting::Manga, "漫[{}]"); }

void TestPanel::OnGetManga2D() { OpenPages(getManga2DBtn, pb::OpenPainting::Normal, "插[{}]"); }

void TestPanel::OpenPages(const Ref<Button>& anchor, pb::OpenPainting::PaintingType type, std::string_view format) {
    const std::vector<std::string> names = Simulator().Get2DTestFileList(type);
    std::vector<std::string> items;
    for (const std::string& name : names) items.push_back(fmt::format(fmt::runtime(format), name));
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(BelowOf(*anchor), true);
    if (!list) return;
    // Names and labels are captured by copy, because a pick comes after this function has
    // returned. They share one index: with names {a, b}, pick 1 sets file b, while -1 or 2 is
    // ignored.
    list->SetStrArr(items).SetAction([names, items, type](int picked) {
        if (picked < 0 || static_cast<size_t>(picked) >= names.size()) return;
        VerticalLayoutView::SetHide();
        Log("点击 {}", items[static_cast<size_t>(picked)]);
        // Set before the reset is posted, so that whoever handles the reset finds the new page
        // chosen.
        Simulator().Set2DTestFile(type, names[static_cast<size_t>(picked)]);
        EventManager::Post(MainEvent::SCENE_RESET);
    });
}

}  // namespace KuvoLab
