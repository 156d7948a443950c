#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/bus/protocal_tools.h"
#include "import/service/model_import_com.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "scene/actors/archive_actor.h"
#include "support/actor_test.h"

namespace Kuvo3::test {

/// An engine with a new scene, a folder of files for the user to pick, and the host's import commands.
class ImportTest : public ActorTest {
protected:
    std::filesystem::path Picked(const std::string& name, ByteView content) {
        WriteFile(picked / name, content);
        return picked / name;
    }
    std::filesystem::path Picked(const std::string& name, const std::string& content) {
        return Picked(name, AsBytes(content));
    }

    /// An archive in the picked files, holding these entries and their contents.
    std::filesystem::path PickedZip(const std::string& name,
                                    const std::vector<std::pair<std::string, std::string>>& entries) {
        platform::ZipWriter writer;
        for (const auto& [entry, content] : entries) writer.AddFile(entry, std::string_view(content));
        writer.Save(picked / name);
        return picked / name;
    }

    void Operate(pb::ImportAssetOperation::OperType type, pb::ImportAssetType target, const std::string& path,
                 const google::protobuf::Message* ext = nullptr) {
        pb::ImportAssetOperation request;
        request.set_opertype(type);
        request.set_opertarget(target);
        request.set_path(path);
        if (ext) request.mutable_ext()->PackFrom(*ext);
        Send(request);
    }
    void Import(pb::ImportAssetType target, const std::filesystem::path& file) {
        Operate(pb::ImportAssetOperation::Import, target, file.string());
    }
    void Load(pb::ImportAssetType target, const std::string& name, const google::protobuf::Message* ext = nullptr) {
        Operate(pb::ImportAssetOperation::Load, target, name, ext);
    }

    /// Runs frames until every operation sent so far has ended: motions are imported and loaded over frames.
    void AwaitOperations() {
        RunUntil([] { return !World::Com<ModelImportCom>()->IsOperating(); }, "the import operations");
    }

    /// The store folder of a kind, by its folder name.
    std::filesystem::path Store(const std::string& kind) const { return dataFolder / "import" / kind; }

    int Props() { return Ask<pb::GetProjectInfo>().prop(); }
    int Actors() { return Ask<pb::GetProjectInfo>().actor(); }

    /// The actor that the last load added.
    static ArchiveActor& Newest() {
        std::vector<Ref<ArchiveActor>> actors = SceneObject::FindAll<ArchiveActor>();
        return *std::ranges::max(actors, {}, [](const Ref<ArchiveActor>& actor) { return actor->index; });
    }

    /// Saves the scene and reads back what was written.
    pb::KuvoScene SavedScene() {
        pb::SaveKuvoScene save;
        save.set_path(dataFolder / "saved.scene");
        EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
        std::optional<pb::KuvoScene> scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(save.path());
        EXPECT_TRUE(scene) << "the saved scene reads back";
        return scene.value_or(pb::KuvoScene{});
    }

    TemporaryFolder picked;
};

}  // namespace Kuvo3::test
