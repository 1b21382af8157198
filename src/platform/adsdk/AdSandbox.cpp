/*
 * Runs a queue of delayed calls and keeps track of which ads are on screen, so that ad objects
 * built on it seem to be answered by a network. After queues a call and Update delivers it in a
 * later frame. Present puts an ad on screen and sends its timed end through the same queue; Finish
 * takes it off and reports the outcome. The lists hold weak pointers, so they keep no ad alive,
 * and their readers skip entries that are dropped, ended or destroyed.
 */
#include "platform/adsdk/AdSandbox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/adsdk/SandboxNetworks.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

// Sixty frames of 1/60 s add up to a hair under a second.
constexpr double kDueEpsilon = 1e-6;

// What the sandbox draws for its own ads in a window: a banner strip and a full-screen card.
constexpr const char* kBannerTexture = "AdSandboxBanner";
constexpr const char* kFullScreenTexture = "AdSandboxFullScreen";

}  // namespace

AdSandbox::AdSandbox()
    : admob_(std::make_unique<AdMobImpl>(*this)),
      audience_(std::make_unique<AudienceImpl>(*this)),
      ebrin_(std::make_unique<EbrinImpl>(*this)) {}

// Defined here because the header only declares the three implementation classes, and unique_ptr
// needs the complete type to delete them.
AdSandbox::~AdSandbox() = default;

admob::AdMob& AdSandbox::admob() {
    return *admob_;
}
audience::AudienceNetwork& AdSandbox::audienceNetwork() {
    return *audience_;
}
ebrin::EbrinAds& AdSandbox::ebrinAds() {
    return *ebrin_;
}

void AdSandbox::SetEbrinPlacement(std::string placementId, AdFormatKind format) {
    ebrin_->SetPlacement(std::move(placementId), format);
}

void AdSandbox::After(double seconds, Life life, std::function<void()> call, Ref<Object> guard) {
    // Noted now, because at delivery a null guard alone could not tell "none was given" from "its
    // object is gone".
    const bool guarded = guard != nullptr;
    // An empty life counts as expired, so the sandbox's own life_ takes its place; otherwise
    // Update would drop the call.
    pending_.push_back({Time::unscaledTime() + seconds, Time::frameCount(), ++order_,
                        life.expired() ? Life(life_) : std::move(life), guarded, std::move(guard),
                        std::move(call)});
}

// Delivers what is due, earliest first and in queueing order on a tie. The queue is searched
// afresh after each call, since a call may queue more and invalidate the iterators. What it queues
// carries the current frame number and waits for a later Update, even with a delay of 0, so the
// loop ends.
void AdSandbox::Update() {
    const double now = Time::unscaledTime() + kDueEpsilon;
    const long frame = Time::frameCount();
    for (;;) {
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->frame >= frame || it->due > now) continue;
            if (next == pending_.end() || it->due < next->due ||
                (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == pending_.end()) return;
        // Moved out and erased before it runs, because the call may grow pending_ and move its
        // elements.
        Pending p = std::move(*next);
        pending_.erase(next);
        if (p.life.expired() || (p.guarded && !p.guard)) continue;
        p.call();
    }
}

void AdSandbox::Emit(AdNetworkKind network, std::string_view format, std::string_view action,
                     std::string_view id) {
    nlohmann::json e{
        {"event", "ad"}, {"network", NetworkName(network)}, {"format", format}, {"action", action}};
    if (!id.empty()) e["id"] = id;
    gameObject().engine().events().Emit(std::move(e));
}

void AdSandbox::EmitConsent(AdNetworkKind network, std::string_view action, bool consent) {
    consent_[static_cast<int>(network)] = consent;
    gameObject().engine().events().Emit({{"event", "ad"},
                                         {"network", NetworkName(network)},
                                         {"format", "init"},
                                         {"action", action},
                                         {"consent", consent}});
}

void AdSandbox::Present(std::shared_ptr<AdState> ad, double duration, ShowOutcome outcome) {
    ad->onScreen = true;
    // Each show gets a new number. If show 1 is ended by hand and the same ad is shown again as 2,
    // the timer left over from show 1 finds 2 and does nothing.
    ad->showToken = ++showToken_;
    shown_.push_back({ad, ad->showToken});
    // An ad with an infinite duration gets no timer and stays until EndNewestAd or its
    // destruction.
    if (!std::isfinite(duration)) return;
    std::weak_ptr<AdState> weak = ad;
    const std::uint64_t token = ad->showToken;
    After(duration, ad, [this, weak, token, outcome] {
        auto state = weak.lock();
        if (state && state->onScreen && state->showToken == token) Finish(state, outcome);
    });
}

void AdSandbox::Finish(const std::shared_ptr<AdState>& ad, ShowOutcome outcome) {
    // The ad is off screen and off the list before its end is reported, so a callback that shows
    // another ad finds the lists up to date.
    ad->onScreen = false;
    std::erase_if(shown_, [&](const Shown& s) { return s.ad.expired() || s.ad.lock() == ad; });
    if (ad->end) {
        auto end = ad->end;
        end(outcome);
    }
}

bool AdSandbox::EndNewestAd(ShowOutcome outcome) {
    while (!shown_.empty()) {
        // This lock keeps the state alive through Finish, which erases the list entry and may let
        // the game drop the ad.
        auto ad = shown_.back().ad.lock();
        if (ad && ad->onScreen && !ad->gone) {
            Finish(ad, outcome);
            return true;
        }
        // Destroying an ad leaves its entry behind; such stale ones are discarded here on the way
        // to the newest live ad.
        shown_.pop_back();
    }
    return false;
}

void AdSandbox::AddBanner(std::shared_ptr<AdState> banner) {
    std::erase_if(banners_, [](const std::weak_ptr<AdState>& b) { return b.expired(); });
    banners_.push_back(std::move(banner));
}

std::vector<AdSandbox::OnScreen> AdSandbox::FullScreenAds() const {
    std::vector<OnScreen> out;
    for (const Shown& s : shown_)
        if (auto ad = s.ad.lock(); ad && ad->onScreen && !ad->gone)
            out.push_back({ad->network, ad->format, ad->id});
    return out;
}

std::vector<AdSandbox::OnScreen> AdSandbox::Banners() const {
    std::vector<OnScreen> out;
    for (const auto& b : banners_)
        if (auto ad = b.lock(); ad && ad->onScreen && !ad->gone)
            out.push_back({ad->network, ad->format, ad->id});
    return out;
}

std::vector<Rect> AdSandbox::BannerRects() const {
    std::vector<Rect> out;
    if (!gameObject().engine().hasDevice()) return out;
    const Device& device = gameObject().engine().device();
    const auto height = static_cast<float>(device.screenHeight());
    const float density = device.screenDensity();
    // As the networks anchor them: inside the screen's safe area, clear of a notch.
    const auto& inset = device.safeArea();
    const auto left = static_cast<float>(inset.left);
    const float width =
        std::max(0.0f, static_cast<float>(device.screenWidth() - inset.left - inset.right));
    // Two banners on one edge at once show as two strips.
    float stacked[2] = {static_cast<float>(inset.top), static_cast<float>(inset.bottom)};
    for (const auto& b : banners_) {
        const auto ad = b.lock();
        if (!ad || !ad->onScreen || ad->gone) continue;
        // At density 2 on a 1080 pixel wide screen without insets, a 320 by 50 banner becomes 640
        // by 100, and centred it starts at x = 220.
        const float w = ad->widthDp > 0 ? std::min(width, std::ceil(ad->widthDp * density)) : width;
        const float h = std::min(height, std::ceil(ad->heightDp * density));
        const float x = left + (ad->along < 0   ? 0
                                : ad->along > 0 ? width - w
                                                : std::floor((width - w) / 2));
        // A reference, so adding the height below moves the edge for the next banner on the same
        // side.
        float& edge = stacked[ad->atTop ? 0 : 1];
        const float y = ad->atTop ? edge : height - edge - h;
        edge += h;
        // Clamped so that a tall stack stays on the screen; banners past the limit then overlap.
        out.push_back({x, std::clamp(y, 0.0f, std::max(0.0f, height - h)), w, h});
    }
    return out;
}

void AdSandbox::OnGUI() {
    if (!gameObject().engine().hasDevice()) return;
    for (const Rect& r : BannerRects()) GUI::DrawTexture(r, kBannerTexture);
    // One card covers the whole screen however many full-screen ads are up, and is drawn after the
    // banners.
    if (FullScreenAds().empty()) return;
    const Device& device = gameObject().engine().device();
    GUI::DrawTexture(
        {0, 0, static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())},
        kFullScreenTexture);
}

}  // namespace ry
