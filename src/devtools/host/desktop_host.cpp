#include "devtools/host/desktop_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <utility>

#include "common/tools/command_keys.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/resources/res_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/device/desktop_device.h"
#include "platform/device/dialog_file_picker.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"
#include "platform/scene/scene_object.h"
#include "render/ai/ai_com.h"
#include "render/layers/camera_picture_size.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/views/left_panel.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace {

// Over the editor's canvases, under the frame-rate overlay.
constexpr int kOrder = 20000;
// In pixels at the reference density; a denser screen scales them up so that the panel reads the same.
constexpr float kReferenceDpi = 120;
constexpr float kButtonHeight = 44;
constexpr float kExportWidth = 170, kFolderWidth = 130, kLineWidth = 620;
// The line gives way to what stands beside it down to this, enough for a short message.
constexpr float kLeastLineWidth = 240;
constexpr float kMargin = 12, kSpace = 8;
constexpr int kFontSize = 15;
// The picture is written within a few frames; one that does not come means that no page is open.
constexpr double kPictureSeconds = 10;
// A new work from the start screen names only the page's shape, as "16:9"; its pictures come out as large as a
// full-HD picture of that shape, 1080 pixels on the short side. A canvas whose sides are all this small is a shape.
constexpr int kLongestShapeSide = 300, kShortSideOfAShape = 1080;
// Larger pictures than this the graphics cannot draw in one piece.
constexpr int kLargestSide = 8192;
// How long a toast keeps the line up over the start screen, which otherwise hides the panel.
constexpr double kToastSeconds = 8;
// Between the places of objects that come in a row: a figure with her arms out, and a hand's breadth besides, so that
// the next one stands clear of her.
constexpr float kRowSpacing = 1.9f;
// The tips go out once the view has had a moment to show itself.
constexpr int kFramesBeforeTips = 60;
constexpr const char* kTips[] = {
    "滚轮：以指针处为中心缩放　　右键或中键拖动：平移",
    "Alt+拖动：平移　　空格+拖动：缩放",
    "Shift+拖动：翻滚　　F：框显",
    "Ctrl+Z：撤销　　Ctrl+Shift+Z 或 Ctrl+Y：重做",
    "移动角色：按住她脚下的圆环拖动，按在脚上也可以",
    "IK 或混合模式：拖动手掌拉动手臂，拖动脚踝的圆点拉动腿",
};

/// The device's toasts, shown on the panel's line as well as logged; the rest as before.
class ToastsOnScreen final : public SystemServices {
public:
    explicit ToastsOnScreen(std::shared_ptr<SystemServices> before) : before_(std::move(before)) {}

    void ShowToast(std::string_view message) override {
        before_->ShowToast(message);
        if (const Ref<DesktopHost> host = DesktopHost::Get()) host->Toast(std::string(message));
    }
    void ScanMedia(const fs::path& file) override { before_->ScanMedia(file); }
    Permission CheckStoragePermission() override { return before_->CheckStoragePermission(); }
    Permission RequestStoragePermission() override { return before_->RequestStoragePermission(); }

private:
    std::shared_ptr<SystemServices> before_;
};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// The pictures folder that the user's folder settings name, as `XDG_PICTURES_DIR="$HOME/Pictures"`; empty when they
/// name none.
fs::path PicturesFolderOfSettings(const fs::path& home) {
    const std::string configHome = Environment("XDG_CONFIG_HOME");
    std::ifstream settings((configHome.empty() ? home / ".config" : fs::path(configHome)) / "user-dirs.dirs");
    for (std::string line; std::getline(settings, line);) {
        std::string_view text = Trim(line);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (!text.starts_with(kKey)) continue;
        text = Trim(text.substr(kKey.size()), "\"");
        // Only these two forms are written there; anything else is not a folder of this user.
        if (text.starts_with("$HOME/")) return home / text.substr(6);
        if (text.starts_with('/')) return text;
    }
    return {};
}

/// `position` is that of the bottom right corner, from the bottom right corner of the screen.
RectTransform& Place(const Ref<RectTransform>& rect, Vec2 position, Vec2 size, float scale) {
    rect->SetAnchors({1, 0});
    rect->SetPivot({1, 0});
    rect->SetAnchoredPosition(Vec2{-position.x, position.y} * scale);
    rect->SetSize(size * scale);
    return *rect;
}

Text& Label(Transform& parent, float scale, Vec2 alignment) {
    const Ref<RectTransform> rect = RectTransform::Create("Text", &parent);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta(Vec2{-2 * kMargin, 0} * scale);
    Text& text = *rect->GetObject().AddComponent<Text>();
    text.fontSize = static_cast<int>(kFontSize * scale);
    text.alignment = alignment;
    text.wrap = false;
    text.color = Style::kTextColor;
    text.catchesPointer = false;
    return text;
}

/// Lightens a button while the mouse is over it, as the editor's own cells do.
class HoverLook final : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    Ref<RawImage> overlay;

    void OnPointerEnter(const PointerEvent&) override { Show(true); }
    void OnPointerExit(const PointerEvent&) override { Show(false); }

private:
    void Show(bool shown) {
        if (overlay) overlay->color.a = shown ? Style::kHoverColor.a : 0;
    }
};

Button& MakeButton(Transform& parent, std::string_view name, std::string_view label, float right, float width,
                   float scale) {
    const Ref<RectTransform> rect = RectTransform::Create(std::string(name), &parent);
    Place(rect, {right, kMargin}, {width, kButtonHeight}, scale);
    RawImage& back = *rect->GetObject().AddComponent<RawImage>();
    back.color = ButtonDefines::click1Color;
    back.cornerRadius = Style::kCellRadius * scale;
    const Ref<RectTransform> lit = RectTransform::Create("hover", rect->GetTransform());
    lit->SetAnchors({0, 0}, {1, 1});
    lit->SetSizeDelta({0, 0});
    RawImage& overlay = *lit->GetObject().AddComponent<RawImage>();
    overlay.color = Color{Style::kHoverColor.r, Style::kHoverColor.g, Style::kHoverColor.b, 0};
    overlay.cornerRadius = back.cornerRadius;
    overlay.catchesPointer = false;
    rect->GetObject().AddComponent<HoverLook>()->overlay = &overlay;
    Label(rect->GetTransform(), scale, {0.5f, 0.5f}).SetText(std::string(label));
    return *rect->GetObject().AddComponent<Button>();
}

/// "Kuvo3 2026-12-30 07-05-09" in local time, with " (2)" and so on when an export of that second is there already.
std::string FreeStem(const fs::path& folder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    for (int number = 1;; ++number) {
        std::string stem = number == 1 ? fmt::format("Kuvo3 {}", stamp) : fmt::format("Kuvo3 {} ({})", stamp, number);
        if (!fs::exists(folder / (stem + ".png"))) return stem;
    }
}

/// Whether the picture in that file shows nothing but one colour, its background or none at all; false for one that
/// cannot be read, which the export has already judged.
bool IsBlank(const fs::path& file) {
    try {
        const Image picture = LoadImage(file);
        return std::ranges::all_of(picture.pixels, [&](const Color32& pixel) { return pixel == picture.pixels[0]; });
    } catch (const std::exception& failure) {
        LogError("Cannot read back {}: {}", file.string(), failure.what());
        return false;
    }
}

/// What the page's canvas makes of a size: itself, or for a shape the picture of that shape that the export gives;
/// no side beyond what the graphics draw.
Vec2Int PictureSizeOf(Vec2 canvas) {
    if (!(canvas.x > 0 && canvas.y > 0)) return {};
    if (std::max(canvas.x, canvas.y) <= kLongestShapeSide) canvas *= kShortSideOfAShape / std::min(canvas.x, canvas.y);
    canvas *= std::min(1.0f, kLargestSide / std::max(canvas.x, canvas.y));
    return {std::max(1, RoundToInt(canvas.x)), std::max(1, RoundToInt(canvas.y))};
}

}  // namespace

Ref<DesktopHost> DesktopHost::Start() {
    Device& device = Device::Get();
    device.filePicker = std::make_shared<DialogFilePicker>(std::make_shared<InboxFilePicker>());
    device.system = std::make_shared<ToastsOnScreen>(device.system);
    // A person at a desktop expects what its other 3D programs do: what comes from the library stands selected, and
    // clear of what stood there before, rather than inside it. Scripts and other hosts keep the start values.
    PreferenceSettingCom::StartWithMask(PreferenceSettingCom::NewSetType() | 1 << pb::EditCreateSettings::AutoSelect);
    CreationPreferences& preferences = PreferenceSettingCom::Values();
    preferences.isAutoRank = true;
    preferences.autoRankValue = kRowSpacing;
    // Its frames take as long as the drawing does, and a dance must still keep time with its song: playback skips
    // the frames that it cannot draw in time.
    PreferenceSettingCom::StartFixingAnimationDelay(true);
    const Ref<SceneObject> root = SceneObject::Create("DesktopHost");
    root->KeepAcrossSceneLoads();
    return root->AddComponent<DesktopHost>();
}

Ref<DesktopHost> DesktopHost::Get() {
    for (const Ref<DesktopHost>& host : SceneObject::FindAll<DesktopHost>(Inactive::Include)) {
        if (host) return host;
    }
    return nullptr;
}

fs::path DesktopHost::DefaultFolder() {
    if (const std::string named = Environment("XDG_PICTURES_DIR"); !named.empty()) return fs::path(named) / "Kuvo3";
    const std::string homeText = Environment("HOME");
    const fs::path home = homeText.empty() ? fs::current_path() : fs::path(homeText);
    if (const fs::path set = PicturesFolderOfSettings(home); !set.empty()) return set / "Kuvo3";
    return home / "Pictures" / "Kuvo3";
}

void DesktopHost::OnCreate() {
    folder_ = DefaultFolder();
    Canvas& canvas = *GetObject().AddComponent<Canvas>();
    canvas.order = kOrder;
    const float scale = std::max(1.0f, Screen::Get().dpi / kReferenceDpi);
    // One row in the bottom right corner, under the scene: the line, then the two buttons. It moves as a whole.
    Transform& root = GetTransform();
    Button& folder = MakeButton(root, kFolderLabel, kFolderLabel, kMargin, kFolderWidth, scale);
    folder.clicked.Add([this] { ChooseFolder(); });
    Button& exporter = MakeButton(root, kExportLabel, fmt::format("{} (F12)", kExportLabel),
                                  kMargin + kFolderWidth + kSpace, kExportWidth, scale);
    exporter.clicked.Add([this] { Export(); });
    buttons_ = {&folder.GetObject(), &exporter.GetObject()};
    scale_ = scale;
    size_ = Vec2{kLineWidth + kSpace + kExportWidth + kSpace + kFolderWidth, kButtonHeight} * scale;

    const Ref<RectTransform> line = RectTransform::Create("line", &root);
    Place(line, {kMargin + kFolderWidth + kSpace + kExportWidth + kSpace, kMargin}, {kLineWidth, kButtonHeight}, scale);
    RawImage& back = *line->GetObject().AddComponent<RawImage>();
    back.color = Style::kBarColor;
    back.cornerRadius = Style::kCellRadius * scale;
    back.catchesPointer = false;
    line->GetObject().AddComponent<RectMask>();
    lineObject_ = &line->GetObject();
    for (const Ref<SceneObject>& part : {buttons_[0], buttons_[1], lineObject_}) {
        parts_.emplace_back(part, part->GetComponent<RectTransform>()->AnchoredPosition());
    }
    line_ = &Label(line->GetTransform(), scale, {0, 0.5f});
    // A long folder or message, as the one that says where to put a file without a dialog, goes on in a second line
    // and shrinks to fit; what even then does not fit ends in an ellipsis, rather than losing its end unseen.
    line_->bestFit = Text::SizeRange{.smallest = 13, .largest = static_cast<int>(kFontSize * scale)};
    line_->wrap = true;
    line_->shortened = true;
    Say(fmt::format("图片保存到 {}", folder_.string()));
    EventManager::AddEventListener(AI_EVENT::PASSES_WRITTEN, this, &DesktopHost::OnPassesWritten);
    toldTips_ = DataFolder() / ".desktop-tips-told";
    if (!fs::exists(toldTips_)) framesBeforeTips_ = kFramesBeforeTips;
}

void DesktopHost::OnDestroy() {
    DrawAtTheViewsSize();
    EventManager::RemoveEventListener(AI_EVENT::PASSES_WRITTEN, this, &DesktopHost::OnPassesWritten);
}

void DesktopHost::Update() {
    // The tips tell how to move the view, so they wait for the start screen to give way to it; over the start
    // screen the message line would only lie across its rows of buttons.
    const Ref<KuvoLabOpenUI>& start = KuvoLabManager::openUI();
    const bool viewShows = start && !start->IsShowing();
    if (framesBeforeTips_ >= 0 && viewShows && framesBeforeTips_-- == 0) TellTheMouseAndKeys();
    StandClear();
    ShowOverThePage();
    if (CommandKeys::WasPressed(kExportKey)) Export();
    LetGoOnEscape();
    DrawAtTheSizeShown();
    if (!exporting_ || guidesAsked_) return;
    if (fs::exists(files_[0])) return AskForGuides();
    if (Clock::UnscaledTime() < pictureDeadline_) return;
    exporting_ = false;
    DrawAtTheViewsSize();
    LogError("The picture was not written to {}", files_[0].string());
    Tell("导出失败：没有可以导出的画面");
}

void DesktopHost::TellTheMouseAndKeys() {
    // The message line shows each of these in turn, for as long as it shows any message that matters.
    for (const char* tip : kTips) EventManager::Post(UIEvent::IMPORTEN_COMMAND, std::string(tip));
    WriteFile(toldTips_, std::string_view("The desktop's mouse and keys were told.\n"));
}

void DesktopHost::ShowOverThePage() {
    // The start screen fills the window, and in a low one its rows reach the corner; it has no page to take out, so
    // the panel stands aside while it shows, but for a toast that answers what a person did there. It also stands
    // aside where the editor's rows and buttons leave it no room.
    const Ref<KuvoLabOpenUI>& start = KuvoLabManager::openUI();
    const bool aside = (start && start->IsShowing()) || !roomy_;
    for (const Ref<SceneObject>& button : buttons_) {
        if (button && button->IsActive() == aside) button->SetActive(!aside);
    }
    const bool lineShown = (!aside && lineWidth_ > 0) || (Clock::UnscaledTime() < toastUntil_ && ToastTakesTheLine());
    if (lineObject_ && lineObject_->IsActive() != lineShown) lineObject_->SetActive(lineShown);
}

void DesktopHost::FindTheEditorsViews() {
    if ((menuBar_ && overlay_ && leftBar_) || framesBeforeSearch_-- > 0) return;
    // Made once by the editor at its start; looked for again now and then until they are there.
    const auto first = [](const auto& found) { return found.empty() ? nullptr : found.front(); };
    if (!menuBar_) menuBar_ = first(SceneObject::FindAll<NewKuvoLabView>(Inactive::Include));
    if (!overlay_) overlay_ = first(SceneObject::FindAll<MainUIOverlay>(Inactive::Include));
    if (!leftBar_) leftBar_ = first(SceneObject::FindAll<LeftPanel>(Inactive::Include));
    framesBeforeSearch_ = 60;
}

void DesktopHost::AddTheRowsShown(std::vector<Rect>& rects) const {
    if (!menuBar_) return;
    for (const auto* side : {&menuBar_->bottomGroups, &menuBar_->topButtonGroups}) {
        for (const Ref<ButtonGroup>& group : *side) {
            if (!group || !group->content || !group->GetObject().IsActiveInHierarchy()) continue;
            // What a row shows is its buttons or cards, as far as the row's scrolling window shows them: a row of
            // cards is taller than its content's own rectangle, and the cards stand out of it above and below.
            const Ref<RectTransform> viewport = group->scrollRect ? group->scrollRect->viewport : nullptr;
            const Rect window = viewport ? viewport->WorldRect() : Rect{};
            const Transform& content = group->content->GetTransform();
            for (int i = 0; i < content.ChildCount(); ++i) {
                const SceneObject& element = content.Child(i).GetObject();
                const Ref<RectTransform> rect = element.GetComponent<RectTransform>();
                if (!element.IsActive() || !rect) continue;
                Rect shown = rect->WorldRect();
                if (window.width > 0) shown = shown.Intersection(window);
                if (shown.width > 0 && shown.height > 0) rects.push_back(shown);
            }
        }
    }
}

std::optional<Rect> DesktopHost::ThePage() const {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // The free view shows the scene over the whole window, and no page.
    if (!layers || !layers->layers || !layers->layers->curView || !layers->IsViewModeCamera()) return std::nullopt;
    const BlendViewComponent& view = *layers->layers->curView;
    if (!view.GetObject().IsActiveInHierarchy()) return std::nullopt;
    return view.GetObject().GetComponent<RectTransform>()->WorldRect();
}

void DesktopHost::StandClear() {
    FindTheEditorsViews();
    // What the panel never covers: the floating panels that show, such as the control panel beside the figure, the
    // view's own buttons (the column at the right edge and the bar at the left), and what the menu's rows show.
    ShownPanelRects(inTheWay_);
    for (const auto* view :
         {static_cast<const Component*>(overlay_.Get()), static_cast<const Component*>(leftBar_.Get())}) {
        if (!view || !view->GetObject().IsActiveInHierarchy()) continue;
        if (const Ref<RectTransform> rect = view->GetObject().GetComponent<RectTransform>()) {
            inTheWay_.push_back(rect->WorldRect());
        }
    }
    AddTheRowsShown(inTheWay_);
    const Vec2 screen{static_cast<float>(Screen::Get().size.x), static_cast<float>(Screen::Get().size.y)};
    const float margin = kMargin * scale_, space = kSpace * scale_, height = size_.y;
    // While the start screen shows, the buttons stand aside and a toast's line takes their room as well: it tells
    // where to put a file, a long folder that a short line would cut.
    const Ref<KuvoLabOpenUI>& start = KuvoLabManager::openUI();
    const bool lineAlone = start && start->IsShowing();
    const float allButtons = (kSpace + kExportWidth + kSpace + kFolderWidth) * scale_;
    const float buttons = lineAlone ? 0 : allButtons;
    const auto blocks = [&](const Rect& place) {
        return std::ranges::find_if(inTheWay_, [&](const Rect& other) {
            const Rect both = place.Intersection(other);
            return both.width > 0 && both.height > 0;
        });
    };
    // Nor the page: the panel stands in the window's margin below the page, or else above it, as close to the
    // window's edge as the margin allows.
    const std::optional<Rect> page = ThePage();
    const float below = page ? page->y : screen.y, above = page ? screen.y - page->Max().y : screen.y;
    // At the window's edge, else just above or below what stands there, such as the rows, as long as the page leaves
    // room; the bottom first.
    std::array<float, 16> heights{};
    size_t bands = 0;
    const auto add = [&](float y) {
        if (bands < heights.size() && y >= 0 && y + height <= screen.y) heights[bands++] = y;
    };
    if (below >= height) add(std::min(margin, (below - height) / 2));
    for (const Rect& other : inTheWay_) {
        if (other.Max().y + space + height <= below) add(other.Max().y + space);
    }
    std::sort(heights.begin(), heights.begin() + bands);
    const size_t belowThePage = bands;
    if (above >= height) add(screen.y - height - std::min(margin, (above - height) / 2));
    for (const Rect& other : inTheWay_) {
        if (other.y - space - height >= screen.y - above) add(other.y - space - height);
    }
    std::sort(heights.begin() + belowThePage, heights.begin() + bands, std::greater{});

    std::optional<Rect> place;
    float lineWidth = 0;
    for (const float y : std::span(heights).first(bands)) {
        // From the right edge leftwards, past whatever stands in the way of the buttons.
        float right = screen.x - margin;
        for (size_t tries = 0; !place && tries <= inTheWay_.size(); ++tries) {
            const Rect ofTheButtons{right - buttons, y, buttons, height};
            if (ofTheButtons.x < margin) break;
            if (const auto other = blocks(ofTheButtons); other != inTheWay_.end()) {
                right = other->x - space;
                continue;
            }
            // The line reaches left as far as it is free, and shorter lines give way.
            const float lineRight = ofTheButtons.x;
            float lineLeft = std::max(margin, lineRight - kLineWidth * scale_);
            for (const Rect& other : inTheWay_) {
                const bool level = other.y < y + height && other.Max().y > y;
                if (level && other.x < lineRight && other.Max().x > lineLeft) lineLeft = other.Max().x + space;
            }
            // Where the line has too little room the buttons stand alone, and the editor's message line says what
            // the panel's would.
            const bool withLine = lineRight - lineLeft >= kLeastLineWidth * scale_;
            lineWidth = withLine ? lineRight - lineLeft : 0;
            place = withLine ? Rect{lineLeft, y, right - lineLeft, height} : ofTheButtons;
            break;
        }
        if (place) break;
    }
    if (roomy_ && !place) {
        Log("The export panel stands aside: the page, the rows and the panels leave it no room in the window's margin");
    }
    roomy_ = place.has_value();
    if (!place) return;
    // How far the panel stands left of and above its place in the corner, and how long the line is.
    const Vec2 by{place->Max().x - (screen.x - margin), place->y - margin};
    if (by == offset_ && lineWidth == lineWidth_ && lineAlone == lineAlone_) return;
    offset_ = by;
    lineWidth_ = lineWidth;
    lineAlone_ = lineAlone;
    for (const auto& [part, home] : parts_) {
        const bool inTheirRoom = lineAlone && part == lineObject_;
        if (part)
            part->GetComponent<RectTransform>()->SetAnchoredPosition(home + by + Vec2{inTheirRoom ? allButtons : 0, 0});
    }
    if (lineWidth > 0) lineObject_->GetComponent<RectTransform>()->SetSize({lineWidth, height});
}

void DesktopHost::AskForGuides() {
    // A run that began meanwhile would drop this one without a word.
    if (const Ref<AICom> ai = World::Com<AICom>(); ai && ai->isShoting) {
        exporting_ = false;
        DrawAtTheViewsSize();
        return Tell("导出失败：正在生成AI图，请稍后再导出");
    }
    LabelEveryObject();
    pb::CreateAIPic guides;
    guides.set_ismask(true);
    guides.set_depthpath(files_[1].string());
    guides.set_normalpath(files_[2].string());
    guides.set_regionpath(files_[3].string());
    guides.set_actormaskpath(files_[4].string());
    guides.set_posepath(files_[5].string());
    guides.set_proppath(files_[6].string());
    guides.set_bgpath(files_[7].string());
    ProtocalTools::QueueProtocal(pb::Command::CreateAIPic, guides);
    guidesAsked_ = true;
}

void DesktopHost::LabelEveryObject() {
    // The region guide paints each labelled object flat in its label's colour and leaves the rest as the normal
    // guide draws them; a picture for flats wants every figure and prop told apart. The run forgets the labels when
    // it ends. Past the end of the colour table the colours come round again.
    const Ref<AICom> ai = World::Com<AICom>();
    if (ai && ai->colors.empty() && World::Com<AssetsCom>()->GetAsset("basic_mat")) ai->InitMat();
    const int count = ai ? static_cast<int>(ai->colors.size()) : 0;
    int next = 0;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (object.nodeType != pb::Actor && object.nodeType != pb::Prop) return;
        pb::AILabelOperation label;
        label.set_type(pb::AILabelOperation::Set);
        label.set_objindex(object.index);
        label.set_colorindex(count > 0 ? next++ % count : next++);
        ProtocalTools::QueueProtocal(pb::Command::AILabelOperation, label);
    });
}

Vec2Int DesktopHost::PictureSize() const {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!painting || !painting->GetOpenPainting()) return {};
    const pb::OpenPainting& page = *painting->GetOpenPainting();
    // The work keeps the canvas that it was made with; the open page has been fitted into the window.
    const Ref<KuvoLabArchiveCom> works = World::Com<KuvoLabArchiveCom>();
    const pb::KuvoLabArtWork* work = works ? works->CurrentArtWork() : nullptr;
    if (work && work->has_canvas()) {
        if (const Vec2Int size = PictureSizeOf({work->canvas().width(), work->canvas().height()}); size.x > 0) {
            return size;
        }
    }
    return PictureSizeOf({page.originsize().width(), page.originsize().height()});
}

void DesktopHost::DrawAtThePagesSize() {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    const Ref<ResCom> resources = World::Com<ResCom>();
    // A page with 2D layers is blended at its own size already, and its pictures come out at that size.
    if (!painting || painting->IsDepthCut() || !resources->mainCameraRT) return;
    const Vec2Int size = PictureSize();
    if (size.x <= 0 || size == resources->mainCameraRT->Size()) return;
    viewsSize_ = resources->mainCameraRT->Size();
    SetCameraPictureSize(size);
}

void DesktopHost::DrawAtTheViewsSize() {
    const std::optional<Vec2Int> size = std::exchange(viewsSize_, std::nullopt);
    if (!size) return;
    // A page opened meanwhile has given the cameras its own size.
    if (const Ref<ResCom> resources = World::Com<ResCom>();
        resources->mainCameraRT && resources->mainCameraRT->Size() == PictureSize()) {
        SetCameraPictureSize(*size);
    }
}

void DesktopHost::DrawAtTheSizeShown() {
    if (exporting_ || viewsSize_) return;
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!layers || !layers->layers || !layers->IsViewModeCamera() || !painting || !painting->GetOpenPainting() ||
        painting->IsDepthCut() || painting->IsManga()) {
        return;
    }
    const Vec2 shown = layers->GetCurViewSize();
    SetCameraPictureSize({ToInt(shown.x), ToInt(shown.y)});
}

void DesktopHost::LetGoOnEscape() {
    if (!CommandKeys::WasPressed(Key::Escape)) return;
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || (selection->selectTranList.empty() && !Ring::Get().GetGoEntity<SelectedTarget>())) return;
    pb::UnSelectObject everything;
    everything.set_object(-1);
    ProtocalTools::QueueProtocal(pb::Command::UnSelectObject, everything);
}

void DesktopHost::SetFolder(fs::path folder) {
    folder_ = std::move(folder);
    Say(fmt::format("图片保存到 {}", folder_.string()));
}

std::string DesktopHost::Message() const { return line_ ? line_->GetText() : std::string(); }

void DesktopHost::Say(const std::string& message) {
    if (line_) line_->SetText(message);
}

void DesktopHost::Tell(const std::string& message) {
    Say(message);
    if (!lineObject_ || !lineObject_->IsActiveInHierarchy()) EventManager::Post(UIEvent::IMMEDIATE_COMMAND, message);
}

void DesktopHost::Toast(const std::string& message) {
    Say(message);
    toastUntil_ = Clock::UnscaledTime() + kToastSeconds;
    // Where the line is too short for it, as beside the rows of a low window, the editor's message line, which wraps
    // across the screen, shows it whole as well: a folder cut short tells nobody where to put a file.
    if (line_ && (!ToastTakesTheLine() || !line_->ShowsWhole()))
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, message);
}

bool DesktopHost::ToastTakesTheLine() const {
    // Beside the editor's rows, a line without its place would stand over them where it last stood.
    const Ref<KuvoLabOpenUI>& start = KuvoLabManager::openUI();
    return (start && start->IsShowing()) || (roomy_ && lineWidth_ > 0);
}

bool DesktopHost::Export() {
    if (exporting_) {
        Tell("正在导出，请稍候");
        return false;
    }
    if (const Ref<AICom> ai = World::Com<AICom>(); ai && ai->isShoting) {
        Tell("正在生成AI图，请稍后再导出");
        return false;
    }
    std::error_code failed;
    fs::create_directories(folder_, failed);
    if (failed) {
        LogError("Cannot make the pictures folder {}: {}", folder_.string(), failed.message());
        Tell(fmt::format("无法创建文件夹 {}：{}", folder_.string(), failed.message()));
        return false;
    }
    const std::string stem = FreeStem(folder_);
    files_ = {folder_ / (stem + ".png")};
    for (const std::string_view guide : kGuides) files_.push_back(folder_ / fmt::format("{} {}.png", stem, guide));

    // The page and its guides are drawn at the page's own size for as long as the export runs, not at the size that
    // fits the page into this window.
    DrawAtThePagesSize();
    // The page as it goes into 2D, without the editing overlays. The guides repaint the scene from the moment they
    // are asked for, so they wait until the picture is written.
    pb::CapturePainting picture;
    picture.set_showguides(false);
    picture.set_showbgcolor(true);
    picture.set_shottype(pb::CapturePainting::To2D);
    picture.set_path(files_[0].string());
    ProtocalTools::QueueProtocal(pb::Command::CapturePainting, picture);
    pictureDeadline_ = Clock::UnscaledTime() + kPictureSeconds;
    exporting_ = true;
    guidesAsked_ = false;
    Log("Exporting the picture and its guides to {}", folder_.string());
    Say(fmt::format("正在导出到 {}", folder_.string()));
    return true;
}

void DesktopHost::OnPassesWritten(bool written, const std::string& refusal) {
    if (!exporting_ || !guidesAsked_) return;
    exporting_ = false;
    DrawAtTheViewsSize();
    const auto count = std::ranges::count_if(files_, [](const fs::path& file) { return fs::exists(file); });
    if (written && count == static_cast<long>(files_.size())) {
        Log("Wrote {} pictures to {}", count, folder_.string());
        // A page with nothing on it comes out as its background alone, or wholly transparent, which a viewer shows as
        // nothing at all: the person is told why.
        if (IsBlank(files_[0])) {
            Log("The page is empty: {} shows one colour alone", files_[0].string());
            return Tell(fmt::format("已保存 {} 张图片到 {}；页面是空的，图片上只有底色", count, folder_.string()));
        }
        return Tell(fmt::format("已保存 {} 张图片到 {}", count, folder_.string()));
    }
    LogError("The export wrote {} of {} pictures to {}: {}", count, files_.size(), folder_.string(),
             refusal.empty() ? "a guide picture is missing" : refusal);
    Tell(fmt::format("导出失败（{}/{} 张）：{}", count, files_.size(), refusal.empty() ? "缺少辅助图" : refusal));
}

void DesktopHost::ChooseFolder() {
    const Ref<DesktopHost> self = this;
    Device::Get().filePicker->Pick({.title = "选择保存图片的文件夹", .folder = true}, [self](const std::string& path) {
        if (!self || path.empty()) return;
        std::error_code failed;
        if (!fs::is_directory(path, failed)) return self->Say(fmt::format("{} 不是文件夹", path));
        self->SetFolder(path);
    });
}

}  // namespace KuvoLab
