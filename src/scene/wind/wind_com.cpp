/*
 * Answers the bus's wind commands: one listener takes an OperWind message and, by its type, makes
 * a zone, sends back a zone's settings or changes them. Zones are looked up in Ring by index on
 * each request, so no reference is held between commands. Creating and changing need settings in
 * the message and throw without them.
 */
#include "scene/wind/wind_com.h"

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/wind/archive_wind.h"

namespace Kuvo3 {
namespace {

const pb::WindInfo& SettingsOf(const pb::OperWind& request) {
    if (!request.has_winfo()) throw Error("OperWind {} has no wInfo", pb::OperWind::OperType_Name(request.opertype()));
    return request.winfo();
}

void CreateWind(const pb::WindInfo& settings) {
    // The zone is named by its kind once it is made.
    const ArchiveCom::OneSnapshot named;
    World::Com<AssetsCom>()->AddWind()->GetComponent<ArchiveWind>()->InitWind(settings);
    World::Com<ArchiveCom>()->SceneSnapshot();
}

void SetWind(int index, const pb::WindInfo& settings) {
    // An index that finds no wind is passed over, with no error and no reply.
    if (const Ref<ArchiveWind> wind = Ring::Get().Find<ArchiveWind>(index)) wind->UpdateWindInfo(settings);
}

}  // namespace

void WindCom::OnCreate() { Listen(pb::Command::OperWind, &WindCom::OnOperWind); }

void WindCom::OnOperWind(const pb::OperWind& request) {
    switch (request.opertype()) {
        case pb::OperWind::Create: return CreateWind(SettingsOf(request));
        case pb::OperWind::GetData: return SendWindInfo(request);
        case pb::OperWind::SetData: return SetWind(request.optindex(), SettingsOf(request));
        default: return;
    }
}

void WindCom::SendWindInfo(pb::OperWind request) const {
    // The request's own copy becomes the reply; cleared first, it comes back without settings when
    // no wind has the index, instead of echoing the sender's.
    request.clear_winfo();
    if (const auto info = GetWindInfo(request.optindex())) *request.mutable_winfo() = *info;
    ProtocalTools::SendProtocal(pb::Command::OperWind, request);
}

std::optional<pb::WindInfo> WindCom::GetWindInfo(int index) const {
    const Ref<ArchiveWind> wind = Ring::Get().Find<ArchiveWind>(index);
    return wind ? std::optional(wind->wInfo) : std::nullopt;
}

std::vector<Ref<ArchiveWind>> WindCom::GetNodes() const { return Ring::Get().Collect<ArchiveWind>(); }

}  // namespace Kuvo3
