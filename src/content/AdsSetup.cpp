/*
 * Creates the sandbox ad networks and the ad manager from the ads content file, at most once while
 * they live. EnsureAdsManager first gets the networks, then adds the manager, fills its ids,
 * options and store pages, and links the two. Network settings are built in layers: the file's
 * sandbox object first, the run's config section over it. A bad value in the file is reported at
 * its own node, while a bad value in the config section comes out as std::invalid_argument with
 * its path.
 */
#include "content/AdsSetup.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/AdsInappManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {
namespace {

// Finds the enum value whose label equals the node's string exactly, case included. There is no
// return after the last line, so this relies on Fail not returning.
template <class E, std::size_t N>
E Choice(const ContentNode& node, const std::array<std::pair<std::string_view, E>, N>& choices) {
    const std::string name = node.String();
    for (const auto& [label, value] : choices)
        if (label == name) return value;
    // The error lists the accepted labels in table order, for example: unknown value "Left"
    // (Custom, Top, Bottom).
    std::string known;
    for (const auto& [label, value] : choices)
        known += (known.empty() ? "" : ", ") + std::string(label);
    node.Fail("unknown value \"" + name + "\" (" + known + ")");
}

// ReadPages walks this table too, so each store named here needs its own entry under the links'
// "stores", whichever store is selected. The array's size is written out: raise it together with a
// new row, since a size larger than the rows would leave entries with empty labels.
constexpr std::array<std::pair<std::string_view, AdsInappManager::Stores>, 10> kStores{{
    {"Tarnwick", AdsInappManager::Stores::Tarnwick},
    {"Brellow", AdsInappManager::Stores::Brellow},
    {"Quorvane", AdsInappManager::Stores::Quorvane},
    {"Dusmere", AdsInappManager::Stores::Dusmere},
    {"Fenlark", AdsInappManager::Stores::Fenlark},
    {"Ostrin", AdsInappManager::Stores::Ostrin},
    {"Zandrel", AdsInappManager::Stores::Zandrel},
    {"Coryth", AdsInappManager::Stores::Coryth},
    {"Pellandor", AdsInappManager::Stores::Pellandor},
    {"Tulmor", AdsInappManager::Stores::Tulmor},
}};

constexpr std::array<std::pair<std::string_view, admob::AdPosition>, 7> kAdmobPositions{{
    {"Top", admob::AdPosition::Top},
    {"Bottom", admob::AdPosition::Bottom},
    {"TopLeft", admob::AdPosition::TopLeft},
    {"TopRight", admob::AdPosition::TopRight},
    {"BottomLeft", admob::AdPosition::BottomLeft},
    {"BottomRight", admob::AdPosition::BottomRight},
    {"Center", admob::AdPosition::Center},
}};

constexpr std::array<std::pair<std::string_view, audience::AdPosition>, 3> kAudiencePositions{{
    {"Custom", audience::AdPosition::Custom},
    {"Top", audience::AdPosition::Top},
    {"Bottom", audience::AdPosition::Bottom},
}};

constexpr std::array<std::pair<std::string_view, audience::AdSize>, 3> kAudienceSizes{{
    {"BannerHeight50", audience::AdSize::BannerHeight50},
    {"BannerHeight90", audience::AdSize::BannerHeight90},
    {"RectangleHeight250", audience::AdSize::RectangleHeight250},
}};

using PageKind = AdsInappManager::DeveloperPage::Kind;
constexpr std::array<std::pair<std::string_view, PageKind>, 3> kPageKinds{{
    {"PlayById", PageKind::PlayById},
    {"PlayByName", PageKind::PlayByName},
    {"AppStore", PageKind::AppStore},
}};

// Reads a required string and fails at its node when it is empty, so a blank id is caught while
// loading and not when an ad is requested.
std::string Id(const ContentNode& node) {
    std::string id = node.String();
    if (id.empty()) node.Fail("an id must not be empty");
    return id;
}

// A leaf of the sandbox object as the JSON value the settings reader takes.
nlohmann::json Leaf(const ContentNode& node) {
    if (node.IsString()) return node.String();
    if (node.IsNumber()) {
        const float value = node.Float();
        // A number without a fraction is handed on as an integer: 3.0 becomes 3, while 0.5 differs
        // from its truncated 0 and stays a float.
        if (static_cast<float>(static_cast<long long>(value)) == value)
            return static_cast<long long>(value);
        return value;
    }
    return node.Bool();
}

// Walks network, part and key, and applies every leaf as a section of its own. Handing over the
// whole object at once would be shorter, but an error could then not be tied to the node that
// caused it.
void ReadSandbox(const ContentNode& sandbox, AdSandboxSettings& settings) {
    for (const std::string& network : sandbox.Keys()) {
        const ContentNode parts = sandbox[network];
        for (const std::string& part : parts.Keys()) {
            const ContentNode values = parts[part];
            for (const std::string& key : values.Keys()) {
                // The doubled braces matter: the JSON library makes an object from a list of pairs
                // that start with a string, but an array from a single such pair. The result has
                // the form {"admob": {"rewarded": {"fill": 1}}}.
                nlohmann::json section{{network, {{part, {{key, Leaf(values[key])}}}}}};
                try {
                    ApplySandboxSection(settings, section);
                } catch (const std::invalid_argument& e) {
                    // Turns the settings reader's complaint into a content error at the offending
                    // leaf.
                    values[key].Fail(e.what());
                }
            }
        }
    }
}

void ReadPages(const ContentNode& links, AdsInappManager& m) {
    m.googlePlayHost = links["googlePlayHost"].String();
    m.appStoreHost = links["appStoreHost"].String();
    const ContentNode stores = links["stores"];
    for (const auto& [name, store] : kStores) {
        const ContentNode entry = stores[name];
        // The enum value is the index, so storePages must have a slot for every value in kStores.
        AdsInappManager::StorePages& pages = m.storePages[static_cast<std::size_t>(store)];
        pages.privacyPolicy = entry["privacyPolicy"].String();
        const ContentNode more = entry["moreGames"];
        pages.moreGames.kind = Choice(more["kind"], kPageKinds);
        // Name and id are optional here because the kind decides which of them must be present.
        pages.moreGames.name = more.StringOr("name", "");
        pages.moreGames.id = more.StringOr("id", "");
        // PlayById needs just the id, PlayByName just the name, and AppStore both. An AppStore
        // page with a name but an empty id therefore fails.
        const bool needsName = pages.moreGames.kind != PageKind::PlayById;
        const bool needsId = pages.moreGames.kind != PageKind::PlayByName;
        if ((needsName && pages.moreGames.name.empty()) || (needsId && pages.moreGames.id.empty()))
            more.Fail("this kind of page needs a developer name and id as given");
    }
}

// Copies the file's "manager" object into the manager's fields. The settings read through an Or
// call may be left out: banners are then on, rewarded ads off, and there is no minimum interval.
void Configure(const ContentNode& c, AdsInappManager& m) {
    m.admobAppID = Id(c["admobAppID"]);
    m.admobBannerID = Id(c["admobBannerID"]);
    m.admobBanner2ID = Id(c["admobBanner2ID"]);
    m.admobRewardedID = Id(c["admobRewardedID"]);
    m.admobAppOpenAdID = Id(c["admobAppOpenAdID"]);
    m.admobAppOpenAd2ID = Id(c["admobAppOpenAd2ID"]);
    m.admobInterstitialID1 = Id(c["admobInterstitialID1"]);
    m.admobInterstitialID2 = Id(c["admobInterstitialID2"]);
    m.admobInterstitialID3 = Id(c["admobInterstitialID3"]);
    m.ebrinAdsGameId = Id(c["ebrinAdsGameId"]);
    m.ebrinAdsInterStitialId = Id(c["ebrinAdsInterStitialId"]);
    m.ebrinAdsRewardedId = Id(c["ebrinAdsRewardedId"]);
    m.facebookBannerID = Id(c["facebookBannerID"]);
    m.facebookInterstitialID = Id(c["facebookInterstitialID"]);
    m.facebookRewardedID = Id(c["facebookRewardedID"]);
    m.selectStore = Choice(c["selectStore"], kStores);
    m.usingRewardedAd = c.BoolOr("usingRewardedAd", false);
    m.usingBannerAd = c.BoolOr("usingBannerAd", true);
    m.isUsingAdaptiveBanner = c["isUsingAdaptiveBanner"].Bool();
    m.selectAdmobAdPosition = Choice(c["selectAdmobAdPosition"], kAdmobPositions);
    m.FacebookBannerPosition = Choice(c["FacebookBannerPosition"], kAudiencePositions);
    m.FacebookBannerSize = Choice(c["FacebookBannerSize"], kAudienceSizes);
    // The overlay draws both images whenever their flags are up: neither may be missing.
    m.LoadingAd = Id(c["LoadingAd"]);
    m.NoAdAvailable = Id(c["NoAdAvailable"]);
    m.minInterstitialInterval = c.FloatOr("minInterstitialInterval", 0);
    // Both ends are accepted. The default of 0 passes, so a failure here means that the key is
    // present and its node can be named.
    if (m.minInterstitialInterval < 0 || m.minInterstitialInterval > 3600)
        c["minInterstitialInterval"].Fail("expected seconds from 0 to 3600");
    m.firstInterstitialAfterBattle = c.BoolOr("firstInterstitialAfterBattle", false);
}

}  // namespace

// Leaves the settings as they are when the section is absent. A config that is not an object, such
// as null, counts as having no section, because find then returns end.
void ApplyAdsConfig(AdSandboxSettings& settings, const nlohmann::json& config) {
    auto it = config.find(kAdsConfigSection);
    if (it == config.end()) return;
    try {
        ApplySandboxSection(settings, *it);
    } catch (const std::invalid_argument& e) {
        // Puts the section's name in front, so that the path in the message starts at the top of
        // the config document.
        throw std::invalid_argument(std::string(kAdsConfigSection) + "." + e.what());
    }
}

AdSandbox& EnsureAdNetworks(Engine& engine, ContentLibrary& content, const nlohmann::json& config) {
    // Networks that exist already are returned unchanged, and the config passed with this call is
    // not applied to them.
    if (AdSandbox* sandbox = engine.FindObjectOfType<AdSandbox>()) return *sandbox;
    AdSandboxSettings settings;
    ReadSandbox(content.Get(kAdsFile)["sandbox"], settings);
    // Must come after the file has been read, or the file's values would overwrite those of the
    // run's config.
    ApplyAdsConfig(settings, config);
    // The object is made only after both sources were read, so a bad setting throws before
    // anything is added to the scene.
    GameObject* o = engine.CreateGameObject("AdNetworks");
    auto* sandbox = o->AddComponent<AdSandbox>();
    sandbox->settings = std::move(settings);
    engine.DontDestroyOnLoad(o);
    return *sandbox;
}

void EnsureAdsManager(Engine& engine, ContentLibrary& content, const nlohmann::json& config) {
    // A set pointer is not enough: the manager it points to must also be alive, otherwise a new
    // one is built.
    if (AdsInappManager::instance && AdsInappManager::instance->alive()) return;
    const ContentNode file = content.Get(kAdsFile);
    AdSandbox* sandbox = &EnsureAdNetworks(engine, content, config);

    GameObject* o = engine.CreateGameObject("AdsInappManager");
    auto* manager = o->AddComponent<AdsInappManager>();
    Configure(file["manager"], *manager);
    ReadPages(file["links"], *manager);
    manager->networks = sandbox;
    // Placements are registered under the ids that Configure has just read, so these calls must
    // stay after it.
    sandbox->SetEbrinPlacement(manager->ebrinAdsInterStitialId, AdFormatKind::Interstitial);
    sandbox->SetEbrinPlacement(manager->ebrinAdsRewardedId, AdFormatKind::Rewarded);
}

}  // namespace ry
