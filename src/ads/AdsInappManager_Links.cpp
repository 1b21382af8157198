// The publisher's pages and the game's own store page, opened in the browser or store app.
// Developer names, ids and the application identifier are percent-encoded into the address.
#include <string>

#include "ads/AdsInappManager.h"
#include "platform/device/Device.h"
#include "platform/device/UrlEncoding.h"
#include "platform/engine/Engine.h"

namespace ry {
namespace {

// Turns the chosen store into an index, with the range checked before the array is read; a value
// outside it gives null. The pointer leads into the manager itself and must not outlive it.
const AdsInappManager::StorePages* PagesOf(const AdsInappManager& m) {
    const auto store = static_cast<std::int32_t>(m.selectStore);
    if (store < 0 || store >= AdsInappManager::kStoreCount) return nullptr;
    return &m.storePages[static_cast<std::size_t>(store)];
}

// Play pages carry the id or the name as a query value, while the App Store puts both in the path,
// hence the two encoders. The "id" before the App Store number is fixed text: 123 gives "/id123".
std::string DeveloperAddress(const AdsInappManager& m, const AdsInappManager::DeveloperPage& p) {
    using Kind = AdsInappManager::DeveloperPage::Kind;
    switch (p.kind) {
        case Kind::PlayById:
            return m.googlePlayHost + "/store/apps/dev?id=" + EncodeQueryValue(p.id);
        case Kind::PlayByName:
            return m.googlePlayHost + "/store/apps/developer?id=" + EncodeQueryValue(p.name);
        case Kind::AppStore:
            return m.appStoreHost + "/developer/" + EncodePathSegment(p.name) + "/id" +
                   EncodePathSegment(p.id);
    }
    // Reached only if kind holds none of the three listed values.
    return {};
}

}  // namespace

void AdsInappManager::PrivacyPolicy() {
    const StorePages* pages = PagesOf(*this);
    GetDevice().OpenURL(pages ? pages->privacyPolicy : std::string());
}

void AdsInappManager::MoreGames() {
    const StorePages* pages = PagesOf(*this);
    GetDevice().OpenURL(pages ? DeveloperAddress(*this, pages->moreGames) : std::string());
}

// Does nothing except on Android. The identifier comes from the running app, so the page matches
// the installed package.
void AdsInappManager::RateUs() {
    const Device& device = GetDevice();
    if (device.platform() != RuntimePlatform::Android) return;
    GetDevice().OpenURL(googlePlayHost + "/store/apps/details?id=" +
                        EncodeQueryValue(device.applicationIdentifier()));
}

}  // namespace ry
