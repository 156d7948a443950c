#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"

namespace KuvoLab {
class MorphComponent;
}

namespace Kuvo3 {

class ArchiveActor;
class DiyBodyHeightPlane;

/// Runs the character edit mode, in which a base body is shaped, dressed and coloured on an empty stage while the
/// user's scene is kept aside. It also reads and applies the records that describe an actor's look.
class EditModeCom final : public ComSingleton<EditModeCom> {
public:
    using Part = pb::DiyActorParamPrefabType;
    using Look = pb::DiyActorParamPrefab;

    /// Joins the parts of a key.
    static constexpr std::string_view splitChat = "_&_";
    /// The material property that is a tint of a layer rather than set on the material.
    static constexpr std::string_view matBaseColorName = "_BaseColor";
    /// The look that a base body starts with, in its drive package.
    static constexpr std::string_view defaultDppName = "DiyBasePrefab";

    /// The hips height of each base body before it is reshaped.
    std::map<std::string, float> editActorStandrardHipsHeightDic{{"ch_vriod_002", 0.8933725f}};

    bool isEditActor = false;    ///< The stage is up.
    std::string actId;           ///< Of the base body.
    Ref<ArchiveActor> curActor;  ///< Empty while its packages load, and when it could not be made.
    Ref<MorphComponent> mc;

    bool isReEdit = false;       ///< A saved character has been opened, rather than a new one begun.
    std::string reeditNodeName;  ///< The name of its file, without folder and extension.
    std::optional<pb::DIYNode> reeditNode;

    std::optional<Look> dppData;  ///< The preset last given to `SavePrefab`.
    std::string saveName;         ///< As last given to `EndEdit`.

    /// Whether the id is that of a base body.
    static bool CanEditActorById(std::string_view id);

    // ---- Entering and leaving, both of which take several frames

    /// Opens the stage with the body `actId`. Does nothing until an earlier edit has completely ended.
    void EnterEditMode();
    /// Puts the body on the stage, with its default look or that of the opened character.
    void AddActorFinish();
    /// Leaves after a moment. `name` is a path if it has a folder separator, and otherwise names a self-made actor.
    /// When the file cannot be written, editing goes on.
    void EndEdit(bool isSave, const std::string& name);
    /// Brings the user's scene back, and adds to it a new character that has just been saved.
    void QuitEditScens(bool isSave);

    // ---- Looks. Those that take no actor mean `curActor`, and do nothing or give an empty result without one.

    Look GetCurData(Part pType) const;
    /// Applies the record to the parts that its own `pType` stands for.
    void SetCurData(const Look& dpp);
    /// Takes off the clothes, hair and face parts.
    void ClearCurData(Part dpt);

    /// Stores the actor's whole look as its `diyData`.
    void SaveActorDpp(ArchiveActor& actor) const;
    /// Gives any actor the look of the record, for the parts that `pType` stands for, and fits its skeleton to that.
    void ReadActorDpp(ArchiveActor& actor, const Look& dpp, Part pType);
    /// Applies the colours and blending of either the skin and face, or the hair and clothes.
    static void SetColorDatas(ArchiveActor& actor, const Look& dpp, bool isSkin);

    // ---- Presets

    /// Writes a user's preset among the self-made items, and an official one into the authoring folder.
    void SavePrefab(const Look& dpp);
    /// Writes the body's default look into the authoring folder.
    void SaveActorDppInfoToLocal(Look dpp);
    /// Five empty records with numbered names.
    std::vector<Look> GetPrefabs(Part pType) const;

    // ---- The height ruler, which is shown while both of its switches are on

    bool canShowHeight = true;  ///< The user's switch,
    bool heightActive = true;   ///< and the open menu's.
    Ref<DiyBodyHeightPlane> heightPlane;

    void SetCanShow(bool canShow);
    void SetBodyHeightActive(bool isShow);
    /// Makes the ruler if need be, and shows or hides it.
    void UpdateHeiShow();
    /// Moves a ruler that is shown to the top of the head.
    void UpdateHeightPanelPos();
    /// In centimetres; 0, with an error in the log, while there is no ruler.
    float GetHeight() const;
    /// Fits the skeleton and the ruler to the body sliders.
    void CheckRebindBonesVRoid();

private:
    enum class Stage { Idle, SwitchingIn, Editing, Leaving, SwitchingOut };

    void OnCreate() override;
    void OnDiyActorOperation(const pb::DiyActorOperation& request);
    void BeginEdit(const std::string& id);
    void ReEdit(const std::filesystem::path& file);
    void ChangeActor(const pb::DiyActorOperation& request);
    void AnswerQuery(pb::DiyActorOperation query) const;
    void ApplyPreset(const std::optional<Look>& preset);

    void OnStageReady(pb::KuvoScene usersScene);
    void FinishEdit(bool isSave);
    bool WriteActor();
    bool WriteAuthoringPreset(std::string_view name, const Look& dpp) const;

    Stage stage_ = Stage::Idle;
    int editCount_ = 0;  // Tells a late download of an earlier edit from that of this one.
    pb::KuvoScene templeScene;
    std::optional<pb::ArchiveNode> reeditArchiveNode;
    std::filesystem::path savedFile_;
};

}  // namespace Kuvo3
