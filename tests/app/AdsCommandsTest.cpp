// The ad sandbox's script commands: what they change, and the lines they refuse before anything
// happens.
#include "app/AdsCommands.h"

#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdsInappManager.h"
#include "app/ScriptRunner.h"
#include "content/AdsSetup.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/content/Content.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

using ::testing::HasSubstr;

// Runs real script lines through a ScriptRunner against an engine that has one registered scene.
// No ad networks exist until a script loads that scene, which lets the tests tell settings made
// beforehand from changes to a live sandbox.
class AdsCommandsTest : public ::testing::Test {
protected:
    AdsCommandsTest() : runner(world.engine, out, err) {
        // A scene that only makes the ad manager, as the first scene of a run does, and the
        // player's yes on the consent panel, which starts the networks.
        world.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu", [this](Engine& e) {
            e.CreateGameObject("Menu");
            EnsureAdsManager(e, content, config);
            // Found by type just after EnsureAdsManager, which must therefore come first.
            e.FindObjectOfType<AdsInappManager>()->SetConsent(true);
        });
        AddAdsCommands(runner, content, config);
    }

    // Gives 0 when the whole script ran and 1 when a line was refused, with the reason in err.
    int Run(const std::string& script) { return runner.Run(script); }
    // Null until the scene has been loaded.
    AdSandbox* Sandbox() { return world.engine.FindObjectOfType<AdSandbox>(); }

    // The order of these members matters. The runner takes the engine and both streams in its
    // constructor, so it is declared after them; content and config come before the world and so
    // outlive it, as its scene function uses them.
    ContentLibrary content;
    nlohmann::json config = nlohmann::json::object();
    test::TestWorld world;
    std::ostringstream out, err;
    ScriptRunner runner;
};

TEST_F(AdsCommandsTest, SettingsMadeBeforeTheManagerReachItsNetworks) {
    // The three settings lines run while there is no sandbox to change. They have to be kept and
    // applied when "scene 2" makes the manager and its networks.
    ASSERT_EQ(Run("ads all rewarded fill false latency 0.5\n"
                  "ads admob init adapters 2\n"
                  "ads ebrin interstitial duration hold outcome skipped\n"
                  "scene 2\n"),
              0)
        << err.str();
    AdSandbox* sandbox = Sandbox();
    ASSERT_NE(sandbox, nullptr);
    EXPECT_EQ(AdsInappManager::instance->networks.get(), sandbox);
    // "all" must have reached every network, and one line may set several values: fill and latency
    // here, duration and outcome for ebrin below.
    for (AdNetworkKind n : kAdNetworks) {
        EXPECT_FALSE(sandbox->settings.Format(n, AdFormatKind::Rewarded).fill);
        EXPECT_EQ(sandbox->settings.Format(n, AdFormatKind::Rewarded).latency, 0.5);
    }
    EXPECT_EQ(sandbox->settings.Init(AdNetworkKind::AdMob).adapters, 2);
    const SandboxFormat& ebrin =
        sandbox->settings.Format(AdNetworkKind::Ebrin, AdFormatKind::Interstitial);
    EXPECT_EQ(ebrin.duration, SandboxFormat::kHold);
    EXPECT_EQ(ebrin.outcome, ShowOutcome::Skipped);
    // The shipped values stay where no line changed them.
    EXPECT_TRUE(sandbox->settings.Format(AdNetworkKind::AdMob, AdFormatKind::Interstitial).fill);
}

TEST_F(AdsCommandsTest, ARefusedLineChangesNothing) {
    // Each line is paired with a part of its error message. Some begin with a valid pair, such as
    // "fill false" before a bare "latency"; the line is refused as a whole. "init adapters" is
    // accepted for admob in the test above but not for "all".
    const std::pair<const char*, const char*> cases[] = {
        {"ads admob rewarded fill maybe\n", "expected true or false"},
        {"ads admob rewarded fill false latency\n", "VALUE"},
        {"ads ebrin banner fill false\n", "not a format of ebrin"},
        {"ads all nothing fill false\n", "not a format of any network"},
        {"ads adcolony rewarded fill false\n", "unknown network"},
        {"ads all rewarded fill false duration forever\n", "duration"},
        {"ads all init adapters 2\n", "unknown init setting"},
        {"ad finish\n", "no full-screen ad is on screen"},
        {"ad dance\n", "unknown ad action"},
        {"expect-ad show interstitial\n", "no ad event show interstitial"},
        {"expect-overlay LoadingAd drawn\n", "is not drawn"},
        {"expect-overlay LoadingAd maybe\n", "expected drawn or not-drawn"},
    };
    for (const auto& [line, message] : cases) {
        // Empties the stream, so that a message from the line before cannot satisfy this check.
        err.str("");
        EXPECT_EQ(Run(line), 1) << line;
        EXPECT_THAT(err.str(), HasSubstr(message)) << line;
        // A refused settings line does not even make the networks.
        EXPECT_EQ(Sandbox(), nullptr) << line;
    }
}

TEST_F(AdsCommandsTest, AdEndsTheAdOnScreenAndExpectAdSeesIt) {
    // The ad is set to hold, so that it ends by command and not by its own duration.
    ASSERT_EQ(Run("ads admob interstitial duration hold\n"
                  "scene 2\n"
                  "wait 2.5\n"
                  "expect-ad loaded interstitial admob\n"
                  "events\n"),
              0)
        << err.str();
    // The shipped pacing keeps the first interstitial for after a battle.
    AdsInappManager::instance->BattleFinished();
    AdsInappManager::instance->ShowInterstitial();
    // After 30 s the held ad must still be on screen. "ad screen" is run before and after "ad
    // finish" and prints the ad first, then an empty list.
    ASSERT_EQ(Run("wait 0.6\n"
                  "expect-ad show interstitial admob\n"
                  "wait 30\n"
                  "ad screen\n"
                  "ad finish\n"
                  "expect-ad close interstitial\n"
                  "ad screen\n"),
              0)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr(R"({"fullscreen":[{"network":"admob","format":"interstitial",)"
                                     R"("id":"admob-interstitial-1"}])"));
    EXPECT_THAT(out.str(), HasSubstr(R"({"fullscreen":[],)"));
}

}  // namespace
}  // namespace ry
