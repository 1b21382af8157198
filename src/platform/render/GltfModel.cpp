/*
 * Flattens the node tree of a glTF scene into one vertex list and one index list. Load parses the
 * file and starts AddNode on the scene's root nodes; AddNode multiplies matrices down the tree and
 * hands each mesh primitive to AddPrimitive, which reads its attributes through Reader and appends
 * to the shared MeshData. Reader checks an accessor's byte range once, when it is made, so that
 * element reads can go straight to memory. Errors travel up as exceptions, and Load puts the
 * file's name in front of them.
 */
#include "platform/render/GltfModel.h"

#include <tiny_gltf.h>

#include <array>
#include <cstring>

#include "platform/render/Mat4.h"

namespace ry {
namespace {

// The pictures are the texture set's, loaded once for every model: the reader only needs
// their names.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // True tells tinygltf that the picture loaded; false would fail the whole model.
    return true;
}

// Element `i` of an accessor as floats (normalised integers for colours and coordinates).
class Reader {
public:
    // A negative or unknown accessor, or one without a buffer view, leaves data_ null, so valid()
    // is false and count() is 0: an absent optional attribute reads this way. The .at calls throw
    // on a bad view or buffer index, which Load turns into a ModelError.
    Reader(const tinygltf::Model& model, int accessor) {
        if (accessor < 0 || accessor >= static_cast<int>(model.accessors.size())) return;
        a_ = &model.accessors[static_cast<std::size_t>(accessor)];
        if (a_->bufferView < 0) return;
        const tinygltf::BufferView& view =
            model.bufferViews.at(static_cast<std::size_t>(a_->bufferView));
        const tinygltf::Buffer& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer));
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a_->type));
        const int size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a_->componentType));
        if (components_ <= 0 || size <= 0) return;
        stride_ = a_->ByteStride(view);
        const std::size_t start = view.byteOffset + a_->byteOffset;
        // The last element needs only its own bytes, not a full stride: 3 positions of 12 bytes at
        // stride 32 need 2 * 32 + 12 = 76. A count of 0 is handled apart because count - 1 would
        // wrap round.
        const std::size_t need = a_->count == 0
                                     ? 0
                                     : (a_->count - 1) * static_cast<std::size_t>(stride_) +
                                           static_cast<std::size_t>(components_ * size);
        if (stride_ <= 0 || start + need > buffer.data.size() ||
            start + need > view.byteOffset + view.byteLength)
            throw ModelError("an accessor reaches past its buffer");
        data_ = buffer.data.data() + start;
    }
    bool valid() const { return data_ != nullptr; }
    std::size_t count() const { return data_ ? a_->count : 0; }
    int components() const { return components_; }

    // The caller keeps i below count() and c below components(). A byte of 51 reads as 51 / 255 =
    // 0.2, and a component type not listed reads as 0.
    float Get(std::size_t i, int c) const {
        const unsigned char* p = data_ + i * static_cast<std::size_t>(stride_);
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // memcpy, because p need not be aligned for a float.
                std::memcpy(&f, p + c * 4, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return static_cast<float>(p[c]) / 255.0f;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p + c * 2, 2);
                return static_cast<float>(s) / 65535.0f;
            }
            default:
                return 0;
        }
    }
    std::uint32_t Index(std::size_t i) const {
        const unsigned char* p = data_ + i * static_cast<std::size_t>(stride_);
        switch (a_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                return s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
            default:
                // Unlike Get there is no fallback value: 0 is a real vertex and would give wrong
                // triangles.
                throw ModelError("indices are not unsigned integers");
        }
    }

private:
    const tinygltf::Accessor* a_ = nullptr;
    const unsigned char* data_ = nullptr;
    int components_ = 0;
    int stride_ = 0;
};

// A missing attribute gives -1, which Reader takes as no accessor.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

std::string Stem(const std::string& uri) {
    return std::filesystem::path(uri).stem().string();
}

// A full 16-number matrix wins over the separate parts. glTF and Mat4 both store column by column,
// so the numbers are copied in order: entry 12 is the x translation, at(0, 3).
Mat4 LocalMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m;
        for (std::size_t i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[i]);
        return m;
    }
    // A part counts only when it has its full number of values. A missing scale stays 1, since 0
    // would collapse the mesh.
    Vec3 t{}, s{1, 1, 1};
    Quat r{};
    if (node.translation.size() == 3)
        t = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
             static_cast<float>(node.translation[2])};
    if (node.scale.size() == 3)
        s = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
             static_cast<float>(node.scale[2])};
    if (node.rotation.size() == 4)
        r = Quat{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                 static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])};
    return Mat4::TRS(t, r, s);
}

// The defaults serve a primitive without a valid material: white, layer 0 and tint 0, neither
// painted (1) nor glowing (-1).
struct Material {
    Color color{1, 1, 1, 1};
    float tint = 0;
    float layer = 0;
};

Material MaterialOf(const tinygltf::Model& model, int index,
                    const std::function<float(std::string_view)>& layerOf) {
    Material out;
    if (index < 0 || index >= static_cast<int>(model.materials.size())) return out;
    const tinygltf::Material& m = model.materials[static_cast<std::size_t>(index)];
    const auto& f = m.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
        out.color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                     1};
    // The glow test comes after this one, so a material with both paint and glow above 0 ends at
    // -1.
    if (m.extras.Has("paint")) out.tint = m.extras.Get("paint").GetNumberAsDouble() > 0 ? 1 : 0;
    // A lamp: lit by itself (MeshVertex::tint below 0).
    if (m.extras.Has("glow") && m.extras.Get("glow").GetNumberAsDouble() > 0) out.tint = -1;
    // Goes from material to texture to image, testing each index; a break on the way leaves the
    // layer at 0 and layerOf uncalled.
    const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && texture < static_cast<int>(model.textures.size())) {
        const int image = model.textures[static_cast<std::size_t>(texture)].source;
        if (image >= 0 && image < static_cast<int>(model.images.size()))
            out.layer = layerOf(Stem(model.images[static_cast<std::size_t>(image)].uri));
    }
    return out;
}

// Appends one primitive, moved by `world` and mirrored in x. Only positions are required; points,
// lines, strips and fans are skipped without an error. A throw can leave `out` partly filled, but
// Load then abandons it.
void AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, const Mat4& world,
                  const std::function<float(std::string_view)>& layerOf, MeshData& out) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return;
    const Reader pos(model, Attribute(p, "POSITION"));
    if (!pos.valid() || pos.components() != 3) throw ModelError("a primitive has no positions");
    const Reader nrm(model, Attribute(p, "NORMAL"));
    const Reader uv(model, Attribute(p, "TEXCOORD_0"));
    const Reader col(model, Attribute(p, "COLOR_0"));
    const Material mat = MaterialOf(model, p.material, layerOf);
    // Taken before any vertex is pushed: with 24 vertices already in the mesh, this primitive's
    // index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < pos.count(); ++i) {
        // glTF's frame is right-handed: its x runs to the model's left. Mirrored into ours, a
        // face wound counter-clockwise there is clockwise here, as the renderer wants it.
        const Vec3 at = world.TransformPoint({pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2)});
        // Up stands in where the file has no normal for this vertex.
        Vec3 n{0, 1, 0};
        if (nrm.valid() && i < nrm.count())
            n = world.TransformDirection({nrm.Get(i, 0), nrm.Get(i, 1), nrm.Get(i, 2)})
                    .Normalized();
        // The normal is mirrored like the position, or it would no longer match its face.
        n.x = -n.x;
        Color c = mat.color;
        if (col.valid() && i < col.count())
            c = {c.r * col.Get(i, 0), c.g * col.Get(i, 1), c.b * col.Get(i, 2), 1};
        MeshVertex v{-at.x, at.y, at.z, n.x, n.y, n.z, c.r, c.g, c.b, mat.tint};
        if (uv.valid() && i < uv.count()) {
            v.u = uv.Get(i, 0);
            v.v = uv.Get(i, 1);
        }
        v.layer = mat.layer;
        out.vertices.push_back(v);
    }
    if (p.indices >= 0) {
        const Reader idx(model, p.indices);
        for (std::size_t i = 0; i < idx.count(); ++i) {
            const std::uint32_t k = idx.Index(i);
            // Tested before base is added, because base + k could otherwise land on another
            // primitive's vertex.
            if (k >= pos.count()) throw ModelError("an index points past the vertices");
            out.indices.push_back(base + k);
        }
    } else {
        // Without indices, every three vertices in a row are one triangle.
        for (std::uint32_t k = 0; k < pos.count(); ++k) out.indices.push_back(base + k);
    }
}

// Adds a node's mesh, then its children. An index out of range is passed over. Roots have depth 0,
// so levels 0 to 32 are read and deeper ones dropped, which also stops a child list that leads
// back to its own ancestor.
void AddNode(const tinygltf::Model& model, int index, const Mat4& parent,
             const std::function<float(std::string_view)>& layerOf, MeshData& out, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 32) return;
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
    // The node's own transform applies first, then the parent's: a child at (0, 2, 0) under a
    // parent moved by (10, 0, 0) puts its origin at (10, 2, 0).
    const Mat4 world = parent * LocalMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
        for (const tinygltf::Primitive& p :
             model.meshes[static_cast<std::size_t>(node.mesh)].primitives)
            AddPrimitive(model, p, world, layerOf, out);
    for (int child : node.children) AddNode(model, child, world, layerOf, out, depth + 1);
}

}  // namespace

MeshData GltfModel::Load(const std::filesystem::path& file,
                         const std::function<float(std::string_view)>& layerOf) {
    tinygltf::TinyGLTF reader;
    // Has to be set before the load call, which is when tinygltf hands over the pictures.
    reader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? reader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : reader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) throw ModelError(file.string() + ": " + (err.empty() ? "cannot be read" : err));
    MeshData out;
    try {
        // defaultScene is negative when the file names none, and the first scene is used. A file
        // with no scenes adds nothing and ends at the triangle check below.
        const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (scene < static_cast<int>(model.scenes.size()))
            for (int node : model.scenes[static_cast<std::size_t>(scene)].nodes)
                AddNode(model, node, Mat4::Identity(), layerOf, out, 0);
    } catch (const std::exception& e) {
        throw ModelError(file.string() + ": " + e.what());
    }
    if (out.indices.empty()) throw ModelError(file.string() + ": no triangles");
    return out;
}

}  // namespace ry
