// The asset script's program: writes the game's models (glTF 2.0, binary) and textures (PNG)
// under the directory it is given, the same bytes on every run. scripts/make-assets builds
// and runs it; the results are committed, so a build of the game needs none of this.
//   ramyard_make_assets ASSETS_DIR
#include <tiny_gltf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "Models.h"
#include "Textures.h"
#include "platform/render/TextureSet.h"

namespace fs = std::filesystem;
using namespace ry;
using namespace ry::assets;

namespace {

// The pictures are files of their own, written beside the models: a model only names them.
bool KeepImageUri(const std::string*, const std::string*, const tinygltf::Image* image, bool,
                  std::string* uri, void*) {
    *uri = image->uri;
    // Nothing is saved here: the URI set by TextureOf goes into the model unchanged, and true
    // tells the writer that the image is dealt with.
    return true;
}

// Adds an array's raw bytes to the end of the buffer and returns the offset where they start.
// Zeros are added first to reach a multiple of 4, since glTF wants data aligned to its component
// size and 4 suits both floats and indices. After three 16-bit indices (6 bytes) the next array
// starts at 8, so take the offset from the return value, not from the buffer's size before the
// call.
template <class T>
std::size_t Append(std::vector<unsigned char>& buffer, const T* data, std::size_t count) {
    while (buffer.size() % 4) buffer.push_back(0);
    const std::size_t at = buffer.size();
    buffer.resize(at + count * sizeof(T));
    std::memcpy(buffer.data() + at, data, count * sizeof(T));
    return at;
}

// Offset and length are in bytes. The view points into buffer 0, the only one ToGltf makes, and
// the index returned is what an accessor refers to.
int View(tinygltf::Model& m, std::size_t offset, std::size_t length, int target) {
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = length;
    v.target = target;
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size() - 1);
}

// The count is in whole elements, not numbers: 24 positions are a count of 24 over a view of 72
// floats, 288 bytes. The accessor's own byte offset stays 0, so each array needs a view of its
// own.
int Accessor(tinygltf::Model& m, int view, int componentType, std::size_t count, int type) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.count = count;
    a.type = type;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Returns the texture index for a picture, adding it on first use so that parts with the same
// picture share one entry. The path is relative to the models directory, where the .glb is
// written, and must match the name main gives the PNG.
int TextureOf(tinygltf::Model& m, const std::string& id) {
    const std::string uri = "../textures/" + id + ".png";
    // An image's index serves as its texture's index because the two lists grow only here, one
    // entry each at a time.
    for (std::size_t i = 0; i < m.images.size(); ++i)
        if (m.images[i].uri == uri) return static_cast<int>(i);
    tinygltf::Image image;
    image.uri = uri;
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = static_cast<int>(m.images.size() - 1);
    // Sampler 0 is the one ToGltf adds before it reads any part.
    texture.sampler = 0;
    m.textures.push_back(texture);
    return static_cast<int>(m.textures.size() - 1);
}

// The engine's frame is left-handed; glTF's is right-handed, so x turns round on the way out
// (and back on the way in), which keeps every face's winding as glTF wants it.
tinygltf::Model ToGltf(const Model& model) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "Ramyard scripts/make-assets";
    m.buffers.emplace_back();
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    m.samplers.push_back(sampler);
    tinygltf::Mesh mesh;
    mesh.name = model.id;
    // This reference holds because no second buffer is added; another emplace_back on the buffers
    // could leave it dangling.
    auto& data = m.buffers[0].data;
    for (const Part& part : model.parts) {
        // A part can be empty: a far car asks for trim and chrome, then returns before adding any.
        // glTF does not allow an accessor with no elements.
        if (part.mesh.indices.empty()) continue;
        tinygltf::Material mat;
        mat.name = part.material.name;
        const Color c = part.material.color;
        mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, 1.0};
        mat.pbrMetallicRoughness.metallicFactor = 0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.8;
        if (!part.material.texture.empty())
            mat.pbrMetallicRoughness.baseColorTexture.index = TextureOf(m, part.material.texture);
        // Flags of the engine's own, with no counterpart among glTF's basic material fields. A
        // flag that is off is left out, not written as 0.
        tinygltf::Value::Object extras;
        if (part.material.paint) extras["paint"] = tinygltf::Value(1);
        if (part.material.glow) extras["glow"] = tinygltf::Value(1);
        if (!extras.empty()) mat.extras = tinygltf::Value(extras);
        if (part.material.glow) mat.emissiveFactor = {c.r, c.g, c.b};
        m.materials.push_back(mat);

        std::vector<float> pos, nrm, uv;
        // The bounds start inside out, so the first vertex replaces both; coordinates must stay
        // within 1e9 either way.
        std::vector<double> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const MeshVertex& v : part.mesh.vertices) {
            // The bounds below are taken from the turned position, since they must match the
            // stored numbers: x of 0.5 is stored and measured as -0.5.
            const float p[3] = {-v.px, v.py, v.pz};
            for (int k = 0; k < 3; ++k) {
                pos.push_back(p[k]);
                lo[static_cast<std::size_t>(k)] =
                    std::min(lo[static_cast<std::size_t>(k)], static_cast<double>(p[k]));
                hi[static_cast<std::size_t>(k)] =
                    std::max(hi[static_cast<std::size_t>(k)], static_cast<double>(p[k]));
            }
            // Normals turn with the positions, or lighting would come from the wrong side in x.
            nrm.insert(nrm.end(), {-v.nx, v.ny, v.nz});
            uv.insert(uv.end(), {v.u, v.v});
        }
        const std::size_t n = part.mesh.vertices.size();
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        // The material just added, not the part's own number, which runs ahead once an empty part
        // is skipped.
        prim.material = static_cast<int>(m.materials.size() - 1);
        int a = Accessor(m,
                         View(m, Append(data, pos.data(), pos.size()), pos.size() * 4,
                              TINYGLTF_TARGET_ARRAY_BUFFER),
                         TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3);
        // glTF requires min and max on positions, so they are set here, not in Accessor.
        m.accessors[static_cast<std::size_t>(a)].minValues = lo;
        m.accessors[static_cast<std::size_t>(a)].maxValues = hi;
        prim.attributes["POSITION"] = a;
        prim.attributes["NORMAL"] = Accessor(m,
                                             View(m, Append(data, nrm.data(), nrm.size()),
                                                  nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3);
        prim.attributes["TEXCOORD_0"] =
            Accessor(m,
                     View(m, Append(data, uv.data(), uv.size()), uv.size() * 4,
                          TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC2);
        // With at most 65535 vertices the highest index is 65534, which fits 16 bits and avoids
        // 65535, a value glTF reserves. Larger parts take 32-bit indices.
        if (n < 65536) {
            std::vector<std::uint16_t> idx(part.mesh.indices.begin(), part.mesh.indices.end());
            prim.indices =
                Accessor(m,
                         View(m, Append(data, idx.data(), idx.size()), idx.size() * 2,
                              TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, idx.size(), TINYGLTF_TYPE_SCALAR);
        } else {
            const auto& idx = part.mesh.indices;
            prim.indices =
                Accessor(m,
                         View(m, Append(data, idx.data(), idx.size()), idx.size() * 4,
                              TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, idx.size(), TINYGLTF_TYPE_SCALAR);
        }
        mesh.primitives.push_back(prim);
    }
    while (data.size() % 4) data.push_back(0);
    // The mesh is copied in, so this has to follow the last primitive.
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = model.id;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    return m;
}

}  // namespace

// Exits with 2 on wrong usage and 1 at the first file that fails, leaving those already written in
// place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ramyard_make_assets ASSETS_DIR\n";
        return 2;
    }
    const fs::path root = argv[1];
    fs::create_directories(root / "textures");
    fs::create_directories(root / "models");
    for (const auto& [id, picture] : MakeTextures(TextureSet::kSize)) {
        const fs::path file = root / "textures" / (id + ".png");
        // The last argument is the bytes in a row, with no padding between rows; a result of 0
        // means failure.
        if (!stbi_write_png(file.c_str(), picture.size, picture.size, picture.channels,
                            picture.pixels.data(), picture.size * picture.channels)) {
            std::cerr << "cannot write " << file << '\n';
            return 1;
        }
        std::cout << file.string() << '\n';
    }
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(KeepImageUri, nullptr);
    for (const Model& model : MakeModels()) {
        const tinygltf::Model gltf = ToGltf(model);
        const fs::path file = root / "models" / (model.id + ".glb");
        // The flags in order: images not embedded, buffers embedded, no pretty printing, binary
        // output. Each .glb thus carries its geometry but only names its pictures.
        if (!writer.WriteGltfSceneToFile(&gltf, file.string(), false, true, false, true)) {
            std::cerr << "cannot write " << file << '\n';
            return 1;
        }
        std::cout << file.string() << '\n';
    }
    return 0;
}
