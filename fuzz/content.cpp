// The content reader: a document parsed as a content file, then every node read with every
// accessor, as scene builders read them, each either returning or throwing ContentError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/content/Content.h"

namespace {

template <class F>
void Try(F&& read) {
    try {
        read();
    } catch (const ry::ContentError&) {
    }
}

void Walk(const ry::ContentNode& node) {
    Try([&] { node.Int(); });
    Try([&] { node.Int(-5, 5); });
    Try([&] { node.Float(); });
    Try([&] { node.Float(0, 1); });
    Try([&] { node.Bool(); });
    Try([&] { node.String(); });
    Try([&] { node.Vec3(); });
    Try([&] { node.Quat(); });
    Try([&] { node.Color(); });
    Try([&] { node.Size(); });
    Try([&] { node[std::size_t{0}]; });
    Try([&] { node["id"]; });
    Try([&] { node.IntOr("count", 1); });
    if (node.IsObject()) {
        for (const std::string& key : node.Keys()) Walk(node[key]);
    } else if (node.IsArray()) {
        for (const ry::ContentNode& child : node) Walk(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ry::ContentFile file = ry::ContentFile::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
        Walk(file.Root());
    } catch (const ry::ContentError&) {
    }
    return 0;
}
