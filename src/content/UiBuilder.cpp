/*
 * Turns a content file's description of a screen into engine objects. The constructor reads the
 * reference size and the named font sizes that later steps use. FillCanvas starts the walk, then
 * Children and Widget call each other down the tree, each widget handing its own size on as the
 * parent size of the next level. UiOperations maps names to callables and has to be filled before
 * the canvas is, because controls are bound while they are built. UiWiring looks up finished
 * objects by name, so it comes after the filling. Mistakes in the content are reported through
 * Fail on the node concerned.
 */
#include "content/UiBuilder.h"

#include <set>
#include <utility>

#include "content/BattleContent.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WayOut.h"

namespace ry {
namespace {

// Upper bound for the reference size and for a rectangle's numbers; x and y may also go as far
// below zero.
constexpr float kMaxPixels = 10000;

// Corners as fractions of the parent. Where min and max agree on an axis the anchor is a point
// there; where they differ the widget stretches, so "top-stretch" stretches in x and is a point in
// y.
struct Anchor {
    std::string_view name;
    Vec2 min, max;
};
// y runs down the screen: 0 is the top edge.
constexpr Anchor kAnchors[] = {
    {"top-left", {0, 0}, {0, 0}},           {"top", {0.5f, 0}, {0.5f, 0}},
    {"top-right", {1, 0}, {1, 0}},          {"left", {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"right", {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 1}, {0, 1}},        {"bottom", {0.5f, 1}, {0.5f, 1}},
    {"bottom-right", {1, 1}, {1, 1}},       {"top-stretch", {0, 0}, {1, 0}},
    {"bottom-stretch", {0, 1}, {1, 1}},     {"stretch", {0, 0}, {1, 1}},
};

// Per axis: a point anchor keeps the widget's size and its offset from that point; a stretched
// axis keeps its margins to the parent's edges.
void PlaceAxis(float x, float w, float parent, float anchorMin, float anchorMax, float& pivot,
               float& position, float& sizeDelta) {
    // The exact comparison works because both values come from the literals in kAnchors. Example
    // for "right" in a parent 800 wide, with x 680 and w 100: pivot 1, size 100, position 680 +
    // 100 - 800 = -20, so the right edge stays 20 short of the parent's.
    if (anchorMin == anchorMax) {
        pivot = anchorMin;
        sizeDelta = w;
        position = x + anchorMin * w - anchorMin * parent;
    } else {
        // The anchors themselves are not used here: the formula holds only for a stretch over the
        // whole parent, 0 to 1, the one kind in the table. With parent 800, x 50 and w 600,
        // sizeDelta is -200 and position 50 - 100 = -50: margins of 50 on the left and 150 on the
        // right, whatever the parent's width becomes.
        pivot = 0.5f;
        sizeDelta = w - parent;
        position = x + pivot * sizeDelta;
    }
}

// Maps a word in the content to its enum value by exact match. An unknown word fails with the full
// list of accepted ones, built only then. Nothing is returned after Fail, so this relies on Fail
// not coming back.
template <class E, std::size_t N>
E Choice(const ContentNode& node, const std::pair<std::string_view, E> (&choices)[N]) {
    const std::string name = node.String();
    for (const auto& [known, value] : choices)
        if (known == name) return value;
    std::string all;
    for (const auto& [known, value] : choices)
        all += (all.empty() ? "" : ", ") + std::string(known);
    node.Fail("expected one of " + all + ", found \"" + name + "\"");
}

constexpr std::pair<std::string_view, TweenProperty> kTweenProperties[] = {
    {"position", TweenProperty::Position},
    {"rotation", TweenProperty::Rotation},
    {"scale", TweenProperty::Scale}};
constexpr std::pair<std::string_view, TweenLoop> kTweenLoops[] = {
    {"once", TweenLoop::Once}, {"restart", TweenLoop::Restart}, {"pingpong", TweenLoop::PingPong}};
constexpr std::pair<std::string_view, Ease> kEases[] = {{"linear", Ease::Linear},
                                                        {"in", Ease::InQuad},
                                                        {"out", Ease::OutQuad},
                                                        {"in-out", Ease::InOutQuad}};

// Callers pass the variant's index(), so the order of these words has to follow the order of the
// alternatives in UiOperations::Any.
const char* KindOf(std::size_t index) {
    static const char* const kinds[] = {"no argument", "an integer", "a float", "a bool",
                                        "a string"};
    return kinds[index];
}

}  // namespace

// --- operations --------------------------------------------------------------------------------

void UiOperations::Put(std::string name, Any op) {
    // `name` is passed without a move so that it is still intact for the message. A name offered
    // twice is a mistake in the calling code, not in the content, hence logic_error instead of a
    // node's Fail.
    if (!ops_.emplace(name, std::move(op)).second)
        throw std::logic_error("the UI operation \"" + name + "\" is offered twice");
}
void UiOperations::Add(std::string name, std::function<void()> op) {
    Put(std::move(name), std::move(op));
}
void UiOperations::AddInt(std::string name, std::function<void(int)> op) {
    Put(std::move(name), std::move(op));
}
void UiOperations::AddFloat(std::string name, std::function<void(float)> op) {
    Put(std::move(name), std::move(op));
}
void UiOperations::AddBool(std::string name, std::function<void(bool)> op) {
    Put(std::move(name), std::move(op));
}
void UiOperations::AddString(std::string name, std::function<void(std::string)> op) {
    Put(std::move(name), std::move(op));
}

// The node serves only to place the error at the spot in the content that named the operation. The
// reference returned points into ops_.
const UiOperations::Any& UiOperations::Find(const ContentNode& node,
                                            const std::string& name) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) node.Fail("no " + owner_ + " operation \"" + name + "\" to bind to");
    return it->second;
}

// A button is bound in one of two forms: a bare string names an operation without argument, an
// object names one taking an integer and supplies that integer. Each form accepts only its own
// signature, so a mismatch shows up while the screen is built and not at the first press.
std::function<void()> UiOperations::Click(const ContentNode& node) const {
    if (node.IsString()) {
        const std::string name = node.String();
        const Any& op = Find(node, name);
        if (const auto* plain = std::get_if<std::function<void()>>(&op)) return *plain;
        node.Fail("the operation \"" + name + "\" takes " + KindOf(op.index()) +
                  "; a button gives none (write {\"op\": \"" + name + "\", \"arg\": N})");
    }
    const std::string name = node["op"].String();
    const Any& op = Find(node["op"], name);
    const auto* withInt = std::get_if<std::function<void(int)>>(&op);
    if (!withInt)
        node["op"].Fail("the operation \"" + name + "\" takes " + KindOf(op.index()) +
                        ", not the integer a button gives");
    const int arg = node["arg"].Int();
    // The callable and its argument are copied into the listener, so it does not need this
    // UiOperations later; a temporary one will do. With "arg" 3, each press calls fn(3).
    return [fn = *withInt, arg] { fn(arg); };
}

namespace {
// Hands back a copy of the operation if its signature is exactly F. There is no conversion: an
// operation taking an integer is refused for a slider, which gives a float.
template <class F>
F Typed(const ContentNode& node, const auto& op, std::size_t index, const char* gives) {
    if (const auto* fn = std::get_if<F>(&op)) return *fn;
    node.Fail("the operation \"" + node.String() + "\" takes " + KindOf(index) + ", not the " +
              gives + " this control gives");
}
}  // namespace

std::function<void(float)> UiOperations::Float(const ContentNode& node) const {
    const Any& op = Find(node, node.String());
    return Typed<std::function<void(float)>>(node, op, op.index(), "float");
}
std::function<void(bool)> UiOperations::Bool(const ContentNode& node) const {
    const Any& op = Find(node, node.String());
    return Typed<std::function<void(bool)>>(node, op, op.index(), "bool");
}
std::function<void(std::string)> UiOperations::String(const ContentNode& node) const {
    const Any& op = Find(node, node.String());
    return Typed<std::function<void(std::string)>>(node, op, op.index(), "string");
}

// --- builder -------------------------------------------------------------------------------------

UiBuilder::UiBuilder(Engine& engine, const ContentNode& file) : engine_(engine) {
    const ContentNode ref = file["reference"];
    if (!ref.IsArray() || ref.Size() != 2) ref.Fail("expected a screen size [width, height]");
    reference_ = {ref[0].Float(1, kMaxPixels), ref[1].Float(1, kMaxPixels)};
    // Fonts are optional. Each entry names a size, held to the same 6 to 400 that AddText allows
    // for a size written directly.
    if (file.Has("fonts")) {
        const ContentNode fonts = file["fonts"];
        for (const std::string& name : fonts.Keys()) fonts_[name] = fonts[name].Int(6, 400);
    }
}

// Makes the canvas object without its widgets. The gap before FillCanvas lets a caller add a
// component to the canvas and offer its methods as operations, as the splash scene does with
// SplashManager.
GameObject* UiBuilder::BeginCanvas(GameObject* parent, const ContentNode& node) const {
    GameObject* root = engine_.CreateGameObject(ObjectName(node["name"]), parent);
    auto* canvas = root->AddComponent<ry::Canvas>();
    canvas->sortingOrder = node["sorting_order"].Int(-1000, 1000);
    canvas->referenceWidth = reference_.x;
    canvas->referenceHeight = reference_.y;
    return root;
}

void UiBuilder::FillCanvas(GameObject& canvas, const ContentNode& node,
                           const UiOperations& ops) const {
    // Top-level widgets have the reference screen as their parent, so their rectangles are
    // measured against it.
    Children(canvas, node["widgets"], reference_, ops);
    if (!node.BoolOr("active", true)) canvas.SetActive(false);
}

GameObject* UiBuilder::Canvas(GameObject* parent, const ContentNode& node,
                              const UiOperations& ops) const {
    GameObject* canvas = BeginCanvas(parent, node);
    FillCanvas(*canvas, node, ops);
    return canvas;
}

// Names have to differ only among the widgets of one list; the same name may come back elsewhere
// in the tree. UiWiring::Object is stricter, but only about the names it is asked for.
void UiBuilder::Children(GameObject& parent, const ContentNode& list, Vec2 parentSize,
                         const UiOperations& ops) const {
    std::set<std::string> names;
    for (const ContentNode widget : list) {
        // Paths name objects by their names, so siblings must differ.
        const std::string name = ObjectName(widget["name"]);
        if (!names.insert(name).second)
            widget["name"].Fail("a sibling is already named \"" + name + "\"");
        Widget(parent, widget, parentSize, ops);
    }
}

// Builds one widget and everything below it. The rectangle comes first because the children are
// placed against its size; the children follow the widget's own components, and an inactive widget
// is switched off only once its whole subtree stands.
GameObject* UiBuilder::Widget(GameObject& parent, const ContentNode& node, Vec2 parentSize,
                              const UiOperations& ops) const {
    GameObject* o = engine_.CreateGameObject(ObjectName(node["name"]), &parent);
    const Vec2 size = Place(*o, node, parentSize);

    if (node.Has("image")) {
        const ContentNode image = node["image"];
        auto* img = o->AddComponent<Image>();
        img->sprite = AssetCatalogue::SpriteId(image["sprite"]);
        if (image.Has("color")) img->color = image["color"].Color();
        img->SetFillAmount(image.FloatOr("fill", 1));
        img->raycastTarget = image.BoolOr("raycast", true);
    }
    if (node.Has("text")) AddText(*o, node["text"]);
    if (node.Has("particles")) {
        const ContentNode p = node["particles"];
        auto* effect = o->AddComponent<ParticleEffect>();
        effect->duration = p["duration"].Float(0.01f, 60);
        effect->loop = p["loop"].Bool();
        effect->playOnAwake = p["play_on_awake"].Bool();
    }

    // A press reaches a control through what it draws.
    int controls = 0;
    // The kinds are checked before any control is added. A widget with both "button" and "toggle"
    // passes the first, then brings the count to 2 and fails at "toggle".
    for (const char* kind : {"button", "slider", "toggle", "input"})
        if (node.Has(kind)) {
            if (++controls > 1) node[kind].Fail("a widget carries one control at most");
            if (!node.Has("image")) node[kind].Fail("a control needs an image to be pressed");
        }
    if (node.Has("button")) {
        // Click resolves the name right here, so an unknown operation stops the build.
        o->AddComponent<Button>()->onClick.AddListener(ops.Click(node["button"]));
    }
    if (node.Has("slider")) {
        const ContentNode s = node["slider"];
        auto* slider = o->AddComponent<Slider>();
        // The range is set before the value, which starts at min when none is given. Equal ends
        // are accepted, but a min of 2 with no max is refused, since max falls back to 1.
        slider->minValue = s.FloatOr("min", 0);
        slider->maxValue = s.FloatOr("max", 1);
        if (slider->maxValue < slider->minValue) s["max"].Fail("below the slider's min");
        // Set without notice and before the listener is added, so that building the screen does
        // not run the operation as if the player had moved the slider. The toggle and the input
        // field below keep to the same order.
        slider->SetValueWithoutNotify(s.FloatOr("value", slider->minValue));
        if (s.Has("on_change")) slider->onValueChanged.AddListener(ops.Float(s["on_change"]));
    }
    if (node.Has("toggle")) {
        const ContentNode t = node["toggle"];
        auto* toggle = o->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(t.BoolOr("on", false));
        if (t.Has("on_change")) toggle->onValueChanged.AddListener(ops.Bool(t["on_change"]));
    }
    if (node.Has("input")) {
        const ContentNode in = node["input"];
        auto* field = o->AddComponent<InputField>();
        field->characterLimit = in.IntOr("limit", 0);
        if (field->characterLimit < 0) in["limit"].Fail("a character limit is 0 (none) or more");
        field->SetTextWithoutNotify(in.StringOr("text", ""));
        if (in.Has("on_change")) field->onValueChanged.AddListener(ops.String(in["on_change"]));
        if (in.Has("on_end_edit")) field->onEndEdit.AddListener(ops.String(in["on_end_edit"]));
    }
    // What the back action does here: true presses this widget's button, false does nothing, and
    // anything else is read as an operation in either of Click's forms. The last needs no button,
    // so a plain panel can use it.
    if (node.Has("back")) {
        const ContentNode back = node["back"];
        auto* mark = o->AddComponent<WayOut>();
        if (back.IsBool()) {
            mark->kind = back.Bool() ? WayOut::Kind::Press : WayOut::Kind::Nothing;
            if (back.Bool() && !node.Has("button"))
                back.Fail("only a button is pressed by back (a panel names its way out)");
        } else {
            mark->kind = WayOut::Kind::Run;
            mark->run = ops.Click(back);
        }
    }
    if (node.Has("label")) {
        if (!node.Has("button") && !node.Has("toggle"))
            node["label"].Fail("only a button or a toggle has a label");
        // The label is a child object with anchors at the parent's corners and no size of its own
        // to add, so it covers the button or toggle exactly.
        GameObject* label = engine_.CreateGameObject("Label", o);
        auto* rt = label->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        AddText(*label, node["label"]);
    }
    if (node.Has("tween")) {
        const ContentNode t = node["tween"];
        auto* tween = o->AddComponent<Tween>();
        tween->property = Choice(t["property"], kTweenProperties);
        // Ends that the content leaves out keep the Tween component's own defaults, as do ease and
        // loop.
        if (t.Has("from")) tween->from = t["from"].Vec3();
        if (t.Has("to")) tween->to = t["to"].Vec3();
        if (t.Has("by")) tween->by = t["by"].Vec3();
        tween->duration = t["duration"].Float(0, 60);
        if (t.Has("ease")) tween->ease = Choice(t["ease"], kEases);
        if (t.Has("loop")) tween->loop = Choice(t["loop"], kTweenLoops);
        tween->playOnStart = t.BoolOr("play_on_start", false);
    }
    // A false value is the same as leaving the key out.
    if (node.Has("animator") && node["animator"].Bool()) o->AddComponent<Animator>();

    // `size` is the width and height written in the content, in reference pixels, also for a
    // stretched widget. Child offsets are therefore worked out for the reference layout.
    if (node.Has("children")) Children(*o, node["children"], size, ops);
    if (!node.BoolOr("active", true)) o->SetActive(false);
    return o;
}

// Adds the RectTransform and converts the rectangle, given from the parent's top-left corner, into
// anchor, pivot, position and size. Returns the plain width and height for placing the children.
Vec2 UiBuilder::Place(GameObject& o, const ContentNode& node, Vec2 parent) const {
    auto& rt = *o.AddComponent<RectTransform>();
    const ContentNode rect = node["rect"];
    if (!rect.IsArray() || rect.Size() != 4)
        rect.Fail("expected a rectangle [x, y, width, height] in reference pixels");
    const float x = rect[0].Float(-kMaxPixels, kMaxPixels);
    const float y = rect[1].Float(-kMaxPixels, kMaxPixels);
    const float w = rect[2].Float(0, kMaxPixels);
    const float h = rect[3].Float(0, kMaxPixels);

    // Used when no anchor is named. It is picked by position, so a row added to the table ahead of
    // "center" would change the default.
    const Anchor* anchor = &kAnchors[4];  // centre
    if (node.Has("anchor")) {
        const ContentNode a = node["anchor"];
        const std::string name = a.String();
        anchor = nullptr;
        for (const Anchor& known : kAnchors)
            if (known.name == name) anchor = &known;
        if (!anchor) a.Fail("no anchor \"" + name + "\"");
    }
    rt.anchorMin = anchor->min;
    rt.anchorMax = anchor->max;
    rt.safeArea = node.BoolOr("safe_area", false);
    // Both axes go through the same formula; y needs no flip because rectangles and anchors alike
    // count down from the top.
    PlaceAxis(x, w, parent.x, anchor->min.x, anchor->max.x, rt.pivot.x, rt.anchoredPosition.x,
              rt.sizeDelta.x);
    PlaceAxis(y, h, parent.y, anchor->min.y, anchor->max.y, rt.pivot.y, rt.anchoredPosition.y,
              rt.sizeDelta.y);
    return {w, h};
}

void UiBuilder::AddText(GameObject& o, const ContentNode& node) const {
    auto* text = o.AddComponent<Text>();
    text->text = node["text"].String();
    // A font is either a size in itself or a name from the file's "fonts", which the constructor
    // has already checked for range.
    const ContentNode font = node["font"];
    if (font.IsNumber()) {
        text->fontSize = font.Int(6, 400);
    } else {
        const std::string name = font.String();
        auto it = fonts_.find(name);
        if (it == fonts_.end()) font.Fail("no font \"" + name + "\" in fonts");
        text->fontSize = it->second;
    }
    if (node.Has("color")) text->color = node["color"].Color();
    // Labels sit on top of buttons and panels; they must not swallow presses.
    text->raycastTarget = false;
}

// --- wiring --------------------------------------------------------------------------------------

std::string NumberedName(std::string_view base, int index) {
    // Base "Day" and index 3 give "Day_3".
    return std::string(base) + "_" + std::to_string(index);
}

// Searches depth first, in child order, and never matches the root itself. A match inside the
// first child is found before a second child of that name. Returns null when there is none.
GameObject* FindNamed(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* deeper = FindNamed(*child, name)) return deeper;
    }
    return nullptr;
}

namespace {
// Covers the same objects as FindNamed, root left out, but goes on past a match and below it, so
// nested duplicates count too.
int CountNamed(GameObject& root, std::string_view name) {
    int n = 0;
    for (GameObject* child : root.children())
        n += (child->name() == name) + CountNamed(*child, name);
    return n;
}
}  // namespace

// Gives the one widget of that name at any depth under the root, and never null: a missing or
// ambiguous name fails at the node this wiring was made with.
GameObject* UiWiring::Object(std::string_view name) const {
    GameObject* o = FindNamed(root_, name);
    if (!o)
        where_.Fail("\"" + root_.name() + "\" has no widget named \"" + std::string(name) + "\"");
    // A field points at one object; two of that name would leave it to chance which.
    if (CountNamed(root_, name) > 1)
        where_.Fail("\"" + root_.name() + "\" has more than one widget named \"" +
                    std::string(name) + "\"");
    return o;
}

// For a widget that was found but lacks something its user needs; `kind` completes the sentence.
void UiWiring::Missing(std::string_view name, std::string_view kind) const {
    where_.Fail("the widget \"" + std::string(name) + "\" needs " + std::string(kind));
}

}  // namespace ry
