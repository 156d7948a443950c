/*
 * Translates between asset kinds and their names in both directions by searching one table, so the
 * two functions cannot disagree on a row.
 */
#include "messages/import_asset_names.h"

#include <string>

#include "messages/Common.pb.h"

namespace Kuvo3 {
namespace {

struct NamedType {
    pb::ImportAssetType type;
    std::string_view name;
};

constexpr NamedType kNamedTypes[] = {
    {pb::Kuvo_Actor, "KuvoActor"},   {pb::Kuvo_Prop, "KuvoProp"},       {pb::Kuvo_Scene, "KuvoScene"},
    {pb::Kuvo_Anim, "KuvoAnim"},     {pb::Kuvo_CamAnim, "KuvoCamAnim"}, {pb::MMD_Actor, "MmdActor"},
    {pb::MMD_Anim, "MmdAnim"},       {pb::MMD_CamAnim, "MmdCamAnim"},   {pb::Vriod_Actor, "VriodActor"},
    {pb::CC_Actor, "CcActor"},       {pb::Daz_Actor, "DazActor"},       {pb::Xps_Actor, "XpsActor"},
    {pb::FBX_Prop, "FbxProp"},       {pb::OBJ_Prop, "ObjProp"},         {pb::FBX_Scene, "FbxScene"},
    {pb::OBJ_Scene, "ObjScene"},     {pb::FBX_Anim, "FbxAnim"},         {pb::Mixamo_Anim, "MixamoAnim"},
    {pb::iClone_Anim, "ICloneAnim"}, {pb::FBX_CamAnim, "FbxCamAnim"},   {pb::WAV_Audio, "WavAudio"},
    {pb::MP3_Audio, "Mp3Audio"},     {pb::GLTF_Prop, "GltfProp"},       {pb::GLB_Prop, "GlbProp"},
};
// The generated size is the highest enum number plus one. The build therefore stops when a kind is
// added at the end of the enum without a row here.
static_assert(std::size(kNamedTypes) == pb::ImportAssetType_ARRAYSIZE);

}  // namespace

// The view points to a string literal, so it stays valid for the whole run.
std::string_view ImportAssetName(pb::ImportAssetType type) {
    for (const NamedType& row : kNamedTypes) {
        if (row.type == type) return row.name;
    }
    throw MessageError(std::to_string(type) + " is not an ImportAssetType");
}

// Case and spelling must match: "MmdActor" gives `MMD_Actor`, while "MMD_Actor" or "mmdactor"
// gives nothing.
std::optional<pb::ImportAssetType> FindImportAssetType(std::string_view name) {
    for (const NamedType& row : kNamedTypes) {
        if (row.name == name) return row.type;
    }
    return std::nullopt;
}

}  // namespace Kuvo3
