/*
 * Writes small pictures into a model's folder and checks what TextureLoader hands back for the
 * names a model gives them. The tests go from name to file (separators, letter case, the folder
 * that limits the search), then from the file's bytes to pixels, size limits and a surface's
 * smaller levels. Colours are picked so that a wrong file, row or channel shows in a pixel. The
 * last test needs no fixture: it checks how rows are shared out for scaling and how a config
 * switch is settled.
 */
#include "import/mmd/model/texture_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/mmd/image/dds_loader.h"
#include "import/mmd/image/image_files.h"
#include "import/mmd/model/mmd_model.h"
#include "import/mmd/model/mmd_vexa_config.h"
#include "import/mmd/model/texture_scale.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ModelTextures : public EngineTest {
protected:
    // The member below is initialised before this body runs, so folder is ready here; creating Tex
    // makes the model's folder above it as well.
    ModelTextures() { std::filesystem::create_directories(folder / "Tex"); }
    std::filesystem::path folder = dataFolder.Path() / "model";
};

TEST_F(ModelTextures, AreLoadedOnceFromTheModelsFolderAndShrunkSideBySide) {
    // The two sides meet the limit of 1024 separately: 3000 comes down to 1024 while 800 stays, so
    // the proportions are not kept.
    SavePng(folder / "Tex/Skin.PNG", Image(3000, 800, {200, 150, 100, 255}));
    TextureLoader loader(folder, 1024);
    const Shared<Texture2D> first = loader.LoadTexture("Tex\\Skin.PNG");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Pixels().width, 1024);
    EXPECT_EQ(first->Pixels().height, 800);
    EXPECT_EQ(first->name, "Skin.PNG");
    EXPECT_EQ(loader.LoadTexture(MakeShared<MMDTexture>("Tex/Skin.PNG")), first) << "one texture for both materials";
    EXPECT_EQ(first->Pixels().At(1023, 799), (Color32{200, 150, 100, 255}));

    // A path from the file never leaves the model's folder.
    EXPECT_FALSE(loader.LoadTexture("/etc/passwd"));
    EXPECT_FALSE(loader.LoadTexture("../../../etc/passwd"));
    EXPECT_FALSE(loader.LoadTexture(MakeShared<MMDTexture>()));
}

TEST_F(ModelTextures, AModelInASubFolderReachesItsItemsOtherFoldersAndNoFurther) {
    const std::filesystem::path item = dataFolder.Path() / "import/MMD_Actor/dancer";
    const std::filesystem::path model = item / "pmx";
    for (const auto& made : {model, item / "tex", item.parent_path() / "other"})
        std::filesystem::create_directories(made);
    SavePng(item / "tex/skin.png", Image(2, 2, {1, 2, 3, 255}));
    // This picture really exists and can be decoded, so a refusal further down comes from the
    // folder limit and not from a missing file.
    SavePng(dataFolder.Path() / "import/MMD_Actor/other/secret.png", Image(2, 2, {9, 9, 9, 255}));
    ASSERT_EQ(MMDModel::ItemFolderOf(model), std::filesystem::weakly_canonical(item));
    ASSERT_EQ(MMDModel::ItemFolderOf(folder), std::filesystem::weakly_canonical(folder)) << "no item: its own folder";

    // Names still start from the model's folder; the third argument sets how far up they may
    // climb. From pmx, "../tex" lands inside the item and "../../other" lands beside it.
    TextureLoader loader(model, 1024, MMDModel::ItemFolderOf(model));
    EXPECT_TRUE(loader.LoadTexture("..\\tex\\skin.png")) << "a sibling folder of the same item";
    EXPECT_FALSE(loader.LoadTexture("../../other/secret.png")) << "another item";
    EXPECT_FALSE(loader.LoadTexture("/etc/passwd"));

    TextureLoader alone(model, 1024);
    EXPECT_FALSE(alone.LoadTexture("../tex/skin.png")) << "without an item, the model's folder is the limit";
}

TEST_F(ModelTextures, ANameSpelledInAnotherCaseFindsItsFileAsWhereTheModelWasMade) {
    // Models are made where names ignore case, and unpacked here as their archives hold them.
    const std::filesystem::path item = dataFolder.Path() / "mmd/mmdCache/dancer";
    for (const char* folder : {"pmx", "Tex"}) std::filesystem::create_directories(item / folder);
    SavePng(item / "Tex/Skin.png", Image(2, 2, {1, 2, 3, 255}));
    SavePng(item / "pmx/face.png", Image(2, 2, {4, 5, 6, 255}));
    TextureLoader loader(item / "pmx", 1024, MMDModel::ItemFolderOf(item / "pmx"));
    const Shared<Texture2D> face = loader.LoadTexture("FACE.PNG");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Pixels().At(0, 0), (Color32{4, 5, 6, 255}));
    const Shared<Texture2D> skin = loader.LoadTexture("..\\tex\\skin.PNG");
    ASSERT_TRUE(skin) << "through a folder of the item in another case";
    EXPECT_EQ(skin->Pixels().At(0, 0), (Color32{1, 2, 3, 255}));
    // The name climbs above the item and comes back by another spelling of dancer, so it would
    // match if case were ignored there too.
    EXPECT_FALSE(loader.LoadTexture("../../Dancer/TEX/skin.png")) << "still never outside the item";
}

TEST_F(ModelTextures, APictureNamedAfterAnotherKindIsReadByWhatItHolds) {
    const Image picture(2, 1, {10, 20, 30, 255});
    Bytes bitmap = {'B', 'M'};  // 2 by 1 at 24 bits, one row of 8 bytes: blue, green, red per pixel.
    // File size 62 (54 bytes of headers and 8 of pixels), reserved, pixel offset 54, info header
    // size 40, width 2, height 1, lowest byte first.
    for (const uint32_t field : {62u, 0u, 54u, 40u, 2u, 1u}) {
        for (int i = 0; i < 4; ++i) bitmap.push_back(static_cast<uint8_t>(field >> (8 * i)));
    }
    bitmap.insert(bitmap.end(), {1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0});
    bitmap.resize(54, 0);
    bitmap.insert(bitmap.end(), {30, 20, 10, 30, 20, 10, 0, 0});
    // No extension here agrees with the content, so choosing the decoder by name would choose
    // wrongly.
    const struct {
        const char* name;
        bool isPng;
    } kFiles[] = {{"png.bmp", true}, {"png.tga", true},  {"png.dds", true},
                  {"png.jpg", true}, {"bmp.tga", false}, {"bmp.png", false}};
    TextureLoader loader(folder, 1024);
    for (const auto& [name, isPng] : kFiles) {
        SCOPED_TRACE(name);
        if (isPng) SavePng(folder / name, picture);
        if (!isPng) WriteFile(folder / name, bitmap);
        const Shared<Texture2D> texture = loader.LoadTexture(name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Pixels(), picture);
    }
}

TEST_F(ModelTextures, ABitmapWithMasksOfItsOwnIsReadAndOneThatDoesNotDecodeIsSaidWhy) {
    // 2 by 2 at 32 bits whose channels the file places by masks, as some painting programs write them; the bottom
    // row comes first.
    Bytes bitmap = {'B', 'M'};
    const auto put = [&bitmap](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bitmap.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // The 82 bytes are 14 and 40 of headers, 12 of masks and 16 of pixels, which therefore start
    // at 66.
    for (const uint32_t field : {82u, 0u, 66u, 40u, 2u, 2u}) put(field, 4);
    // 32 bits per pixel and compression 3, which says that channel masks follow the info header.
    put(1, 2), put(32, 2), put(3, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // Red, green, blue. The red mask covers the third byte, so the stored 30, 20, 10 reads as red
    // 10, green 20, blue 30.
    for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) put(mask, 4);
    bitmap.insert(bitmap.end(), {30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255, 120, 110, 100, 255});
    WriteFile(folder / "masked.bmp", bitmap);
    WriteFile(folder / "broken.bmp", AsBytes("BM and nothing that a bitmap holds"));

    TextureLoader loader(folder, 1024);
    const Shared<Texture2D> masked = loader.LoadTexture("masked.bmp");
    ASSERT_TRUE(masked) << "a plain material would show where the picture is";
    // Row 0 of an Image is the bottom one, so the first pixel in the file is At(0, 0) and the
    // third is At(0, 1).
    EXPECT_EQ(masked->Pixels().At(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(masked->Pixels().At(1, 0), (Color32{40, 50, 60, 255}));
    EXPECT_EQ(masked->Pixels().At(0, 1), (Color32{70, 80, 90, 255}));
    EXPECT_EQ(TextureLoader::WhyUnreadable(folder / "masked.bmp"), std::nullopt);
    EXPECT_FALSE(loader.LoadTexture("broken.bmp"));
    EXPECT_THAT(TextureLoader::WhyUnreadable(folder / "broken.bmp").value_or(""), HasSubstr("ends"));
}

TEST_F(ModelTextures, ASurfaceBringsItsSmallerLevelsWhenItHoldsThemAll) {
    // 256 by 64 in blocks, with the nine levels that it takes the longer side to reach one pixel, each level a red of
    // its own: level l has the 5-bit red l.
    Bytes levels;
    for (int l = 0, w = 256, h = 64; l < 9; ++l, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        // A block covers 4 by 4 pixels and a part block counts whole: the 2 by 1 level still takes
        // one block.
        for (int block = 0; block < (w + 3) / 4 * ((h + 3) / 4); ++block) {
            // A block is 8 bytes: two 16-bit colours, then 4 bytes of indexes. Red sits in the top
            // five bits, and zero indexes give the first colour to the whole block.
            test::Put16(levels, static_cast<uint32_t>(l) << 11);
            levels.insert(levels.end(), 6, 0);
        }
    }
    WriteFile(folder / "chain.dds", test::WriteDds(256, 64, 0x4, DdsLoader::Dxt1, 0, {}, levels, 9));

    TextureLoader loader(folder, 1024);
    const Shared<Texture2D> surface = loader.LoadTexture("chain.dds");
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->GivenLevelCount(), 9);
    EXPECT_EQ(surface->Pixels(7).width, 2);
    EXPECT_EQ(surface->Pixels(7).height, 1);
    EXPECT_EQ(surface->Pixels(8).width, 1);
    // Five bits widen to eight with rounding: level 4 gives (1020 + 15) / 31 = 33.
    for (int l = 0; l < 9; ++l) EXPECT_EQ(surface->Pixels(l).At(0, 0).r, (l * 255 + 15) / 31) << "level " << l;

    // A surface that claims levels that its file does not hold keeps its picture, and the device makes all its
    // smaller levels: here the file ends inside the third level, after 64 * 16 and 32 * 8 blocks.
    levels.resize((64 * 16 + 32 * 8) * 8 + 20);
    // The header still claims nine levels, but the data stops after 10260 bytes: 10240 for the
    // first two levels and 20 of the 512 that the third needs.
    WriteFile(folder / "cut.dds", test::WriteDds(256, 64, 0x4, DdsLoader::Dxt1, 0, {}, levels, 9));
    const Shared<Texture2D> cut = loader.LoadTexture("cut.dds");
    ASSERT_TRUE(cut);
    // The second level is whole in the file and is dropped too: a chain is taken complete or not
    // at all.
    EXPECT_EQ(cut->GivenLevelCount(), 1);
    EXPECT_EQ(cut->GetMipMaps(), MipMaps::Generate);
    EXPECT_EQ(cut->Pixels().width, 256);
    EXPECT_EQ(cut->Pixels().At(255, 63).r, 0);
}

TEST_F(ModelTextures, SharedToonsComeFromTheEngineAndBrokenFilesFromNowhere) {
    TextureLoader loader(folder, 1024);
    const Shared<Texture2D> toon = loader.LoadTexture("toon09.bmp");
    ASSERT_TRUE(toon);
    EXPECT_GT(toon->Pixels().At(0, 31).r, toon->Pixels().At(0, 0).r) << "light above, shade below";
    EXPECT_FALSE(loader.LoadTexture("toon11.bmp")) << "not a shared name, and no such file";

    WriteFile(folder / "broken.png", AsBytes("not a picture"));
    EXPECT_FALSE(loader.LoadTexture("broken.png"));
    EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << "a broken texture is a warning, not an error";
}

TEST(TextureScaling, SharesTheRowsAndKeepsEvenAPixelsWidth) {
    const auto rows = [](int height, int cores) {
        std::vector<std::pair<int, int>> slices;
        for (const auto& slice : TextureScale::Slices(height, cores)) slices.emplace_back(slice.Start, slice.End);
        return slices;
    };
    EXPECT_EQ(rows(1024, 8).front(), std::pair(0, 128));
    EXPECT_EQ(rows(1024, 8).back(), std::pair(896, 1024));
    // With fewer rows than cores there is one slice per row, and no empty slices.
    EXPECT_THAT(rows(3, 8), ElementsAre(std::pair(0, 1), std::pair(1, 2), std::pair(2, 3)));

    Image line(1, 5, {10, 20, 30, 255});
    TextureScale::Bilinear(line, 1, 2);
    EXPECT_EQ(line.At(0, 1), (Color32{10, 20, 30, 255}));

    // ForceFalse overrides the configured true, AsConfig passes it through, and a number that is
    // no switch throws instead of falling back to either.
    EXPECT_FALSE(MMDVexaConfig::DealSwitch(MMDConfigSwitch::ForceFalse, true));
    EXPECT_TRUE(MMDVexaConfig::DealSwitch(MMDConfigSwitch::AsConfig, true));
    EXPECT_THROW(MMDVexaConfig::DealSwitch(static_cast<MMDConfigSwitch>(7), true), Error);
}

}  // namespace
}  // namespace Kuvo3
