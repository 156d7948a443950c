#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/models/base_model.h"
#include "core/events/event_key.h"
#include "ui/framework/base_view.h"
#include "ui/framework/recycling_list.h"

namespace platform {
class Slider;
class SkinnedMeshRenderer;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace platform

namespace KuvoLab {

/// A group of blend-shape controls: the label of its row and the configuration key of its controls.
struct BS_TYPE_CONFIG {
    std::string head_name;
    std::string config_name;
};

/// One slider of the float window: its label, the blend shapes it drives (the first one is driven) and its kind for
/// the filter bar (empty for none). The description and the bone are carried along unused.
struct BS_CONFIG {
    std::string control_name;
    std::string control_desc;
    std::vector<std::string> control_bs;
    std::string control_bone;
    std::string control_type;
};

namespace FLOAT_VIEW_EVENT {
inline constexpr EventKey<BS_TYPE_CONFIG> CHANGE_TYPE{"CHANGE_TYPE"};
}

class FloatView;

/// What the float window knows of its configuration and of the model whose blend shapes it tries out, the scene object
/// "HumenIK_v1". The configuration is parsed once, and the table of shapes is built on first use and kept; a model
/// added later is not picked up.
class FloatViewModel final : public BaseModel<FloatViewModel> {
public:
    static constexpr std::string_view kTargetName = "HumenIK_v1";

    std::string config;  ///< The configuration's JSON text.
    std::vector<BS_CONFIG> show_configs;
    Ref<FloatView> view;
    std::map<std::string, std::vector<Ref<SkinnedMeshRenderer>>> shapeDict;
    Ref<SceneObject> _target;
    int temp = -1;

    /// The types listed under "Body" and "Head"; an absent member counts as none.
    const std::vector<BS_TYPE_CONFIG>& GetBodyTypeConfig();
    const std::vector<BS_TYPE_CONFIG>& GetHeadTypeConfig();
    /// The records of one member of the configuration; none for a key that is not a member.
    template <class T>
    std::vector<T> GetConfig(const std::string& key);

    /// Builds the table of shapes from `target`'s skinned meshes, in mesh order.
    void SetShapeModel(Ref<SceneObject> target);
    /// The weight of that shape on the first mesh that has it; 0 when none has it.
    float GetBlendShapeValue(const std::string& name);
    /// Sets that shape on every mesh that has it.
    void SetBlendshape(const std::string& name, float value);
    /// Sets every shape of the model back to 0.
    void Clear();

private:
    /// The parsed members, each a JSON array text; made on first use.
    const std::map<std::string, std::string>& Members();
    void EnsureShapes();

    std::optional<std::map<std::string, std::string>> configs_;
    /// The "body_config" and "head_config" members, read on first use and kept.
    std::optional<std::vector<BS_TYPE_CONFIG>> bodyTypeConfig, headTypeConfig;
};

template <>
std::vector<BS_TYPE_CONFIG> FloatViewModel::GetConfig<BS_TYPE_CONFIG>(const std::string& key);
template <>
std::vector<BS_CONFIG> FloatViewModel::GetConfig<BS_CONFIG>(const std::string& key);

/// A floating panel for trying out one model's blend shapes: a list of types under "Body" and "Head", the sliders of
/// the chosen type and a bar of toggles that narrows them to one kind. It moves the model's meshes directly: nothing
/// is queued and nothing is recorded for undo.
class FloatView final : public BaseSimpleView {
public:
    Ref<RecyclingList> typeScrollView;
    Ref<RecyclingList> sliderScrollView;
    Ref<Transform> topBar;       ///< The filter toggles; its parent is the filter bar.
    Ref<Transform> topBarChild;  ///< The template of a filter toggle, a toggle with a child text.
    std::string config;          ///< The configuration text.
    Ref<ToggleGroup> toggleGroup;
    std::string filter;  ///< The kind shown; empty shows every control.

    void Init() override;
    void BindEvent() override;

    void ClearAllShape();
    /// Shows or hides the filter bar.
    void H();
    void OnChangeType(const BS_TYPE_CONFIG& type);
    /// Shows the controls of that kind, or all of them for an empty filter.
    void OnSetRes(const std::string& kind, const std::vector<BS_CONFIG>& controls);

private:
    void OnDestroy() override;
};

/// A row of the type list: a heading or a type that can be chosen.
class FloatViewCellType final : public ListRow {
public:
    Ref<Toggle> toggle;
    Ref<Text> text;

    void onUpdateItem(int index) override;
    void Describe(Fields& fields) override;
};

/// A row of the slider list: a control's label and its slider.
class FloatViewCellType2 final : public ListRow {
public:
    Ref<Text> text;
    Ref<Slider> slider;
    std::optional<BS_CONFIG> con;

    void onUpdateItem(int index) override;
    void Describe(Fields& fields) override;
};

}  // namespace KuvoLab
