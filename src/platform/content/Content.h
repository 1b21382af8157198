#pragma once
// The designer's values: assets/content/*.json, read through checked accessors. Every
// accessor either returns what the file says or throws ContentError naming the file, the
// place in it and what is wrong ("cars.json: cars[2].price: expected an integer, found
// string \"abc\""). Nothing falls back to a default unless the builder asks with an ...Or
// getter, and even those refuse a value of the wrong kind.
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"

namespace ry {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string path, std::string what);

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }  // empty for the file as a whole
    const std::string& problem() const { return problem_; }

private:
    std::string file_, path_, problem_;
};

namespace content_detail {
struct Document {
    std::string label;            // how messages name the file
    nlohmann::ordered_json root;  // ordered: Keys() lists members as the designer wrote them
};
}  // namespace content_detail

// One value inside a loaded file. Cheap to copy; keeps its file alive.
class ContentNode {
public:
    class Iterator;

    const std::string& file() const { return doc_->label; }
    const std::string& path() const { return path_; }

    // Object member; a missing key is an error.
    ContentNode operator[](std::string_view key) const;
    // Array element; an index outside the array is an error.
    template <std::integral I>
    ContentNode operator[](I index) const {
        if constexpr (std::is_signed_v<I>) {
            if (index < 0) Fail("index " + std::to_string(index) + " is negative");
        }
        return Element(static_cast<std::size_t>(index));
    }
    bool Has(std::string_view key) const;   // the node must be an object
    std::size_t Size() const;               // the node must be an array
    std::vector<std::string> Keys() const;  // the node must be an object; in file order
    Iterator begin() const;                 // the node must be an array
    Iterator end() const;

    bool IsNull() const { return value_->is_null(); }
    bool IsArray() const { return value_->is_array(); }
    bool IsObject() const { return value_->is_object(); }
    bool IsString() const { return value_->is_string(); }
    bool IsNumber() const { return value_->is_number(); }
    bool IsBool() const { return value_->is_boolean(); }

    // 32-bit integers; 5.0 and 1e3 count as integers, 2.5 does not.
    int Int() const;
    int Int(int min, int max) const;
    float Float() const;
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String() const;
    ry::Vec3 Vec3() const;    // [x, y, z]
    ry::Quat Quat() const;    // Euler angles in degrees [x, y, z]
    ry::Color Color() const;  // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"

    // The member `key` when present, else `fallback`; a present value must still be right.
    int IntOr(std::string_view key, int fallback) const;
    float FloatOr(std::string_view key, float fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string StringOr(std::string_view key, std::string fallback) const;

    // For a builder's own checks (an unknown id, a count that does not match): throws a
    // ContentError at this node.
    [[noreturn]] void Fail(std::string_view what) const;

private:
    friend class ContentFile;
    ContentNode(std::shared_ptr<const content_detail::Document> doc,
                const nlohmann::ordered_json* value, std::string path)
        : doc_(std::move(doc)), value_(value), path_(std::move(path)) {}

    ContentNode Element(std::size_t index) const;
    ContentNode Child(std::size_t index) const;  // no bounds check
    const nlohmann::ordered_json& Array() const;
    const nlohmann::ordered_json& Object() const;
    [[noreturn]] void Expected(std::string_view what) const;

    std::shared_ptr<const content_detail::Document> doc_;
    const nlohmann::ordered_json* value_;
    std::string path_;
};

class ContentNode::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ContentNode;
    using difference_type = std::ptrdiff_t;

    ContentNode operator*() const { return array_.Child(index_); }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    Iterator operator++(int) {
        Iterator old = *this;
        ++index_;
        return old;
    }
    bool operator==(const Iterator& o) const { return index_ == o.index_; }

private:
    friend class ContentNode;
    Iterator(ContentNode array, std::size_t index) : array_(std::move(array)), index_(index) {}
    ContentNode array_;
    std::size_t index_ = 0;
};

// One parsed file.
class ContentFile {
public:
    // Files above this size are refused rather than read.
    static constexpr std::uintmax_t kMaxBytes = 16u << 20;

    // Loads `dir/name.json`; `name` has no extension and no directory part. A missing,
    // unreadable or malformed file throws ContentError (with line and column for syntax
    // errors; a key given twice in one object is an error too).
    static ContentFile Load(const std::filesystem::path& dir, std::string_view name);
    // Parses text as if it were the file `label`.
    static ContentFile Parse(std::string_view text, std::string label);

    const std::string& label() const { return doc_->label; }
    ContentNode Root() const { return ContentNode(doc_, &doc_->root, ""); }

private:
    explicit ContentFile(std::shared_ptr<const content_detail::Document> doc)
        : doc_(std::move(doc)) {}
    std::shared_ptr<const content_detail::Document> doc_;
};

// The content files of a run, each loaded once, on first use.
class ContentLibrary {
public:
    static std::filesystem::path DefaultDir();  // RAMYARD_ASSETS_DIR/content

    explicit ContentLibrary(std::filesystem::path dir = DefaultDir());

    const std::filesystem::path& dir() const { return dir_; }
    // A file that fails to load is not remembered: the next call tries again.
    const ContentFile& File(std::string_view name);
    ContentNode Get(std::string_view name) { return File(name).Root(); }

private:
    std::filesystem::path dir_;
    std::map<std::string, ContentFile, std::less<>> files_;
};

}  // namespace ry
