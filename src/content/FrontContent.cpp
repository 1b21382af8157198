/*
 * Turns garage.json into a GarageDef in one pass: first the showroom's own values, then one
 * ShowroomCarDef per car, appended in file order. Each number is read together with the range it
 * must lie in. What a range cannot express, such as an empty clip id, the number of cars or the
 * terms of car 0, is checked by hand and reported through Fail on the node concerned.
 */
#include "content/FrontContent.h"

#include <string>

#include "platform/content/Content.h"
#include "platform/render/AssetCatalogue.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {
constexpr int kMaxPrice = 1000000;
constexpr int kMaxStat = 100;  // shown as a percentage
}  // namespace

GarageDef LoadGarage(ContentLibrary& content) {
    const ContentNode root = content.Get(kGarageFile);
    GarageDef def;
    const ContentNode showroom = root["showroom"];
    // The menu stands car i at spacing * i along the row, so with 14 car 2 is at 28. The lower
    // bound keeps neighbours from sharing one spot.
    def.spacing = showroom["spacing"].Float(1, 1000);
    def.cameraOffset = showroom["camera_offset"].Vec3();
    def.engineClip = showroom["engine_clip"].String();
    if (def.engineClip.empty()) showroom["engine_clip"].Fail("a clip id must not be empty");
    def.engineVolume = showroom["engine_volume"].Float(0, 1);
    def.confettiSeconds = showroom["confetti_seconds"].Float(0.01f, 60);
    def.confettiLook = AssetCatalogue::EffectId(showroom["confetti_look"]);
    const ContentNode look = showroom["look"];
    def.look.background = look["background"].Color();
    def.look.floor = look["floor"].Color();
    def.look.wall = look["wall"].Color();
    def.look.stage = look["stage"].Color();
    def.look.stageHeight = look["stage_height"].Float(0, 2);
    def.look.shade = look["shade"].Color();
    const ContentNode backdrop = showroom["backdrop"];
    def.backdrop.radius = backdrop["radius"].Float(1, 500);
    def.backdrop.height = backdrop["height"].Float(-50, 100);
    // Radians to either side of the middle, so the upper bound lies just past pi, where the two
    // sides together make a full circle.
    def.backdrop.sweep = backdrop["sweep"].Float(0, 3.2f);
    def.backdrop.period = backdrop["period"].Float(1, 3600);
    def.backdrop.aimHeight = backdrop["aim_height"].Float(-10, 50);

    const ContentNode cars = root["cars"];
    // Car i of the showroom is car i of the battle: the stored "CurrentCar" means both.
    if (cars.Size() != static_cast<std::size_t>(kCarCount))
        cars.Fail("expected " + std::to_string(kCarCount) + " cars, found " +
                  std::to_string(cars.Size()));
    // The count is settled by now, so this leaves exactly kCarCount entries. The menu indexes them
    // by car number without a check of its own, and front() below needs a list that is not empty.
    for (const ContentNode car : cars) {
        ShowroomCarDef c;
        c.owned = car["owned"].Bool();
        c.price = car["price"].Int(0, kMaxPrice);
        c.damage = car["damage"].Int(0, kMaxStat);
        c.accuracy = car["accuracy"].Int(0, kMaxStat);
        c.stability = car["stability"].Int(0, kMaxStat);
        c.power = car["power"].Int(0, kMaxStat);
        def.cars.push_back(c);
    }
    // Car 0 is everybody's first car: the garage always counts it owned.
    if (!def.cars.front().owned || def.cars.front().price != 0)
        cars[0].Fail("car 0 is owned and free in the scene");
    return def;
}

}  // namespace ry
