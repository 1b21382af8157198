#pragma once
// Screens from assets/content: canvases of widgets (panels, texts, images, buttons, sliders,
// toggles, input fields) laid out against the file's reference screen, their controls bound by
// name to the operations a scene offers, and the lookups that wire a controller's fields to the
// widgets named after them. Every screen of the game (the battle HUD, the menu, the boot
// scenes) is built with it, so a layout file means the same thing everywhere.
//
// A widget in the file:
//   { "name": "PlayBtn", "rect": [x, y, w, h], "anchor": "center", "active": true,
//     "safe_area": true,  (right under a canvas: laid out, with all under it, in the screen's
//                          safe area, clear of the banner; RectTransform.h)
//     "image":  { "sprite": "ui/btn", "color": "#RRGGBB", "fill": 1, "raycast": true },
//     "text":   { "text": "PLAY", "font": "button" | 44, "color": "#FFFFFF" },
//     "button": "PlayBtn" | { "op": "ModeSelected", "arg": 1 },
//     "back":   true | "ClosePanel" | { "op": ..., "arg": N } | false,
//               (what a phone's back button does while this is the topmost mark on screen:
//               true presses this widget's button; an operation is a panel's own way out;
//               false: a panel with no way out, back does nothing while it shows)
//     "label":  { "text": ..., "font": ... },            (a button's caption)
//     "slider": { "min": 0, "max": 1, "value": 1, "on_change": "MusicSetter" },
//     "toggle": { "on": false, "on_change": "..." },
//     "input":  { "text": "", "limit": 16, "on_change": "...", "on_end_edit": "..." },
//     "tween":  { "property": "scale", "by": [x, y, z], "duration": 0.6, "loop": "pingpong",
//                 "play_on_start": true },
//     "animator": true,
//     "particles": { "duration": 2, "loop": false, "play_on_awake": false },
//     "children": [ ... ] }
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/content/Content.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class Engine;

// The operations a scene offers its controls, by name. Each kind of control takes the kind of
// operation that fits what it reports: a button a plain operation or one with the integer the
// file gives, a slider a float, a toggle a bool, an input field a string.
class UiOperations {
public:
    // `owner` names the operations in messages: "no battle operation \"X\" to bind to".
    explicit UiOperations(std::string owner) : owner_(std::move(owner)) {}

    void Add(std::string name, std::function<void()> op);
    void AddInt(std::string name, std::function<void(int)> op);
    void AddFloat(std::string name, std::function<void(float)> op);
    void AddBool(std::string name, std::function<void(bool)> op);
    void AddString(std::string name, std::function<void(std::string)> op);

    // Member operations of a component, bound weakly: a listener that outlives its target (a
    // scene being torn down) does nothing.
    template <class T>
    void Add(std::string name, T* target, void (T::*fn)()) {
        Add(std::move(name), [t = Ref<T>(target), fn] {
            if (T* p = t.get()) (p->*fn)();
        });
    }
    template <class T>
    void AddInt(std::string name, T* target, void (T::*fn)(int)) {
        AddInt(std::move(name), [t = Ref<T>(target), fn](int v) {
            if (T* p = t.get()) (p->*fn)(v);
        });
    }
    template <class T>
    void AddFloat(std::string name, T* target, void (T::*fn)(float)) {
        AddFloat(std::move(name), [t = Ref<T>(target), fn](float v) {
            if (T* p = t.get()) (p->*fn)(v);
        });
    }
    template <class T>
    void AddBool(std::string name, T* target, void (T::*fn)(bool)) {
        AddBool(std::move(name), [t = Ref<T>(target), fn](bool v) {
            if (T* p = t.get()) (p->*fn)(v);
        });
    }
    template <class T>
    void AddString(std::string name, T* target, void (T::*fn)(std::string)) {
        AddString(std::move(name), [t = Ref<T>(target), fn](std::string v) {
            if (T* p = t.get()) (p->*fn)(std::move(v));
        });
    }

    // The operation that `node` (a button's "button" value) names, with its argument bound.
    std::function<void()> Click(const ContentNode& node) const;
    std::function<void(float)> Float(const ContentNode& node) const;
    std::function<void(bool)> Bool(const ContentNode& node) const;
    std::function<void(std::string)> String(const ContentNode& node) const;

private:
    using Any =
        std::variant<std::function<void()>, std::function<void(int)>, std::function<void(float)>,
                     std::function<void(bool)>, std::function<void(std::string)>>;
    const Any& Find(const ContentNode& node, const std::string& name) const;
    void Put(std::string name, Any op);

    std::string owner_;
    std::map<std::string, Any, std::less<>> ops_;
};

// Builds the canvases of one layout file. The file gives "reference" ([width, height], the
// screen its rects are drawn for) and optionally "fonts" (named sizes).
class UiBuilder {
public:
    UiBuilder(Engine& engine, const ContentNode& file);

    // The canvas object of `node` ("name", "sorting_order") under `parent` (a scene root), with
    // no widgets yet: a controller that the widgets bind to goes on it first.
    GameObject* BeginCanvas(GameObject* parent, const ContentNode& node) const;
    // The canvas's "widgets", bound through `ops`; then its "active" flag.
    void FillCanvas(GameObject& canvas, const ContentNode& node, const UiOperations& ops) const;
    // Both, for a canvas whose controller needs nothing of the canvas object.
    GameObject* Canvas(GameObject* parent, const ContentNode& node, const UiOperations& ops) const;

private:
    // One widget (and its children) under `parent`, laid out inside a parent of `parentSize`
    // reference pixels.
    GameObject* Widget(GameObject& parent, const ContentNode& node, Vec2 parentSize,
                       const UiOperations& ops) const;
    void Children(GameObject& parent, const ContentNode& list, Vec2 parentSize,
                  const UiOperations& ops) const;
    Vec2 Place(GameObject& o, const ContentNode& node, Vec2 parent) const;
    void AddText(GameObject& o, const ContentNode& node) const;

    Engine& engine_;
    Vec2 reference_{1920, 1080};
    std::map<std::string, int, std::less<>> fonts_;
};

// Finds the objects a controller's fields point at, by name, under one root (inactive ones
// included). A missing or ambiguous name, or an object without the widget a field needs, is a
// ContentError at `where` (the part of the file the root was built from).
class UiWiring {
public:
    UiWiring(const ContentNode& where, GameObject& root) : where_(where), root_(root) {}

    GameObject* Object(std::string_view name) const;
    // `kind` says what the field needs, for the message: "a text", "a slider".
    template <class T>
    T* Widget(std::string_view name, std::string_view kind) const {
        T* t = Object(name)->template GetComponent<T>();
        if (!t) Missing(name, kind);
        return t;
    }

    GameObject& root() const { return root_; }
    // A ContentError about the wiring, at the same place in the file.
    [[noreturn]] void Fail(std::string_view what) const { where_.Fail(what); }

private:
    [[noreturn]] void Missing(std::string_view name, std::string_view kind) const;

    ContentNode where_;
    GameObject& root_;
};

// The name of member `index` of a numbered row of objects ("Tick_0", "Car_1"), as the content
// files and scripts name them.
std::string NumberedName(std::string_view base, int index);

// The object of that name under `root`, depth first, inactive ones included; nullptr if none.
GameObject* FindNamed(GameObject& root, std::string_view name);

}  // namespace ry
