#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "animation/staging/preposing_com.h"
#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "import/service/import_words.h"
#include "import/service/model_import_com.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/device.h"
#include "platform/device/screen.h"
#include "platform/runtime/routine.h"
#include "scene/archive/archive_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"
#include "ui/views/between_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

constexpr EventKey<> kAppreciationInit{"AppreciationPreposignView_initKey"};
constexpr std::string_view kIconWaitKey = "KuvoLabOpenUI_icons";
constexpr std::string_view kTemplateWaitKey = "KuvoLabOpenUI_template";
/// How long the fetches of a template's assets may take before the user hears that it did not open.
constexpr int64_t kTemplateWaitMs = 15'000;

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
        parts.emplace_back(text.substr(start, at - start));
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

ButtonParams Huge(std::string label, std::string_view event, std::string parameter) {
    ButtonParams button;
    button.name = std::move(label);
    button.type = ButtonType::SingleButton;
    button.beginState = ButtonState::Enable;
    button.buttonViews = &ButtonDefines::mainUIHugeButton;
    button.newEvent = std::string(event);
    button.eventParms = std::move(parameter);
    return button;
}

/// A disabled huge button that only carries its text.
ButtonParams Note(std::string text) {
    ButtonParams note = Huge(std::move(text), {}, {});
    note.beginState = ButtonState::Disable;
    note.newEvent.clear();
    return note;
}

/// Puts a row with its top at `y` in its area, as tall as its tallest button and as wide as the area, where it
/// scrolls when it is longer. Returns the row's height.
float PlaceRow(ButtonGroup& row, const RectTransform& area, float y) {
    const float height = std::max(row.groupHeight, Style::kCell);
    RectTransform& rect = row.GetRect();
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({0, height});
    rect.SetAnchoredPosition({0, y});
    row.EnableScroll({area.Size().x, height});
    return height;
}

bool Portrait() {
    const Vec2Int size = Screen::Get().size;
    return size.x < size.y;
}

}  // namespace

Ref<KuvoLabOpenUI> KuvoLabOpenUI::Create(Ref<Transform> parent) {
    const Ref<KuvoLabOpenUI> screen = CreateFloatingPanel<KuvoLabOpenUI>(templatePath, std::move(parent));
    screen->GetObject().SetActive(false);
    screen->Init();
    return screen;
}

void KuvoLabOpenUI::Show() {
    FloatingPanel::Show();
    GetTransform().SetAsLastSibling();
}

void KuvoLabOpenUI::ShowAfterViewing() {
    Show();
    if (viewedFrom_ == shownCategory_ || rebuildPending_) return;
    RefreshOfficialArea(true, viewedFrom_);
    ReSize(Portrait());
}

void KuvoLabOpenUI::Init() {
    EventManager::AddEventListener(EventKey<bool, std::any>{eventKey}, this, &KuvoLabOpenUI::OnCategoryClick);
    EventManager::AddEventListener(UIEvent::OPEN_UI_OFFICIAL_ASSERT, this, &KuvoLabOpenUI::OnOfficialBtnClick);
    EventManager::AddEventListener(UIEvent::OPEN_UI_IMPORT_ASSERT, this, &KuvoLabOpenUI::OnImportAssetBtnClick);
    EventManager::AddEventListener(UIEvent::OPEN_UI_NEW_PLAN, this, &KuvoLabOpenUI::OnNewPlanBtnClick);
    EventManager::AddEventListener(EventKey<bool, std::any>{importKey}, this, &KuvoLabOpenUI::OnImportBtnClciked);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &KuvoLabOpenUI::ReSize);

    ReSize(Portrait());

    const Ref<KuvoLabOpenUI> self(this);
    LabAssetsTools::GetPreposingType([self](const std::string& reply) {
        if (self) self->OnPreposingType(reply);
    });
}

void KuvoLabOpenUI::OnDestroy() {
    EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey}, this, &KuvoLabOpenUI::OnCategoryClick);
    EventManager::RemoveEventListener(UIEvent::OPEN_UI_OFFICIAL_ASSERT, this, &KuvoLabOpenUI::OnOfficialBtnClick);
    EventManager::RemoveEventListener(UIEvent::OPEN_UI_IMPORT_ASSERT, this, &KuvoLabOpenUI::OnImportAssetBtnClick);
    EventManager::RemoveEventListener(UIEvent::OPEN_UI_NEW_PLAN, this, &KuvoLabOpenUI::OnNewPlanBtnClick);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{importKey}, this, &KuvoLabOpenUI::OnImportBtnClciked);
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &KuvoLabOpenUI::ReSize);
    if (ground_) ground_->Destroy();
}

// ---- The library's templates and their icons

void KuvoLabOpenUI::OnPreposingType(const std::string& reply) {
    Log("{}", reply);
    const nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("data") || !parsed["data"].is_object()) {
        LogError("The staging template types cannot be read: {}", reply.substr(0, 200));
        return;
    }
    configRead_ = true;
    for (const auto& [category, entries] : parsed["data"].items()) {
        if (!entries.is_object()) continue;
        OrderedMap<std::string, std::string>& templates = preposingConfig[category];
        for (const auto& [path, name] : entries.items()) {
            templates[path] = name.is_string() ? name.get<std::string>() : std::string();
        }
    }
    std::vector<std::string> asked;
    for (const auto& [category, templates] : preposingConfig) {
        for (const auto& [path, name] : templates) {
            Log("[{}] : {} = {}", category, path, name);
            if (iconCache.contains(path)) continue;
            iconCache[path] = std::nullopt;
            asked.push_back(path);
        }
    }
    const Ref<KuvoLabOpenUI> self(this);
    if (asked.empty()) return AfterIcons();
    // A later reply with new templates waits for their icons anew.
    iconsSettled_ = false;
    for (const std::string& path : asked) {
        // The icon lies beside the template under "icon/", as a PNG; its answer is matched by the path asked for.
        const std::string icon = "icon/" + path.substr(0, path.find('.')) + ".png";
        LabAssetsTools::GetIcon(icon, [self, path](const std::string&, const Bytes& png) {
            if (self) self->OnIcon(path, std::string(AsText(png)));
        });
    }
    GlobalTimeCom::RunOnce(std::string(kIconWaitKey), static_cast<int64_t>(kIconWaitSeconds * 1000), [self] {
        if (self && !self->iconsSettled_) self->AfterIcons();
    });
}

void KuvoLabOpenUI::OnIcon(const std::string& path, const std::string& png) {
    Log("加载鉴赏icon :{}", path);
    iconCache[path] = png;
    for (const auto& [key, bytes] : iconCache) {
        if (!bytes) return;
    }
    Log("鉴赏模式加载完成");
    // Icons that come after the wait has ended only fill in the pictures of the templates shown, in place: the user
    // may have moved on to another category meanwhile, or have a finger down on a row, which a rebuild would take away
    // from under it.
    if (iconsSettled_) {
        // Rows made out of sight would not come up whole: a hidden screen is rebuilt once it shows.
        if (!GetObject().IsActiveInHierarchy()) {
            rebuildPending_ = true;
            return;
        }
        return FillInIcons();
    }
    AfterIcons();
}

void KuvoLabOpenUI::FillInIcons() {
    const auto category = std::ranges::find(kCategories, std::string_view(shownCategory_),
                                            &std::pair<std::string_view, std::string_view>::first);
    if (category == std::end(kCategories)) return;
    const auto templates = preposingConfig.find(std::string(category->second));
    if (templates == preposingConfig.end()) return;
    // The rows hold the category's templates in their order, a row at a time.
    auto shown = templates->second.begin();
    for (const Ref<ButtonGroup>& row : buttonGroups) {
        if (!row || !row->buttonList) continue;
        for (const Ref<CommonButton>& button : *row->buttonList) {
            if (shown == templates->second.end()) return;
            const auto icon = iconCache.find((shown++)->first);
            if (!button || icon == iconCache.end() || !icon->second || icon->second->empty()) continue;
            ButtonParams picture;
            picture.imageBytes = *icon->second;
            button->Refesh(picture);
        }
    }
}

void KuvoLabOpenUI::AfterIcons() {
    iconsSettled_ = true;
    // The areas take their size first, so that the rows are laid out in them.
    ReSize(Portrait());
    RefeshAll();
}

void KuvoLabOpenUI::OnEnable() {
    if (!ground_) {
        if (const Ref<Transform> layer = GetTransform().Parent()) {
            SceneObject& ground = Style::AddFill(layer->GetObject(), "startScreenGround");
            Style::AddCellBackground(ground, ButtonDefines::enableColor, 0);
            ground_ = Ref<SceneObject>(&ground);
        }
    }
    if (ground_) {
        ground_->SetActive(true);
        ground_->GetTransform().SetSiblingIndex(0);
    }
    if (!rebuildPending_) return;
    // The areas take their size first, so that the rows are laid out in them.
    ReSize(Portrait());
    RefeshAll();
}

void KuvoLabOpenUI::OnDisable() {
    if (ground_) ground_->SetActive(false);
    for (const Ref<CanvasGroup>& group : veiled_) {
        if (!group) continue;
        group->alpha = 1;
        group->catchesPointer = true;
    }
    veiled_.clear();
}

// ---- The areas

void KuvoLabOpenUI::Update() {
    FollowTopRows();
    VeilWhatLiesUnder();
}

void KuvoLabOpenUI::VeilWhatLiesUnder() {
    const Ref<Transform> layer = GetTransform().Parent();
    if (!layer) return;
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    const Transform* rows = manager && manager->_labView ? &manager->_labView->GetTransform() : nullptr;
    bool under = true;
    for (const Ref<Transform>& sibling : layer->Children()) {
        if (sibling.Get() == &GetTransform()) {
            under = false;
            continue;
        }
        if (sibling.Get() == rows || (ground_ && sibling.Get() == &ground_->GetTransform())) continue;
        SceneObject& object = sibling->GetObject();
        Ref<CanvasGroup> group = object.GetComponent<CanvasGroup>();
        // A panel that has come above the screen since shows again.
        if (!under) {
            if (group && std::ranges::find(veiled_, group) != veiled_.end() && group->alpha != 1) {
                group->alpha = 1;
                group->catchesPointer = true;
            }
            continue;
        }
        if (!object.IsActiveInHierarchy()) continue;
        if (!group) group = object.AddComponent<CanvasGroup>();
        if (group->alpha == 0 && !group->catchesPointer) continue;
        group->alpha = 0;
        group->catchesPointer = false;
        if (std::ranges::find(veiled_, group) == veiled_.end()) veiled_.push_back(group);
    }
}

float KuvoLabOpenUI::TopRowsDepth() const {
    const Ref<RectTransform> canvas = GetObject().GetComponent<RectTransform>()->Parent();
    if (!canvas) return 0;
    const Rect shown = canvas->WorldRect();
    const float scale = shown.height / canvas->LocalRect().height;
    if (!(scale > 0)) return 0;
    // The lowest edge of the top rows that show, in pixels from the bottom; the screen's top where none shows.
    const float ceiling = EdgesAcross(shown.x, shown.Max().x, 0).ceiling;
    return std::max(shown.Max().y - ceiling, 0.0f) / scale;
}

void KuvoLabOpenUI::FollowTopRows() {
    if (underRows_) {
        if (std::abs(TopRowsDepth() - *underRows_) >= 0.5f) ReSize(Portrait());
        return;
    }
    if (!pageFollowsTopRows_) return;
    const Ref<Transform> page = GetTransform().Find("page");
    const Ref<RectTransform> pageRect = page ? page->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!pageRect) return;
    const float depth = TopRowsDepth();
    // Rows that come to reach below the template's top have the areas make room for them.
    if (depth + Style::kGap > areasTop_) return ReSize(Portrait());
    const float top = std::max(-depth, drawn_ ? drawn_->pageTop : 0.0f);
    if (std::abs(pageRect->OffsetMax().y - top) >= 0.5f) pageRect->SetOffsetMax({0, top});
}

void KuvoLabOpenUI::RefeshAll() {
    // Rows made out of sight would not come up whole: the screen is rebuilt once it shows.
    rebuildPending_ = !GetObject().IsActiveInHierarchy();
    if (rebuildPending_) return;
    if (!officialButtonGroup) {
        officialButtonGroup =
            ButtonGroup::Create(&officialButtonGroupArea->GetTransform(), std::span<const ButtonParams>(), 0);
    }
    RefreshOfficialArea(true, std::string("角色"));
    RefreshImportArea();
    RefreshNewPlanArea();
    // Now that the rows are there, the areas take the room they need.
    ReSize(Portrait());
}

std::vector<Ref<ButtonGroup>> KuvoLabOpenUI::MakeRows(const Ref<RectTransform>& area,
                                                      const std::vector<ButtonParams>& records, size_t perRow) {
    std::vector<Ref<ButtonGroup>> rows;
    if (records.empty()) return rows;
    float y = 0;
    for (size_t first = 0; first < records.size(); first += perRow) {
        const size_t count = std::min(perRow, records.size() - first);
        const Ref<ButtonGroup> row =
            ButtonGroup::Create(&area->GetTransform(), std::span(records).subspan(first, count), 0);
        y -= PlaceRow(*row, *area, y) + Style::kGap;
        rows.push_back(row);
    }
    return rows;
}

void KuvoLabOpenUI::OnCategoryClick(bool isOn, const std::any& label) {
    // The category row is rebuilt once the tap on it has run its course: a toggle group must not lose its members
    // while it is switching them.
    if (isOn) StartRoutine(RefreshAfterClick(label));
}

Routine KuvoLabOpenUI::RefreshAfterClick(std::any label) {
    co_await EndOfFrame();
    RefreshOfficialArea(true, label);
    // Stacked in a column, the areas below move with the templates' rows.
    ReSize(Portrait());
}

void KuvoLabOpenUI::RefreshOfficialArea(bool isOn, const std::any& message) {
    const std::string* label = std::any_cast<std::string>(&message);
    // The category that goes off reports too; only the one that comes on says what to show.
    if (!label || !isOn || !officialButtonGroup) return;

    std::vector<ButtonParams> categories;
    for (const auto& [name, key] : kCategories) {
        ButtonParams button;
        button.name = std::string(name);
        button.type = ButtonType::GroupToggle2;
        button.beginState = name == *label ? ButtonState::Selected : ButtonState::UnSelected;
        button.buttonViews = &ButtonDefines::openUIView;
        button.newEvent = std::string(eventKey);
        button.eventParms = std::string(name);
        categories.push_back(std::move(button));
    }
    shownCategory_ = *label;
    officialButtonGroup->RefeshButtons(categories);
    // The areas share the width by what the categories need.
    ReSize(Portrait());
    const float height = PlaceRow(*officialButtonGroup, *officialButtonGroupArea, 0);
    // A row longer than its area is drawn smaller, so that the seven categories stay in sight, but never so small
    // that its labels read under the kit's smallest size: below that it scrolls. A desktop's canvas already stands
    // at that size, so there the area is as wide as the categories need instead.
    const Ref<Canvas> canvas = Canvas::Of(*this);
    const float pixelsPerUnit = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    const float smallestFit = std::clamp(Style::kMinScale / pixelsPerUnit, 0.8f, 1.0f);
    const float width = officialButtonGroupArea->Size().x;
    const float fit = std::clamp(width / std::max(1.0f, officialButtonGroup->totalLength), smallestFit, 1.0f);
    officialButtonGroup->GetTransform().SetLocalScale({fit, fit, 1});
    officialButtonGroup->EnableScroll({width / fit, height});

    for (const Ref<ButtonGroup>& row : buttonGroups) {
        if (row) Discard(row->GetObject());
    }
    buttonGroups.clear();
    const auto category =
        std::ranges::find(kCategories, std::string_view(*label), &std::pair<std::string_view, std::string_view>::first);
    if (category == std::end(kCategories)) return;
    const auto templates = preposingConfig.find(std::string(category->second));
    if (templates == preposingConfig.end() || templates->second.empty()) {
        // Once the library has answered, a category that it gave nothing says so where its templates would be.
        if (configRead_) buttonGroups = MakeRows(officialAssetArea, {Note(std::string(PageRows::kEmptyShelf))}, 1);
        return;
    }

    const LabAssetsTools::Tables& tables = LabAssetsTools::GetTables();
    std::vector<ButtonParams> records;
    for (const auto& [path, name] : templates->second) {
        ButtonParams button = Huge(name, UIEvent::OPEN_UI_OFFICIAL_ASSERT.text, path);
        if (const auto icon = iconCache.find(path); icon != iconCache.end() && icon->second) {
            button.imageBytes = *icon->second;
        }
        const std::string file = path.substr(path.rfind('/') + 1);
        if (const auto count = tables.assetsTreeConut.find(file); count != tables.assetsTreeConut.end()) {
            button.resState = static_cast<ResState>(count->second);
        }
        records.push_back(std::move(button));
    }
    buttonGroups = MakeRows(officialAssetArea, records, kRowLength);
}

void KuvoLabOpenUI::RefreshImportArea() {
    for (const Ref<ButtonGroup>& row : buttonGroups1) {
        if (row) Discard(row->GetObject());
    }
    buttonGroups1.clear();
    std::vector<std::vector<ButtonParams>> rows(3);
    rows[0].push_back(Huge("添加", UIEvent::OPEN_UI_IMPORT_ASSERT.text, "添加"));
    if (const Ref<ModelImportCom> imports = World::Com<ModelImportCom>()) {
        const std::pair<pb::ImportAssetType, std::string_view> kinds[] = {{pb::FBX_Prop, "FbxProp"},
                                                                          {pb::GLB_Prop, "GlbProp"}};
        for (size_t i = 0; i < std::size(kinds); ++i) {
            for (const std::string& name : imports->GetLocalAssetNames(kinds[i].first)) {
                rows[i + 1].push_back(Huge(name, importKey, std::string(kinds[i].second) + "!@" + name));
            }
        }
    }
    float y = 0;
    for (const std::vector<ButtonParams>& records : rows) {
        const Ref<ButtonGroup> row = ButtonGroup::Create(&importAssetArea->GetTransform(), records, 0);
        const float height = PlaceRow(*row, *importAssetArea, y);
        if (!records.empty()) y -= height + Style::kGap;
        buttonGroups1.push_back(row);
    }
}

void KuvoLabOpenUI::RefreshNewPlanArea() {
    const Vec2Int screen = Screen::Get().size;
    portraitSizeDic.clear();
    portraitSizeDic.emplace_back("设备尺寸", std::pair{std::min(screen.x, screen.y), std::max(screen.x, screen.y)});
    for (const auto& [label, sides] : kFixedShapes) portraitSizeDic.emplace_back(std::string(label), sides);

    for (const Ref<ButtonGroup>& row : buttonGroups2) {
        if (row) Discard(row->GetObject());
    }
    buttonGroups2.clear();
    planRowsWidth_ = 0;
    float y = 0;
    for (const std::string_view orientation : {"横屏", "竖屏"}) {
        ButtonParams title;
        title.name = std::string(orientation);
        title.type = ButtonType::SingleButton;
        title.beginState = ButtonState::Disable;
        title.buttonViews = &ButtonDefines::mainUIHugeButton;
        std::vector<ButtonParams> records{title};
        for (const auto& [label, sides] : portraitSizeDic) {
            records.push_back(
                Huge(label, UIEvent::OPEN_UI_NEW_PLAN.text, fmt::format("3D插画_{}_{}", orientation, label)));
        }
        const Ref<ButtonGroup> row = ButtonGroup::Create(&newPlanArea->GetTransform(), records, 0);
        y -= PlaceRow(*row, *newPlanArea, y) + Style::kGap;
        planRowsWidth_ = std::max(planRowsWidth_, row->totalLength);
        buttonGroups2.push_back(row);
    }
    planRowsHeight_ = -y;
}

void KuvoLabOpenUI::ReSize(bool portrait) {
    const Ref<RectTransform> canvas = GetObject().GetComponent<RectTransform>()->Parent();
    if (!canvas) return;
    const Vec2 size = canvas->LocalRect().Size();
    constexpr float kMargin = 10.81f;
    const float categories = officialButtonGroup ? officialButtonGroup->totalLength + 2 * Style::kGap : 0;
    // The template's areas leave room for more rows than a start screen shows at first: these are the heights that
    // the rows take now.
    const Ref<Transform> page = GetTransform().Find("page");
    const Ref<RectTransform> pageRect = page ? page->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!drawn_) {
        drawn_ = Drawn{pageRect ? pageRect->OffsetMax().y : 0, officialAssetParent->SizeDelta().y,
                       importAssetAreaParent->SizeDelta().y, newPlanAreaParent->SizeDelta().y};
    }
    const float planHeight = -newPlanArea->OffsetMax().y + planRowsHeight_;
    float officialHeight = drawn_->official, planAreaHeight = drawn_->plan;

    // Side by side in landscape, one above the other in portrait. A landscape window too narrow for the categories
    // in half its width gives the templates what the categories need, up to seven tenths of it, and the imports the
    // rest. Nothing is drawn smaller, so that every label keeps its size.
    constexpr float kPlanBottom = 128;
    // In portrait the templates start below the top rows, which stand lower on a phone than across a wide screen.
    float top = portrait ? std::max(0.14f * size.y, Style::kPortraitRowBand) : 0.2f * size.y, planBottom = kPlanBottom;
    float official = portrait ? size.x - 2 * kMargin
                              : std::clamp(categories, 0.5f * size.x - 2 * kMargin, 0.7f * size.x - 2 * kMargin);
    bool importsBesidePlans = false;
    // Rows that 新建重启 opens may reach below where the areas begin, as those of 作品 with the works under them: the
    // areas then make room for them as in a low window, so that every row shows and takes a tap.
    const bool rowsReachTheAreas = !portrait && TopRowsDepth() + Style::kGap > top;
    const bool low =
        !portrait && (rowsReachTheAreas || top + officialHeight + planAreaHeight + kPlanBottom + kMargin > size.y);
    if (low) {
        // A low window: the page rises to the top rows, the templates come right under them, and the new
        // illustrations go down to the bottom edge. The categories take the width they need, and the imports, where
        // that leaves them too little beside the templates, go beside the new illustrations. A second top row, as
        // that of 新建重启, takes its room from the areas, which then stand one under the other where they must.
        underRows_ = TopRowsDepth();
        top = std::max(Style::kLandscapeRowBand, *underRows_ + Style::kGap);
        if (pageRect) pageRect->SetOffsetMax({0, -(top - Style::kGap)});
        planAreaHeight = planHeight;
        const float lowestOfficial = -officialAssetArea->OffsetMax().y + Style::kCell;
        officialHeight =
            std::clamp(size.y - top - Style::kGap - planHeight - kMargin, lowestOfficial, drawn_->official);
        planBottom = std::clamp(size.y - top - officialHeight - Style::kGap - planHeight, kMargin, kPlanBottom);
        official = std::clamp(categories, 0.5f * size.x - 2 * kMargin, size.x - 2 * kMargin);
        importsBesidePlans = official > 0.7f * size.x - 2 * kMargin;
    } else if (portrait) {
        // Upright, the page begins right under the lowest top row, wherever the screen puts the rows and however many
        // show, as that of 新建重启: nothing of the bars beneath peeks out between them, and no row is covered. The
        // areas begin under the rows too.
        underRows_ = TopRowsDepth();
        top = std::max(top, *underRows_ + Style::kGap);
        if (pageRect) pageRect->SetOffsetMax({0, -*underRows_});
    } else {
        underRows_.reset();
        areasTop_ = top;
        if (pageRect) pageRect->SetOffsetMax({0, drawn_->pageTop});
    }
    pageFollowsTopRows_ = !portrait && !low;
    FollowTopRows();
    const auto rowsHeight = [](const std::vector<Ref<ButtonGroup>>& rows) {
        float height = 0;
        for (const Ref<ButtonGroup>& row : rows) {
            if (row && row->buttonList && !row->buttonList->empty())
                height += row->GetRect().SizeDelta().y + Style::kGap;
        }
        return height;
    };
    const float templates = -officialAssetArea->OffsetMax().y + rowsHeight(buttonGroups);
    // A window too low for the three areas at their places, upright or with more rows of templates than a low window
    // holds, stands them one under the other, each as tall as its rows, in a column that scrolls between the top rows
    // and the band that the page keeps at its bottom.
    const bool stacked = portrait ? top + officialHeight > 0.45f * size.y ||
                                        0.45f * size.y + drawn_->import > size.y - kPlanBottom - planAreaHeight
                                  : top + templates + Style::kGap > size.y - planBottom - planAreaHeight;
    const Ref<RectTransform> areas = column ? column->content : nullptr;
    if (areas) {
        RectTransform& window = *column->GetComponent<RectTransform>();
        window.SetOffsets({0, stacked ? kPlanBottom : 0}, {0, stacked ? -top : 0});
        column->vertical = stacked;
        // Drags between the rows reach the column only where it scrolls; it lies below the top rows only there.
        if (const Ref<RawImage> catcher = column->GetComponent<RawImage>()) catcher->catchesPointer = stacked;
        if (!stacked) {
            areas->SetAnchors({0, 0}, {1, 1});
            areas->SetPivot({0.5f, 0.5f});
            areas->SetOffsets({0, 0}, {0, 0});
        }
    }
    if (stacked && areas) {
        const float width = size.x - 2 * kMargin;
        const float imports = -importAssetArea->OffsetMax().y + rowsHeight(buttonGroups1);
        const float plans = planHeight;
        // Laid out again while stacked, the column keeps where it was scrolled to.
        const float scrolled = areas->AnchorMin() == Vec2{0, 1} ? areas->AnchoredPosition().y : 0;
        areas->SetAnchors({0, 1}, {1, 1});
        areas->SetPivot({0.5f, 1});
        areas->SetSizeDelta({0, templates + imports + plans + 2 * Style::kGap});
        areas->SetAnchoredPosition({0, scrolled});
        for (const Ref<RectTransform>& area : {officialAssetParent, importAssetAreaParent, newPlanAreaParent}) {
            area->GetTransform().SetLocalScale({1, 1, 1});
        }
        officialAssetParent->SetAnchoredPosition({kMargin, 0});
        officialAssetParent->SetSizeDelta({width, templates});
        importAssetAreaParent->SetAnchoredPosition({kMargin, -(templates + Style::kGap)});
        importAssetAreaParent->SetSizeDelta({width, imports});
        newPlanAreaParent->SetAnchoredPosition({kMargin, 0});
        newPlanAreaParent->SetSizeDelta({width, plans});
        ScrollRowsWithin(width, width, width);
        return;
    }
    const float planWidth =
        importsBesidePlans && planRowsWidth_ > 0 ? planRowsWidth_ + Style::kGap : size.x - 2 * kMargin;
    const Vec2 importAt = portrait             ? Vec2{kMargin, -0.45f * size.y}
                          : importsBesidePlans ? Vec2{planWidth + 3 * kMargin, -(size.y - planBottom - planHeight)}
                                               : Vec2{official + 3 * kMargin, -top};
    for (const Ref<RectTransform>& area : {officialAssetParent, importAssetAreaParent, newPlanAreaParent}) {
        area->GetTransform().SetLocalScale({1, 1, 1});
    }
    officialAssetParent->SetAnchoredPosition({kMargin, -top});
    importAssetAreaParent->SetAnchoredPosition(importAt);
    newPlanAreaParent->SetAnchoredPosition({kMargin, planBottom});
    officialAssetParent->SetSizeDelta({official, officialHeight});
    importAssetAreaParent->SetSizeDelta(
        {portrait ? size.x - 2 * kMargin : size.x - importAt.x - kMargin, drawn_->import});
    newPlanAreaParent->SetSizeDelta({planWidth, planAreaHeight});
    ScrollRowsWithin(official, importAssetAreaParent->SizeDelta().x, planWidth);
}

void KuvoLabOpenUI::ScrollRowsWithin(float official, float imports, float plans) {
    const auto scrollWithin = [](const std::vector<Ref<ButtonGroup>>& rows, float width) {
        for (const Ref<ButtonGroup>& row : rows) {
            if (row) row->EnableScroll({width, row->GetRect().SizeDelta().y});
        }
    };
    if (officialButtonGroup) {
        const float fit = officialButtonGroup->GetTransform().LocalScale().x;
        scrollWithin({officialButtonGroup}, official / (fit > 0 ? fit : 1));
    }
    scrollWithin(buttonGroups, official);
    scrollWithin(buttonGroups1, imports);
    scrollWithin(buttonGroups2, plans);
}

// ---- Opening

namespace {

/// The template's figures and props are made ready as those of a saved scene are, and then it is entered.
void ReadyThenEnter(const Ref<KuvoLabOpenUI>& self, const pb::DIYPreposing& preposing, const std::string& file,
                    const std::string& id) {
    pb::KuvoScene stands;
    stands.set_archiveuuid(id);
    for (const pb::DIYFrame& frame : preposing.frames()) {
        for (const pb::ArchiveNode& node : frame.nodes()) *stands.add_nodes() = node;
    }
    World::Com<ArchiveCom>()->ReadyPackages(stands, [self, file, id] {
        if (self) self->SendLoadPreposing(file, id);
    });
}

}  // namespace

void KuvoLabOpenUI::OnOfficialBtnClick(bool, const std::any& message) {
    const std::string* path = std::any_cast<std::string>(&message);
    if (!path || path->size() < 4) return;
    // A template is staged in place of the work under the screen.
    UnsavedWorkPrompt::AskThen("打开模板",
                               [self = Ref<KuvoLabOpenUI>(this), fullPath = path->substr(0, path->size() - 4)] {
                                   if (self) self->OpenTemplate(fullPath);
                               });
}

void KuvoLabOpenUI::OpenTemplate(const std::string& fullPath) {
    const Ref<KuvoLabOpenUI> self(this);
    LabAssetsTools::AddLabAssets(fullPath, [self](const std::string&, const std::string& file, const std::string& id) {
        if (!self) return;
        const auto enter = [self, file, id](const Shared<pb::DIYPreposing>& preposing) {
            const int total = preposing->baseids_size();
            if (total == 0) return ReadyThenEnter(self, *preposing, file, id);
            // Each asset that the template stands on is fetched first; it is entered once the last has come.
            const auto arrived = MakeShared<int>(0);
            GlobalTimeCom::RunOnce(std::string(kTemplateWaitKey), kTemplateWaitMs, [arrived, total] {
                if (*arrived < total) EventManager::Tips("模板资源下载超时，请稍后再试");
            });
            for (const auto& base : preposing->baseids()) {
                const std::string assetPath = LabAssetsTools::GetRelativePathById(base.value(), "", true);
                LabAssetsTools::AddLabAssets(
                    assetPath, [self, file, id, arrived, total, preposing](const std::string&, const std::string&,
                                                                           const std::string&) {
                        if (++*arrived == total && self) ReadyThenEnter(self, *preposing, file, id);
                    });
            }
        };
        const Ref<PreposingCom> preposings = World::Com<PreposingCom>();
        if (!preposings) return;
        if (const Shared<pb::DIYPreposing> preposing = preposings->GetPre(id, file)) return enter(preposing);
        // A template that has only just been cached may take a moment to be readable.
        GlobalTimeCom::RunOnce(std::string("KuvoLabOpenUI_GetPre"), 500, [enter, file, id] {
            const Ref<PreposingCom> later = World::Com<PreposingCom>();
            const Shared<pb::DIYPreposing> preposing = later ? later->GetPre(id, file) : nullptr;
            if (!preposing) return LogError("加载模板失败 : {}", file);
            enter(preposing);
        });
    });
}

void KuvoLabOpenUI::SendLoadPreposing(const std::string& filePath, const std::string& id) {
    pb::AppreciatePreposingOperation enter;
    enter.set_opertype(pb::AppreciatePreposingOperation::Enter);
    enter.set_pid(id);
    enter.set_path(filePath);
    ProtocalTools::QueueProtocal(pb::Command::AppreciatePreposingOperation, enter);
    // The screen gives way to what it opened; the mode's "退出" brings it back.
    viewedFrom_ = shownCategory_;
    Hide();
    GlobalTimeCom::RunOnce(std::string("KuvoLabOpenUI_SendLoadPreposing"), 50, [] {
        EventManager::Post(UIEvent::MAIN_UI_UPDATE_TOP_SHOW);
        EventManager::Post(UIEvent::MAIN_UI_UPDATE_BOTTOM_SHOW);
        EventManager::Post(kAppreciationInit);
        EventManager::Post(UIEvent::SHOW_LEFT_BAR, false);
        if (const Ref<CameraCom> cameras = World::Com<CameraCom>()) cameras->SetVirtualCamera("c_1");
        EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
    });
}

void KuvoLabOpenUI::OnImportAssetBtnClick(bool, const std::any& message) {
    const std::string* text = std::any_cast<std::string>(&message);
    if (!text || *text != "添加") return;
    Device& device = Device::Get();
    if (device.system->RequestStoragePermission() != Permission::Granted &&
        device.system->CheckStoragePermission() != Permission::Granted) {
        EventManager::Tips("没有读取文件的权限");
        return;
    }
    const Ref<KuvoLabOpenUI> self(this);
    device.filePicker->Pick(
        {.types = {"*/*", "zip", "vrm", "xps", "fbx", "obj", ".bytes"}}, [self](const std::string& path) {
            if (path.empty() || !self) return;
            const Ref<ModelImportCom> imports = World::Com<ModelImportCom>();
            if (!imports) return;
            // Desktop files often carry their extension in capitals, which the import takes as it takes any other.
            const pb::ImportAssetType kind =
                ToLower(path).find(".glb") != std::string::npos ? pb::GLB_Prop : pb::FBX_Prop;
            // Picked here rather than sent by a host, a refused file would otherwise only reach the log.
            if (!imports->ImportAsset(kind, path)) {
                const std::string& fault = imports->LastFault();
                EventManager::Tips(fault.empty()
                                       ? fmt::format("“{}”导入失败", std::filesystem::path(path).filename().string())
                                       : RefusalOnScreen(path, fault));
            }
            self->RefreshImportArea();
            self->ReSize(Portrait());
        });
}

void KuvoLabOpenUI::OnImportBtnClciked(bool, const std::any& message) {
    const std::string* text = std::any_cast<std::string>(&message);
    if (!text) return;
    const std::vector<std::string> parts = Split(*text, "!@");
    if (parts.size() != 2) return;
    pb::ImportAssetOperation load;
    load.set_opertype(pb::ImportAssetOperation::Load);
    load.set_path(parts[1]);
    load.set_opertarget(parts[0] == "GlbProp" ? pb::GLB_Prop : pb::FBX_Prop);
    // The model is viewed in place of the work under the screen.
    UnsavedWorkPrompt::AskThen("查看模型", [self = Ref<KuvoLabOpenUI>(this), load] {
        if (!self) return;
        self->SendLoadPreposing("", "");
        GlobalTimeCom::RunOnce(std::string("KuvoLabOpenUI_LoadModel"), 50,
                               [load] { ProtocalTools::QueueProtocal(pb::Command::ImportAssetOperation, load); });
    });
}

// ---- A new illustration

std::optional<std::pair<int, int>> KuvoLabOpenUI::PageSize(std::string_view orientation,
                                                           std::string_view preset) const {
    const auto found =
        std::ranges::find(portraitSizeDic, preset, [](const auto& entry) -> std::string_view { return entry.first; });
    if (found == portraitSizeDic.end()) return std::nullopt;
    const auto [shortSide, longSide] = found->second;
    if (orientation == "竖屏") return std::pair{shortSide, longSide};
    if (orientation == "横屏") return std::pair{longSide, shortSide};
    return std::nullopt;
}

void KuvoLabOpenUI::OnNewPlanBtnClick(bool, const std::any& message) {
    const std::string* text = std::any_cast<std::string>(&message);
    if (!text) return;
    const std::vector<std::string> parts = Split(*text, "_");
    if (parts.size() != 3) return;
    // The work under the screen gives way only once the user has said what becomes of its unsaved changes.
    const std::string orientation = parts[0] == "3D插画" ? parts[1] : std::string();
    const std::string preset = parts[0] == "3D插画" ? parts[2] : std::string();
    UnsavedWorkPrompt::AskThen("新建插画", [self = Ref<KuvoLabOpenUI>(this), orientation, preset] {
        if (self) self->OnRestart(orientation, preset);
    });
}

void KuvoLabOpenUI::OnRestart(std::string_view orientation, std::string_view preset) {
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 1);
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    ButtonParams unselected;
    unselected.beginState = ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("新建重启"), unselected);
    if (const Ref<InputCom> input = World::Com<InputCom>()) input->UnSelectTargetObject(true);
    if (const std::optional<std::pair<int, int>> page = PageSize(orientation, preset)) {
        if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) {
            harness->SetOpenPaintingMsgByRestart(page->first, page->second);
        }
    }
    EventManager::Post(MainEvent::SCENE_RESET);
    Hide();
}

}  // namespace KuvoLab
