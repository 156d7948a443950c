#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// Objects that are moved as one.
class ArchiveGroup final : public ArchiveBase {
public:
    bool isScene = false;          ///< Made from a scene template.
    bool isByGlobalColor = false;  ///< It goes when the next colour preset is applied.

    void AddToGroup(Ref<ArchiveBase> member);
};

}  // namespace Kuvo3
