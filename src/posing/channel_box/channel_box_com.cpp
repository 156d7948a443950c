#include "posing/channel_box/channel_box_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ChannelBoxCom::SetForbidden(const ObjTranInfo&, pb::ChannelAxis, bool) { NotBuilt("ChannelBoxCom::SetForbidden"); }

void ChannelBoxCom::AddOriginTranInfoToDic(Transform&, Shared<pb::TranInfo>) {
    NotBuilt("ChannelBoxCom::AddOriginTranInfoToDic");
}

void ChannelBoxCom::LockZAxis(ArchiveBase&, bool) { NotBuilt("ChannelBoxCom::LockZAxis"); }

void ChannelBoxCom::LoadActorLimit(Transform&, const std::vector<pb::ChannelBoxNode>&, bool) {
    NotBuilt("ChannelBoxCom::LoadActorLimit");
}

}  // namespace Kuvo3
