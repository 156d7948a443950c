/*
 * Saves the selected figure's expression or animation data as named files for authors. Init binds
 * the inputs and wires each button to a handler, and the handlers share one order: typed name and
 * selection, component lookup, name check, file path, write. A missing name or selection ends a
 * handler quietly, before anything is looked up. The finger and toe buttons share one path that
 * strips the animation down to the rotations of a given bone set before writing it.
 */
#include "devtools/authoring/face_edit_view.h"

#include <array>

#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "devtools/authoring/authoring_names.h"
#include "messages/Common.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "scene/actors/archive_actor.h"
#include "ui/pages/top_menu/top_menu_tools.h"

namespace KuvoLab {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMissingBoth = "保存失败，未找到混合变形或者动画数据";
constexpr std::string_view kMissingAnim = "保存失败，未找到动画数据";

/// Every `side` + `part` + digit name, for digits 1 to 4.
std::set<std::string> BoneNames(std::string_view part, std::array<std::string_view, 5> digits) {
    std::set<std::string> names;
    // Two sides, five digits and four joints give 40 names; "Left", "Hand", "Index" and 1 make
    // "LeftHandIndex1".
    for (const std::string_view side : {"Left", "Right"}) {
        for (const std::string_view digit : digits) {
            for (int joint = 1; joint <= 4; ++joint) names.insert(fmt::format("{}{}{}{}", side, part, digit, joint));
        }
    }
    return names;
}

Ref<SceneObject> SelectedEntity() {
    // Only the first selected item counts, and with nothing selected the result is an empty
    // reference, which the handlers test.
    const Ref<ArchiveBase> selected = TopMenuTools::FirstSelected();
    return selected ? Ref<SceneObject>(selected->GetObject()) : Ref<SceneObject>();
}

// A missing input reads as empty text, so the handlers treat it like a name not yet typed.
std::string TextOf(const Ref<TextInput>& input) { return input ? input->GetText() : std::string(); }

/// Writes the message, and tells the author whether it was written.
void Write(const fs::path& file, const google::protobuf::Message& message, const std::string& name) {
    // The error code overload keeps a folder failure from throwing, so it can be logged and still
    // reach the author as a tip.
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) LogError("Cannot make {}: {}", file.parent_path().string(), error.message());
    // After a folder error the short circuit skips the write, and the tip below reports failure
    // for either cause.
    const bool written = !error && ProtocalTools::WriteMsgToFile(file, message);
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, (written ? "保存成功 " : "保存失败 ") + name);
}

}  // namespace

FaceEditView::FaceEditView()
    : fingerBones(BoneNames("Hand", {"Index", "Middle", "Pincky", "Ring", "Thumb"})),
      toeBone(BoneNames("Foot", {"Index", "Middle", "Pincky", "Ring", "ExtraFinger"})) {}

void FaceEditView::Init() {
    dataPath = DataFolder();
    BindRequired(saveSceneBtn, "faceButtons/saveSceneBtn");
    BindRequired(preIdInput, "preIdInput");
    BindRequired(saveDriveBtn, "driveButtons/saveDriveBtn");
    BindRequired(saveFingerBtn, "driveButtons/saveFingerBtn");
    BindRequired(saveToeBtn, "driveButtons/saveToeBtn");
    BindRequired(driveIdInput, "driveIdInput");
    const Ref<FaceEditView> view = this;
    // The buttons are dereferenced from here on, so the bindings above have to come first.
    saveSceneBtn->clicked.Add([view] { view->OnSaveFace(); });
    saveDriveBtn->clicked.Add([view] { view->OnSaveDrive(); });
    saveFingerBtn->clicked.Add([view] { view->OnSaveFinger(); });
    saveToeBtn->clicked.Add([view] { view->OnSaveToe(); });
}

void FaceEditView::OnSaveFace() {
    const std::string typed = TextOf(preIdInput);
    const Ref<SceneObject> entity = SelectedEntity();
    if (typed.empty() || !entity) return;
    const Ref<MorphComponent> morph = entity->GetComponentInChildren<MorphComponent>(Inactive::Include);
    // The actor is sought upwards from the morph component, not from the selection, so the folder
    // carries the id of the figure that holds this face. Inactive objects count in both searches.
    const Ref<ArchiveActor> actor = morph ? morph->GetComponentInParent<ArchiveActor>(Inactive::Include) : nullptr;
    if (!morph || !actor) return LogError("{}", kMissingBoth);
    const std::optional<std::string> name = AuthoringNames::TypedName(typed);
    if (!name) return;
    // For an actor with id "a1" and the name "smile" this is face_a1/smile.bytes under
    // assets/face.
    const auto file = AuthoringNames::AuthoredFile(dataPath / "assets/face", {"face_" + actor->id, *name + ".bytes"});
    if (!file) return EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存失败 " + *name);
    Write(*file, morph->SaveFace(), *name);
}

void FaceEditView::OnSaveDrive() {
    const std::string typed = TextOf(driveIdInput);
    const Ref<SceneObject> entity = SelectedEntity();
    if (typed.empty() || !entity) return;
    const Ref<MorphComponent> morph = entity->GetComponentInChildren<MorphComponent>(Inactive::Include);
    const Ref<ArchiveActor> actor = morph ? morph->GetComponentInParent<ArchiveActor>(Inactive::Include) : nullptr;
    const Ref<AnimCom> anim = entity->GetComponent<AnimCom>();
    // The animation is saved only when all three components exist, so the single test below covers
    // both a missing component and a save that returned nothing.
    std::optional<pb::KuvoAnim> saved = morph && actor && anim ? anim->SaveAnim() : std::nullopt;
    if (!saved) return LogError("{}", kMissingBoth);
    const std::optional<std::string> name = AuthoringNames::TypedName(typed);
    if (!name) return;
    const auto file =
        AuthoringNames::AuthoredFile(dataPath / "assets/drive", {"drive_" + actor->id, "blendshap", *name + ".bytes"});
    if (!file) return EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存失败 " + *name);
    // The name inside the message is kept equal to the file's stem. Unlike the finger and toe
    // drives, this one is written without filtering its nodes.
    saved->set_animname(*name);
    Write(*file, *saved, *name);
}

void FaceEditView::SaveBoneDrive(const std::string& kind, const std::set<std::string>& bones) {
    const std::string typed = TextOf(driveIdInput);
    const Ref<SceneObject> entity = SelectedEntity();
    if (typed.empty() || !entity) return;
    // No morph component is needed for bones. The animation and the archive id both come from the
    // selected entity itself, not from its children.
    const Ref<AnimCom> anim = entity->GetComponent<AnimCom>();
    const Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>();
    std::optional<pb::KuvoAnim> saved = anim && archive ? anim->SaveAnim() : std::nullopt;
    if (!saved) return LogError("{}", kMissingAnim);
    const std::optional<std::string> name = AuthoringNames::TypedName(typed);
    if (!name) return;
    const auto file =
        AuthoringNames::AuthoredFile(dataPath / "assets/drive", {"drive_" + archive->id, kind, *name + ".bytes"});
    if (!file) return EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存失败 " + *name);
    // Filters the message that SaveAnim returned and also sets its name, so it must run before the
    // write.
    KeepBoneRotations(*saved, bones, *name);
    Write(*file, *saved, *name);
}

void FaceEditView::KeepBoneRotations(pb::KuvoAnim& anim, const std::set<std::string>& bones, const std::string& name) {
    auto& transforms = *anim.mutable_node_data();
    // Walks backwards because deleting shifts later elements down: removing index 2 of 4 moves
    // index 3 to 2, a place already passed. A forward loop would skip that element.
    for (int i = transforms.size() - 1; i >= 0; --i) {
        pb::KuvoTransform& transform = transforms[i];
        // Names are compared whole and with case, so a bone spelled differently from the set is
        // dropped. After the deletion the reference no longer stands for this bone, hence the
        // continue.
        if (transform.isik() || !bones.contains(transform.humanpath())) {
            transforms.DeleteSubrange(i, 1);
            continue;
        }
        auto& curves = *transform.mutable_curve();
        for (int c = curves.size() - 1; c >= 0; --c) {
            const std::string& path = curves[c].keypath();
            // Curves for any other property, such as position or scale, are removed. A listed bone
            // without rotation curves stays in the message with an empty curve list.
            if (path != "localEulerAngles.x" && path != "localEulerAngles.y" && path != "localEulerAngles.z") {
                curves.DeleteSubrange(c, 1);
            }
        }
    }
    anim.set_animname(name);
}

}  // namespace KuvoLab
