#pragma once
// A world for the cross-promotion tests: an engine with an in-memory store, a recording
// device, the real HTTP client and picture cache, and a promotion server on 127.0.0.1 that
// the test fills. The component and its icon are placed as a scene author would.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/CrossPromo.h"
#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "platform/fx/Animator.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestHttpServer.h"
#include "support/TestPictures.h"

namespace ry::test {

inline constexpr const char* kSelf = "com.ramyard.arena";  // the device's default identifier

struct PromoWorld {
    explicit PromoWorld(TestHttpServer& server, const std::filesystem::path& dataDir,
                        DeviceSettings settings = {}, long totalTimeoutMs = 2000)
        : server(server),
          device(engine.events(), std::move(settings)),
          http(CurlTimeouts{.connectMs = 2000, .totalMs = totalTimeoutMs}),
          images(http, dataDir / ImageCache::kDirName) {
        engine.SetStore(&store);
        engine.SetDevice(&device);
        engine.SetHttp(&http);
        engine.SetImageCache(&images);
    }

    // The feed: the settings text, the list, and a picture for every line named.
    void Serve(const std::string& settings, const std::string& list,
               const std::vector<std::string>& pictured) {
        server.Set("/settings", settings);
        server.Set("/list", list);
        for (const auto& line : pictured) server.Set("/img/" + line, MakePng(8, 8));
    }

    CrossPromo* Create(CrossPromo::Category start = CrossPromo::Category::Uncategorized) {
        Engine::BuildScope scope(engine);
        GameObject* root = engine.CreateGameObject("CrossPromo");
        GameObject* holders = engine.CreateGameObject("downloadedImagesParent", root);
        promo = root->AddComponent<CrossPromo>();
        promo->storeSettingLink = server.Url("/settings");
        promo->storeTextLink = server.Url("/list");
        promo->storeImagesFolderLink = server.Url("/img/");
        promo->selectCategory = start;
        promo->downloadedImagesParent = holders;

        GameObject* canvas = engine.CreateGameObject("Canvas");
        GameObject* o = engine.CreateGameObject("cpIcon", canvas);
        icon = o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        animator = o->AddComponent<Animator>();
        o->SetActive(false);
        promo->cpIcon = icon;
        return promo;
    }

    // Frames, with a little wall time each, until no request is under way and the picture
    // cache has nothing left to read, decode or place.
    void Settle() {
        // A chain of requests (settings, then the list, then the pictures) leaves a frame or two
        // between one answer and the next request: settled means idle for a run of frames.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int idle = 0;
        while (idle < 10 && std::chrono::steady_clock::now() < give_up) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            idle = http.activeCount() > 0 || images.busy() ? 0 : idle + 1;
        }
        Frames(1);
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine.Frame(1.0 / 60);
    }
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::string Sprite(const std::string& line) const {
        return ImageCache::SpriteIdFor(server.Url("/img/" + line));
    }
    int PictureHits() const {
        int n = 0;
        for (const auto& line : served) n += server.Hits("/img/" + line);
        return n;
    }
    bool iconShown() const { return icon->gameObject().activeInHierarchy(); }

    TestHttpServer& server;
    Engine engine;
    MemoryPreferenceStore store;
    FakeDevice device;
    CurlHttpClient http;
    ImageCache images;
    CrossPromo* promo = nullptr;
    Image* icon = nullptr;
    Button* button = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> served;  // lines whose picture requests PictureHits counts
};

}  // namespace ry::test
