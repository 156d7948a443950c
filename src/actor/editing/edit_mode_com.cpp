#include "actor/editing/edit_mode_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void EditModeCom::SetCurData(const pb::DiyActorParamPrefab&) { NotBuilt("EditModeCom::SetCurData"); }

bool EditModeCom::CanEditActorById(std::string_view id) {
    constexpr std::string_view kBaseBodies[] = {"ch_vriod_001", "ch_vriod_002", "ch_vriod_003", "ch_cc_001",
                                                "ch_cc_002"};
    return std::ranges::count(kBaseBodies, id) > 0;
}

void EditModeCom::ReadActorDpp(ArchiveActor&, const pb::DiyActorParamPrefab&, pb::DiyActorParamPrefabType) {
    NotBuilt("EditModeCom::ReadActorDpp");
}

}  // namespace Kuvo3
