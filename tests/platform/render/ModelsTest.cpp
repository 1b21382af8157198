#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/content/Content.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureSet.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

TEST(Models, EveryCatalogueModelAndTextureIsAFileThatReads) {
    const auto& textures = AssetCatalogue::TextureFiles();
    ASSERT_FALSE(textures.empty());
    // Every layer at the one size the array texture takes, white first.
    const auto& pixels = TextureSet::Pixels();
    EXPECT_EQ(pixels.size(), (textures.size() + 1) * TextureSet::kSize * TextureSet::kSize * 4);
    EXPECT_EQ(TextureSet::Ids().front(), "white");
    EXPECT_EQ(TextureSet::Layer("no such texture"), 0);
    for (const auto& [id, file] : textures) EXPECT_GT(TextureSet::Layer(id), 0) << id;
    for (const std::string& id : AssetCatalogue::MeshIds()) {
        const auto file = AssetCatalogue::ModelFile(id);
        if (!file) continue;
        EXPECT_TRUE(fs::exists(*file)) << id;
        EXPECT_NO_THROW(MeshLibrary::Build(id)) << id;
    }
}

// What a car's materials say reaches the vertices: the body takes the car's colour and the
// paint texture, the lamps light themselves, the glass keeps its own colour.
TEST(Models, ACarsMaterialsReachItsVertices) {
    const MeshData car = MeshLibrary::Build("car_hornet");
    std::set<float> layers;
    int paint = 0, lamps = 0, own = 0;
    for (const MeshVertex& v : car.vertices) {
        layers.insert(v.layer);
        if (v.tint == 1) {
            ++paint;
            EXPECT_EQ(v.layer, TextureSet::Layer("paint"));
        } else if (v.tint < 0) {
            ++lamps;
        } else {
            ++own;
        }
    }
    EXPECT_GT(paint, 0);
    EXPECT_GT(lamps, 0);
    EXPECT_GT(own, 0);
    EXPECT_TRUE(layers.contains(0.0f));  // untextured glass and trim
}

// The five garage cars differ in shape and size, not just in colour: their outlines in the
// unit box differ.
TEST(Models, TheGarageCarsHaveShapesOfTheirOwn) {
    std::set<std::pair<int, int>> outlines;
    for (const char* id :
         {"car_scrapper", "car_bulldog", "car_hornet", "car_juggernaut", "car_titan"}) {
        const MeshData m = MeshLibrary::Build(id);
        outlines.insert(
            {static_cast<int>(m.vertices.size()), static_cast<int>(std::lround(m.Max().y * 100))});
    }
    EXPECT_EQ(outlines.size(), 5u);
}

TEST(Models, ABrokenOrMissingFileIsAModelErrorNamingIt) {
    const fs::path dir = fs::temp_directory_path() / "ramyard-models-test";
    fs::create_directories(dir);
    const fs::path junk = dir / "junk.glb";
    std::ofstream(junk) << "not a model";
    for (const fs::path& file : {junk, dir / "missing.glb"}) {
        try {
            GltfModel::Load(file, [](std::string_view) { return 0.0f; });
            ADD_FAILURE() << file;
        } catch (const ModelError& e) {
            EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos)
                << e.what();
        }
    }
    fs::remove_all(dir);
}

// The committed models and textures are the asset script's output, byte for byte: whoever
// changes the script commits what it writes.
TEST(Models, TheAssetScriptRebuildsTheCommittedFilesByteForByte) {
    const fs::path out = fs::temp_directory_path() / "ramyard-assets-rebuilt";
    fs::remove_all(out);
    const std::string command =
        std::string(RAMYARD_ASSET_TOOL) + " " + out.string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path committed = AssetCatalogue::AssetsDir();
    int files = 0;
    for (const char* folder : {"models", "textures"})
        for (const auto& entry : fs::directory_iterator(out / folder)) {
            ++files;
            const fs::path mine = committed / folder / entry.path().filename();
            auto bytes = [](const fs::path& p) {
                std::ifstream in(p, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            };
            EXPECT_TRUE(bytes(entry.path()) == bytes(mine)) << mine;
        }
    int models = 0;
    for (const std::string& id : AssetCatalogue::MeshIds())
        models += AssetCatalogue::ModelFile(id) ? 1 : 0;
    EXPECT_EQ(files, static_cast<int>(AssetCatalogue::TextureFiles().size()) + models);
    fs::remove_all(out);
}

}  // namespace
}  // namespace ry
