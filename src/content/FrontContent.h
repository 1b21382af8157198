#pragma once
// The front end's content: the layouts of the splash, loading and menu screens (splash.json,
// loading.json, menu.json, read by UiBuilder) and the garage's showroom cars (garage.json).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

class ContentLibrary;

inline constexpr std::string_view kSplashFile = "splash";
inline constexpr std::string_view kLoadingFile = "loading";
inline constexpr std::string_view kMenuFile = "menu";
inline constexpr std::string_view kGarageFile = "garage";

// One showroom car as the scene author sets its VehicleManager.
struct ShowroomCarDef {
    bool owned = false;  // owned in the scene itself, before the store is read
    int price = 0;
    int damage = 0;
    int accuracy = 0;
    int stability = 0;
    int power = 0;
};

// What the showroom is built of: a floor with a back wall, and a round stage under each car.
struct ShowroomLookDef {
    Color background{};  // what the garage's camera sees beyond the walls
    Color floor{};
    Color wall{};
    Color stage{};
    float stageHeight = 0.2f;  // metres; the cars' tyres stand on it
    Color shade{};             // the contact shade under each car (its alpha: how dark)
};

// The shot behind the menu's panels: a sweep across the row of cars (ShowroomBackdrop).
struct BackdropDef {
    float radius = 24;
    float height = 6;
    float sweep = 0.4f;   // radians either side
    float period = 40;    // seconds
    float aimHeight = 1;  // metres above the floor the shot looks at
};

struct GarageDef {
    float spacing = 14;   // metres between neighbouring cars on the showroom floor
    Vec3 cameraOffset{};  // where each car's camera stands, from the car
    ShowroomLookDef look;
    BackdropDef backdrop;
    std::string engineClip;  // what a car's own audio source plays while it is on display
    float engineVolume = 1;
    float confettiSeconds = 2;
    std::string confettiLook;          // effect catalogue id
    std::vector<ShowroomCarDef> cars;  // garage order, as cars.json
};

// Checks the values and that there is one car per car of cars.json.
GarageDef LoadGarage(ContentLibrary& content);

}  // namespace ry
