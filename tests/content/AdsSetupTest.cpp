// The ad manager and the sandbox networks as made from the shipped ads.json and a --config
// document's "ads" section.
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdsInappManager.h"
#include "content/AdsSetup.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/content/Content.h"
#include "platform/device/Device.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// The final block carries the "once" of the name: a second EnsureAdsManager on the same engine
// must leave one manager and one sandbox, so a caller need not know whether another has already
// made them.
TEST(AdsSetupTest, MakesTheManagerAndTheNetworksOnceFromTheShippedContent) {
    TestWorld w;
    ContentLibrary content;
    EnsureAdsManager(w.engine, content, nlohmann::json::object());
    AdsInappManager* m = AdsInappManager::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w.engine.FindPath("AdsInappManager"), &m->gameObject());
    auto* sandbox = w.engine.FindObjectOfType<AdSandbox>();
    ASSERT_NE(sandbox, nullptr);
    // The manager has to hold the very sandbox the engine finds, or the settings checked below
    // would not be those its ads run on.
    EXPECT_EQ(m->networks.get(), sandbox);
    EXPECT_EQ(m->admobInterstitialID1, "admob-interstitial-1");
    EXPECT_EQ(m->selectStore, AdsInappManager::Stores::Tarnwick);
    EXPECT_TRUE(m->usingBannerAd);
    // The designer's pacing: a minute between interstitials, the first after a battle.
    EXPECT_EQ(m->minInterstitialInterval, 60);
    EXPECT_TRUE(m->firstInterstitialAfterBattle);
    // The shipped behaviour: everything comes up and fills after 1 s, ads last 3 s.
    const SandboxFormat& rewarded =
        sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded);
    EXPECT_TRUE(rewarded.fill);
    EXPECT_EQ(rewarded.latency, 1);
    EXPECT_EQ(rewarded.duration, 3);
    EXPECT_EQ(rewarded.outcome, ShowOutcome::Completed);

    EnsureAdsManager(w.engine, content, nlohmann::json::object());
    EXPECT_EQ(w.engine.FindObjectsOfType<AdsInappManager>().size(), 1u);
    EXPECT_EQ(w.engine.FindObjectsOfType<AdSandbox>().size(), 1u);
}

TEST(AdsSetupTest, EveryPublisherPageIsAnAddressTheDeviceOpens) {
    TestWorld w;
    ContentLibrary content;
    EnsureAdsManager(w.engine, content, nlohmann::json::object());
    AdsInappManager& m = *AdsInappManager::instance;
    // The cast relies on the Stores values running from 0 to kStoreCount - 1 without a gap.
    for (int store = 0; store < AdsInappManager::kStoreCount; ++store) {
        m.selectStore = static_cast<AdsInappManager::Stores>(store);
        m.PrivacyPolicy();
        m.MoreGames();
    }
    // Outside the loop, so it runs once, with the last store still selected, and adds the single 1
    // to the expected count.
    m.RateUs();
    int opened = 0;
    for (const auto& e : w.engine.events().Drain()) {
        // Other kinds of event share the queue and are skipped; an event without a "refused" key
        // counts as accepted.
        if (e.value("event", "") != "open-url") continue;
        ++opened;
        EXPECT_FALSE(e.value("refused", false)) << e.dump();
    }
    // Two pages a store and one rating page: three stores would make 7. The count catches a page
    // that opens nothing, which the loop above would pass over in silence.
    EXPECT_EQ(opened, 2 * AdsInappManager::kStoreCount + 1);
}

TEST(AdsSetupTest, TheConfigSectionOverridesTheShippedBehaviour) {
    TestWorld w;
    ContentLibrary content;
    // The section is merged key by key. Only the rewarded fill of admob is named here, so its
    // interstitial fill must keep the shipped true.
    const auto config = nlohmann::json::parse(
        R"({"ads": {"admob": {"rewarded": {"fill": false}}, "ebrin": {"init": {"ready": false}}}})");
    EnsureAdsManager(w.engine, content, config);
    auto* sandbox = w.engine.FindObjectOfType<AdSandbox>();
    ASSERT_NE(sandbox, nullptr);
    EXPECT_FALSE(sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Rewarded).fill);
    EXPECT_TRUE(sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).fill);
    EXPECT_FALSE(sandbox->settings.Init(AdNetworkKind::Ebrin).ready);
}

TEST(AdsSetupTest, ABadConfigSectionNamesItsPlace) {
    AdSandboxSettings settings;
    try {
        // Called without an engine or content, since the check lies in reading the section itself:
        // fill is a boolean, and the number 1 is not taken for true.
        ApplyAdsConfig(settings,
                       nlohmann::json::parse(R"({"ads": {"admob": {"rewarded": {"fill": 1}}}})"));
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        // A search limited to position 0 makes this a "starts with" test; the wording after the
        // colon is left free.
        EXPECT_EQ(std::string(e.what()).rfind("ads.admob.rewarded.fill: ", 0), 0u) << e.what();
    }
}

TEST(AdsSetupTest, ABadAdsFileIsAContentError) {
    TempDir dir;
    nlohmann::json file;
    {
        std::ifstream in(ContentLibrary::DefaultDir() / "ads.json");
        file = nlohmann::json::parse(in);
    }
    // The rest of the file stays as shipped, so the error can come only from this value.
    file["manager"]["selectStore"] = "Nowhere";
    WriteBytes(dir / "ads.json", file.dump());
    TestWorld w;
    ContentLibrary content(dir.path());
    try {
        EnsureAdsManager(w.engine, content, nlohmann::json::object());
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        // The path is the key inside the file, with dots between levels and no file name.
        EXPECT_EQ(e.path(), "manager.selectStore");
    }
}

}  // namespace
}  // namespace ry::test
