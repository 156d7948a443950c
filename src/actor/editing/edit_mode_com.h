#pragma once

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

/// Runs the character edit mode.
class EditModeCom final : public ComSingleton<EditModeCom> {
public:
    bool isEditActor = false;
    std::optional<pb::DiyActorParamPrefab> dppData;  ///< The preset that is to be saved.
    /// Applies the record to the actor that is being edited.
    void SetCurData(const pb::DiyActorParamPrefab& dpp);
};

}  // namespace Kuvo3
