/*
 * Names a figure by the display name of its KuvoActor, searched for among inactive children too,
 * and falls back to the archive node's name when that is absent or empty.
 */
#include "ui/pages/actor/figure_name.h"

#include <fmt/format.h>

#include "actor/asset/kuvo_actor.h"
#include "common/utils/names.h"
#include "scene/actors/archive_actor.h"

namespace KuvoLab {

std::string FigureName(const Kuvo3::ArchiveActor& actor) {
    const Ref<Kuvo3::KuvoActor> figure = actor.GetComponentInChildren<Kuvo3::KuvoActor>(Inactive::Include);
    if (!figure || figure->displayName.empty()) return KuvoStringUtils::GetArchiveNodeName(actor);
    return fmt::format("{}#{}", figure->displayName, actor.index);
}

}  // namespace KuvoLab
