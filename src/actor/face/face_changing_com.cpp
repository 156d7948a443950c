/*
 * Lists the face parts of a package and passes changes on to actors in the scene. Rows are kept by
 * package id in `faceInfoDic`, and `downLoading` holds back a second listing while one is waiting.
 * What an actor wears is kept by the actor, which is looked up by its index for each call.
 */
#include "actor/face/face_changing_com.h"

#include "actor/cloth/wardrobe_tools.h"
#include "actor/editing/diy_cf.h"
#include "core/world/ring.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3 {

// Boost.Describe knows just the members named here, so a new field of a row has to be added to
// this list as well.
BOOST_DESCRIBE_STRUCT(FaceInfo, (), (id, name, part, path, rendererName, materialName, blendShapeParameters, matLayer))

using namespace WardrobeTools;

std::string FaceInfo::ToString() const {
    return fmt::format(
        "Face ID : {} \n Face Name : {} \nFace Part : {} \nFace Path : {} \n Mesh Path : {} MaterialName {} \n ", id,
        name, part, path, rendererName, materialName);
}

std::vector<FaceInfo> FaceChangingCom::GetFaceInfosByID(const std::string& faceId, const std::string& path) {
    return ReadRows(faceInfoDic, faceId, [&] { return World::Com<AssetsCom>()->GetFaceAssetCheckLoad(faceId, path); });
}

void FaceChangingCom::GetCentent(const ArchiveActor& actor, const std::string& par,
                                 std::function<void(std::vector<DiyPreData>)> cb) {
    if (downLoading) return;
    const auto finish = BeginListing(*this, std::move(cb));
    // The callback holds copies of the strings and no reference to the actor, which may be gone
    // when the package arrives. The actor "ch_vriod_002" has the package "facial_ch_vriod_002".
    LabAssetsTools::CheckFacialLoad(actor.id, [finish, par, id = "facial_" + actor.id] {
        finish(ChoicesFor(par, World::Com<FaceChangingCom>()->GetFaceInfosByID(id)));
    });
}

void FaceChangingCom::ChangeFace(int objIndex, const std::string& faceId) {
    if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(objIndex)) actor->ChangeFace(faceId);
}

void FaceChangingCom::ClearFace(int objIndex, pb::DiyActorParamPrefabType dpt) {
    if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(objIndex)) actor->ClearFace(dpt);
}

std::string FaceChangingCom::GetCurFaceIdByType(int objIndex, const std::string& faceType) const {
    const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(objIndex);
    // An index without an actor gives the same answer as a part without a face.
    return actor ? actor->GetCurFaceId(DiyCf::GetPType(faceType)).value_or(kNothingWorn) : kNothingWorn;
}

}  // namespace Kuvo3
