/*
 * Shows a window of blend shape sliders that is described by JSON text. The view hands the text to
 * the shared FloatViewModel, which parses it on first use and also keeps the list of controls on
 * show and the meshes behind each shape name. Choosing a row of the type list posts CHANGE_TYPE;
 * the view answers by building one tab for each kind of control and filling the slider list.
 * Slider rows read and write weights through the model, so they need show_configs to be set before
 * their item count.
 */
#include "ui/framework/float_view.h"

#include <nlohmann/json.hpp>

#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace KuvoLab {

namespace {

constexpr Color kHeadingColor{0, 1, 0, 1};
constexpr Vec2 kMiddleLeft{0, 0.5f}, kMiddleCentre{0.5f, 0.5f};

// A missing key or a value that is not text gives an empty string, so an incomplete record is kept
// with blank fields.
std::string StringOf(const nlohmann::json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Elements that are not objects are dropped, so the result can be shorter than the array.
// Malformed text throws.
std::vector<nlohmann::json> Records(const std::string& arrayText) {
    const nlohmann::json parsed = nlohmann::json::parse(arrayText);
    std::vector<nlohmann::json> records;
    if (parsed.is_array()) {
        for (const nlohmann::json& record : parsed) {
            if (record.is_object()) records.push_back(record);
        }
    }
    return records;
}

/// Every skinned mesh under `target`, in the order of the hierarchy.
std::vector<Ref<SkinnedMeshRenderer>> SkinnedMeshes(SceneObject& target) {
    // Inactive parts are included, so a hidden mesh already has the right weights when it is
    // switched on.
    return target.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
}

}  // namespace

// ---- Model

const std::map<std::string, std::string>& FloatViewModel::Members() {
    // The text is parsed once and the result kept, so config has to be set before the first call;
    // a later change to it is not read. Members that are not arrays are ignored, and an empty
    // config counts as an object without members.
    if (!configs_) {
        configs_.emplace();
        const nlohmann::json parsed = nlohmann::json::parse(config.empty() ? std::string("{}") : config);
        if (!parsed.is_object()) throw Error("The float window's configuration is not an object");
        for (const auto& [name, value] : parsed.items()) {
            if (value.is_array()) (*configs_)[name] = value.dump();
        }
    }
    return *configs_;
}

// The type lists and the control lists are members of the same object, linked by name. With
// {"body_config": [{"head_name": "Arms", "config_name": "arms"}], "arms": [...]}, the key
// "body_config" gives one type, and its config_name "arms" is the key for its controls. An unknown
// key gives an empty list.
template <>
std::vector<BS_TYPE_CONFIG> FloatViewModel::GetConfig<BS_TYPE_CONFIG>(const std::string& key) {
    const auto member = Members().find(key);
    std::vector<BS_TYPE_CONFIG> types;
    if (member == Members().end()) return types;
    for (const nlohmann::json& record : Records(member->second)) {
        types.push_back({StringOf(record, "head_name"), StringOf(record, "config_name")});
    }
    return types;
}

template <>
std::vector<BS_CONFIG> FloatViewModel::GetConfig<BS_CONFIG>(const std::string& key) {
    const auto member = Members().find(key);
    std::vector<BS_CONFIG> controls;
    if (member == Members().end()) return controls;
    for (const nlohmann::json& record : Records(member->second)) {
        BS_CONFIG control{StringOf(record, "control_name"),
                          StringOf(record, "control_desc"),
                          {},
                          StringOf(record, "control_bone"),
                          StringOf(record, "control_type")};
        if (const auto shapes = record.find("control_bs"); shapes != record.end() && shapes->is_array()) {
            for (const nlohmann::json& shape : *shapes) {
                if (shape.is_string()) control.control_bs.push_back(shape.get<std::string>());
            }
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

const std::vector<BS_TYPE_CONFIG>& FloatViewModel::GetBodyTypeConfig() {
    // The optional tells "not read yet" from "read and empty", so an empty list is not looked up
    // again.
    if (!bodyTypeConfig) bodyTypeConfig = GetConfig<BS_TYPE_CONFIG>("body_config");
    return *bodyTypeConfig;
}

const std::vector<BS_TYPE_CONFIG>& FloatViewModel::GetHeadTypeConfig() {
    if (!headTypeConfig) headTypeConfig = GetConfig<BS_TYPE_CONFIG>("head_config");
    return *headTypeConfig;
}

void FloatViewModel::SetShapeModel(Ref<SceneObject> target) {
    _target = target;
    if (!target) return;
    for (const Ref<SkinnedMeshRenderer>& renderer : SkinnedMeshes(*target)) {
        if (!renderer->mesh) continue;
        // A shape name shared by several meshes collects all of them. If a face and its brows both
        // have "smile", shapeDict["smile"] holds two renderers and one slider moves both.
        for (const BlendShape& shape : renderer->mesh->blendShapes) shapeDict[shape.name].push_back(renderer);
    }
}

void FloatViewModel::EnsureShapes() {
    // While no shape has been found, each call searches again, so the target may appear in the
    // scene after the window does.
    if (shapeDict.empty()) SetShapeModel(SceneObject::Find(kTargetName));
}

float FloatViewModel::GetBlendShapeValue(const std::string& name) {
    EnsureShapes();
    const auto meshes = shapeDict.find(name);
    if (meshes == shapeDict.end() || meshes->second.empty()) return 0;
    // Only the first mesh is read, since SetBlendshape gives every mesh of that name the same
    // value. The reference is tested because the renderer may be gone by now.
    const Ref<SkinnedMeshRenderer>& first = meshes->second.front();
    const std::optional<int> index = first && first->mesh ? first->mesh->FindBlendShape(name) : std::nullopt;
    return index ? first->BlendShapeWeight(*index) : 0;
}

void FloatViewModel::SetBlendshape(const std::string& name, float value) {
    EnsureShapes();
    const auto meshes = shapeDict.find(name);
    if (meshes == shapeDict.end()) return;
    // Each mesh numbers its shapes in its own order.
    for (const Ref<SkinnedMeshRenderer>& renderer : meshes->second) {
        if (!renderer || !renderer->mesh) continue;
        if (const std::optional<int> index = renderer->mesh->FindBlendShape(name)) {
            renderer->SetBlendShapeWeight(*index, value);
        }
    }
}

void FloatViewModel::Clear() {
    if (!_target) _target = SceneObject::Find(kTargetName);
    if (!_target) return;
    // Walks the meshes instead of shapeDict, so it works before any slider has filled the
    // dictionary. Sliders already on screen are not moved.
    for (const Ref<SkinnedMeshRenderer>& renderer : SkinnedMeshes(*_target)) {
        if (!renderer->mesh) continue;
        for (size_t i = 0; i < renderer->mesh->blendShapes.size(); ++i) {
            renderer->SetBlendShapeWeight(static_cast<int>(i), 0);
        }
    }
}

// ---- View

void FloatView::Init() {
    FloatViewModel& model = FloatViewModel::Instance();
    model.config = config;
    model.view = *this;
    // The two extra rows are the headings. Three body types and two head types give 7 rows: 0 is a
    // heading, 1 to 3 are body types, 4 is a heading, 5 and 6 are head types.
    // FloatViewCellType::onUpdateItem relies on this same layout.
    const int rows = static_cast<int>(model.GetBodyTypeConfig().size() + model.GetHeadTypeConfig().size()) + 2;
    if (typeScrollView) typeScrollView->SetItemCount(rows);
}

void FloatView::BindEvent() {
    EventManager::AddEventListener(FLOAT_VIEW_EVENT::CHANGE_TYPE, this, &FloatView::OnChangeType);
}

void FloatView::OnDestroy() {
    // Must name the same key, object and method as BindEvent, so that no event reaches a destroyed
    // view.
    EventManager::RemoveEventListener(FLOAT_VIEW_EVENT::CHANGE_TYPE, this, &FloatView::OnChangeType);
}

void FloatView::ClearAllShape() { FloatViewModel::Instance().Clear(); }

void FloatView::H() {
    const Ref<Transform> area = topBar ? topBar->Parent() : nullptr;
    // Acts on the parent of topBar, so everything else under that parent is hidden or shown with
    // the bar.
    if (area) area->GetObject().SetActive(!area->GetObject().IsActive());
}

void FloatView::OnChangeType(const BS_TYPE_CONFIG& type) {
    const std::vector<BS_CONFIG> controls = FloatViewModel::Instance().GetConfig<BS_CONFIG>(type.config_name);
    filter.clear();
    std::vector<std::string> kinds;
    for (const BS_CONFIG& control : controls) {
        // Kinds keep the order of their first appearance: "eye", "nose", "eye" gives two tabs. A
        // control without a kind gets no tab and appears only in the unfiltered list.
        if (!control.control_type.empty() && std::ranges::find(kinds, control.control_type) == kinds.end()) {
            kinds.push_back(control.control_type);
        }
    }
    if (topBar && topBarChild) {
        // Tabs are reused, not destroyed. All are hidden first and then as many as needed come
        // back, so going from four kinds to two leaves the last two hidden.
        for (const Ref<Transform>& child : topBar->Children()) child->GetObject().SetActive(false);
        for (size_t i = 0; i < kinds.size(); ++i) {
            Ref<Transform> cell;
            if (const std::vector<Ref<Transform>> made = topBar->Children(); i < made.size()) {
                cell = made[i];
            } else {
                cell = KuvoUtils::InstanChild(*topBarChild, topBar);
                cell->SetLocalScale({1, 1, 1});
            }
            cell->GetObject().SetActive(true);
            const Ref<Toggle> toggle = cell->GetObject().GetComponent<Toggle>();
            if (const Ref<Text> label = cell->GetObject().GetComponentInChildren<Text>()) label->SetText(kinds[i]);
            if (!toggle) continue;
            if (toggleGroup) toggle->SetGroup(toggleGroup);
            // A reused tab may still be on from the previous type. It is reset silently while its
            // old listener is attached, as that one would fill the list with the previous type's
            // controls.
            toggle->SetOnSilently(false);
            toggle->changed.Clear();
            // The listener outlives this call, so it holds its own copy of the controls and checks
            // that the view still exists. Switching a tab off returns to the unfiltered list.
            toggle->changed.Add([self = Ref<FloatView>(*this), kind = kinds[i], controls](bool isOn) {
                if (!self) return;
                self->filter = isOn ? kind : std::string();
                self->OnSetRes(self->filter, controls);
            });
        }
    }
    OnSetRes("", controls);
}

void FloatView::OnSetRes(const std::string& kind, const std::vector<BS_CONFIG>& controls) {
    std::vector<BS_CONFIG> shown;
    for (const BS_CONFIG& control : controls) {
        if (kind.empty() || control.control_type == kind) shown.push_back(control);
    }
    FloatViewModel& model = FloatViewModel::Instance();
    // Stored before the item count is set, because each slider row looks up its control here by
    // index.
    model.show_configs = std::move(shown);
    if (sliderScrollView) sliderScrollView->SetItemCount(static_cast<int>(model.show_configs.size()));
}

// ---- Rows

void FloatViewCellType::onUpdateItem(int index) {
    FloatViewModel& model = FloatViewModel::Instance();
    const std::vector<BS_TYPE_CONFIG>& body = model.GetBodyTypeConfig();
    const std::vector<BS_TYPE_CONFIG>& head = model.GetHeadTypeConfig();
    const int bodyCount = static_cast<int>(body.size());
    std::optional<BS_TYPE_CONFIG> type;
    std::string label;
    bool heading = false;
    if (index == 0) {
        label = "Body";
        heading = true;
    } else if (index <= bodyCount) {
        type = body.at(index - 1);
    } else if (index == bodyCount + 1) {
        label = "Head";
        heading = true;
    } else {
        // Skips both headings and the body types: with three body types, row 5 gives 5 - 3 - 2 =
        // 0, the first head type. A row past the end throws from at().
        type = head.at(index - bodyCount - 2);
    }
    if (type) label = type->head_name;
    if (text) {
        text->SetText("");
        text->SetText(label);
        text->alignment = heading ? kMiddleLeft : kMiddleCentre;
        text->color = heading ? kHeadingColor : kWhite;
    }
    if (!toggle) return;
    // A row object can be filled again for another index, so the listener of its former type has
    // to go first.
    toggle->changed.Clear();
    toggle->changed.Add([type, label](bool) {
        // The headings choose nothing.
        if (label == "Body" || label == "Head" || !type) return;
        EventManager::Post(FLOAT_VIEW_EVENT::CHANGE_TYPE, *type);
    });
}

void FloatViewCellType::Describe(Fields& fields) {
    fields("toggle", toggle);
    fields("text", text);
}

void FloatViewCellType2::Describe(Fields& fields) {
    fields("text", text);
    fields("slider", slider);
}

void FloatViewCellType2::onUpdateItem(int index) {
    FloatViewModel& model = FloatViewModel::Instance();
    if (model.show_configs.empty()) return;
    con = model.show_configs.at(index);
    if (text) text->SetText(con->control_name);
    if (!slider) return;
    // Only the first shape of a control drives the slider. Without one, the slider stands at 0 and
    // moving it changes nothing.
    const std::string shape = con->control_bs.empty() ? std::string() : con->control_bs.front();
    slider->changed.Clear();
    // Set silently and before the new listener is added, so that showing a row does not write its
    // value back to the meshes.
    slider->SetValueSilently(shape.empty() ? 0 : model.GetBlendShapeValue(shape));
    slider->changed.Add([shape](float value) {
        if (!shape.empty()) FloatViewModel::Instance().SetBlendshape(shape, value);
    });
}

}  // namespace KuvoLab
