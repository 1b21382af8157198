/*
 * Checks how the promotion's settings are read from the content file and the run's configuration,
 * and how the splash and menu scenes share one promotion component. The settings cases call
 * ReadPromoSettings directly. The scene cases use a fixture whose splash scene ensures the
 * component and whose menu scene builds the icon, then load those scenes and look at the
 * component, the icon, the store and the local server's hits. A feed or configuration that differs
 * from the fixture's has to be in place before the splash scene is loaded, because the component
 * comes up there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/PromoSetup.h"
#include "content/Scenes.h"
#include "crosspromo/PromoWorld.h"
#include "platform/content/Content.h"
#include "progress/Keys.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

using Category = CrossPromo::Category;

TEST(PromoSettings, ContentFileGivesTheDefaultsAndTheConfigOverridesKeyByKey) {
    ContentLibrary content;
    // With no "promo" key at all, the values read can only be those of the content file.
    nlohmann::json none = nlohmann::json::object();
    SceneServices plain{content, none};
    PromoSettings defaults = ReadPromoSettings(plain);
    EXPECT_EQ(defaults.storeTextLink, "");
    EXPECT_EQ(defaults.storeSettingLink, "");
    EXPECT_EQ(defaults.storeImagesFolderLink, "");
    EXPECT_EQ(defaults.selectCategory, Category::Action);

    // Two keys are given and storeTextLink is left out, so its empty value below shows that the
    // section is merged key by key and does not replace the defaults as a whole.
    nlohmann::json config = {{"promo",
                              {{"storeSettingLink", "http://127.0.0.1:8000/settings.txt"},
                               {"selectCategory", "Parking"}}}};
    SceneServices overridden{content, config};
    PromoSettings s = ReadPromoSettings(overridden);
    EXPECT_EQ(s.storeSettingLink, "http://127.0.0.1:8000/settings.txt");
    EXPECT_EQ(s.storeTextLink, "");
    EXPECT_EQ(s.selectCategory, Category::Parking);
}

TEST(PromoSettings, ABadConfigValueIsAnErrorNamingIt) {
    ContentLibrary content;
    // Three kinds of bad value: a number where a string belongs, a name that is no category, and a
    // string where the whole section should be an object.
    for (nlohmann::json config : {nlohmann::json{{"promo", {{"storeTextLink", 3}}}},
                                  nlohmann::json{{"promo", {{"selectCategory", "Racing"}}}},
                                  nlohmann::json{{"promo", "http://x"}}}) {
        SceneServices services{content, config};
        try {
            ReadPromoSettings(services);
            ADD_FAILURE() << config.dump();
        } catch (const ContentError& e) {
            // The error has to point at the configuration section and not at the content file,
            // whose values are merged with it.
            EXPECT_EQ(e.file(), "config \"promo\"") << e.what();
        }
    }
}

// The splash scene creates the component, the menu builds the icon on its canvas.
struct PromoScenes : ::testing::Test {
    // Declaration order matters: the world takes the server and the directory, the configuration
    // asks the server for its addresses, and the services take the content and the configuration.
    TestHttpServer server;
    TempDir dir;
    PromoWorld w{server, dir.path()};
    ContentLibrary content;
    nlohmann::json config = {{"promo",
                              {{"storeSettingLink", server.Url("/settings")},
                               {"storeTextLink", server.Url("/list")},
                               {"storeImagesFolderLink", server.Url("/img/")},
                               {"selectCategory", "Parking"}}}};
    SceneServices services{content, config};

    PromoScenes() {
        w.engine.RegisterScene(0, "Splash", [this](Engine& e) { EnsureCrossPromo(e, services); });
        w.engine.RegisterScene(2, "Menu", [this](Engine& e) {
            GameObject* canvas = e.CreateGameObject("Canvas");
            BuildCrossPromoIcon(e, *canvas, services);
        });
        // With 100 s between steps, no rotation falls into a test that only settles and runs a few
        // frames. Every app ends in _3, the category that "Parking" selects, so all three are
        // kept.
        w.Serve("100", "com.a_3\ncom.b_3\ncom.d_3", {"com.a_3", "com.b_3", "com.d_3"});
    }
    CrossPromo* Promo() { return w.engine.FindObjectOfType<CrossPromo>(); }
    Image* Icon() {
        GameObject* o = w.engine.FindPath("Canvas/cpIcon");
        return o ? o->GetComponent<Image>() : nullptr;
    }
};

TEST_F(PromoScenes, TheComponentSurvivesSceneLoadsAndTakesEachMenuIcon) {
    w.engine.LoadSceneNow(0);
    w.Settle();
    CrossPromo* promo = Promo();
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->selectCategory, Category::Parking);
    // The list's "com.a_3" becomes "com.a" here: the category suffix is cut off before the name is
    // used for the store page.
    EXPECT_EQ(promo->imageLink, "com.a");
    ASSERT_EQ(promo->downloadedSprites.size(), 3u);
    // The picture holders hang under the component's own object, so they stay with it when the
    // menu replaces the splash scene.
    EXPECT_EQ(promo->downloadedSprites[0]->gameObject().transform().parent(),
              &w.engine.FindPath("CrossPromo/downloadedImagesParent")->transform());

    w.engine.LoadSceneNow(2);
    // Compares addresses: the menu must find the very component the splash scene made, not a new
    // one with equal values.
    ASSERT_EQ(Promo(), promo);
    Image* icon = Icon();
    ASSERT_NE(icon, nullptr);
    // The icon is built hidden and waits for ShowCrossPromotionIcon, even though its picture is
    // already there.
    EXPECT_FALSE(icon->gameObject().activeSelf());
    EXPECT_NE(icon->gameObject().GetComponent<Button>(), nullptr);
    EXPECT_NE(icon->gameObject().GetComponent<Animator>(), nullptr);
    EXPECT_EQ(promo->cpIcon.get(), icon);
    EXPECT_EQ(icon->sprite, w.Sprite("com.a_3"));  // the current app's picture, at once

    // A tap on the new icon reaches the current app before any rotation step ran.
    CrossPromo::ShowCrossPromotionIcon();
    ASSERT_TRUE(icon->gameObject().GetComponent<Button>()->Click());
    EXPECT_EQ(w.device.openedUrls().back(), "https://play.google.com/store/apps/details?id=com.a");
    EXPECT_EQ(promo->imageLink, "com.b");

    // A second visit to the splash scene makes a copy that resets the index and goes.
    ASSERT_EQ(w.store.GetInt(keys::GameToShow), 2);
    // The index stands at 2 after the tap, so the 0 read below can only come from the copy's
    // reset. The frame that follows lets the copy go before the components are counted.
    w.engine.LoadSceneNow(0);
    w.Frames(1);
    EXPECT_EQ(w.engine.FindObjectsOfType<CrossPromo>().size(), 1u);
    EXPECT_EQ(Promo(), promo);
    EXPECT_EQ(w.store.GetInt(keys::GameToShow), 0);
}

TEST_F(PromoScenes, AnIconBuiltWithoutTheComponentIsLeftAlone) {
    w.engine.LoadSceneNow(2);
    Image* icon = Icon();
    ASSERT_NE(icon, nullptr);
    // The splash scene was never loaded, so these static calls have no component to act on. They
    // must do nothing, and the icon stays as built.
    CrossPromo::ShowCrossPromotionIcon();
    CrossPromo::HideCrossPromotionIcon();
    EXPECT_FALSE(icon->gameObject().activeSelf());
}

TEST_F(PromoScenes, TheShippedContentKeepsTheFeatureQuiet) {
    nlohmann::json none = nlohmann::json::object();
    SceneServices plain{content, none};
    // Takes the place of the fixture's splash scene, whose services point at the server; with that
    // one still registered the hit count would not stay at 0.
    w.engine.RegisterScene(0, "Splash", [&](Engine& e) { EnsureCrossPromo(e, plain); });
    w.engine.LoadSceneNow(0);
    w.Settle();
    w.Wait(10);
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_EQ(Promo()->imageLink, "");
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// The sample feed in the repository, served as the README says: this game is in category 1,
// so its three other apps of category 1 rotate and the two of category 3 never show.
TEST_F(PromoScenes, TheSampleFeedRotatesTheOtherActionApps) {
    std::filesystem::path sample =
        std::filesystem::path(RAMYARD_SOURCE_DIR) / "assets/promo-sample";
    // Replaces the feed the fixture's constructor served. The expected apps end in _1 although the
    // configuration says "Parking", so here the category comes from the feed and not from
    // selectCategory.
    server.Set("/settings", ReadBytes(sample / "settings.txt"));
    server.Set("/list", ReadBytes(sample / "list.txt"));
    for (const auto& entry : std::filesystem::directory_iterator(sample / "img"))
        server.Set("/img/" + entry.path().filename().string(), ReadBytes(entry.path()));

    w.engine.LoadSceneNow(0);
    w.Settle();
    CrossPromo* promo = Promo();
    EXPECT_EQ(promo->allAppPackages,
              (std::vector<std::string>{"com.example.ironbash_1", "com.example.scrapheap_1",
                                        "com.example.dustdevils_1"}));
    for (const auto& holder : promo->downloadedSprites) EXPECT_NE(holder->sprite, "");
    std::vector<std::string> shown{promo->imageLink};
    // Each wait has to cover exactly one step. The list starts with the app shown before any wait,
    // so three steps give four entries and the last one shows the walk returning to the first app.
    for (int step = 0; step < 3; ++step) {
        w.Wait(30);
        shown.push_back(promo->imageLink);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"com.example.ironbash", "com.example.scrapheap",
                                               "com.example.dustdevils", "com.example.ironbash"}));
}

}  // namespace
}  // namespace ry::test
