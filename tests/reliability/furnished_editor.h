#pragma once

#include <cstdlib>
#include <string>

#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "ui/coordinator/coordinator_test.h"

namespace Kuvo3 {

/// A number from the environment, or `fallback` when it is not set.
inline int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

/// The editor past its start screen, over a scene with a figure, two props, two lights and two cameras: something of
/// every kind that the rows and panels show.
class FurnishedEditor : public CoordinatorTest {
protected:
    explicit FurnishedEditor(const Device& device = Device{}) : CoordinatorTest(device) {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        for (const char* id : {"pro_box", "pro_chair"}) {
            pb::AddProp prop;
            prop.set_id(id);
            prop.set_path((Resources::InstallFolder() / "library/pro" / (std::string(id) + ".kvb")).string());
            Queue(prop);
        }
        Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
        Queue(Msg<pb::CreateLight>(R"({"lType": "Spot"})"));
        Queue(Msg<pb::CreateCamera>("{}"));
        Queue(Msg<pb::CreateCamera>(R"({"isTargetCamera": true})"));
        RunFrames(5);
    }

    /// The objects of the scene, by their kind of archive.
    static int Objects() { return static_cast<int>(Ring::Get().Collect<ArchiveBase>().size()); }
};

}  // namespace Kuvo3
