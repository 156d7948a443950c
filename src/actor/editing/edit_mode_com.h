#pragma once

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveActor;

/// Runs the character edit mode.
class EditModeCom final : public ComSingleton<EditModeCom> {
public:
    /// The material property that is a tint of a layer rather than set on the material.
    static constexpr std::string_view matBaseColorName = "_BaseColor";
    /// Joins the parts of a key.
    static constexpr std::string_view splitChat = "_&_";

    /// The hips height of each base body before it is reshaped.
    std::map<std::string, float> editActorStandrardHipsHeightDic{{"ch_vriod_002", 0.8933725f}};

    bool isEditActor = false;
    std::optional<pb::DiyActorParamPrefab> dppData;  ///< The preset that is to be saved.
    /// Applies the record to the actor that is being edited.
    void SetCurData(const pb::DiyActorParamPrefab& dpp);

    /// Whether the id is that of a base body.
    static bool CanEditActorById(std::string_view id);
    /// Gives any actor the look of the record, for the parts that `pType` stands for.
    void ReadActorDpp(ArchiveActor& actor, const pb::DiyActorParamPrefab& dpp, pb::DiyActorParamPrefabType pType);
};

}  // namespace Kuvo3
