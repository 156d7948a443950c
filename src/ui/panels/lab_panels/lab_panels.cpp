#include "ui/panels/lab_panels/lab_panels.h"

#include <functional>
#include <vector>

#include "common/managers/download_manager.h"
#include "common/models/game_model.h"
#include "common/models/mod_model.h"
#include "common/tools/log_tools.h"
#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/events/triggers.h"
#include "core/world/ring.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/net/http.h"
#include "ui/editor_keys.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/grid/scene_line.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// Switches off every toggle of the group, each one that was on reporting it.
void AllOff(const Ref<ToggleGroup>& group) {
    if (group) group->SetAllTogglesOff(true);
}

/// The toggle group on the view's own object.
void AllOwnTogglesOff(const Component& view) { AllOff(view.GetObject().GetComponent<ToggleGroup>()); }

template <class View, class... Args>
auto Bound(View* view, void (View::*handler)(Args...)) {
    return [view = Ref<View>(view), handler](Args... args) { ((*view).*handler)(args...); };
}

}  // namespace

// ---- KuvoLabView

void KuvoLabView::OnCreate() {
    EventManager::AddEventListener(UIEvent::CLOSE_ALL_TOGGLE, this, &KuvoLabView::CloseAllTab);
    if (btnShowUI) {
        EventManager::AddTrigger(TriggerType::Click, btnShowUI,
                                 [view = Ref<KuvoLabView>(this)](const UiEvent&) { view->Expand(); });
    }
    UpdateVersion();
    BaseSimpleView::OnCreate();
}

void KuvoLabView::OnShow() {
    BaseSimpleView::OnShow();
    Clear();
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, true);
}

void KuvoLabView::OnHide() {
    BaseSimpleView::OnHide();
    Clear();
}

void KuvoLabView::Clear() {
    if (panels) {
        for (const Ref<Transform>& child : panels->Children()) child->GetObject().SetActive(false);
    }
    AllOff(topGroup);
    AllOff(btmGroup);
}

void KuvoLabView::Expand() {
    if (btnShowUI) btnShowUI->GetObject().SetActive(false);
    if (mainPanel) mainPanel->GetObject().SetActive(true);
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, true);
}

void KuvoLabView::BtnHide() {
    if (btnShowUI) btnShowUI->GetObject().SetActive(true);
    if (mainPanel) mainPanel->GetObject().SetActive(false);
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, false);
}

void KuvoLabView::BtnReset() {
    Clear();
    EventManager::Post(MainEvent::SCENE_RESET);
}

void KuvoLabView::BtnActor(const Ref<Toggle>& toggle) {
    if (toggle && toggle->IsOn()) EventManager::Post(UIEvent::OPEN_ACTOR_VIEW);
}

void KuvoLabView::BtnDown() {
    CloseAllTab();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
}

void KuvoLabView::BtnAnimView() { EventManager::Post(AnimateEvent::OPEN_ANIMATE_VIEW, true); }

void KuvoLabView::BtnCreatePlane() { EventManager::Post(ProtoEvent::CREATE_PLANE); }

void KuvoLabView::OnEnterLoadScene(bool isLoad) {
    if (isLoad) {
        EventManager::Post(MainEvent::CHANGE_SCENE, 3);
        EventManager::Post(MainEvent::CHANGE_SCENE_RUN, true);
    } else {
        EventManager::Post(MainEvent::CHANGE_SCENE, 1);
    }
}

void KuvoLabView::OnChangeRunScene(bool isOpen) { EventManager::Post(MainEvent::CHANGE_SCENE_RUN, isOpen); }

void KuvoLabView::OnChangeIK(const Ref<Text>& text) {
    ModModel& model = ModModel::Instance();
    model.isNewIkMode = !model.isNewIkMode;
    if (text) text->SetText(model.isNewIkMode ? "新ik启用" : "默认IK");
}

void KuvoLabView::OnAddEffectTogValueChange(bool /*isOn*/) { Log("添加特效"); }

void KuvoLabView::OnLeftbarEnableTogChange(bool isOn) {
    if (!leftBar) {
        const std::vector<Ref<LeftBar>> bars = SceneObject::FindAll<LeftBar>();
        if (bars.empty()) return;
        leftBar = bars.front();
    }
    leftBar->GetObject().SetActive(isOn);
}

void KuvoLabView::OnTestTogValueChange(bool isOn) { EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, isOn); }

namespace {
constexpr std::string_view kVersionUri = "/versionLab.txt";
}  // namespace

void KuvoLabView::UpdateVersion() {
    const Ref<DownloadManager> downloads = GameModel::GetController<DownloadManager>();
    // Another lab view made at the same time waits for the same answer; asking again would abort it.
    if (!downloads || downloads->IsDownloading(DownloadManager::UriAddress(kVersionUri))) return;
    downloads->DownloadUri(
        std::string(kVersionUri),
        [](const HttpResponse& response) {
            if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) {
                harness->labVersion = std::string(response.Text());
            }
        },
        [](const HttpResponse&) {},
        [](int64_t received, int64_t expected) {
            const float percent = static_cast<float>(received) / static_cast<float>(expected) * 100;
            EventManager::Tips(fmt::format("加载中:{}%", percent), true);
            if (received >= expected) EventManager::Tips("", true);
        },
        false, false);
}

// ---- The sub-panels

void ActorPanel::BindEvent() {
    EventManager::AddEventListener(UIEvent::OPEN_ACTOR_VIEW, this, &ActorPanel::OnOpenActorView);
}

void ActorPanel::OnShow() {
    BaseSimpleView::OnShow();
    LogTools::Log("扫描本地资源");
    AllOwnTogglesOff(*this);
}

void ScenePanel::OnShow() {
    BaseSimpleView::OnShow();
    AllOwnTogglesOff(*this);
}

void SavePanel::OnSaveClick() { EventManager::Post(ProtoEvent::SAVE_3D); }
void SavePanel::OnLoadClick() { EventManager::Post(ProtoEvent::LOAD_3D); }

void ShotPanel::SendShot() { EventManager::Post(MainEvent::SAVE_SHOT); }
void ShotPanel::SendOpenManga() { EventManager::Post(ProtoEvent::OPEN_MANGA); }

void PaintPanel::OnSelectPainting(int index) { EventManager::Post(UIEvent::SELECT_PAINTING, index); }

// ---- AssistPanel

namespace {

/// The grid objects of the scene, in the order the ring visits them.
std::vector<Ref<SceneLine>> SceneLines() {
    std::vector<Ref<SceneLine>> lines;
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) { lines.emplace_back(&line); });
    return lines;
}

void SetSky(Color start, Color end) {
    for (const Ref<SceneLine>& line : SceneLines()) {
        line->skStartColor = start;
        line->skEndColor = end;
    }
}

Color ColorOf(const Ref<Picture>& picture) { return picture ? picture->color : Color{1, 1, 1, 1}; }

void SetColorOf(const Ref<Picture>& picture, Color color) {
    if (picture) picture->color = color;
}

/// Opens the shared pop-up list upward from the button's centre; a pick does what `onPick` says with its label.
void OpenList(const Ref<Button>& button, const char* tip, std::vector<std::string> items,
              std::function<void(const std::string&)> onPick) {
    EventManager::Tips(tip, true);
    if (!button) return;
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(
        KuvoUtils::GetRectWordPos(*button->GetObject().GetComponent<RectTransform>()), false);
    if (!list) return;
    list->SetStrArr(items).SetAction([items, onPick = std::move(onPick)](int picked) {
        if (picked >= 0 && static_cast<std::size_t>(picked) < items.size() && onPick) {
            onPick(items[static_cast<std::size_t>(picked)]);
        }
    });
}

void TipOf(const std::string& label) { EventManager::Tips(label, true); }

}  // namespace

void AssistPanel::OnCreate() {
    const auto click = [this](const Ref<Button>& button, void (AssistPanel::*handler)()) {
        if (button) button->clicked.Add(Bound(this, handler));
    };
    click(angleBtn, &AssistPanel::OnAngleBtnClick);
    click(assistBtn, &AssistPanel::OnAssistBtnClick);
    click(locationBtn, &AssistPanel::OnLocationBtnClick);
    click(importImgBtn, &AssistPanel::OnImportImgBtnClick);
    if (gradientTog) gradientTog->changed.Add(Bound(this, &AssistPanel::OnGradientTogValueChange));
    if (fillTog) fillTog->changed.Add(Bound(this, &AssistPanel::OnFillTogValueChange));
    const auto swatch = [&](const Ref<Picture>& picture, void (AssistPanel::*handler)()) {
        if (!picture) return;
        if (const Ref<Button> button = picture->GetObject().GetComponent<Button>()) click(button, handler);
    };
    swatch(gradientImg1, &AssistPanel::OnGradient1BtnClick);
    swatch(gradientImg2, &AssistPanel::OnGradient2BtnClick);
    swatch(fillImg, &AssistPanel::OnFillBtnClick);
    BaseSimpleView::OnCreate();
}

void AssistPanel::OnEnable() { UpdateSky(); }

void AssistPanel::OnDisable() { VerticalLayoutView::SetHide(); }

void AssistPanel::UpdateSky() {
    for (const Ref<SceneLine>& line : SceneLines()) {
        const Color start = line->skStartColor, end = line->skEndColor;
        const float dr = end.r - start.r, dg = end.g - start.g, db = end.b - start.b, da = end.a - start.a;
        const float distance = dr * dr + dg * dg + db * db + da * da;
        const bool flat = distance < 9.9999994e-11f;
        if (fillTog) fillTog->SetOnSilently(flat);
        if (gradientTog) gradientTog->SetOnSilently(!flat);
        if (flat) {
            SetColorOf(fillImg, end);
        } else {
            SetColorOf(gradientImg1, start);
            SetColorOf(gradientImg2, end);
        }
    }
}

void AssistPanel::OnAngleBtnClick() {
    OpenList(angleBtn, "角度", {"前\n视图", "后\n视图", "顶\n视图", "左\n视图", "右\n视图"}, {});
}

void AssistPanel::OnAssistBtnClick() {
    OpenList(assistBtn, "辅助", {"轴向网格", "轴向立方", "安全框", "镜头遮罩", "磁力控制"}, TipOf);
}

void AssistPanel::OnLocationBtnClick() { OpenList(locationBtn, "定位器", {"新建", "删除", "注解", "切换"}, TipOf); }

void AssistPanel::OnImportImgBtnClick() { Log("导入图片"); }

void AssistPanel::OnFillBtnClick() {
    if (!fillTog || !fillTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = fillImg](Color color) {
        SetSky(color, color);
        SetColorOf(image, color);
    });
}

void AssistPanel::OnGradient1BtnClick() {
    if (!gradientTog || !gradientTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = gradientImg1](Color color) {
        for (const Ref<SceneLine>& line : SceneLines()) line->skStartColor = color;
        SetColorOf(image, color);
    });
}

void AssistPanel::OnGradient2BtnClick() {
    if (!gradientTog || !gradientTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = gradientImg2](Color color) {
        for (const Ref<SceneLine>& line : SceneLines()) line->skEndColor = color;
        SetColorOf(image, color);
    });
}

void AssistPanel::OnFillTogValueChange(bool /*isOn*/) { SetSky(ColorOf(fillImg), ColorOf(fillImg)); }

void AssistPanel::OnGradientTogValueChange(bool /*isOn*/) { SetSky(ColorOf(gradientImg1), ColorOf(gradientImg2)); }

}  // namespace KuvoLab
