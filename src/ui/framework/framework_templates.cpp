#include "ui/framework/framework_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "ui/framework/framework_views.h"
#include "ui/framework/model_size_view.h"
#include "ui/panels/float_window/float_window_templates.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

/// The editor is laid out for a portrait phone; on a landscape screen the canvas keeps the height, so that the menus
/// keep their size instead of shrinking to the width.
class ScalerFollowsOrientation final : public Component {
protected:
    void LateUpdate() override {
        const Ref<Canvas> canvas = GetComponent<Canvas>();
        if (!canvas || !canvas->scaler) return;
        const Vec2Int size = Screen::Get().size;
        const float weight = size.x > size.y ? 1.0f : 0.0f;
        if (canvas->scaler->heightWeight != weight) canvas->scaler->heightWeight = weight;
    }
};

RectTransform& Rect(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                    Vec2 size) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchorMin, anchorMax, pivot, position, size);
    object.SetLayer(kUiLayer);
    return *object.GetComponent<RectTransform>();
}

RectTransform& Fill(SceneObject& parent, std::string name, float margin = 0) {
    SceneObject& object = Style::AddFill(parent, std::move(name), margin);
    object.SetLayer(kUiLayer);
    return *object.GetComponent<RectTransform>();
}

RawImage& Patch(SceneObject& object, Color color, float radius = 0) {
    Style::AddCellBackground(object, color, radius);
    return *object.GetComponent<RawImage>();
}

/// A label that lets presses through to what lies under it.
Text& Label(SceneObject& object, std::string text, int size = Style::kTextSize, Vec2 alignment = {0.5f, 0.5f}) {
    Text& label = Style::AddLabel(object, std::move(text), size, alignment);
    label.catchesPointer = false;
    return label;
}

/// A floating panel with a title bar, centred where it is anchored. Its content goes into the child "body".
SceneObject& Panel(SceneObject& root, Vec2 size, std::string title) {
    RectTransform& rect = *root.GetOrAddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    root.SetLayer(kUiLayer);
    Style::AddPanelFrame(root);
    SceneObject& body = Fill(root, "body").GetObject();
    SceneObject& bar = Rect(body, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 72}).GetObject();
    Label(bar, std::move(title), Style::kTitleSize);
    return body;
}

/// A rounded cell that is pressed like a button, with its label.
Button& Cell(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& object = Rect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, size).GetObject();
    Patch(object, ButtonDefines::click1Color, Style::kCellRadius);
    Label(Fill(object, "label").GetObject(), std::move(label));
    return *object.AddComponent<Button>();
}

Toggle& Switch(SceneObject& parent, std::string name, std::string label, Vec2 position, bool on) {
    SceneObject& object =
        Rect(parent, std::move(name), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, position, {420, 72}).GetObject();
    Patch(object, ButtonDefines::click1Color, Style::kCellRadius);
    Label(Rect(object, "label", {0, 0}, {1, 1}, {0, 0.5f}, {24, 0}, {-120, 0}).GetObject(), std::move(label),
          Style::kTextSize, {0, 0.5f});
    // An empty well while off, filled with the accent while on.
    SceneObject& well = Rect(object, "well", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {44, 44}).GetObject();
    Patch(well, Style::kRingColor, 22).catchesPointer = false;
    SceneObject& mark = Fill(well, "mark", 6).GetObject();
    Toggle& toggle = *object.AddComponent<Toggle>();
    toggle.SetMark(&Patch(mark, Style::kAccent, 16));
    toggle.SetOnSilently(on);
    return toggle;
}

void BuildUiLayer(SceneObject& root) {
    SceneObject& render = *SceneObject::Create("UIRender", &root.GetTransform());
    SceneObject& canvasObject = *SceneObject::Create("Canvas", &render.GetTransform());
    canvasObject.SetLayer(kUiLayer);
    canvasObject.AddComponent<RectTransform>();
    Canvas& canvas = *canvasObject.AddComponent<Canvas>();
    canvas.mode = Canvas::Mode::Screen;
    canvas.order = 10;
    canvas.scaler = CanvasScaler{.referenceResolution = {1125, 2436}, .heightWeight = 0, .minScale = Style::kMinScale};
    canvasObject.AddComponent<ScalerFollowsOrientation>();
    // Views lie under the menus' touch layer, and tips over both.
    for (const char* layer : {"UILayer", "TouchLayer", "TipsLayer"}) Fill(canvasObject, layer);

    // The canvas covers the screen by itself; the camera is there for those who ask for the editor's camera.
    SceneObject& camera = *SceneObject::Create("UICamera", &root.GetTransform());
    camera.SetLayer(kUiLayer);
    Camera& uiCamera = *camera.AddComponent<Camera>();
    uiCamera.cullingMask = MaskOf(kUiLayer);
    uiCamera.background = Camera::Background::Keep;
    uiCamera.SetEnabled(false);
}

void BuildLoadingView(SceneObject& root) {
    root.SetLayer(kUiLayer);
    root.AddComponent<RectTransform>()->Stretch();
    LoadingView& view = *root.AddComponent<LoadingView>();
    view.bg = &Patch(root, ButtonDefines::enableColor);

    SceneObject& track = Rect(root, "bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 24}).GetObject();
    // Only the background, when it is opaque, takes taps: over the scene the view lets them through.
    Patch(track, ButtonDefines::click1Color, 12).catchesPointer = false;
    SceneObject& fill = Rect(track, "fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}).GetObject();
    Patch(fill, Style::kAccent, 12).catchesPointer = false;
    ProgressBar& bar = *track.AddComponent<ProgressBar>();
    bar.fill = fill.GetComponent<RectTransform>();
    view.bar = &bar;

    // The line stands on a dark pill of its own, legible over a bright scene when the view is see-through.
    SceneObject& backdrop =
        Rect(root, "tipBackdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -48}, {420, 60}).GetObject();
    Patch(backdrop, Style::kBarColor, 30).catchesPointer = false;
    SceneObject& tip = Rect(root, "tip", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, -48}, {900, 60}).GetObject();
    view.tip = &Label(tip, "", Style::kTextSize);
    view.tip->catchesPointer = false;
}

void BuildTipsView(SceneObject& root) {
    root.SetLayer(kUiLayer);
    root.AddComponent<RectTransform>()->Stretch();
    TipsView& view = *root.AddComponent<TipsView>();
    SceneObject& line = Rect(root, "text", {0, 1}, {1, 1}, {0.5f, 1}, {0, -420}, {-96, 64}).GetObject();
    view.text = &Label(line, "", Style::kTextSize);
}

void BuildStartView(SceneObject& root) {
    SceneObject& body = Panel(root, {720, 460}, "开始");
    StartView& view = *root.AddComponent<StartView>();
    const auto button = [&](const char* name, const char* label, float y) {
        return Ref<Transform>(&Cell(body, name, label, {0.5f, 1}, {0, y}, {560, 88}).GetTransform());
    };
    view.btnImport = button("btnImport", "导入资源", -150);
    view.btnGallery = button("btnGallery", "打开相册", -258);
    view.btnDownload = button("btnDownload", "下载资源", -366);
}

/// The offer to scale a model that came in out of proportion: what it is, then the two answers side by side.
void BuildModelSizeView(SceneObject& root) {
    // As narrow as the start screen's panels, so that it fits a phone held upright at the smallest text.
    SceneObject& body = Panel(root, {720, 460}, "模型尺寸");
    ModelSizeView& view = *root.AddComponent<ModelSizeView>();
    SceneObject& line = Rect(body, "message", {0, 1}, {1, 1}, {0.5f, 1}, {0, -88}, {-64, 220}).GetObject();
    view.message = &Label(line, "", Style::kTextSize);
    view.message->wrap = true;
    view.scaleButton = &Cell(body, "scale", "缩放到合适大小", {0.5f, 0}, {-168, 80}, {312, 88});
    view.keepButton = &Cell(body, "keep", "保持原样", {0.5f, 0}, {168, 80}, {312, 88});
}

void BuildIkView(SceneObject& root) {
    SceneObject& body = Panel(root, {480, 480}, "IK");
    ikView& view = *root.AddComponent<ikView>();
    view.drag = &body.GetTransform().Find("title")->GetObject().GetTransform();
    // The title bar is the handle that moves the window, so it must catch the finger itself.
    Patch(view.drag->GetObject(), Color{0, 0, 0, 0});
    view.partToggle = &Switch(body, "partToggle", "局部", {0, -96}, false);
    view.fbToggle = &Switch(body, "fbToggle", "全身", {0, -184}, true);
    view.boneToggle = &Switch(body, "boneToggle", "骨骼", {0, -272}, false);
    view.Tpose = &Cell(body, "Tpose", "T-Pose", {0.5f, 1}, {0, -400}, {420, 88});
}

}  // namespace

void RegisterFrameworkTemplates() {
    Resources::RegisterTemplate("UiLayer", BuildUiLayer);
    Resources::RegisterTemplate(BaseView::TemplatePath("LoadingView"), BuildLoadingView);
    Resources::RegisterTemplate(BaseView::TemplatePath("TipsView"), BuildTipsView);
    Resources::RegisterTemplate(BaseView::TemplatePath("StartView"), BuildStartView);
    Resources::RegisterTemplate(BaseView::TemplatePath("ikView"), BuildIkView);
    Resources::RegisterTemplate(BaseView::TemplatePath("ModelSizeView"), BuildModelSizeView);
    RegisterFloatWindowTemplates();
}

}  // namespace KuvoLab
