// What `state` and `tree` print for an object.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ry {
namespace {

// "ry::ShineEffect" -> "ShineEffect": scripts name the game's types as its code does.
std::string TypeName(const Component& component) {
    // Through a reference to a polymorphic class typeid gives the type of the actual object, not
    // Component.
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer has to be released with std::free
    // and not with delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails the raw name is printed, so a component is still listed.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.starts_with("ry::")) name.erase(0, 4);
    return name;
}

nlohmann::ordered_json Triple(Vec3 v) {
    return nlohmann::ordered_json::array({TidyFloat(v.x), TidyFloat(v.y), TidyFloat(v.z)});
}

}  // namespace

// Keys print in the order they are set here. The widget keys appear only when the object has such
// a component, so a script's reader must expect them to be missing.
nlohmann::ordered_json ScriptRunner::Describe(const GameObject& object) const {
    nlohmann::ordered_json j;
    j["path"] = Engine::PathOf(object);
    j["name"] = object.name();
    j["active"] = object.activeInHierarchy();
    j["self"] = object.activeSelf();
    j["tag"] = object.tag();
    j["position"] = Triple(object.transform().position());

    // One "text" key serves both types; on an object that has both, Text wins.
    if (auto* text = object.GetComponent<Text>())
        j["text"] = text->text;
    else if (auto* field = object.GetComponent<InputField>())
        j["text"] = field->text();
    if (auto* image = object.GetComponent<Image>()) {
        j["fill"] = TidyFloat(image->fillAmount());
        j["sprite"] = image->sprite;
    }
    auto* graphic = object.GetComponent<Graphic>();
    if (graphic) {
        Color c = graphic->color;
        j["color"] = nlohmann::ordered_json::array(
            {TidyFloat(c.r), TidyFloat(c.g), TidyFloat(c.b), TidyFloat(c.a)});
    }
    // Kept in a variable, as `graphic` is, because the choice for "enabled" below needs both. An
    // object with neither gets no "enabled" key.
    auto* selectable = object.GetComponent<Selectable>();
    if (selectable) j["interactable"] = selectable->interactable;
    if (auto* slider = object.GetComponent<Slider>()) j["value"] = TidyFloat(slider->value());
    // The widget a player sees and operates: the control when there is one, else the graphic.
    if (const Component* widget = selectable ? static_cast<const Component*>(selectable) : graphic)
        j["enabled"] = widget->enabled();
    if (auto* toggle = object.GetComponent<Toggle>()) j["isOn"] = toggle->isOn();
    if (auto* audio = object.GetComponent<AudioSource>()) {
        j["clip"] = audio->clip;
        j["volume"] = TidyFloat(audio->volume);
        j["playing"] = audio->isPlaying();
    }

    // Starts as an array so that an object without living components prints []. Components that
    // are no longer alive can still be in the list and are skipped.
    auto components = nlohmann::ordered_json::array();
    for (auto& c : object.components())
        if (c->alive())
            components.push_back(
                nlohmann::ordered_json{{"type", TypeName(*c)}, {"enabled", c->enabled()}});
    j["components"] = std::move(components);

    // The probes run last, on the finished object, so they can add keys or replace those set
    // above.
    for (auto& probe : probes_) probe(object, j);
    return j;
}

}  // namespace ry
