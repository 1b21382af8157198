/*
 * Turns a recorded battle into bytes and back. Encoding appends the fields in one fixed order to a
 * byte buffer, then puts a header before that body and, if asked, packs it as one zlib stream
 * behind a CRC-32. Decoding checks the header, unpacks the body and reads the same fields in the
 * same order. The body carries no field names or tags, so the writing and reading functions form
 * pairs that must change together. The reader's checks throw ReplayError, so a caller gets a whole
 * recording or none.
 */
#include "app/ReplayFile.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

namespace ry {
namespace {

// The file: the magic, the format's version, how the body is packed, the body's unpacked
// size, then the body (stored, or the CRC-32 of one zlib stream and the stream: zlib's own
// check sees every change to what unpacks, not one that unpacks to the same, as a changed
// copy distance inside a run of zeros does).
constexpr std::string_view kMagic = "RYREPLAY";
// Decode refuses any other number, so a change to the order, width or meaning of a field in the
// body needs a new one, and files written before it then no longer load.
constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kZlib = 1;
// An unpacked body this large is no battle's: a file claiming more is refused before any
// memory is taken for it.
constexpr std::uint64_t kMaxBody = std::uint64_t{64} << 20;
// No battle has more frames or steps than this (a year at a thousand frames a second).
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 35;
// A frame's real seconds: the frame clock takes at most a quarter of a second of any frame,
// and a recording never holds more than this.
constexpr double kMaxFrameSeconds = 3600;

// Frame times: the script's and the headless game's sixtieth of a second, a whole number of
// milliseconds (the window's clock), or any other double as its bits.
constexpr std::uint8_t kSixtieth = 0;
constexpr std::uint8_t kMillis = 1;
constexpr std::uint8_t kRawSeconds = 2;

// A step's flags byte: the kind in the low two bits, then the buttons, then which of the two
// axes differ from the run before (an axis that does not is not written again).
constexpr std::uint8_t kBrake = 1 << 2;
constexpr std::uint8_t kFire = 1 << 3;
constexpr std::uint8_t kCamera = 1 << 4;
constexpr std::uint8_t kThrottle = 1 << 5;
constexpr std::uint8_t kSteer = 1 << 6;

// The top bit of an input's kind byte, free for this because the 19 kinds fit in the low seven
// bits.
constexpr std::uint8_t kBeforeFrame = 0x80;

// Appends simple values to one growing string. It checks nothing: the rules on ranges and finite
// numbers are Reader's, so a value that breaks them is written without complaint and refused when
// the file is loaded.
class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Seven bits a byte, lowest first, with the top bit set on all bytes but the last. 300 becomes
    // 0xAC 0x02: its low seven bits are 44, which with the flag make 0xAC, and 2 is left. A number
    // below 128 takes one byte, the largest 64-bit number ten.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Shifting v right by 63 gives all ones for a negative number, which flips
    // every bit of the doubled value, and zero otherwise.
    void Signed(std::int64_t v) {
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Lowest byte first, whatever the machine's own order, so a file reads the same everywhere.
    // Bits of v above the given number of bytes are dropped.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The float's bits are kept, not a rounded or printed form: a replay needs the exact number,
    // down to the sign of a zero.
    void F32(float v) { Fixed(std::bit_cast<std::uint32_t>(v), 4); }
    void F64(double v) { Fixed(std::bit_cast<std::uint64_t>(v), 8); }
    void Str(std::string_view s) {
        Varint(s.size());
        out_.append(s);
    }
    // Open for the caller to change: Encode appends the magic and the body through it without a
    // length in front, which Str would add, and both Body and Encode move the string out as their
    // last act.
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// The mirror of Writer, over bytes it does not own: they must outlive the reader. at_ never passes
// the end of in_, because each read asks Need first, and the subtractions of at_ from the size
// rely on that to stay above zero.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    std::uint8_t U8() {
        Need(1, "a byte");
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = U8();
            // The tenth byte has room for bit 63 alone. Anything above 1, a set continuation flag
            // included, would not fit in 64 bits.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw ReplayError("a number runs past 64 bits");
    }
    std::int64_t Signed() {
        const std::uint64_t v = Varint();
        // Undoes Writer's fold. The term on the right is all ones when the low bit is set and zero
        // when it is not: 3 gives 1 with every bit flipped, which is -2.
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    std::uint64_t Fixed(int bytes) {
        Need(static_cast<std::size_t>(bytes), "a number");
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    // NaN and infinity stop here, before they can reach the clocks or the controls; a NaN would
    // also slip through a range test such as `v < 0`. `what` names the field in the message. Where
    // such values are legal, the bits are read with Fixed instead, as ReadPref does.
    float F32(const char* what) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(Fixed(4)));
        if (!std::isfinite(v)) throw ReplayError(std::string(what) + " is not a finite number");
        return v;
    }
    double F64(const char* what) {
        const double v = std::bit_cast<double>(Fixed(8));
        if (!std::isfinite(v)) throw ReplayError(std::string(what) + " is not a finite number");
        return v;
    }
    std::string Str() {
        const std::uint64_t n = Varint();
        // Checked before the string is built, so a length larger than the file takes no memory.
        Need(n, "a text");
        std::string s(in_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return s;
    }
    // How many items follow, each at least `least` bytes long: never more than the bytes left
    // can hold.
    std::uint64_t Count(const char* what, std::uint64_t least = 1) {
        const std::uint64_t n = Varint();
        // Divides the bytes left instead of multiplying n, which could overflow. With 10 bytes
        // left and items of at least 2, a count of 5 passes and 6 is refused, so a vector sized
        // from the result stays in proportion to the file.
        if (n > (in_.size() - at_) / least)
            throw ReplayError(std::string("the file is cut short: ") + what + " run past its end");
        return n;
    }
    bool AtEnd() const { return at_ == in_.size(); }
    std::string_view Rest() const { return in_.substr(at_); }

private:
    void Need(std::uint64_t n, const char* what) {
        // Compares with what is left instead of adding n to at_, as that sum could wrap round for
        // a length near the 64-bit limit.
        if (n > in_.size() - at_)
            throw ReplayError(std::string("the file is cut short: ") + what + " runs past its end");
    }

    std::string_view in_;
    std::size_t at_ = 0;
};

void WriteFrames(Writer& w, const std::vector<ReplayRun<double>>& frames) {
    w.Varint(frames.size());
    for (const auto& run : frames) {
        w.Varint(run.count);
        const double dt = run.value;
        // The short forms are used only where they give back an equal number. 0.016 rounds to 16,
        // and 16 / 1000.0 is 0.016 again, so 16 is written; 0.0164 also rounds to 16 but does not
        // come back, so its eight bytes are kept. The upper limit keeps the cast to an integer in
        // range.
        const double millis = std::round(dt * 1000);
        if (dt == 1.0 / 60.0) {
            w.U8(kSixtieth);
        } else if (millis >= 0 && millis < 1e9 && millis / 1000.0 == dt) {
            w.U8(kMillis);
            w.Varint(static_cast<std::uint64_t>(millis));
        } else {
            w.U8(kRawSeconds);
            w.F64(dt);
        }
    }
}

std::vector<ReplayRun<double>> ReadFrames(Reader& r) {
    // A run takes at least two bytes, its count and its form.
    std::vector<ReplayRun<double>> frames(r.Count("the frames", 2));
    std::uint64_t total = 0;
    for (auto& run : frames) {
        run.count = r.Varint();
        // ReplayPlayer tests a run's count after it has taken a frame from it, so a run of none
        // would still play one frame that frameCount does not count.
        if (run.count == 0) throw ReplayError("a run of no frames");
        total += run.count;
        if (total > kMaxCount) throw ReplayError("more frames than any battle has");
        switch (r.U8()) {
            case kSixtieth:
                run.value = 1.0 / 60.0;
                break;
            case kMillis:
                run.value = static_cast<double>(r.Varint()) / 1000.0;
                break;
            case kRawSeconds:
                run.value = r.F64("a frame's time");
                break;
            default:
                throw ReplayError("a frame's time has an unknown form");
        }
        // One range check for the three forms: in milliseconds, 3600000 is the largest number that
        // passes.
        if (!(run.value >= 0 && run.value <= kMaxFrameSeconds))
            throw ReplayError("a frame's time is out of range");
    }
    return frames;
}

// A run is its count, a flags byte and just those axes that changed since the run before. Turning
// the wheel at a steady throttle thus costs six bytes for a run shorter than 128 steps: count,
// flags and the four of the steer. The first run is compared with default controls, and ReadSteps
// must start from the same ones.
void WriteSteps(Writer& w, const std::vector<ReplayRun<ReplayStep>>& steps) {
    w.Varint(steps.size());
    CarControls last;
    for (const auto& run : steps) {
        w.Varint(run.count);
        const CarControls& c = run.value.controls;
        std::uint8_t flags = static_cast<std::uint8_t>(run.value.kind);
        if (c.brake) flags |= kBrake;
        if (c.fire) flags |= kFire;
        if (c.camera) flags |= kCamera;
        // Bits, not values: -0 and 0 are different controls to keep.
        const bool throttle =
            std::bit_cast<std::uint32_t>(c.throttle) != std::bit_cast<std::uint32_t>(last.throttle);
        const bool steer =
            std::bit_cast<std::uint32_t>(c.steer) != std::bit_cast<std::uint32_t>(last.steer);
        if (throttle) flags |= kThrottle;
        if (steer) flags |= kSteer;
        w.U8(flags);
        if (throttle) w.F32(c.throttle);
        if (steer) w.F32(c.steer);
        last = c;
    }
}

std::vector<ReplayRun<ReplayStep>> ReadSteps(Reader& r) {
    std::vector<ReplayRun<ReplayStep>> steps(r.Count("the steps", 2));
    CarControls last;
    std::uint64_t total = 0;
    for (auto& run : steps) {
        run.count = r.Varint();
        if (run.count == 0) throw ReplayError("a run of no steps");
        total += run.count;
        if (total > kMaxCount) throw ReplayError("more steps than any battle has");
        const std::uint8_t flags = r.U8();
        // The kind's two bits could hold 3, but Bot, the last kind, is 2; and no flag uses the top
        // bit. Both are refused before the cast, so the enum holds one of its named values.
        if ((flags & 3) > static_cast<std::uint8_t>(ReplayStep::Kind::Bot) || (flags & 0x80))
            throw ReplayError("a step has an unknown form");
        run.value.kind = static_cast<ReplayStep::Kind>(flags & 3);
        // Starts from the run before, so an axis without its flag keeps the value it had. The
        // buttons are set anew from the flags in each run.
        CarControls c = last;
        c.brake = flags & kBrake;
        c.fire = flags & kFire;
        c.camera = flags & kCamera;
        if (flags & kThrottle) c.throttle = r.F32("a throttle");
        if (flags & kSteer) c.steer = r.F32("a steer");
        run.value.controls = c;
        // Carried on through runs of every kind, NoCar and Bot included, just as WriteSteps does.
        // If one side left some out, later axes without a flag would come back wrong.
        last = c;
    }
    return steps;
}

using Kind = ReplayInput::Kind;

// This and the functions below say which fields of an input are in the file for each kind, and
// WriteInputs and ReadInputs both go by them. A field not claimed here is dropped on writing
// without an error. A new kind needs its place in each that applies and a higher kKinds; a change
// for an existing kind changes the format.
bool HasPath(Kind k) {
    switch (k) {
        case Kind::Press:
        case Kind::Slide:
        case Kind::Text:
        case Kind::EndEdit:
        case Kind::Collide:
        case Kind::Hit:
        case Kind::Enter:
        case Kind::Teleport:
        case Kind::Fire:
        case Kind::AutoPilot:
            return true;
        default:
            return false;
    }
}
bool HasOther(Kind k) {
    return k == Kind::Collide || k == Kind::Hit || k == Kind::Enter || k == Kind::PrefInt ||
           k == Kind::PrefFloat || k == Kind::PrefString;
}
bool HasText(Kind k) {
    return k == Kind::Text || k == Kind::PrefString || k == Kind::AutoPilot;
}
// How many of `values` are stored, counted from the first; the others read back as zero. It must
// not exceed the array's four, since the loops that write and read index by it.
int ValueCount(Kind k) {
    switch (k) {
        case Kind::Slide:
        case Kind::PrefFloat:
            return 1;
        case Kind::Explode:
        case Kind::Teleport:
            return 4;
        default:
            return 0;
    }
}
bool HasNumber(Kind k) {
    return k == Kind::Ai || k == Kind::PrefInt || k == Kind::Clock || k == Kind::ClockForward ||
           k == Kind::AutoPilot;
}

void WriteInputs(Writer& w, const std::vector<ReplayInput>& inputs) {
    w.Varint(inputs.size());
    std::uint64_t frame = 0;
    for (const ReplayInput& in : inputs) {
        // The frame is kept as the distance from the input before: inputs at frames 5, 5 and 12
        // write 5, 0 and 7. The list must be in frame order, because a step back wraps to a huge
        // distance, which ReadInputs refuses.
        w.Varint(in.frame - frame);
        frame = in.frame;
        w.U8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(in.kind) |
                                       (in.beforeFrame ? kBeforeFrame : 0)));
        if (HasPath(in.kind)) w.Str(in.path);
        if (HasOther(in.kind)) w.Str(in.other);
        if (HasText(in.kind)) w.Str(in.text);
        for (int k = 0; k < ValueCount(in.kind); ++k) w.F32(in.values[static_cast<std::size_t>(k)]);
        if (HasNumber(in.kind)) w.Signed(in.number);
    }
}

std::vector<ReplayInput> ReadInputs(Reader& r, std::uint64_t frames) {
    std::vector<ReplayInput> inputs(r.Count("the inputs", 2));
    std::uint64_t frame = 0;
    for (ReplayInput& in : inputs) {
        const std::uint64_t delta = r.Varint();
        // `frame` is at most frames + 1 here, so the subtraction does not wrap. The one beyond is
        // the place of inputs that came after the last frame: with 100 frames and an input at 98,
        // the next may be up to 3 further on.
        if (delta > frames + 1 - frame) throw ReplayError("an input comes after the last frame");
        frame += delta;
        in.frame = frame;
        const std::uint8_t kind = r.U8();
        in.beforeFrame = kind & kBeforeFrame;
        // Tested before the cast, as the kind decides which fields are read from the bytes that
        // follow.
        if ((kind & ~kBeforeFrame) >= ReplayInput::kKinds)
            throw ReplayError("an input of an unknown kind");
        in.kind = static_cast<Kind>(kind & ~kBeforeFrame);
        // Only what comes between frames can follow the last one; nothing comes before the first.
        if (frame == 0 || (frame == frames + 1 && !in.beforeFrame))
            throw ReplayError("an input outside the battle's frames");
        if (HasPath(in.kind)) in.path = r.Str();
        if (HasOther(in.kind)) in.other = r.Str();
        if (HasText(in.kind)) in.text = r.Str();
        for (int k = 0; k < ValueCount(in.kind); ++k)
            in.values[static_cast<std::size_t>(k)] = r.F32("an input's value");
        if (HasNumber(in.kind)) in.number = r.Signed();
    }
    return inputs;
}

// The variant's index is the tag in the file, and ReadPref takes 0 for an integer, 1 for a float
// and 2 for a text. The order of PrefValue's alternatives is therefore part of the format.
void WritePref(Writer& w, const PrefValue& value) {
    w.U8(static_cast<std::uint8_t>(value.index()));
    if (auto* i = std::get_if<std::int32_t>(&value))
        w.Signed(*i);
    else if (auto* f = std::get_if<float>(&value))
        w.Fixed(std::bit_cast<std::uint32_t>(*f), 4);
    else
        w.Str(std::get<std::string>(value));
}

PrefValue ReadPref(Reader& r) {
    switch (r.U8()) {
        case 0: {
            // Read at full width and checked first: narrowing it straight away would turn a number
            // out of range into another one without a sign.
            const std::int64_t v = r.Signed();
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                throw ReplayError("a stored integer is out of range");
            return static_cast<std::int32_t>(v);
        }
        case 1:
            // The store keeps any float a script wrote, even one that is not finite.
            return std::bit_cast<float>(static_cast<std::uint32_t>(r.Fixed(4)));
        case 2:
            return r.Str();
        default:
            throw ReplayError("a stored value of an unknown kind");
    }
}

std::string Body(const ReplayFile& f) {
    Writer w;
    w.Str(f.build);
    w.Str(f.content);
    w.Varint(f.seed);
    w.Signed(f.scene);
    w.Varint(f.prefs.size());
    for (const auto& [key, value] : f.prefs) {
        w.Str(key);
        WritePref(w, value);
    }
    w.Str(f.random);
    const TimeState& t = f.time;
    w.F64(t.time);
    w.F64(t.unscaledTime);
    w.F64(t.fixedTime);
    w.Signed(t.frameCount);
    w.F32(t.timeScale);
    w.F32(t.deltaTime);
    w.F32(t.unscaledDeltaTime);
    w.F32(t.fixedDeltaTime);
    w.F64(f.accumulated);
    w.Signed(f.clock);
    // Bit 0 is the paused app and bit 1 the AI drivers, so ReadBody refuses anything above 3.
    w.U8(static_cast<std::uint8_t>((f.appPaused ? 1 : 0) | (f.aiDrivers ? 2 : 0)));
    WriteFrames(w, f.frames);
    WriteSteps(w, f.steps);
    WriteInputs(w, f.inputs);
    w.Varint(f.digests.size());
    // Eight bytes each, not a varint, which takes ten for a value that fills all 64 bits.
    for (std::uint64_t d : f.digests) w.Fixed(d, 8);
    w.Fixed(f.finalDigest, 8);
    w.Signed(f.mode);
    w.Signed(f.level);
    w.Str(f.result);
    w.F64(f.seconds);
    w.Signed(f.kills);
    w.U8(f.gameErrors ? 1 : 0);
    // bytes() returns a reference, so without the move the whole body would be copied.
    return std::move(w.bytes());
}

int ReadInt(Reader& r, const char* what) {
    const std::int64_t v = r.Signed();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ReplayError(std::string(what) + " is out of range");
    return static_cast<int>(v);
}

ReplayFile ReadBody(std::string_view body) {
    Reader r(body);
    ReplayFile f;
    f.build = r.Str();
    f.content = r.Str();
    f.seed = r.Varint();
    f.scene = ReadInt(r, "the scene");
    f.prefs.resize(r.Count("the stored values", 2));
    for (auto& [key, value] : f.prefs) {
        key = r.Str();
        value = ReadPref(r);
    }
    f.random = r.Str();
    {
        // A replay sets the game's generator from this; it must be one.
        std::istringstream in(f.random);
        // Parsed into a generator that is then dropped, just to prove the text whole: the state
        // must read without failure and nothing but white space may follow. ReplayPlayer reads the
        // text again without a test of its own.
        std::mt19937 generator;
        in >> generator;
        if (in.fail() || !(in >> std::ws).eof())
            throw ReplayError("the random generator's state is damaged");
    }
    TimeState& t = f.time;
    t.time = r.F64("the game time");
    t.unscaledTime = r.F64("the real time");
    t.fixedTime = r.F64("the fixed time");
    t.frameCount = r.Signed();
    t.timeScale = r.F32("the time scale");
    t.deltaTime = r.F32("the frame's game time");
    t.unscaledDeltaTime = r.F32("the frame's real time");
    t.fixedDeltaTime = r.F32("the fixed step");
    // A time scale of zero passes, a fixed step of zero does not. NaN cannot slip past these
    // comparisons, because F32 has already refused it.
    if (t.timeScale < 0 || t.fixedDeltaTime <= 0) throw ReplayError("the clocks are out of range");
    f.accumulated = r.F64("the frame clock");
    f.clock = r.Signed();
    const std::uint8_t flags = r.U8();
    if (flags > 3) throw ReplayError("unknown flags");
    f.appPaused = flags & 1;
    f.aiDrivers = flags & 2;
    f.frames = ReadFrames(r);
    f.steps = ReadSteps(r);
    // The inputs are checked against the number of frames, so the frame runs must have been read
    // by now; the frames have to stay ahead of the inputs in the body.
    f.inputs = ReadInputs(r, f.frameCount());
    f.digests.resize(r.Count("the digests", 8));
    for (std::uint64_t& d : f.digests) d = r.Fixed(8);
    f.finalDigest = r.Fixed(8);
    f.mode = ReadInt(r, "the mode");
    f.level = ReadInt(r, "the level");
    f.result = r.Str();
    f.seconds = r.F64("the battle's length");
    f.kills = ReadInt(r, "the kills");
    const std::uint8_t errors = r.U8();
    if (errors > 1) throw ReplayError("unknown flags");
    f.gameErrors = errors == 1;
    // Catches fields read out of step with how they were written, even where each passed its own
    // check.
    if (!r.AtEnd()) throw ReplayError("bytes follow the end of the recording");
    return f;
}

}  // namespace

// Adds up the runs on each call: runs of 100, 1 and 50 frames give 151. The cost goes with the
// number of runs, not of frames.
std::uint64_t ReplayFile::frameCount() const {
    std::uint64_t n = 0;
    for (const auto& run : frames) n += run.count;
    return n;
}

std::uint64_t ReplayFile::stepCount() const {
    std::uint64_t n = 0;
    for (const auto& run : steps) n += run.count;
    return n;
}

std::string ReplayFile::Encode(bool compress) const {
    const std::string body = Body(*this);
    Writer w;
    w.bytes().append(kMagic);
    w.U8(kVersion);
    w.U8(compress ? kZlib : kStored);
    w.Varint(body.size());
    if (!compress) {
        w.bytes().append(body);
        return std::move(w.bytes());
    }
    // compressBound gives the worst case, so compress2 has room even for a body that does not
    // shrink. `packed` goes in as the room and comes out as the length used, to which the string
    // is then cut.
    uLongf packed = compressBound(static_cast<uLong>(body.size()));
    std::string out(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed,
                  reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw ReplayError("the recording could not be packed");
    out.resize(packed);
    w.Fixed(crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())), 4);
    w.bytes().append(out);
    return std::move(w.bytes());
}

// The header is judged before anything is unpacked: file size, magic, version, then the size
// claimed. The result holds copies of its texts, so `bytes` need not outlive the call.
ReplayFile ReplayFile::Decode(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) throw ReplayError("the file is too large for a replay");
    // A file shorter than the magic gives a shorter piece, which compares unequal instead of
    // throwing.
    if (bytes.substr(0, kMagic.size()) != kMagic) throw ReplayError("not a replay file");
    Reader r(bytes.substr(kMagic.size()));
    const std::uint8_t version = r.U8();
    if (version != kVersion)
        throw ReplayError("a replay of format " + std::to_string(version) + ", this game reads " +
                          std::to_string(kVersion));
    const std::uint8_t packing = r.U8();
    const std::uint64_t size = r.Varint();
    if (size > kMaxBody) throw ReplayError("the recording is larger than any battle's");
    const std::string_view rest = r.Rest();
    if (packing == kStored) {
        if (rest.size() != size) throw ReplayError("the file is cut short or has bytes to spare");
        return ReadBody(rest);
    }
    if (packing != kZlib) throw ReplayError("the recording is packed in an unknown way");
    // Must be read before Rest() is taken, so that the stream begins just after its four bytes.
    const auto check = static_cast<std::uint32_t>(r.Fixed(4));
    const std::string_view stream = r.Rest();
    std::string body(static_cast<std::size_t>(size), '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw ReplayError("out of memory");
    // zlib's input pointer may lack const, hence the cast; inflate does not write through it. The
    // lengths fit zlib's counters, as the file is at most 16 MiB and the body 64 MiB.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    // One byte of room past the size said, to see a body that goes on beyond it.
    char spare = 0;
    z.next_out = reinterpret_cast<Bytef*>(body.data());
    z.avail_out = static_cast<uInt>(body.size());
    int rc = inflate(&z, Z_FINISH);
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        z.next_out = reinterpret_cast<Bytef*>(&spare);
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
    }
    // Both numbers are taken out so that inflateEnd can run ahead of the throws below; a z_stream
    // has no destructor to free its memory.
    const std::uint64_t unpacked = z.total_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    // The order of these tests picks the message. A stream of 12 bytes that claims 10 fills the
    // body, then the spare byte, and is caught here with 11 unpacked. Input used up without an end
    // mark is a cut file; any other failure to reach the end is damage.
    if (unpacked > size) throw ReplayError("the recording unpacks larger than it says");
    if (rc == Z_BUF_ERROR && left == 0)
        throw ReplayError("the file is cut short: the recording stops before its end");
    if (rc != Z_STREAM_END) throw ReplayError("the recording is damaged (it does not unpack)");
    if (unpacked != size) throw ReplayError("the recording unpacks smaller than it says");
    if (left != 0) throw ReplayError("bytes follow the end of the recording");
    // Last, so that a file cut short says so.
    if (crc32(0, reinterpret_cast<const Bytef*>(stream.data()), static_cast<uInt>(stream.size())) !=
        check)
        throw ReplayError("the recording is damaged (its check does not match)");
    return ReadBody(body);
}

}  // namespace ry
