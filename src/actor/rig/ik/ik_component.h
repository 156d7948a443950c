#pragma once

#include "core/prelude.h"
#include "messages/Resources.pb.h"

namespace KuvoLab {

class FKComponet;
class MorphComponent;

/// The rig of an actor, on its model.
class IKComponent final : public Component {
public:
    Ref<FKComponet> fk;
    Ref<MorphComponent> mpr;
    bool isMMD = false;  ///< Set before `InitFK`.

    /// Build the bone handles, and then the solvers and their controls.
    void InitFK(const std::string& id);
    void InitIK(const std::string& id);

    /// The actor's current pose.
    pb::Frame ArchivePose(pb::SaveKuvoPose::OperTarget operType);
};

}  // namespace KuvoLab
