// make_test_poses FOLDER: writes the test pose package of the developers' test commands into FOLDER, under
// "Kuvo3TestRes/Pose/" for bodies and "Kuvo3TestRes/pose/" for hands, where the engine's streaming assets keep them.

#include "content/poses/poses.h"
#include "platform/io/files.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        fmt::print(stderr, "Usage: make_test_poses FOLDER\n");
        return 2;
    }
    platform::PackageWriter package("pose_cp1_006");
    content::AddTestPoses(package);
    for (const char* folder : {"Pose", "pose"}) {
        const std::filesystem::path file =
            std::filesystem::path(argv[1]) / "Kuvo3TestRes" / folder / "pose_cp1_006.kvp";
        std::filesystem::create_directories(file.parent_path());
        package.Save(file);
    }
    return 0;
}
