#include "import/service/model_import_com.h"

#include "core/bus/protocal_tools.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

void ModelImportCom::OnCreate() {
    Listen(pb::Command::BeginImportModel, &ModelImportCom::OnBeginImportModel);
    Listen(pb::Command::ImportModelState, &ModelImportCom::OnGetImportModelState);
    Listen(pb::Command::ImportAssetOperation, &ModelImportCom::OnImportAssetOperation);
    try {
        mixamoMapper = platform::HumanoidMapper::Load("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper");
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
    }
}

void ModelImportCom::OnImportAssetOperation(const pb::ImportAssetOperation& request) {
    operations_.push_back(request);
    if (operations_.size() == 1) StartRoutine(RunOperations());
}

Routine ModelImportCom::RunOperations() {
    for (; !operations_.empty(); operations_.pop_front()) {
        // One that fails is logged, and the next one goes on.
        try {
            co_await Operate(operations_.front());
        } catch (const std::exception& failure) {
            LogError("{}", failure.what());
        }
    }
}

Routine ModelImportCom::Operate(pb::ImportAssetOperation request) {
    switch (request.opertype()) {
        case pb::ImportAssetOperation::Import:
            co_await ImportAssetOverFrames(request.opertarget(), request.path());
            co_return;
        case pb::ImportAssetOperation::Load:
            co_await LoadMotionOverFrames(request.opertarget(), request.path(), request.ext());
            co_return;
        case pb::ImportAssetOperation::Delete: co_return DeleteAsset(request.opertarget(), request.path());
        case pb::ImportAssetOperation::CreateDiy: {
            pb::ImportSaveDiyExt name;
            if (!request.ext().UnpackTo(&name)) co_return LogWarning("CreateDiy needs an ImportSaveDiyExt");
            co_return CreateDiy(request.opertarget(), request.path(), name.savename());
        }
        default: co_return;
    }
}

void ModelImportCom::OnGetImportModelState() {
    pb::ImportModelState state;
    state.set_progress(loadingProgress);
    state.set_isimporting(isLoading);
    ProtocalTools::SendProtocal(pb::Command::ImportModelState, state);
}

std::string_view ModelImportCom::GetExtension(pb::ImportAssetType type, bool isImport) {
    // Motions are converted when they are imported, and everything else is kept as it came.
    constexpr std::string_view kOwn = "bytes";
    switch (type) {
        case pb::Kuvo_Actor:
        case pb::Kuvo_Prop:
        case pb::Kuvo_Scene:
        case pb::Kuvo_Anim:
        case pb::Kuvo_CamAnim: return kOwn;
        case pb::MMD_Anim:
        case pb::MMD_CamAnim: return isImport ? "vmd" : kOwn;
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim:
        case pb::FBX_CamAnim: return isImport ? "fbx" : kOwn;
        case pb::CC_Actor:
        case pb::Daz_Actor:
        case pb::Xps_Actor:
        case pb::FBX_Prop:
        case pb::FBX_Scene: return "fbx";
        case pb::OBJ_Prop:
        case pb::OBJ_Scene: return "obj";
        case pb::MMD_Actor: return "pmx";
        case pb::Vriod_Actor: return "vrm";
        case pb::WAV_Audio: return "wav";
        case pb::MP3_Audio: return "mp3";
        case pb::GLTF_Prop: return "gltf";
        case pb::GLB_Prop: return "glb";
        default: return {};
    }
}

bool ModelImportCom::IsMainFile(pb::ImportAssetType type, std::string_view item, const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const auto named = [&](std::string_view extension) {
        return !extension.empty() && name.size() == item.size() + 1 + extension.size() && name.starts_with(item) &&
               name[item.size()] == '.' && name.ends_with(extension);
    };
    return named(GetExtension(type, false)) || (type == pb::MMD_Actor && named("pmd"));
}

bool ModelImportCom::IsItemName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace Kuvo3
