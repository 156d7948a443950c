#include "content/figures/figure_test.h"
#include "messages/Resources.pb.h"

namespace content {
namespace {

class FigureAnimations : public RuntimeTest {};

// Each clip of the starter set holds a main animation, and every curve of it reaches a bone of each base body.
TEST_F(FigureAnimations, EveryClipMovesBonesThatTheBodiesHave) {
    const Package package = OpenFromLibrary("anim/ch/purchased/anim_basic");
    pb::KuvoAnimationsCollection collection;
    ASSERT_TRUE(collection.ParseFromString(package.Read("anim_basic.bytes").value()));
    std::vector<std::string> names;
    for (const auto& clip : collection.collection()) names.push_back(clip.key());
    EXPECT_THAT(names, testing::ElementsAre("挥手", "走路"));
    for (const std::string id : {"ch_vriod_002", "ch_cc_001"}) {
        const Package figure = OpenFromLibrary("ch/" + id);
        const Ref<SceneObject> model = figure.Load<ObjectTemplate>(id)->Instantiate();
        for (const auto& clip : collection.collection()) {
            ASSERT_EQ(clip.value().anims_size(), 1) << clip.key();
            const auto& main = clip.value().anims(0);
            EXPECT_EQ(main.key(), "main");
            EXPECT_GT(main.value().totaltime(), 0);
            ASSERT_GT(main.value().node_data_size(), 0);
            // Stored paths start at the figure's model object, which they call "ikcom_root".
            for (const auto& node : main.value().node_data()) {
                const std::string& path = node.relatepath();
                ASSERT_TRUE(path.starts_with("ikcom_root/")) << path;
                EXPECT_TRUE(model->GetTransform().Find(path.substr(11))) << id << " " << path;
            }
        }
    }
}

}  // namespace
}  // namespace content
