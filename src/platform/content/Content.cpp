/*
 * Reads JSON content files and gives typed, checked access to their values, turning each problem
 * into a ContentError that names the file and the place in it. ContentLibrary loads a file by name
 * on first use and keeps it. ContentFile checks the name, type and size, then parses the text with
 * ParseChecks watching for repeated keys and deep nesting. ContentNode walks the parsed document,
 * pairing a pointer into it with the path so far, and its accessors throw through Fail or Expected
 * instead of returning a substitute.
 */
#include "platform/content/Content.h"

#include "platform/content/InputLimits.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace ry {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using content_detail::Document;

// The root's path is empty, so "" and "cars" give "cars" without a leading dot, while "cars[2]"
// and "name" give "cars[2].name".
std::string Join(std::string_view path, std::string_view key) {
    std::string out(path);
    if (!out.empty()) out += '.';
    out += key;
    return out;
}

std::string Indexed(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// %g drops trailing zeros, so a bound of 1 reads "1" and a half reads "0.5".
std::string Number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// How a message shows the value it found: kind first, then the value where it is short.
std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean ") + (v.get<bool>() ? "true" : "false");
        case Json::value_t::string: {
            // Escaped to ASCII so that cutting a long one never splits a character.
            std::string shown = v.dump(-1, ' ', true, Json::error_handler_t::replace);
            // The length counts the quotes, so up to 40 characters of escaped text are shown
            // whole. A longer one keeps the opening quote and 39 characters, then gets dots and a
            // closing quote.
            if (shown.size() > 42) shown = shown.substr(0, 40) + "...\"";
            return "string " + shown;
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number " + v.dump();
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array of " + std::to_string(v.size());
        default:
            return v.type_name();
    }
}

// Messages name a file in the assets by its place in the source tree
// ("assets/content/cars.json"), any other by its name.
std::string LabelFor(const fs::path& file) {
    std::error_code ec;
    // Starting from the parent keeps the assets folder's own name in the label. The weakly
    // canonical form accepts a path that doesn't exist, which a "file not found" message needs.
    fs::path root = fs::weakly_canonical(fs::path(RAMYARD_ASSETS_DIR).parent_path(), ec);
    if (!ec) {
        fs::path full = fs::weakly_canonical(file, ec);
        if (!ec) {
            fs::path rel = full.lexically_relative(root);
            // A first step of ".." means the file lies outside the tree; its bare name is used
            // then.
            if (!rel.empty() && *rel.begin() != ".." && rel.is_relative())
                return rel.generic_string();
        }
    }
    return file.filename().string();
}

// Checks made while the file is parsed. nlohmann keeps the last of two equal keys; a designer
// who pasted a block twice would never see the first one take effect, so a repeated key is
// refused. A document nested past kMaxJsonDepth is refused before it is built.
class ParseChecks {
public:
    explicit ParseChecks(const std::string& label) : label_(label) {}

    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        // Runs before a frame is pushed. The ContentError isn't a Json exception, so it passes
        // through the catch in Parse unchanged.
        if (OpensTooDeep(depth, event))
            throw ContentError(label_, "",
                               "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // The new container is itself an element of the array around it, so it's counted
                // while that array's frame is still on top.
                CountElement();
                frames_.push_back({event == Json::parse_event_t::object_start, {}, {}, 0});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case Json::parse_event_t::key: {
                Frame& top = frames_.back();
                top.key = parsed.get<std::string>();
                // insert reports false when the key is already in this object's set. Each object
                // has its own frame, so the same key in a sibling or nested object is accepted.
                if (!top.keys.insert(top.key).second)
                    throw ContentError(label_, ObjectPath(),
                                       "key \"" + top.key + "\" appears twice");
                break;
            }
            case Json::parse_event_t::value:
                CountElement();
                break;
        }
        // Returning false would make the parser drop the value from the document.
        return true;
    }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;    // objects: the member being read
        std::size_t count;  // arrays: elements seen so far
    };

    // Members of an object are tracked by key, so just arrays count. The count is one more than
    // the index being read, hence the - 1 in ObjectPath.
    void CountElement() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
    }

    // The path of the innermost open object; its own frame is left out because its key is named in
    // the message. For {"cars": [{}, {"id": 1, "id": 2}]} the frames are the root at "cars", the
    // array with count 2 and the second object, which gives "cars[1]".
    std::string ObjectPath() const {
        std::string path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
            path = frames_[i].object ? Join(path, frames_[i].key)
                                     : Indexed(path, frames_[i].count - 1);
        return path;
    }

    // A reference, so the label has to outlive the parse; Parse passes the one stored in the
    // document.
    const std::string& label_;
    std::vector<Frame> frames_;
};

// Parse errors, and numbers too large for a double (out_of_range), which the reader throws
// from the same place.
std::string ParseProblem(const Json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    auto at = what.find("at line ");
    if (at != std::string::npos) return "malformed JSON " + what.substr(at);
    auto close = what.find("] ");
    return "malformed JSON: " + (close == std::string::npos ? what : what.substr(close + 2));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The base class is initialised first, so the full message is built before the strings are moved
// into the fields. A typical one reads: assets/content/cars.json: cars[1]: missing key "name".
ContentError::ContentError(std::string file, std::string path, std::string what)
    : std::runtime_error(file + (path.empty() ? "" : ": " + path) + ": " + what),
      file_(std::move(file)),
      path_(std::move(path)),
      problem_(std::move(what)) {}

// --- ContentNode ---------------------------------------------------------------------------

void ContentNode::Fail(std::string_view what) const {
    // Doesn't return. Expected ends here too, so code after a failed check can rely on the check
    // having held.
    throw ContentError(doc_->label, path_, std::string(what));
}

void ContentNode::Expected(std::string_view what) const {
    Fail("expected " + std::string(what) + ", found " + Describe(*value_));
}

const Json& ContentNode::Object() const {
    if (!value_->is_object()) Expected("an object");
    return *value_;
}

const Json& ContentNode::Array() const {
    if (!value_->is_array()) Expected("an array");
    return *value_;
}

// The child points into the parsed document instead of copying the value, so the document must
// stay unchanged while nodes refer to it.
ContentNode ContentNode::operator[](std::string_view key) const {
    const Json& object = Object();
    auto it = object.find(std::string(key));
    if (it == object.end()) Fail("missing key \"" + std::string(key) + "\"");
    return ContentNode(doc_, &*it, Join(path_, key));
}

// A key whose value is null counts as present. Asking a node that isn't an object throws instead
// of answering false.
bool ContentNode::Has(std::string_view key) const {
    return Object().contains(std::string(key));
}

std::size_t ContentNode::Size() const {
    return Array().size();
}

// The ordered JSON type keeps members in the order they have in the file, and so does this list.
std::vector<std::string> ContentNode::Keys() const {
    std::vector<std::string> keys;
    for (const auto& item : Object().items()) keys.push_back(item.key());
    return keys;
}

ContentNode ContentNode::Element(std::size_t index) const {
    const Json& array = Array();
    if (index >= array.size())
        Fail("index " + std::to_string(index) + " is out of range (" +
             std::to_string(array.size()) + " elements)");
    return Child(index);
}

// Does no checking of its own: the value must be an array and the index within it. Element, Vec3,
// Quat and Color check that before calling.
ContentNode ContentNode::Child(std::size_t index) const {
    return ContentNode(doc_, &(*value_)[index], Indexed(path_, index));
}

ContentNode::Iterator ContentNode::begin() const {
    // Called for its check alone, so looping over something that isn't an array throws instead of
    // doing nothing.
    Array();
    return Iterator(*this, 0);
}

ContentNode::Iterator ContentNode::end() const {
    return Iterator(*this, Array().size());
}

int ContentNode::Int() const {
    return Int(INT_MIN, INT_MAX);
}

int ContentNode::Int(int min, int max) const {
    const Json& v = *value_;
    bool integral = false;
    long double n = 0;  // holds every int64, uint64 and integral double exactly enough
    // Tested first because is_number_integer is also true for unsigned values; reading one above
    // the int64 maximum as signed would turn it negative.
    if (v.is_number_unsigned()) {
        n = static_cast<long double>(v.get<std::uint64_t>());
        integral = true;
    } else if (v.is_number_integer()) {
        n = static_cast<long double>(v.get<std::int64_t>());
        integral = true;
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // A float with no fractional part passes: 3.0 and 1e3 are integers here, 3.5 is not.
        integral = std::isfinite(d) && std::floor(d) == d;
        n = d;
    }
    if (!integral) Expected("an integer");
    // Checked before the cast, since converting a value such as 4294967296 to int first would lose
    // the very excess being tested for.
    if (n < min || n > max)
        Expected("an integer in " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(n);
}

float ContentNode::Float() const {
    if (!value_->is_number()) Expected("a number");
    auto f = static_cast<float>(value_->get<double>());
    // A number can fit a double and still be too large for a float: 1e39 becomes infinity in the
    // conversion and is refused.
    if (!std::isfinite(f)) Expected("a number within float range");
    return f;
}

float ContentNode::Float(float min, float max) const {
    if (!value_->is_number()) Expected("a number");
    double d = value_->get<double>();
    // Compared as a double, before narrowing, so rounding to float can't bring an outside value
    // into range. The negated form would also refuse a NaN.
    if (!(d >= min && d <= max)) Expected("a number in " + Number(min) + ".." + Number(max));
    return static_cast<float>(d);
}

bool ContentNode::Bool() const {
    if (!value_->is_boolean()) Expected("true or false");
    return value_->get<bool>();
}

std::string ContentNode::String() const {
    if (!value_->is_string()) Expected("a string");
    return value_->get<std::string>();
}

// Exactly three elements are required. A bad component is reported at its own index, for example
// "position[1]".
ry::Vec3 ContentNode::Vec3() const {
    if (!value_->is_array() || value_->size() != 3) Expected("an array [x, y, z]");
    return ry::Vec3{Child(0).Float(), Child(1).Float(), Child(2).Float()};
}

ry::Quat ContentNode::Quat() const {
    if (!value_->is_array() || value_->size() != 3) Expected("Euler angles in degrees [x, y, z]");
    return ry::Quat::Euler(Child(0).Float(), Child(1).Float(), Child(2).Float());
}

ry::Color ContentNode::Color() const {
    static constexpr std::string_view kWhat =
        "a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\" or \"#RRGGBBAA\"";
    const Json& v = *value_;
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha defaults to 1, opaque, when the array has three elements. A channel outside 0..1
        // is an error, not clamped.
        ry::Color c{Child(0).Float(0, 1), Child(1).Float(0, 1), Child(2).Float(0, 1), 1};
        if (v.size() == 4) c.a = Child(3).Float(0, 1);
        return c;
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channel[4] = {1, 1, 1, 1};
            bool ok = true;
            // Reads two digits per channel after the '#': 7 characters give three channels and
            // leave alpha at 1, 9 give four. "#FF8000" gives 255, 128 and 0, so 1, about 0.502 and
            // 0.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                // HexDigit gives -1 for anything that isn't a hex digit. One bad digit clears ok
                // for good, and the channels are then discarded.
                ok = ok && hi >= 0 && lo >= 0;
                channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return ry::Color{channel[0], channel[1], channel[2], channel[3]};
        }
    }
    Expected(kWhat);
}

// The fallback, here and in the three methods below, covers an absent key and nothing else. A
// value that is present but null or of the wrong type still throws.
int ContentNode::IntOr(std::string_view key, int fallback) const {
    return Has(key) ? (*this)[key].Int() : fallback;
}

float ContentNode::FloatOr(std::string_view key, float fallback) const {
    return Has(key) ? (*this)[key].Float() : fallback;
}

bool ContentNode::BoolOr(std::string_view key, bool fallback) const {
    return Has(key) ? (*this)[key].Bool() : fallback;
}

std::string ContentNode::StringOr(std::string_view key, std::string fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

// --- ContentFile ---------------------------------------------------------------------------

ContentFile ContentFile::Parse(std::string_view text, std::string label) {
    auto doc = std::make_shared<Document>();
    // The label must be in place before parsing starts, because ParseChecks keeps a reference to
    // it.
    doc->label = std::move(label);
    try {
        doc->root = Json::parse(text, ParseChecks(doc->label));
    } catch (const Json::exception& e) {
        throw ContentError(doc->label, "", ParseProblem(e));
    }
    return ContentFile(std::move(doc));
}

ContentFile ContentFile::Load(const fs::path& dir, std::string_view name) {
    // The name must be a single path step, so it can't lead to another folder. The length 3 is
    // given so that the zero character counts as one of those refused; without it the set would
    // end at the backslash.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        throw ContentError(std::string(name), "", "not a content file name");
    fs::path file = dir / (std::string(name) + ".json");
    std::string label = LabelFor(file);

    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) throw ContentError(label, "", "file not found");
    // Refused before opening: a directory has no text to read, and opening a pipe could wait for a
    // writer.
    if (!fs::is_regular_file(status)) throw ContentError(label, "", "not a regular file");
    auto size = fs::file_size(file, ec);
    if (!ec && size > kMaxBytes)
        throw ContentError(label, "", "file too large (" + std::to_string(size) + " bytes)");

    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label, "", std::string("cannot be read: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError(label, "", "cannot be read");
    return Parse(text.view(), std::move(label));
}

// --- ContentLibrary ------------------------------------------------------------------------

fs::path ContentLibrary::DefaultDir() {
    return fs::path(RAMYARD_ASSETS_DIR) / "content";
}

ContentLibrary::ContentLibrary(fs::path dir) : dir_(std::move(dir)) {}

// The first request for a name reads the file; later ones return the stored result, so changes on
// disk after that aren't seen.
const ContentFile& ContentLibrary::File(std::string_view name) {
    auto it = files_.find(name);
    if (it == files_.end())
        it = files_.emplace(std::string(name), ContentFile::Load(dir_, name)).first;
    return it->second;
}

}  // namespace ry
