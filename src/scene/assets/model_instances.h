#pragma once

#include <string>

#include "core/prelude.h"

// The steps that several creators have in common.

namespace Kuvo3 {

class AssetsCom;
class GoEntity;

/// The model of a loaded package. Empty, with the reason in the log, when there is no such package or model.
Ref<SceneObject> InstantiateModel(const AssetsCom& assets, const std::string& id);

/// Names a fresh instance like its template.
void DropCloneSuffix(SceneObject& model);

/// Makes a top-level object at `place`, named after the model, and puts the model under it without moving that.
Ref<SceneObject> PutUnderHolder(SceneObject& model, const Placement& place);

/// The content of a new template instance. An instance that got none is removed.
Ref<GoEntity> ContentOrNothing(Ref<GoEntity> instance);

}  // namespace Kuvo3
