#pragma once
// The cross-promotion component and its icon, as the scene author places them: the splash
// scene creates the long-lived component, the menu builds the icon on its canvas and hands it
// over. The server addresses and the starting category come from assets/content/promo.json,
// overridden key by key by the "promo" section of the --config file.
#include <string>

#include "crosspromo/CrossPromo.h"

namespace ry {

class Engine;
class GameObject;
class Image;
struct SceneServices;

inline constexpr const char* kPromoFile = "promo";

struct PromoSettings {
    std::string storeTextLink;
    std::string storeSettingLink;
    std::string storeImagesFolderLink;
    CrossPromo::Category selectCategory = CrossPromo::Category::Uncategorized;
};

// promo.json with the config's "promo" keys over it. Throws ContentError naming the file or
// the config section and the key that is wrong.
PromoSettings ReadPromoSettings(SceneServices& services);

// Creates the root object "CrossPromo" with the component and the parent of its hidden picture
// holders. When an instance lives already (a second visit to the splash scene) the new one
// resets "GameToShow" and removes itself, as every later copy does.
void EnsureCrossPromo(Engine& engine, SceneServices& services);

// Builds the promotion icon "cpIcon" (image, button, animator) under `canvas`, hidden, and
// hands it to the living component, if any. Returns the icon's image.
Image* BuildCrossPromoIcon(Engine& engine, GameObject& canvas, SceneServices& services);

}  // namespace ry
