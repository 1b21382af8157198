/*
 * Reads the cross-promotion settings and builds the objects that use them. ReadPromoSettings
 * starts from promo.json and lays the config section over it; EnsureCrossPromo copies the result
 * into a new CrossPromo component. BuildCrossPromoIcon works the other way round: it builds the
 * picture first, then looks for a component to give it to. The component therefore has to exist
 * before the icon is built, or the icon is handed to nobody.
 */
#include "content/PromoSetup.h"

#include <array>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ry {
namespace {

using Category = CrossPromo::Category;

// The size is written out by hand. A tenth row without a larger size does not compile, and a
// larger size without a row adds an entry that matches an empty name.
constexpr std::array<std::pair<std::string_view, Category>, 9> kCategories{{
    {"Uncategorized", Category::Uncategorized},
    {"Action", Category::Action},
    {"Beauty", Category::Beauty},
    {"Parking", Category::Parking},
    {"Simulation", Category::Simulation},
    {"Doctor", Category::Doctor},
    {"HyperCasual", Category::HyperCasual},
    {"Sports", Category::Sports},
    {"Horror", Category::Horror},
}};

// The match is exact, case included, so "action" is refused. An unknown name ends in Fail instead
// of falling back to Uncategorized.
Category CategoryOf(const ContentNode& node) {
    std::string name = node.String();
    for (auto [member, value] : kCategories)
        if (name == member) return value;
    node.Fail("not a category: \"" + name + "\"");
}

// Each key falls back to what s already holds, so a second call with another node replaces just
// the keys that node has. A link given in both sources ends up as the second one; a link given in
// the first alone survives.
void ReadOver(const ContentNode& node, PromoSettings& s) {
    s.storeTextLink = node.StringOr("storeTextLink", s.storeTextLink);
    s.storeSettingLink = node.StringOr("storeSettingLink", s.storeSettingLink);
    s.storeImagesFolderLink = node.StringOr("storeImagesFolderLink", s.storeImagesFolderLink);
    if (node.Has("selectCategory")) s.selectCategory = CategoryOf(node["selectCategory"]);
}

Vec2 Pair(const ContentNode& node) {
    if (node.Size() != 2) node.Fail("expected [x, y]");
    return {node[0].Float(), node[1].Float()};
}

}  // namespace

PromoSettings ReadPromoSettings(SceneServices& services) {
    PromoSettings settings;
    ReadOver(services.content.Get(kPromoFile), settings);
    if (auto it = services.config.find("promo"); it != services.config.end()) {
        // The section goes back to text and through the content parser, so both sources share one
        // reader, and errors carry this label in place of a file name. A section that is present
        // but no object is refused below.
        ContentFile section = ContentFile::Parse(it->dump(), "config \"promo\"");
        if (!section.Root().IsObject()) section.Root().Fail("expected an object");
        ReadOver(section.Root(), settings);
    }
    return settings;
}

void EnsureCrossPromo(Engine& engine, SceneServices& services) {
    PromoSettings settings = ReadPromoSettings(services);
    GameObject* root = engine.CreateGameObject("CrossPromo");
    GameObject* holders = engine.CreateGameObject("downloadedImagesParent", root);
    auto* promo = root->AddComponent<CrossPromo>();
    promo->storeTextLink = settings.storeTextLink;
    promo->storeSettingLink = settings.storeSettingLink;
    promo->storeImagesFolderLink = settings.storeImagesFolderLink;
    promo->selectCategory = settings.selectCategory;
    promo->downloadedImagesParent = holders;
}

Image* BuildCrossPromoIcon(Engine& engine, GameObject& canvas, SceneServices& services) {
    const ContentNode layout = services.content.Get(kPromoFile)["icon"];
    GameObject* o = engine.CreateGameObject("cpIcon", &canvas);
    auto* rect = o->AddComponent<RectTransform>();
    // Both anchors share one point, so the icon does not stretch with the canvas and takes its
    // size from sizeDelta.
    rect->anchorMin = rect->anchorMax = Pair(layout["anchor"]);
    rect->pivot = Pair(layout["pivot"]);
    rect->anchoredPosition = Pair(layout["position"]);
    rect->sizeDelta = Pair(layout["size"]);
    rect->safeArea = true;
    auto* image = o->AddComponent<Image>();
    image->preserveAspect = true;
    o->AddComponent<Button>();
    o->AddComponent<Animator>();
    // Switched off before the hand-over, so that SetIcon has the last word on whether the icon
    // shows.
    o->SetActive(false);
    if (auto* promo = engine.FindObjectOfType<CrossPromo>()) promo->SetIcon(image);
    return image;
}

}  // namespace ry
