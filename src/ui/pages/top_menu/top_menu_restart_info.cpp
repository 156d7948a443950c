// The new-work menu: a new illustration in a page size and the artworks kept on the device. Their copies on the lab
// server are in top_menu_restart_info_cloud.cpp.

#include "ui/pages/top_menu/top_menu_restart_info.h"

#include <algorithm>
#include <filesystem>

#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/world/world.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "render/painting/painting_com.h"
#include "ui/coordinator/new_work.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/input/input_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

using TopMenuTools::Button;
using enum ButtonType;

constexpr const char* kPresets[] = {"设备尺寸", "正方形", "1080p", "4K", "A4", "B4", "明信片", "海报"};

Ref<KuvoLabArchiveCom> Store() { return World::Com<KuvoLabArchiveCom>(); }

/// Closes the menu's rows, once a choice in them has been carried out or called off.
void CloseMenu() {
    TopMenuTools::RemoveTopRow(1);
    PageRows::Remove(1);
    TopMenuTools::RefreshTopState(0, "新建重启", ButtonState::UnSelected);
}

}  // namespace

TopMenuRestartInfo::TopMenuRestartInfo() : valueKey("MAIN_UI_ON_RESTAR_EVENT_VALUE") {
    const Vec2Int screen = Screen::Get().size;
    portraitSizeDic = {
        {"正方形", {2048, 2048}}, {"1080p", {1080, 1920}},
        {"4K", {2160, 4090}},     {"A4", {2480, 3508}},
        {"B4", {2953, 4169}},     {"明信片", {1200, 1800}},
        {"海报", {5400, 7200}},   {"设备尺寸", {std::min(screen.x, screen.y), std::max(screen.x, screen.y)}},
    };
    savePath = (DataFolder() / "kuvolab_archives").string() + "/";
    using Clicks = EventKey<bool, std::any>;
    EventManager::AddEventListener(Clicks{evtKey}, this, &TopMenuRestartInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks{arkworkKey}, this, &TopMenuRestartInfo::OnArtWorkClick);
    EventManager::AddEventListener(Clicks{arkworkSubKey}, this, &TopMenuRestartInfo::OnSubBtnClick);
    EventManager::AddEventListener(EventKey<std::string, std::any>{valueKey}, this, &TopMenuRestartInfo::OnValueChange);
}

// ---- New work

void TopMenuRestartInfo::OnBtnClick(bool isOn, const std::any& obj) {
    const std::string text = PageRows::Text(obj);
    if (text == "3D插画") return OnRestartIkonBtnClick(isOn);
    if (text == "3D漫画" || text == "3D动画") return;
    if (text == "作品") return OnArtWorkBtnClick(isOn);
    if (text == "新建默认") {
        if (const Ref<PaintingCom> painting = World::Com<PaintingCom>()) {
            painting->defaultViewMode = isOn ? pb::SetViewMode::Default : pb::SetViewMode::Camera;
        }
        return;
    }
    if (text == "加载上次") {
        UnsavedWorkPrompt::AskThen(
            "打开上次的作品",
            [] {
                const Ref<KuvoLabArchiveCom> store = Store();
                if (!store || !store->LoadLastArchive()) return;
                // The work reopened is the one to go on with: the start screen and the menu give way to it.
                CloseMenu();
                if (const Ref<KuvoLabOpenUI> start = FindEditorPanel<KuvoLabOpenUI>()) start->Hide();
            },
            CloseMenu);
        return;
    }
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t split = text.find('_', start);
        parts.push_back(text.substr(start, split - start));
        if (split == std::string::npos) break;
        start = split + 1;
    }
    if (parts.size() == 3) OnRestart(parts[0], parts[1], parts[2]);
}

void TopMenuRestartInfo::OnRestartIkonBtnClick(bool isOn) {
    TopMenuTools::RemoveTopRow(2);
    if (!isOn) return;
    for (const auto& [row, orientation] : {std::pair{2, "横屏"}, std::pair{3, "竖屏"}}) {
        const std::string prefix = std::string("3D插画_") + orientation + "_";
        std::vector<ButtonParams> buttons{
            Button(orientation, SingleToggle, ButtonState::Disable, evtKey, std::any(prefix + "0"))};
        for (const char* preset : kPresets) {
            buttons.push_back(Button(preset, SmallButton, ButtonState::UnSelected, evtKey, std::any(prefix + preset)));
        }
        TopMenuTools::AddTopRow(row, std::move(buttons));
    }
}

void TopMenuRestartInfo::OnRestart(const std::string& typeStr, const std::string& oriStr, const std::string& sizeKey) {
    const auto preset = portraitSizeDic.find(sizeKey);
    if (typeStr == "3D插画" && preset == portraitSizeDic.end()) return;
    // The work on screen gives way only once the user has said what becomes of its unsaved changes.
    const std::optional<std::pair<int, int>> sides =
        preset == portraitSizeDic.end() ? std::nullopt : std::optional(preset->second);
    UnsavedWorkPrompt::AskThen(
        "新建插画", [typeStr, oriStr, sides] { StartNewWork(typeStr, oriStr, sides); }, CloseMenu);
}

void TopMenuRestartInfo::StartNewWork(const std::string& typeStr, const std::string& oriStr,
                                      std::optional<std::pair<int, int>> sides) {
    CloseMenu();
    if (const Ref<InputCom> input = World::Com<InputCom>()) input->UnSelectTargetObject(true);
    if (typeStr == "3D插画" && sides) {
        const auto [shortSide, longSide] = *sides;
        const bool portrait = oriStr == "竖屏";
        if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) {
            harness->SetOpenPaintingMsgByRestart(portrait ? shortSide : longSide, portrait ? longSide : shortSide);
        }
    }
    EventManager::Post(MainEvent::SCENE_RESET);
}

// ---- The artworks on the device

void TopMenuRestartInfo::OnArtWorkBtnClick(bool isOn) {
    if (!isOn) return TopMenuTools::RemoveTopRow(2);
    const Ref<KuvoLabArchiveCom> store = Store();
    const std::vector<std::string> names = store ? store->GetLocalArtWorkName() : std::vector<std::string>{};
    const std::string current = store ? store->GetCurrentArtWorkName() : std::string();
    // The tile shown chosen is the one that 复制, 删除 and 激活 act on: the last one chosen while it is still kept,
    // otherwise the open work. The list's group keeps one tile on, so a tile already on cannot be tapped to choose it.
    if (std::ranges::find(names, selectedName) == names.end()) selectedName = current;
    TopMenuTools::AddTopRow(
        2,
        {Button("新建", SingleButton, ButtonState::Enable, arkworkKey),
         Button("激活", SingleButton,
                !current.empty() && selectedName == current ? ButtonState::Disable : ButtonState::Enable, arkworkKey),
         Button("复制", SingleButton, ButtonState::Enable, arkworkKey),
         Button("删除", SingleButton, ButtonState::Enable, arkworkKey),
         Button("云存档", ExtendToggle, ButtonState::UnSelected, arkworkKey)});
    std::vector<ButtonParams> list;
    for (const std::string& name : names) {
        list.push_back(Button(name, GroupToggle2,
                              name == selectedName ? ButtonState::Selected : ButtonState::UnSelected, arkworkKey,
                              std::any("选择_" + name), true));
    }
    TopMenuTools::AddTopRow(3, std::move(list));
}

void TopMenuRestartInfo::OnArtWorkClick(bool isOn, const std::any& obj) {
    const auto [verb, name] = TopMenuTools::SplitVerb(PageRows::Text(obj));
    const Ref<KuvoLabArchiveCom> store = Store();
    const auto rebuild = [this] { OnBtnClick(true, std::any(std::string("作品"))); };
    const auto nextName = [&store] {
        const std::vector<std::string> names = store ? store->GetLocalArtWorkName() : std::vector<std::string>{};
        return NextArtworkName(names);
    };
    if (verb == "选择") {
        selectedName = isOn ? name : std::string();
        const bool current = isOn && store && name == store->GetCurrentArtWorkName();
        return TopMenuTools::RefreshTopState(2, "激活", current ? ButtonState::Disable : ButtonState::Enable);
    }
    if (verb == "激活") {
        if (!store || selectedName.empty()) return;
        // The chosen work opens with its current saved scene in place of the work on screen. Were the scene on screen
        // kept, it would count as the chosen work's, and its next save would write it over what that work had saved.
        return UnsavedWorkPrompt::AskThen("打开作品", [chosen = selectedName] {
            const Ref<KuvoLabArchiveCom> later = Store();
            if (!later || !later->ActiveArtWork(chosen)) return;
            later->LoadArchive(std::string(KuvoLabArchiveCom::kCurrent));
            EventManager::Post(UIEvent::CLIP_VIEW_REFRESH);
            TopMenuTools::RefreshTopState(2, "激活", ButtonState::Disable);
        });
    }
    if (verb == "新建") {
        // The new artwork opens its empty scene in place of the work on screen.
        return UnsavedWorkPrompt::AskThen("新建作品", [this, rebuild] {
            if (const Ref<KuvoLabArchiveCom> later = Store()) {
                later->AddArtWork(NextArtworkName(later->GetLocalArtWorkName()));
            }
            selectedName.clear();  // the list shows the new work chosen
            rebuild();
        });
    }
    if (verb == "复制") {
        if (store && !selectedName.empty()) store->CopyArtWork(selectedName, nextName());
        return rebuild();
    }
    if (verb == "删除") {
        if (store && !selectedName.empty()) store->DeleteArtWork(selectedName);
        return rebuild();
    }
    if (verb == "云存档") return isOn ? ShowCloudRow() : rebuild();
    if (verb == "上传") return isOn ? ShowUploadList() : TopMenuTools::RemoveTopRow(4);
    if (verb == "下载") return isOn ? ShowDownloadList() : TopMenuTools::RemoveTopRow(4);
}

}  // namespace KuvoLab
