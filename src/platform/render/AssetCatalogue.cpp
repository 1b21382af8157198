#include "platform/render/AssetCatalogue.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/content/Content.h"

namespace ry {
namespace {

// Meshes MeshLibrary builds; the car ids pick a body shape each.
// Shapes MeshLibrary builds in code; the models are the catalogue file's.
constexpr std::array<std::string_view, 19> kMeshes{
    "cube",     "sphere",       "cylinder",      "floor",         "floor_bowl",
    "wall",     "ramp",         "marker",        "buoy",          "heal_buoy_ring",
    "heal_pad", "pickup_power", "pickup_shield", "pickup_rocket", "pickup_crate",
    "pillar",   "tyre_stack",   "whirlpool",     "rocket"};

// Splits a 0xRRGGBB number into channels from 0 to 1; alpha is a separate argument because bits
// above the low 24 are masked away. For 0x27AE60 red is 0x27 = 39, so 39 / 255 = 0.153, green is
// 174 / 255 = 0.682 and blue is 96 / 255 = 0.376.
constexpr Color Rgb(int rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            a};
}

// Leaves radius, border, shading and icon at their defaults, so just the filled rectangle is
// drawn.
SpriteLook Flat(Color c) {
    return {.shape = SpriteShape::Rect, .color = c};
}
SpriteLook Panel(Color c, float radius = 28) {
    return {
        .shape = SpriteShape::Rounded, .color = c, .radius = radius, .border = 6, .shaded = true};
}
// The icon is taken by value and moved into the look; left out, it stays empty and no text is
// drawn over the shape.
SpriteLook Button(Color c, std::string icon = {}) {
    return {.shape = SpriteShape::Rounded,
            .color = c,
            .radius = 22,
            .border = 5,
            .shaded = true,
            .icon = std::move(icon)};
}
// A calendar day: its day and reward labels sit above and below the icon.
SpriteLook DayCard(Color c, std::string icon, Color iconColor = Rgb(0xFFFFFF)) {
    // Radius, border and shading come from Button, so a change there also reaches the calendar
    // cards.
    SpriteLook look = Button(c, std::move(icon));
    look.iconColor = iconColor;
    look.iconWithLabels = true;
    return look;
}
// Sets no radius, since the corner radius applies to rounded shapes. The icon has no default here,
// so an entry without one passes an empty string.
SpriteLook Round(Color c, std::string icon) {
    return {.shape = SpriteShape::Circle,
            .color = c,
            .border = 5,
            .shaded = true,
            .icon = std::move(icon)};
}

// Built on the first call and then shared. The transparent comparator lets a string_view be looked
// up without making a std::string first. The map is ordered by id, not as written below, and of
// two entries with the same id it would silently keep the first.
const std::map<std::string, SpriteLook, std::less<>>& Sprites() {
    static const std::map<std::string, SpriteLook, std::less<>> table{
        // Battle HUD.
        {"hud/vignette", {.shape = SpriteShape::EdgeShade, .color = Rgb(0x000000, 0.85f)}},
        {"hud/health_back", Panel(Rgb(0xFFFFFF), 14)},
        {"hud/health_fill", {.shape = SpriteShape::Rounded, .color = Rgb(0xFFFFFF), .radius = 10}},
        {"hud/counter_back", Panel(Rgb(0xFFFFFF), 18)},
        {"hud/btn_more_games", Round(Rgb(0x8E44AD), "\u2605")},
        {"hud/btn_camera", Round(Rgb(0x2C3E50), "\u25CE")},
        {"hud/btn_pause", Round(Rgb(0x2C3E50), "II")},
        {"hud/btn_rocket", Round(Rgb(0xC0392B), "\u27A4")},
        {"hud/btn_left", Round(Rgb(0x34495E, 0.55f), "\u25C0")},
        {"hud/btn_right", Round(Rgb(0x34495E, 0.55f), "\u25B6")},
        {"hud/btn_gas", Round(Rgb(0x27AE60, 0.55f), "\u25B2")},
        {"hud/btn_brake", Round(Rgb(0xC0392B, 0.55f), "\u25BC")},
        {"hud/enemy_marker", Round(Rgb(0xFFFFFF), "")},
        // The pick-ups' timers.
        {"hud/shield_icon", Round(Rgb(0x2E86C1), "\u2B22")},
        {"hud/power_icon", Round(Rgb(0xC0392B), "\u26A1")},
        {"hud/timer_fill", {.shape = SpriteShape::Rounded, .color = Rgb(0xFFFFFF), .radius = 8}},
        // Panels and buttons.
        {"ui/dim", Flat(Rgb(0xFFFFFF))},
        {"ui/panel", Panel(Rgb(0x22313F))},
        {"ui/btn_green", Button(Rgb(0x27AE60))},
        {"ui/btn_orange", Button(Rgb(0xE67E22))},
        {"ui/btn_blue", Button(Rgb(0x2E86C1))},
        {"ui/btn_red", Button(Rgb(0xC0392B))},
        {"ui/btn_grey", Button(Rgb(0x7F8C8D))},
        {"ui/btn_video", Button(Rgb(0x8E44AD), "\u25B6")},
        {"ui/btn_menu", Button(Rgb(0x2E86C1), "\u2630")},
        {"ui/btn_restart", Button(Rgb(0xE67E22), "\u21BB")},
        {"ui/btn_next", Button(Rgb(0x27AE60), "\u27A4")},
        {"ui/btn_skip", Button(Rgb(0x2C3E50, 0.85f), "\u00BB")},
        {"ui/btn_close", Round(Rgb(0xC0392B), "\u2715")},
        {"ui/btn_back", Round(Rgb(0x2C3E50), "\u2190")},
        {"ui/treasure_chest",
         {.shape = SpriteShape::Rounded,
          .color = Rgb(0xA0522D),
          .radius = 30,
          .border = 10,
          .shaded = true,
          .icon = "$",
          .iconColor = Rgb(0xF1C40F)}},
        {"ui/victory_banner", Panel(Rgb(0xF1C40F), 40)},
        {"ui/letterbox", Flat(Rgb(0xFFFFFF))},
        {"ui/background", Flat(Rgb(0x1B2631))},
        {"ui/logo",
         {.shape = SpriteShape::Logo,
          .color = Rgb(0xC0392B),
          .icon = "RAMYARD",
          .iconColor = Rgb(0xF4D03F)}},
        {"ui/coin", Round(Rgb(0xF1C40F), "$")},
        // Locked: a padlock, never a cross that reads as a close button.
        {"ui/lock",
         {.shape = SpriteShape::Padlock,
          .color = Rgb(0xD4AC0D),
          .border = 4,
          .iconColor = Rgb(0xBDC3C7)}},
        {"ui/lock_veil", Panel(Rgb(0x17202A, 0.72f), 32)},
        {"ui/bar_back", Panel(Rgb(0x17202A), 12)},
        {"ui/bar_fill", {.shape = SpriteShape::Rounded, .color = Rgb(0xFFFFFF), .radius = 10}},
        {"ui/slider_track", Panel(Rgb(0x17202A), 12)},
        {"ui/slider_handle", Round(Rgb(0xECF0F1), "")},
        {"ui/toggle_on", Round(Rgb(0x27AE60), "\u2714")},
        {"ui/toggle_off", Round(Rgb(0x7F8C8D), "")},
        {"ui/input", Panel(Rgb(0xECF0F1), 14)},
        {"ui/white", Flat(Rgb(0xFFFFFF))},
        // The menu and the boot scenes.
        {"ui/splash_back", Flat(Rgb(0x17202A))},
        {"ui/loading_back", Flat(Rgb(0x1B2631))},
        // Opaque: the menu's panels stand in front of the showroom, which only the garage shows.
        {"ui/menu_back", Flat(Rgb(0x34495E))},
        // Over the showroom's sweep, which shows through behind the menu's panels.
        {"ui/menu_veil", Flat(Rgb(0x17202A, 0.35f))},
        {"ui/menu_veil_dark", Flat(Rgb(0x17202A, 0.62f))},
        {"ui/btn_plain", Button(Rgb(0x34495E))},
        {"ui/btn_play", Button(Rgb(0x27AE60), "\u25B6")},
        {"ui/btn_exit", Round(Rgb(0xC0392B), "\u2715")},
        {"ui/btn_gift", Round(Rgb(0xE67E22), "\u2605")},
        {"ui/btn_home", Round(Rgb(0x2E86C1), "\u2302")},
        {"ui/btn_left", Round(Rgb(0x2C3E50), "\u25C0")},
        {"ui/btn_right", Round(Rgb(0x2C3E50), "\u25B6")},
        {"ui/btn_profile", Round(Rgb(0x8E44AD), "\u263A")},
        {"ui/btn_settings", Round(Rgb(0x566573), "\u2699")},
        {"ui/coin_box", Panel(Rgb(0x17202A, 0.9f), 24)},
        {"ui/input_box", Panel(Rgb(0xECF0F1), 14)},
        {"ui/level_button", Button(Rgb(0x2874A6))},
        // Gold stars for a level won; an open level not yet won shows their outlines.
        {"ui/level_stars",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0xFFFFFF, 0.0f),
          .icon = "\u2605\u2605\u2605",
          .iconColor = Rgb(0xF1C40F)}},
        {"ui/level_stars_empty",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0xFFFFFF, 0.0f),
          .icon = "\u2606\u2606\u2606",
          .iconColor = Rgb(0xAEB6BF)}},
        {"ui/mode_derby",
         {.shape = SpriteShape::ArenaYard,
          .color = Rgb(0xB03A2E),
          .radius = 32,
          .border = 6,
          .shaded = true}},
        {"ui/mode_whirlpool",
         {.shape = SpriteShape::ArenaBowl,
          .color = Rgb(0x1F618D),
          .radius = 32,
          .border = 6,
          .shaded = true}},
        {"ui/row", Panel(Rgb(0x2C3E50, 0.9f), 16)},
        {"ui/tick", Round(Rgb(0x27AE60), "\u2714")},
        {"ui/toggle_back", Panel(Rgb(0x566573), 20)},
        {"ui/maletoggle", Round(Rgb(0x2E86C1), "\u2642")},
        {"ui/femaletoggle", Round(Rgb(0xC2185B), "\u2640")},
        // The daily reward calendar and the star prompt.
        {"daily/day_active", DayCard(Rgb(0x27AE60), "\u2605")},
        {"daily/day_claimed", DayCard(Rgb(0x566573), "\u2714")},
        // A day not yet due: plain, with nothing that reads as shut or as a close button.
        {"daily/day_locked", DayCard(Rgb(0x34495E), "")},
        {"daily/day_next", DayCard(Rgb(0xE67E22), "\u2192")},
        {"daily/tick", Round(Rgb(0x27AE60), "\u2714")},
        {"menu/btn_rate_us", Round(Rgb(0xF1C40F), "\u2605")},
        {"rate/star_filled",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0xFFFFFF, 0.0f),
          .icon = "\u2605",
          .iconColor = Rgb(0xF1C40F)}},
        {"rate/star_empty",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0xFFFFFF, 0.0f),
          .icon = "\u2606",
          .iconColor = Rgb(0xBDC3C7)}},
        {"rate/star_glow", {.shape = SpriteShape::Circle, .color = Rgb(0xF9E79F, 0.5f)}},
        // The immediate-mode overlay: the sandbox ad networks' ads and the ad manager's
        // waiting and no-ad images.
        {"AdSandboxBanner",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0xF4F6F7),
          .border = 3,
          .icon = "TEST AD",
          .iconColor = Rgb(0x2C3E50)}},
        {"AdSandboxFullScreen",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0x17202A),
          .icon = "TEST AD",
          .iconColor = Rgb(0xF1C40F)}},
        {"LoadingAd",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0x000000, 0.75f),
          .icon = "LOADING AD...",
          .iconColor = Rgb(0xFFFFFF)}},
        {"NoAdAvailable",
         {.shape = SpriteShape::Rect,
          .color = Rgb(0x000000, 0.75f),
          .icon = "NO AD AVAILABLE",
          .iconColor = Rgb(0xFFFFFF)}},
        // Over the cars, in the world.
        {"world/health_bar_back", Flat(Rgb(0xFFFFFF))},
        {"world/health_bar_fill", Flat(Rgb(0xFFFFFF))},
    };
    return table;
}

using EffectTable = std::map<std::string, EffectLook, std::less<>>;

// Matches the node's text exactly, case included: "glow" gives Glow, but "Glow" matches no entry
// and fails the node.
EffectLayerKind LayerKind(const ContentNode& node) {
    const std::string kind = node.String();
    static const std::pair<const char*, EffectLayerKind> kinds[] = {
        {"glow", EffectLayerKind::Glow},   {"spark", EffectLayerKind::Spark},
        {"smoke", EffectLayerKind::Smoke}, {"debris", EffectLayerKind::Debris},
        {"flash", EffectLayerKind::Flash}, {"bubble", EffectLayerKind::Bubble}};
    for (auto [name, k] : kinds)
        if (kind == name) return k;
    // The failure is raised on the node itself, so the error can point at the place in the
    // content; the return below it only gives this path a value.
    node.Fail("unknown effect layer kind \"" + kind + "\"");
    return EffectLayerKind::Glow;
}

// Turns each key under "effects" into a look. The first layer's five values are read without a Has
// test, so an effect has to give them all; "layers" may be absent, which leaves the list empty.
EffectTable ReadEffects(const ContentNode& effects) {
    EffectTable table;
    for (const std::string& id : effects.Keys()) {
        const ContentNode e = effects[id];
        EffectLook look{.color = e["color"].Color(),
                        .count = e["count"].Int(1, 500),
                        .spread = e["spread"].Float(0, 100),
                        .rise = e["rise"].Float(-100, 100),
                        .size = e["size"].Float(0.001f, 100)};
        // A layer has to give kind, color and size; the rest fall back to the defaults written
        // here. A layer with just those three is one billboard that does not spread or rise and
        // runs for the effect's whole duration (start 0, life 1). A layer that runs once is
        // written by leaving period out, as 0 lies below the 0.05 bound given for it.
        if (e.Has("layers"))
            for (const ContentNode layer : e["layers"])
                look.layers.push_back(
                    {.kind = LayerKind(layer["kind"]),
                     .color = layer["color"].Color(),
                     .count = layer.Has("count") ? layer["count"].Int(1, 500) : 1,
                     .spread = layer.Has("spread") ? layer["spread"].Float(0, 100) : 0.0f,
                     .rise = layer.Has("rise") ? layer["rise"].Float(-100, 100) : 0.0f,
                     .size = layer["size"].Float(0.001f, 100),
                     .start = layer.Has("start") ? layer["start"].Float(0, 1) : 0.0f,
                     .life = layer.Has("life") ? layer["life"].Float(0.01f, 1) : 1.0f,
                     .period = layer.Has("period") ? layer["period"].Float(0.05f, 100) : 0.0f});
        // The look is moved in to spare a copy of its layers, so it must not be used after this
        // line.
        table.emplace(id, std::move(look));
    }
    return table;
}

// The catalogue file in parsed form. Once Read has stored it, it is held as const, which is what
// lets lookups hand out pointers and views into it.
struct Catalogue {
    EffectTable effects;
    // A vector of id and file, not a map, so the order in which the keys were read is kept for
    // TextureFiles.
    std::vector<std::pair<std::string, std::string>> textures;
    std::map<std::string, std::string, std::less<>> models;
    std::map<std::string, float, std::less<>> worldTiles;
    // From a mesh id to the model that replaces it and the distance beyond which it does.
    std::map<std::string, std::pair<std::string, float>, std::less<>> far;
    // From a mesh id to the id of its lighter model, not to a file; the file is found through the
    // models map.
    std::map<std::string, std::string, std::less<>> low;
};

const Catalogue& Read() {
    // Kept only once it has read cleanly: a broken file fails every scene that names an
    // effect or a model, not just the first.
    static std::unique_ptr<const Catalogue> catalogue;
    if (!catalogue) {
        const ContentFile file = ContentFile::Load(ContentLibrary::DefaultDir(), "catalogue");
        const ContentNode root = file.Root();
        // Filled as a local, so an error part way through discards what was read and leaves the
        // static pointer null.
        Catalogue c;
        c.effects = ReadEffects(root["effects"]);
        const ContentNode textures = root["textures"];
        for (const std::string& id : textures.Keys())
            c.textures.emplace_back(id, textures[id].String());
        // Models have to be read before the far and low models, because both check their targets
        // against this map. Read later, it would be empty and each target would be reported as
        // unknown.
        const ContentNode models = root["models"];
        for (const std::string& id : models.Keys()) c.models.emplace(id, models[id].String());
        const ContentNode far = root["far_models"];
        for (const std::string& id : far.Keys()) {
            const ContentNode f = far[id];
            const std::string model = f["model"].String();
            // The target must be a model listed in the file. A shape known only from kMeshes, such
            // as "cube", is refused here even though HasMesh accepts it.
            if (!c.models.contains(model)) f["model"].Fail("unknown model \"" + model + "\"");
            c.far.emplace(id, std::pair{model, f["beyond"].Float(1, 10000)});
        }
        const ContentNode low = root["low_models"];
        for (const std::string& id : low.Keys()) {
            const std::string model = low[id].String();
            // The same rule as for far models: the lighter model must itself be listed under
            // "models".
            if (!c.models.contains(model)) low[id].Fail("unknown model \"" + model + "\"");
            c.low.emplace(id, model);
        }
        const ContentNode tiles = root["world_tiles"];
        // The lower bound is above 0, which leaves 0 free as WorldTile's answer for a mesh without
        // an entry.
        for (const std::string& id : tiles.Keys())
            c.worldTiles.emplace(id, tiles[id].Float(0.01f, 1000));
        // Has to stay the last step: from here on the catalogue counts as read, and later calls
        // return it without touching the file again.
        catalogue = std::make_unique<const Catalogue>(std::move(c));
    }
    return *catalogue;
}

// May load the file on the first call, so a content error can come out of any effect lookup.
const EffectTable& Effects() {
    return Read().effects;
}

// The caller does the lookup and passes its result as `known`; this only builds the error or
// returns the id. With kind "mesh" and the text x, the message is: unknown mesh id "x".
std::string CheckedId(const ContentNode& node, bool known, std::string_view kind) {
    std::string id = node.String();
    if (!known) node.Fail("unknown " + std::string(kind) + " id \"" + id + "\"");
    return id;
}

}  // namespace

// The code-built names are tried first, so asking for "cube" never opens the catalogue file. Any
// other id does on first use, and can raise its content error.
bool AssetCatalogue::HasMesh(std::string_view id) {
    return std::find(kMeshes.begin(), kMeshes.end(), id) != kMeshes.end() ||
           Read().models.contains(id);
}

// Looks only in the file's models, so a code-built shape without an entry there gives none. The
// stored path is joined to AssetsDir, so entries are written relative to that folder.
std::optional<std::filesystem::path> AssetCatalogue::ModelFile(std::string_view id) {
    const auto& models = Read().models;
    const auto it = models.find(id);
    if (it == models.end()) return std::nullopt;
    return AssetsDir() / it->second;
}

const std::vector<std::pair<std::string, std::string>>& AssetCatalogue::TextureFiles() {
    return Read().textures;
}

// A mesh without an entry is a normal case, not an error, and gives 0.
float AssetCatalogue::WorldTile(std::string_view meshId) {
    const auto& tiles = Read().worldTiles;
    const auto it = tiles.find(meshId);
    return it == tiles.end() ? 0.0f : it->second;
}

std::optional<AssetCatalogue::FarModel> AssetCatalogue::Far(std::string_view meshId) {
    const auto& far = Read().far;
    const auto it = far.find(meshId);
    if (it == far.end()) return std::nullopt;
    // The model id becomes a view of the string inside the kept catalogue, so it stays valid after
    // this returns.
    return FarModel{it->second.first, it->second.second};
}

std::optional<std::string_view> AssetCatalogue::LowModel(std::string_view meshId) {
    const auto& low = Read().low;
    const auto it = low.find(meshId);
    if (it == low.end()) return std::nullopt;
    // Views the map's own string; a view of a local copy would dangle once the function returned.
    return std::string_view(it->second);
}

// The parent of the content folder: assets/content gives assets. This relies on the default folder
// having no trailing separator, since parent_path would then strip only the separator.
std::filesystem::path AssetCatalogue::AssetsDir() {
    return ContentLibrary::DefaultDir().parent_path();
}

// Returns a copy, icon text included, which the caller may change without touching the shared
// table.
std::optional<SpriteLook> AssetCatalogue::Sprite(std::string_view id) {
    auto it = Sprites().find(id);
    if (it == Sprites().end()) return std::nullopt;
    return it->second;
}

// Plain white, so tinting by the Image's colour shows that colour unchanged.
const SpriteLook& AssetCatalogue::FallbackSprite() {
    static const SpriteLook look = Flat(Rgb(0xFFFFFF));
    return look;
}

// Points into the kept table, so nothing is copied and the caller must not delete it.
const EffectLook* AssetCatalogue::Effect(std::string_view id) {
    const EffectTable& table = Effects();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

// Code-built shapes come first in their array order, then the models in id order. An id that is in
// both is listed once, at its code-built place.
std::vector<std::string> AssetCatalogue::MeshIds() {
    std::vector<std::string> ids{kMeshes.begin(), kMeshes.end()};
    for (const auto& [id, file] : Read().models)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

// In id order, because the table is a sorted map; needs no file.
std::vector<std::string> AssetCatalogue::SpriteIds() {
    std::vector<std::string> ids;
    for (const auto& [id, look] : Sprites()) ids.push_back(id);
    return ids;
}

// Also in id order, but unlike SpriteIds this may have to read the catalogue file first.
std::vector<std::string> AssetCatalogue::EffectIds() {
    std::vector<std::string> ids;
    for (const auto& [id, look] : Effects()) ids.push_back(id);
    return ids;
}

// Accepts code-built shapes and file models alike, as HasMesh does.
std::string AssetCatalogue::MeshId(const ContentNode& node) {
    return CheckedId(node, HasMesh(node.String()), "mesh");
}

// Checks against the compiled-in table, so a new sprite id has to be added to Sprites before
// content can name it.
std::string AssetCatalogue::SpriteId(const ContentNode& node) {
    return CheckedId(node, Sprites().contains(node.String()), "sprite");
}

// Checks against the catalogue file, so a new effect needs only an entry there. If that file is
// itself broken, its own error is raised before this node is judged.
std::string AssetCatalogue::EffectId(const ContentNode& node) {
    return CheckedId(node, Effect(node.String()) != nullptr, "effect");
}

}  // namespace ry
