#pragma once

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class BoundingBoxRenderer;

/// Makes its object part of the user's scene: something that is saved, restored and undone.
class ArchiveBase : public Component {
public:
    int index = 0;  ///< The id of its entity in ring 0.
    std::string assetMark;
    Ref<BoundingBoxRenderer> boundingBoxRenderer;

    /// Restores the object from a saved node.
    virtual void Unpack(const pb::ArchiveNode& node);
    /// Applies one side of an undo commit. Whichever of `node` and `data` the edit does not use is empty.
    virtual void OnUndo(pb::Command::Method /*optKey*/, const pb::ArchiveNode& /*node*/, const Any& /*data*/) {}
};

}  // namespace Kuvo3
