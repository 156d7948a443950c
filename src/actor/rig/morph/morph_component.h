#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>

#include "actor/rig/morph/shape_config.h"
#include "core/events/event_key.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {
class ArchiveActor;
class KuvoActor;
enum class FaceShapeType;
}  // namespace Kuvo3

namespace KuvoLab {

/// One blend shape of one renderer, or a drive value without a renderer.
struct ShapeNode {
    std::string shape_name;  ///< Of the cell that holds it.
    int shape_index = 0;
    Ref<SkinnedMeshRenderer> bindSkin;
    float weight = 0;  ///< What was last written through this node.
    float defaultWeight = 0;

    /// The renderer's weight, which an animation may have changed since.
    float GetValue() const;
    void SetValue(float value);
};

/// The blend-shape sliders of an actor, on its model.
///
/// A *cell* is all the blend shapes of one name, so that one value from 0 to 100 moves the body and its clothes
/// together; or a drive of the actor that shapes its body with bones. An unknown cell reads 0 and ignores writes.
class MorphComponent final : public Component {
public:
    using Names = std::vector<std::string>;

    // The events that it hears while it is bound.
    static constexpr EventKey<Vec2, Names> UPDATE_MORPH{"UPDATE_MORPH"};  ///< `UpdateMorph`
    static constexpr EventKey<> SAVE_MORPH{"SAVE_MORPH"};                 ///< `SaveDefault`
    static constexpr EventKey<> RESTORE_MORPH{"RESTORE_MORPH"};           ///< `ResetDefault`
    static constexpr EventKey<> TEST_SKINN{"TEST_SKINN"};

    static constexpr const char* diyTypeKey = "自定义";  ///< The label of the drives,
    static constexpr const char* allTypeKey = "其它";    ///< and of shapes whose names carry none.

    bool haveBlenshap = false;  ///< `Init` has found an actor.
    std::string actorId;
    std::string deriveId;  ///< Of the actor's drives.
    std::optional<ShapeConfig> configs;
    OrderedMap<std::string, std::vector<ShapeNode>> shapeDatas;  ///< The cells by name.
    OrderedMap<std::string, Names> shapeLables;  ///< Their names by label. Names stay when their cells go.

    void Init(const std::string& id);
    /// Collects the cells afresh, as after a change of clothes. The present weights become the defaults.
    void RefreshMorph();
    void AddDazShapeNode(const std::string& cellName, ShapeNode node);

    void BindEvent();
    void UNBindEvent();

    Ref<KuvoActor> GetActor() const;
    Ref<ArchiveActor> GetArchiveActor() const;
    const std::optional<ShapeConfig>& GetShapeConfig() const { return configs; }
    /// By `skin_type`.
    const OrderedMap<std::string, SkinConfig>& GetSkinConfig();

    // ---- Cells

    /// The names under all labels, one label after the other.
    Names GetShapeLables() const;
    /// The names under one label. The empty label stands for the first that has any.
    Names GetShapeListByType(const std::string& label) const;

    float GetShapeValue(const std::string& cellName) const;
    /// `label` does not matter.
    void SetShapeValue(const std::string& label, const std::string& cellName, float value);

    void SaveDefault();
    void ResetDefault();
    void ResetDefaultByCellName(const std::string& cellName);

    // ---- Sliders. One over two cells runs from -100 to 100, and drives the second with its negative side. One that is
    // named after a drive moves that drive instead, and is two-sided when the drive rests at 50.

    float GetShapeValue(const std::string& sName, const Names& cells) const;
    void SetShapeValue(const std::string& group, const std::string& sName, const Names& cells, float value);
    /// The least and the most.
    std::array<int, 2> GetShapeValueArea(const std::string& sName, const Names& cells) const;
    /// The value at which the drive of that name rests; nothing when the slider is no drive.
    std::optional<int> HasDiyShape(const std::string& sName) const;
    bool HasSlider(const std::string& sName, const std::string& cellName) const;

    // ---- Dragging points of the face. Numbers that name no point are passed over.

    void UpdateMorph(Vec2 delta, const Names& numbers);
    void UpdateMorphItem(const ShapePoint& point, Vec2 delta);

    // ---- Expressions

    /// The cells of all expression sliders of this kind of actor.
    Names GetFaceBs() const;
    pb::FaceFrame SaveFace() const;
    /// Entries that are no part of an expression are passed over.
    void ReadFace(const pb::FaceFrame& frame);

    /// Writes the cell of a standard face shape, if the actor's package maps any.
    void SetFace(FaceShapeType shape, float value);
    std::optional<std::string> GetFaceShapeName(FaceShapeType shape) const;

    void TestSkinn() {}
    void UpdateBoneShow() {}
    void SyncBoneSize() {}

private:
    void CollectBlendShapes(SkinnedMeshRenderer& skin);
    void CollectDrives();
    std::span<ShapeNode> NodesOf(const std::string& cellName);
    void List(const std::string& label, const std::string& cellName);

    std::optional<OrderedMap<std::string, SkinConfig>> skinConfigs;
    std::optional<std::map<FaceShapeType, std::string>> faceConfig;
    std::map<std::string, std::optional<int>> diyDriverDic;  // The answers of `HasDiyShape`.
};

}  // namespace KuvoLab
