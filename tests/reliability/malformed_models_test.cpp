// Damaged model files from outside, as a user picks them: each is refused or loaded, and the engine goes on.

#include <filesystem>

#include "messages/Operation.pb.h"
#include "platform/model_import/model_files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// Damaged files that Debian ships with the general model library's test models.
const fs::path kDamaged = "/usr/share/assimp/models";

class MalformedModels : public EngineTest {
protected:
    pb::ImportModelDone::DoneMessage BeginImport(const fs::path& file) {
        pb::BeginImportModel request;
        request.set_path(file.string());
        request.set_assetmark(file.filename().string());
        const auto done = Ask<pb::ImportModelDone>(request);
        EXPECT_EQ(done.assetmark(), file.filename().string());
        RunFrames(3);
        EXPECT_FALSE(Ask<pb::ImportModelState>().isimporting());
        return done.message();
    }

    void Operate(pb::ImportAssetOperation::OperType type, pb::ImportAssetType target, const std::string& path) {
        pb::ImportAssetOperation request;
        request.set_opertype(type);
        request.set_opertarget(target);
        request.set_path(path);
        Send(request);
        RunFrames(5);
    }

    int Props() { return Ask<pb::GetProjectInfo>().prop(); }
};

TEST_F(MalformedModels, AreAnsweredAsWrongModelsOrLoadedAndTheEngineGoesOn) {
    if (!fs::is_directory(kDamaged)) GTEST_SKIP() << "The test models are not installed";
    struct Case {
        const char* file;
        bool isWrong;  // Otherwise the part that is sound loads.
        pb::ImportAssetType store;
    };
    const std::vector<Case> cases = {
        {"invalid/empty.obj", true, pb::OBJ_Prop},
        {"invalid/malformed.obj", true, pb::OBJ_Prop},
        {"invalid/malformed2.obj", false, pb::OBJ_Prop},
        {"invalid/empty.3ds", true, pb::FBX_Prop},
        {"invalid/empty.x", true, pb::FBX_Prop},
        {"invalid/OutOfMemory.off", true, pb::FBX_Prop},
        {"glTF2/wrongTypes/badArray.gltf", true, pb::FBX_Prop},
        {"glTF2/wrongTypes/badNumber.gltf", false, pb::FBX_Prop},
        {"glTF2/issue_3269/texcoord_crash.gltf", false, pb::FBX_Prop},
    };
    for (const auto& [file, isWrong, store] : cases) {
        SCOPED_TRACE(file);
        const int props = Props();
        EXPECT_EQ(BeginImport(kDamaged / file),
                  isWrong ? pb::ImportModelDone::WrongModel : pb::ImportModelDone::Succeed);
        EXPECT_EQ(Props(), props + !isWrong);
        TakeErrors();
    }
    // Kept in the store under the importer's own extension, then put in the scene over the next frames.
    for (const auto& [file, isWrong, store] : cases) {
        const fs::path picked = dataFolder / "picked" / fs::path(file).filename();
        fs::create_directories(picked.parent_path());
        fs::copy_file(kDamaged / file, picked, fs::copy_options::overwrite_existing);
        Operate(pb::ImportAssetOperation::Import, store, picked.string());
        Operate(pb::ImportAssetOperation::Load, store, picked.stem().string());
    }
    RunSeconds(2);
    TakeErrors();

    const fs::path sound = dataFolder / "sound.obj";
    platform::test::Write(sound, platform::test::ObjTriangle());
    const int props = Props();
    EXPECT_EQ(BeginImport(sound), pb::ImportModelDone::Succeed);
    EXPECT_GT(Props(), props);  // A stored model may still arrive as well, or fail and say so.
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3
