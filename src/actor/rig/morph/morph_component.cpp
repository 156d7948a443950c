/*
 * Gathers the blend shapes of an actor's skinned meshes and its blend-shape drives into named
 * cells, and reads and writes those cells for sliders, face drags and expressions. Init sets the
 * ids and RefreshMorph then fills shapeDatas with nodes and shapeLables with their names, where
 * the later calls look them up. A slider value becomes one or two cell writes, and a write through
 * SetShapeValue that changes a drive's cell is also played by ActorDriverCom. Init has to come
 * first, because dragging needs configs and collecting drives needs deriveId.
 */
#include "actor/rig/morph/morph_component.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/asset/package_config.h"
#include "actor/editing/diy_cf.h"
#include "actor/face/face_shape_mapping.h"
#include "core/events/event_manager.h"
#include "platform/rendering/renderer.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"

namespace KuvoLab {

// Boost.Describe shows these members to code that walks them, so a field added to one of the
// structs has to be added to its list here as well.
BOOST_DESCRIBE_STRUCT(ShapeItem, (), (name, is_reverse))
BOOST_DESCRIBE_STRUCT(ShapePoint, (), (index, meshIndex, horizontalShapes, verticalShapes))
BOOST_DESCRIBE_STRUCT(ShapeConfig, (), (path, points))
BOOST_DESCRIBE_STRUCT(SkinConfig, (), (skin_type, name))

namespace {

// Read in two shapes: Init takes the entry as one ShapeConfig, GetSkinConfig as a list of
// SkinConfig.
constexpr const char* kConfigKey = "shape_config";
// CollectDrives compares this with a drive's type letter for letter, and drives of another type
// get no cell.
constexpr std::string_view kShapeDriveType = "blendshap";
constexpr std::string_view kExpressionGroup = "表情";
/// A drive that rests here moves both ways.
constexpr int kCentre = 50;

bool Has(const MorphComponent::Names& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

/// "rig:Mouth.Open" is the cell "Open" under the label "Mouth".
std::pair<std::string, std::string> LabelAndCell(const std::string& shapeName) {
    // Only the second scope counts: "a:b:c" gives "b", and a name without a colon is used whole.
    // Just two dotted parts make a label, so "A.B.C" stays one cell name under allTypeKey.
    const std::vector<std::string> scopes = Split(shapeName, ":");
    const std::string& name = scopes[scopes.size() > 1 ? 1 : 0];
    const std::vector<std::string> parts = Split(name, ".");
    if (parts.size() == 2) return {parts[0], parts[1]};
    return {MorphComponent::allTypeKey, name};
}

}  // namespace

float ShapeNode::GetValue() const { return bindSkin ? bindSkin->BlendShapeWeight(shape_index) : weight; }

void ShapeNode::SetValue(float value) {
    if (bindSkin) bindSkin->SetBlendShapeWeight(shape_index, value);
    // Kept for nodes with a renderer too, since dragging and SaveFace start from this value and
    // not from the renderer's.
    weight = value;
}

// ---- Collecting

void MorphComponent::Init(const std::string& id) {
    Log("刷新变形");
    actorId = id;
    // Has to be set before RefreshMorph, which asks for the drives by this id.
    deriveId = "drive_" + id;
    const Ref<KuvoActor> actor = GetActor();
    if (!actor) return;
    configs = actor->GetConfig2<ShapeConfig>(kConfigKey);
    RefreshMorph();
    haveBlenshap = true;

    if (const Shared<FaceShapeMapping> mapping = actor->GetFaceShapeMapping()) {
        faceConfig.emplace();
        // Turned round from label to shape type, so that SetFace can look a cell up by type. Of
        // two labels with the same type the later one stays.
        for (const auto& [label, entry] : mapping->faceConfigs) (*faceConfig)[entry.blendShapeType] = entry.shapeName;
    }
}

void MorphComponent::RefreshMorph() {
    // Only the cells are emptied. The names in shapeLables keep their order through a change of
    // clothes, because List passes over those it already holds.
    shapeDatas.clear();
    for (const Ref<SkinnedMeshRenderer>& skin : GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (skin->mesh) CollectBlendShapes(*skin);
    }
    CollectDrives();
}

void MorphComponent::CollectBlendShapes(SkinnedMeshRenderer& skin) {
    for (int index = 0; index < std::ssize(skin.mesh->blendShapes); ++index) {
        const auto [label, cellName] = LabelAndCell(skin.mesh->blendShapes[index].name);
        const float weight = skin.BlendShapeWeight(index);
        // The same cell name on body and clothes adds a further node to one cell. The two weights
        // are the present value and the default, and both start as what the renderer has now.
        AddDazShapeNode(cellName, {cellName, index, skin, weight, weight});
        List(label, cellName);
    }
}

void MorphComponent::CollectDrives() {
    diyDriverDic.clear();
    const Ref<ArchiveActor> archive = GetArchiveActor();
    for (const DriveInfo& drive : World::Com<ActorDriverCom>()->GetAllDriveById(deriveId, "", false)) {
        const bool isShape = drive.type == kShapeDriveType;
        // A drive of another type is entered without a value, so HasDiyShape answers for it as for
        // an unknown name. The first drive with a display name wins.
        diyDriverDic.try_emplace(drive.displayName, isShape ? std::optional(drive.beginFrame) : std::nullopt);
        if (!isShape) continue;

        // The bones stay as a drive has shaped them through a change of clothes, and so does its value.
        int value = archive ? archive->GetDriveValue(drive.fileName) : ArchiveBase::kNoDriveValue;
        // Without a stored value the drive starts at its rest, beginFrame, and the archive is
        // given that value. The default is the rest even when a stored value is kept: a drive
        // resting at 50 and stored at 70 gets weight 70 and default 50.
        if (value == ArchiveBase::kNoDriveValue) value = drive.beginFrame;
        if (archive) archive->SetDriveValue(drive.fileName, value);
        AddDazShapeNode(drive.fileName,
                        {drive.fileName, 0, nullptr, static_cast<float>(value), static_cast<float>(drive.beginFrame)});
        List(diyTypeKey, drive.fileName);
    }
}

void MorphComponent::AddDazShapeNode(const std::string& cellName, ShapeNode node) {
    shapeDatas[cellName].push_back(std::move(node));
}

void MorphComponent::List(const std::string& label, const std::string& cellName) {
    if (Names& names = shapeLables[label]; !Has(names, cellName)) names.push_back(cellName);
}

void MorphComponent::BindEvent() {
    // Removing first keeps a repeated call from registering the handlers twice.
    UNBindEvent();
    EventManager::AddEventListener(UPDATE_MORPH, this, &MorphComponent::UpdateMorph);
    EventManager::AddEventListener(SAVE_MORPH, this, &MorphComponent::SaveDefault);
    EventManager::AddEventListener(RESTORE_MORPH, this, &MorphComponent::ResetDefault);
    EventManager::AddEventListener(TEST_SKINN, this, &MorphComponent::TestSkinn);
}

void MorphComponent::UNBindEvent() {
    // Mirrors BindEvent pair by pair. A listener added there needs its line here, or it stays
    // registered after unbinding.
    EventManager::RemoveEventListener(UPDATE_MORPH, this, &MorphComponent::UpdateMorph);
    EventManager::RemoveEventListener(SAVE_MORPH, this, &MorphComponent::SaveDefault);
    EventManager::RemoveEventListener(RESTORE_MORPH, this, &MorphComponent::ResetDefault);
    EventManager::RemoveEventListener(TEST_SKINN, this, &MorphComponent::TestSkinn);
}

Ref<KuvoActor> MorphComponent::GetActor() const { return GetComponent<KuvoActor>(); }

Ref<ArchiveActor> MorphComponent::GetArchiveActor() const {
    return GetComponentInParent<ArchiveActor>(Inactive::Include);
}

const OrderedMap<std::string, SkinConfig>& MorphComponent::GetSkinConfig() {
    // Read once and kept, even when empty: if the first call finds no actor or no list, later
    // calls return the same empty map. Of two entries with one skin_type the later one stays.
    if (skinConfigs) return *skinConfigs;
    skinConfigs.emplace();
    const Ref<KuvoActor> actor = GetActor();
    if (const std::optional<Json> list = actor ? actor->GetConfig2<Json>(kConfigKey) : std::nullopt;
        list && list->is_array()) {
        for (const SkinConfig& skin : platform::FromJson<std::vector<SkinConfig>>(*list, kConfigKey)) {
            (*skinConfigs)[skin.skin_type] = skin;
        }
    }
    return *skinConfigs;
}

// ---- Cells

std::span<ShapeNode> MorphComponent::NodesOf(const std::string& cellName) {
    auto cell = shapeDatas.find(cellName);
    // The empty span lets callers loop over an unknown cell without a check. A span points into
    // the cell's own vector, so it must not be held across AddDazShapeNode or RefreshMorph.
    return cell != shapeDatas.end() ? cell.value() : std::span<ShapeNode>();
}

auto MorphComponent::GetShapeLables() const -> Names {
    Names all;
    for (const auto& [label, names] : shapeLables) all.insert(all.end(), names.begin(), names.end());
    return all;
}

auto MorphComponent::GetShapeListByType(const std::string& label) const -> Names {
    if (shapeLables.contains(label)) return shapeLables.at(label);
    for (const auto& [other, names] : shapeLables) {
        // Reached only when no label matches exactly. An unknown label that is not empty fails
        // this test each time and ends with an empty list.
        if (label.empty() && !names.empty()) return names;
    }
    return {};
}

float MorphComponent::GetShapeValue(const std::string& cellName) const {
    const auto cell = shapeDatas.find(cellName);
    // The first node collected speaks for the whole cell, even if the others have other weights.
    return cell == shapeDatas.end() || cell->second.empty() ? 0 : cell->second.front().GetValue();
}

void MorphComponent::SetShapeValue(const std::string&, const std::string& cellName, float value) {
    bool hasChanged = false;
    for (ShapeNode& node : NodesOf(cellName)) {
        // Compares with the renderer's weight, so a value that is already there costs no write and
        // does not count as a change.
        if (node.GetValue() == value) continue;
        node.SetValue(value);
        hasChanged = true;
    }
    const auto drives = shapeLables.find(diyTypeKey);
    // A drive's node only holds a number; PlayDrive is what passes the change on. Cells outside
    // the drives' label, and writes that changed nothing, stop here.
    if (!hasChanged || drives == shapeLables.end() || !Has(drives->second, cellName)) return;
    if (const Ref<ArchiveActor> archive = GetArchiveActor()) {
        World::Com<ActorDriverCom>()->PlayDrive(archive->index, cellName, ToInt(value));
    }
}

void MorphComponent::SaveDefault() {
    for (const auto& [cellName, nodes] : shapeDatas) {
        // The loop's own nodes are const, so NodesOf fetches the writable ones. It adds no cell,
        // which keeps the iteration valid.
        for (ShapeNode& node : NodesOf(cellName)) node.defaultWeight = node.GetValue();
    }
}

void MorphComponent::ResetDefault() {
    for (const auto& [cellName, nodes] : shapeDatas) ResetDefaultByCellName(cellName);
}

void MorphComponent::ResetDefaultByCellName(const std::string& cellName) {
    // Each node returns to its own default, so the nodes of one cell can end on different weights.
    for (ShapeNode& node : NodesOf(cellName)) node.SetValue(node.defaultWeight);
}

// ---- Sliders

std::optional<int> MorphComponent::HasDiyShape(const std::string& sName) const {
    const auto drive = diyDriverDic.find(sName);
    return drive != diyDriverDic.end() ? drive->second : std::nullopt;
}

bool MorphComponent::HasSlider(const std::string& sName, const std::string& cellName) const {
    return HasDiyShape(sName) || shapeDatas.contains(cellName);
}

float MorphComponent::GetShapeValue(const std::string& sName, const Names& cells) const {
    if (const std::optional<int> rest = HasDiyShape(sName)) {
        // A centred drive is stretched from 0..100 to -100..100: 50 reads as 0, 75 as 50 and 0 as
        // -100.
        return rest == kCentre ? 2 * Clamp(GetShapeValue(sName), 0, 100) - 100 : GetShapeValue(sName);
    }
    // The second cell is the negative side: weights 0 and 30 read as -30.
    if (cells.size() == 2) return GetShapeValue(cells[0]) - GetShapeValue(cells[1]);
    return cells.size() == 1 ? GetShapeValue(cells[0]) : 0;
}

void MorphComponent::SetShapeValue(const std::string& group, const std::string& sName, const Names& cells,
                                   float value) {
    if (const std::optional<int> rest = HasDiyShape(sName)) {
        // The inverse of the reading: a slider at 50 writes (50 + 100) / 2 = 75 to the drive, and
        // -100 writes 0.
        SetShapeValue(group, sName, rest == kCentre ? (Clamp(value, -100, 100) + 100) / 2 : value);
    } else if (cells.size() == 2) {
        // Both cells are written each time, so that the side left behind goes to 0: -30 gives 0
        // and 30. With no cells, or more than two, nothing is written.
        SetShapeValue(group, cells[0], std::max(0.0f, value));
        SetShapeValue(group, cells[1], std::max(0.0f, -value));
    } else if (cells.size() == 1) {
        SetShapeValue(group, cells[0], value);
    }
}

std::array<int, 2> MorphComponent::GetShapeValueArea(const std::string& sName, const Names& cells) const {
    const std::optional<int> rest = HasDiyShape(sName);
    // A drive decides alone, whatever the number of cells: one that rests at 0 gives 0 to 100 even
    // with two cells.
    const bool isTwoSided = rest ? rest == kCentre : cells.size() == 2;
    return {isTwoSided ? -100 : 0, 100};
}

// ---- Dragging

void MorphComponent::UpdateMorph(Vec2 delta, const Names& numbers) {
    if (!configs) return;
    for (const std::string& text : numbers) {
        // Numbers count from 1, so text that does not parse can become 0 and fail the range check
        // below. "3" picks points[2].
        const int number = TryParse<int>(text).value_or(0);
        if (number >= 1 && number <= std::ssize(configs->points)) UpdateMorphItem(configs->points[number - 1], delta);
    }
}

void MorphComponent::UpdateMorphItem(const ShapePoint& point, Vec2 delta) {
    const auto move = [&](const std::vector<ShapeItem>& items, float step) {
        for (const ShapeItem& item : items) {
            for (ShapeNode& node : NodesOf(item.name)) {
                // Steps from the last written weight, so an animation that moves the renderer does
                // not feed into the drag. From 95 a step of 10 stops at 100, and a reversed item
                // goes to 85.
                node.SetValue(Clamp(node.weight + (item.is_reverse ? -step : step), 0, 100));
            }
        }
    };
    move(point.horizontalShapes, delta.x);
    move(point.verticalShapes, delta.y);
}

// ---- Expressions

auto MorphComponent::GetFaceBs() const -> Names {
    const Ref<KuvoActor> actor = GetActor();
    if (!actor) return {};
    Names names;
    for (const auto& [group, sliders] : DiyCf::GetSliderNames(actor->actorType)) {
        if (!Contains(group, kExpressionGroup)) continue;
        // A cell used by several sliders is listed more than once, which does not matter to the
        // membership tests in SaveFace and ReadFace.
        for (const auto& [slider, cells] : sliders) names.insert(names.end(), cells.begin(), cells.end());
    }
    return names;
}

pb::FaceFrame MorphComponent::SaveFace() const {
    const Names expression = GetFaceBs();
    pb::FaceFrame frame;
    for (const auto& [cellName, nodes] : shapeDatas) {
        for (const ShapeNode& node : nodes) {
            if (!Has(expression, node.shape_name)) continue;
            // One entry for each node, so a cell shared by body and clothes is saved several times
            // under the same name.
            pb::FaceNode& saved = *frame.add_faceframes();
            saved.set_skinname(node.shape_name);
            saved.set_shapevalue(node.weight);
        }
    }
    return frame;
}

void MorphComponent::ReadFace(const pb::FaceFrame& frame) {
    const Names expression = GetFaceBs();
    for (const pb::FaceNode& saved : frame.faceframes()) {
        // Each entry sets all nodes of its cell, so among entries of one name the last decides.
        if (Has(expression, saved.skinname())) SetShapeValue("", saved.skinname(), saved.shapevalue());
    }
}

void MorphComponent::SetFace(FaceShapeType shape, float value) {
    if (!faceConfig) return;
    const std::optional<std::string> cellName = GetFaceShapeName(shape);
    // An actor without any mapping is passed over silently above; a mapping that lacks this shape
    // is logged.
    if (!cellName) return LogError("找不到脸部变形：{}", EnumName(shape));
    SetShapeValue("", *cellName, value);
}

std::optional<std::string> MorphComponent::GetFaceShapeName(FaceShapeType shape) const {
    if (!faceConfig || !faceConfig->contains(shape)) return std::nullopt;
    return faceConfig->at(shape);
}

}  // namespace KuvoLab
