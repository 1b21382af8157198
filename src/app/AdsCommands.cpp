/*
 * Lets a script steer the simulated ad networks and check what came of it. Setting words become
 * JSON values, are tried on throwaway settings and only then written to the sandbox that the later
 * commands act on or look at. Ending an ad goes through the engine's input queue and one frame,
 * while the expect commands compare pending events or overlay draws with the words given. The code
 * relies on Fail not returning: what follows a failed check uses the checked value without asking
 * again.
 */
#include "app/AdsCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdsInappManager.h"
#include "app/ScriptRunner.h"
#include "content/AdsSetup.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Gui.h"

namespace ry {
namespace {

// A script word as the JSON value the settings take: true, false, a number, or a word.
nlohmann::json Value(const std::string& word) {
    // A word ParseInt accepts, such as 3, stays an integer; only what it refuses is tried as a
    // floating-point number, and what both refuse is kept as text.
    if (word == "true") return true;
    if (word == "false") return false;
    if (auto i = ScriptArgs::ParseInt(word)) return *i;
    if (auto d = ScriptArgs::ParseNumber(word)) return *d;
    return word;
}

struct Ending {
    std::string_view word;
    ShowOutcome outcome;
};
constexpr Ending kEndings[] = {
    {"finish", ShowOutcome::Completed},
    {"skip", ShowOutcome::Skipped},
    {"close", ShowOutcome::ClosedEarly},
    {"fail", ShowOutcome::Failed},
};

nlohmann::ordered_json Describe(const std::vector<AdSandbox::OnScreen>& ads) {
    // Starting from an explicit array makes an empty list print as [] rather than null.
    auto out = nlohmann::ordered_json::array();
    for (const auto& ad : ads)
        out.push_back({{"network", NetworkName(ad.network)},
                       {"format", FormatName(ad.format)},
                       {"id", ad.id}});
    return out;
}

bool Matches(const nlohmann::json& e, const std::string& action, const std::string& format,
             const std::string& network) {
    // A wanted "*" passes even if the event lacks that key; any other word needs the key to be
    // present and to hold a string, which is tested before the comparison.
    auto is = [&e](const char* key, const std::string& want) {
        auto it = e.find(key);
        return want == "*" || (it != e.end() && it->is_string() && *it == want);
    };
    return is("event", "ad") && is("action", action) && is("format", format) &&
           is("network", network);
}

void AddStateOfManager(ScriptRunner& runner) {
    runner.AddStateProbe([](const GameObject& o, nlohmann::ordered_json& out) {
        const auto* m = o.GetComponent<AdsInappManager>();
        // Objects without the manager add no "ads" key. "rewardedReady" adds the Audience Network
        // flag separately because IsRewardedAvailable looks at AdMob and Ebrin alone.
        if (!m) return;
        out["ads"] = {
            {"isAdmobInitialized", m->isAdmobInitialized},
            {"isEbrinAdsInitialized", m->isEbrinAdsInitialized},
            {"isBannerShowing", m->isBannerShowing},
            {"isDisplayingAd", m->isDisplayingAd},
            {"isWaitingForRewarded", m->isWaitingForRewarded},
            {"isWaitingForNoAdAvailable", m->isWaitingForNoAdAvailable},
            {"showAppOpenAd", m->showAppOpenAd},
            {"interstitialReady", m->IsInterstitialReady()},
            {"rewardedReady", m->IsRewardedAvailable() || m->isFacebookRewardedLoaded},
            {"appOpenReady", m->IsAdAvailableAppOpen() || m->IsAdAvailableAppOpen2()},
            {"admobBannerRefreshMultiplier", m->admobBannerRefreshMultiplier},
            {"isConsentAnswered", m->isConsentAnswered},
            {"hasConsent", m->hasConsent},
            {"isAskingConsent", m->isAskingConsent},
            {"fullScreenAdShowing", m->IsFullScreenAdShowing()},
            {"canAskForRewarded", m->CanAskForRewarded()},
        };
    });
}

}  // namespace

void AddAdsCommands(ScriptRunner& runner, ContentLibrary& content, const nlohmann::json& config) {
    runner.AddCommand(
        "ads",
        "ads admob|audience|ebrin|all init|banner|interstitial|rewarded|appopen KEY VALUE...",
        [&runner, &content, &config](ScriptArgs& a) {
            const std::string network = a.Word("NETWORK");
            const std::string part = a.Word("FORMAT");
            std::vector<std::pair<std::string, nlohmann::json>> values;
            do {
                // The key is read into a variable first because C++ does not fix the order in
                // which function arguments are evaluated: two Word calls inside emplace_back could
                // take VALUE before KEY.
                std::string key = a.Word("KEY");
                values.emplace_back(std::move(key), Value(a.Word("VALUE")));
            } while (!a.AtEnd());

            std::vector<AdNetworkKind> targets;
            if (network == "all") {
                // With "all", init reaches every network in kAdNetworks, while a format reaches
                // only the networks that have it.
                const std::optional<AdFormatKind> format = ParseFormat(part);
                for (AdNetworkKind n : kAdNetworks)
                    if (part == "init" || (format && HasFormat(n, *format))) targets.push_back(n);
                // Without this an unknown format would leave no targets, both loops below would do
                // nothing and the line would pass unnoticed.
                if (targets.empty()) a.Fail("\"" + part + "\" is not a format of any network");
            } else if (auto n = ParseNetwork(network)) {
                targets.push_back(*n);
            } else {
                a.Fail("unknown network \"" + network + "\" (admob, audience, ebrin, all)");
            }
            // Every value is checked before anything changes: a line that fails changes nothing.
            AdSandboxSettings scratch;
            for (AdNetworkKind n : targets) {
                for (const auto& [key, value] : values) {
                    try {
                        SetSandboxValue(scratch, n, part, key, value);
                    } catch (const std::invalid_argument& e) {
                        a.Fail(std::string(NetworkName(n)) + " " + part + " " + key + ": " +
                               e.what());
                    }
                }
            }
            // The networks are asked for only after the trial has passed, so a refused line does
            // not bring them into being either.
            AdSandbox& sandbox = EnsureAdNetworks(runner.engine(), content, config);
            for (AdNetworkKind n : targets)
                for (const auto& [key, value] : values)
                    SetSandboxValue(sandbox.settings, n, part, key, value);
        });

    runner.AddCommand("ad", "ad finish|skip|close|fail|screen", [&runner](ScriptArgs& a) {
        const std::string what = a.Word("ACTION");
        a.End();
        // Only looked up, not made: with no sandbox, `screen` prints two empty lists and the
        // endings fail further down.
        AdSandbox* sandbox = runner.engine().FindObjectOfType<AdSandbox>();
        if (what == "screen") {
            nlohmann::ordered_json out;
            out["fullscreen"] =
                Describe(sandbox ? sandbox->FullScreenAds() : std::vector<AdSandbox::OnScreen>{});
            out["banners"] =
                Describe(sandbox ? sandbox->Banners() : std::vector<AdSandbox::OnScreen>{});
            runner.PrintJson(out);
            return;
        }
        const Ending* ending = std::find_if(std::begin(kEndings), std::end(kEndings),
                                            [&](const Ending& e) { return e.word == what; });
        if (ending == std::end(kEndings))
            a.Fail("unknown ad action \"" + what + "\" (finish, skip, close, fail, screen)");
        if (!sandbox || sandbox->FullScreenAds().empty()) a.Fail("no full-screen ad is on screen");
        runner.RequireRunning();
        // The queued input outlives this command's local variables, so it holds a Ref that tests
        // false once the sandbox is destroyed, and its own copy of the outcome.
        Ref<AdSandbox> target(sandbox);
        const ShowOutcome outcome = ending->outcome;
        runner.engine().QueueInput([target, outcome] {
            if (target) target->EndNewestAd(outcome);
        });
        // One frame runs here so that the queued ending is handled before the next script line
        // looks at the result.
        runner.RunFrames(1);
    });

    runner.AddCommand("expect-ad", "expect-ad ACTION FORMAT [NETWORK]", [&runner](ScriptArgs& a) {
        const std::string action = a.Word("ACTION");
        const std::string format = a.Word("FORMAT");
        // A left-out NETWORK becomes "*", which Matches accepts for any network; a script can type
        // * for ACTION or FORMAT too.
        const std::string network = a.AtEnd() ? "*" : a.Word("NETWORK");
        a.End();
        // The pending events are read, not taken, so one event can satisfy several expect-ad
        // lines.
        const auto& pending = runner.engine().events().Pending();
        if (std::none_of(pending.begin(), pending.end(), [&](const nlohmann::json& e) {
                return Matches(e, action, format, network);
            })) {
            a.Fail("no ad event " + action + " " + format + (network == "*" ? "" : " " + network) +
                   " since the last `events`");
        }
    });

    runner.AddCommand("overlay", "overlay", [&runner](ScriptArgs& a) {
        a.End();
        auto out = nlohmann::ordered_json::array();
        for (const GuiDraw& d : GUI::draws())
            out.push_back({{"texture", d.texture},
                           {"rect", {d.rect.x, d.rect.y, d.rect.width, d.rect.height}},
                           {"color", {d.color.r, d.color.g, d.color.b, d.color.a}}});
        runner.PrintJson(out);
    });

    runner.AddCommand(
        "expect-overlay", "expect-overlay TEXTURE drawn|not-drawn", [](ScriptArgs& a) {
            const std::string texture = a.Word("TEXTURE");
            const std::string how = a.Word("drawn|not-drawn");
            a.End();
            // Checked first, because the comparison below would take any misspelt word for
            // not-drawn.
            if (how != "drawn" && how != "not-drawn")
                a.Fail("expected drawn or not-drawn, found \"" + how + "\"");
            const auto& draws = GUI::draws();
            const bool drawn = std::any_of(draws.begin(), draws.end(),
                                           [&](const GuiDraw& d) { return d.texture == texture; });
            // Fails when fact and wish differ. For example, not-drawn with the texture in the list
            // compares true with false, and the message says it is drawn.
            if (drawn != (how == "drawn"))
                a.Fail("\"" + texture + "\" is " + (drawn ? "" : "not ") +
                       "drawn in the last frame's overlay");
        });

    AddStateOfManager(runner);
}

}  // namespace ry
