#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/PromoFeed.h"
#include "crosspromo/PromoWorld.h"
#include "progress/Keys.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

using Category = CrossPromo::Category;
using Response = TestHttpServer::Response;

// This app in category 3 with A and B beside it, C in another category.
const std::string kList = std::string(kSelf) + "_3\ncom.a_3\ncom.b_3\ncom.c_5";

struct CrossPromoTest : ::testing::Test {
    TestHttpServer server;
    TempDir dir;
    std::unique_ptr<PromoWorld> world = std::make_unique<PromoWorld>(server, dir.path());
    // Bound to the first world only: a test that replaces world must bind a new reference and
    // leave w alone from then on.
    PromoWorld& w = *world;

    void Start(const std::string& settings, const std::string& list,
               std::vector<std::string> pictured, Category start = Category::Uncategorized) {
        w.Serve(settings, list, pictured);
        w.served = std::move(pictured);
        w.Create(start);
        w.Settle();
    }
    int Stored(const std::string& key) { return w.store.GetInt(key, 0); }
    // An app's mark, in the marks' own namespace.
    int Mark(const std::string& identifier) { return Stored(keys::PromoMark(identifier)); }
};

TEST_F(CrossPromoTest, StartUpChainFetchesSettingsListAndThePicturesOfTheCategory) {
    Start("100", kList, {"com.a_3", "com.b_3", "com.c_5", std::string(kSelf) + "_3"});
    EXPECT_EQ(server.Hits("/settings"), 1);
    EXPECT_EQ(server.Hits("/list"), 1);
    EXPECT_EQ(server.Hits("/img/com.a_3"), 1);
    EXPECT_EQ(server.Hits("/img/com.b_3"), 1);
    EXPECT_EQ(w.PictureHits(), 2);  // neither C nor this app
    EXPECT_EQ(w.promo->selectCategory, Category::Parking);
    EXPECT_EQ(w.promo->allAppPackages, (std::vector<std::string>{"com.a_3", "com.b_3"}));

    ASSERT_EQ(w.promo->downloadedSprites.size(), 2u);
    EXPECT_EQ(w.promo->downloadedSprites[0]->sprite, w.Sprite("com.a_3"));
    EXPECT_EQ(w.promo->downloadedSprites[1]->sprite, w.Sprite("com.b_3"));
    EXPECT_EQ(w.promo->downloadedSprites[1]->gameObject().name(), "Sprite 1");
    EXPECT_FALSE(w.promo->downloadedSprites[1]->gameObject().activeSelf());
    EXPECT_EQ(w.promo->imagesDictionary.at("com.b").get(), w.promo->downloadedSprites[1].get());

    // The first step ran before any picture was there: A is current, and the icon takes A's
    // picture once it is placed.
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.a_3"));
    EXPECT_EQ(Mark("com.a"), 1);
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 1);
    EXPECT_FALSE(w.iconShown());  // a rotation step never shows the icon
}

TEST_F(CrossPromoTest, RotationShowsABThenAAgainAndNeverCOrThisApp) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    ASSERT_EQ(w.promo->imageLink, "com.a");
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.b");
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.b_3"));
    EXPECT_EQ(Mark("com.b"), 1);
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.a_3"));
    // A new cycle began: B's mark was cleared, A's set again; C and this app never touched.
    EXPECT_EQ(Mark("com.a"), 1);
    EXPECT_EQ(Mark("com.b"), 0);
    EXPECT_FALSE(w.store.HasKey(keys::PromoMark("com.c")));
    EXPECT_FALSE(w.store.HasKey(keys::PromoMark(kSelf)));
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 1);
}

TEST_F(CrossPromoTest, TwoDigitOwnCategoryReadsAsItsFirstDigit) {
    // This app's 12 is cut to 1, but the other lines are compared by their whole second field:
    // com.b_12 has 12, not 1, and drops out, while com.a_1 and com.c_1 stay.
    std::string list = "com.a_1\ncom.b_12\n" + std::string(kSelf) + "_12\ncom.c_1";
    Start("100", list, {"com.a_1", "com.b_12", "com.c_1"});
    EXPECT_EQ(w.promo->selectCategory, Category::Action);
    EXPECT_EQ(w.promo->allAppPackages, (std::vector<std::string>{"com.a_1", "com.c_1"}));
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.c");
}

TEST_F(CrossPromoTest, WithoutThisAppAndCategoryZeroEveryLineRotates) {
    Start("100", "com.a_3\ncom.c_5", {"com.a_3", "com.c_5"});
    EXPECT_EQ(w.promo->allAppPackages, (std::vector<std::string>{"com.a_3", "com.c_5"}));
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.c");
}

TEST_F(CrossPromoTest, OnlyThisAppInItsCategoryShowsNothingAndRequestsNothing) {
    Start("100", std::string(kSelf) + "_3\ncom.c_5", {"com.c_5"});
    EXPECT_TRUE(w.promo->allAppPackages.empty());
    EXPECT_EQ(w.PictureHits(), 0);
    EXPECT_EQ(w.promo->imageLink, "");
}

TEST_F(CrossPromoTest, TapOpensTheShownAppMarksItAndMovesOnAtOnce) {
    std::string list = std::string(kSelf) + "_3\ncom.a_3\ncom.b_3\ncom.d_3";
    Start("100", list, {"com.a_3", "com.b_3", "com.d_3"});
    w.Wait(100);
    ASSERT_EQ(w.promo->imageLink, "com.b");
    CrossPromo::ShowCrossPromotionIcon();
    ASSERT_TRUE(w.iconShown());
    ASSERT_TRUE(w.button->Click());
    ASSERT_FALSE(w.device.openedUrls().empty());
    EXPECT_EQ(w.device.openedUrls().back(), "https://play.google.com/store/apps/details?id=com.b");
    EXPECT_EQ(Mark("com.b"), 1);
    EXPECT_EQ(w.promo->imageLink, "com.d");
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.d_3"));
}

TEST_F(CrossPromoTest, StoreLinkFollowsThePlatform) {
    for (auto [platform, expected] :
         {std::pair{RuntimePlatform::IPhonePlayer,
                    std::string("itms-apps://itunes.apple.com/app/id123456")},
          std::pair{RuntimePlatform::Other, std::string()}}) {
        // Assigning alone would build the new world while the old one still lived, putting two
        // promotions behind the static Show call. The reset ends the old one first, and w must not
        // be used after it.
        world.reset();
        world =
            std::make_unique<PromoWorld>(server, dir.path(), DeviceSettings{.platform = platform});
        PromoWorld& p = *world;
        p.Serve("100", "123456_2", {"123456_2"});
        p.Create();
        p.Settle();
        CrossPromo::ShowCrossPromotionIcon();
        ASSERT_TRUE(p.button->Click());
        if (expected.empty()) {
            EXPECT_TRUE(p.device.openedUrls().empty());
        } else {
            ASSERT_EQ(p.device.openedUrls().size(), 1u);
            EXPECT_EQ(p.device.openedUrls()[0], expected);
        }
    }
}

TEST_F(CrossPromoTest, OutsideTextIsPercentEncodedInPictureAndStoreAddresses) {
    std::string line = "com.e?x=1&y/../z_3";
    w.Serve("100", line, {});
    server.Set("/img/com.e%3Fx%3D1%26y%2F..%2Fz_3", MakePng(4, 4));
    w.Create();
    w.Settle();
    EXPECT_EQ(server.Hits("/img/com.e%3Fx%3D1%26y%2F..%2Fz_3"), 1);
    EXPECT_NE(w.promo->downloadedSprites[0]->sprite, "");
    CrossPromo::ShowCrossPromotionIcon();
    ASSERT_TRUE(w.button->Click());
    EXPECT_EQ(w.device.openedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.e%3Fx%3D1%26y%2F..%2Fz");
    EXPECT_EQ(Mark("com.e?x=1&y/../z"), 1);
}

// The two apps of the list are indices 0 and 1: anything else stored reads as 0.
class CrossPromoStaleIndexTest : public CrossPromoTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(CrossPromoStaleIndexTest, ARestartKeepsTheMarksAndAStaleIndexReadsAsZero) {
    w.store.SetInt(keys::PromoMark("com.a"), 1);
    w.Serve("100", kList, {"com.a_3", "com.b_3"});
    w.Create();
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 0);  // set by the component's creation
    w.store.SetInt(keys::GameToShow, GetParam());         // and then edited from outside
    w.Settle();
    EXPECT_EQ(w.promo->imageLink, "com.b");
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 0);
}

INSTANTIATE_TEST_SUITE_P(Indices, CrossPromoStaleIndexTest, ::testing::Values(2, 9, -1));

TEST_F(CrossPromoTest, ShowBeforeAnyHolderExistsShowsTheIconWithTheFirstPicture) {
    w.Serve("100", kList, {"com.a_3", "com.b_3"});
    w.Create();
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_FALSE(w.iconShown());
    w.Settle();
    EXPECT_TRUE(w.iconShown());
    EXPECT_TRUE(w.animator->GetBool("Animate"));
}

TEST_F(CrossPromoTest, HideBeforeThePicturesKeepsTheIconHiddenAndTheRotationPaused) {
    w.Serve("100", kList, {"com.a_3", "com.b_3"});
    w.served = {"com.a_3", "com.b_3"};
    w.Create();
    w.Frames(1);
    CrossPromo::ShowCrossPromotionIcon();
    CrossPromo::HideCrossPromotionIcon();
    w.Settle();
    w.Wait(100);
    EXPECT_FALSE(w.iconShown());
    EXPECT_EQ(w.promo->imageLink, "");
    // The step itself asks for the pictures, so a rotation paused from the start requests none.
    EXPECT_EQ(w.PictureHits(), 0);

    // The step the hide skipped runs at once, not a whole interval later (the menu's calendar
    // hides the icon at the very start of a day's first launch).
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_EQ(w.promo->imageLink, "com.a");
    w.Settle();
    EXPECT_EQ(w.PictureHits(), 2);
    EXPECT_TRUE(w.iconShown());  // armed by the Show above, shown with the first picture
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.a_3"));
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.b");
}

// The picture's callback shows the icon just before the picture is placed; when the shown
// app's picture is the last to arrive the icon must not stay blank until the next step.
TEST_F(CrossPromoTest, AnIconShownBeforeThePicturesTakesTheLastArrivingPicture) {
    w.Serve("100", std::string(kSelf) + "_3\ncom.a_3", {"com.a_3"});
    w.Create();
    CrossPromo::ShowCrossPromotionIcon();
    w.Settle();
    ASSERT_TRUE(w.iconShown());
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.a_3"));
}

// A picture that never arrived shows no icon, rather than a blank square a tap would open some
// app's page through; the icon comes with the next app that has its picture.
TEST_F(CrossPromoTest, ShowWithoutTheCurrentAppsPictureShowsNoIcon) {
    w.Serve("100", kList, {"com.b_3"});
    server.Set("/img/com.a_3", "this is no picture");
    w.Create();
    w.Settle();
    EXPECT_EQ(w.promo->downloadedSprites[0]->sprite, "");
    CrossPromo::ShowCrossPromotionIcon();
    w.Frames(1);
    EXPECT_FALSE(w.iconShown());
    EXPECT_EQ(w.icon->sprite, "");
    w.Wait(100);
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.b_3"));
    EXPECT_TRUE(w.iconShown());
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_EQ(w.icon->sprite, "");  // A's picture never came
    EXPECT_FALSE(w.iconShown());
}

// A panel closing over the menu shows the icon again: with the picture of the app a tap opens,
// not the first app's.
TEST_F(CrossPromoTest, ShowPutsTheCurrentAppsPictureOnWithItsTapTarget) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    w.Wait(100);
    ASSERT_EQ(w.promo->imageLink, "com.b");
    CrossPromo::HideCrossPromotionIcon();
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_EQ(w.icon->sprite, w.Sprite("com.b_3"));
    ASSERT_TRUE(w.button->Click());
    EXPECT_EQ(w.device.openedUrls().back(), "https://play.google.com/store/apps/details?id=com.b");
}

TEST_F(CrossPromoTest, HidePausesTheRotationAndShowResumesIt) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    CrossPromo::ShowCrossPromotionIcon();
    CrossPromo::HideCrossPromotionIcon();
    EXPECT_FALSE(w.iconShown());
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_TRUE(w.promo->IsInvoking("ProcessTextData"));  // still firing, returning at once
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_TRUE(w.iconShown());
    // A was already current when the hidden firing was skipped, so Show does not make up for it: a
    // step at Show and another in this Wait would have ended on A again.
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.b");
}

TEST_F(CrossPromoTest, RepeatRateZeroRunsTheStepOnceAndNegativeNever) {
    Start("0", kList, {"com.a_3", "com.b_3"});
    w.served = {"com.a_3", "com.b_3"};
    EXPECT_EQ(w.promo->imageLink, "com.a");
    w.Wait(300);
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_FALSE(w.promo->IsInvoking("ProcessTextData"));

    world.reset();
    // The second world gets a picture cache of its own. With the first one's cache a step could
    // fill its holders without any request, and the unchanged count of 2 would prove nothing.
    world = std::make_unique<PromoWorld>(server, dir.path() / "second");
    PromoWorld& p = *world;
    p.Serve(" -5\n", kList, {"com.a_3", "com.b_3"});
    p.served = {"com.a_3", "com.b_3"};
    p.Create();
    p.Settle();
    p.Wait(300);
    EXPECT_EQ(p.promo->imageLink, "");
    EXPECT_EQ(p.PictureHits(), 2);  // only the first world's two
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_FALSE(p.iconShown());
    EXPECT_EQ(p.engine.errorCount(), 0);  // a server's number is no error of the game
}

struct ChainFailure {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Response settings;
    Response list;
    // 0 when the settings already fail, because the list is then not asked for; 1 when the list
    // itself fails.
    int listRequests;
};

class CrossPromoChainFailureTest : public ::testing::TestWithParam<ChainFailure> {};

TEST_P(CrossPromoChainFailureTest, EndsTheStartUpChainQuietly) {
    TestHttpServer server;
    TempDir dir;
    // A request that hangs ends only by this timeout. 300 ms keeps it well within the ten seconds
    // after which Settle gives up.
    PromoWorld w(server, dir.path(), {}, /*totalTimeoutMs=*/300);
    server.Set("/settings", GetParam().settings);
    server.Set("/list", GetParam().list);
    server.Set("/img/com.a_3", MakePng(4, 4));
    w.Create();
    CrossPromo::ShowCrossPromotionIcon();
    w.Settle();
    w.Wait(200);
    EXPECT_EQ(server.Hits("/list"), GetParam().listRequests);
    EXPECT_EQ(server.Hits("/img/com.a_3"), 0);
    EXPECT_EQ(w.promo->imageLink, "");
    EXPECT_FALSE(w.iconShown());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// 2 shifted left by 20 is 2,097,152 characters. In the list case a valid line stands before them,
// so a body cut off at the cap would still yield an app; the whole answer has to be thrown away.
const std::string kBigBody(2u << 20, '7');
const Response kGoodList{.body = "com.a_3\ncom.b_3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossPromoChainFailureTest,
    ::testing::Values(
        ChainFailure{"SettingsNotFound", Response{.status = 404}, kGoodList, 0},
        ChainFailure{"SettingsNeverAnswer", Response{.hang = true}, kGoodList, 0},
        ChainFailure{"SettingsOverCap", Response{.body = kBigBody, .announceLength = false},
                     kGoodList, 0},
        ChainFailure{"SettingsNotAnInteger", Response{.body = "thirty"}, kGoodList, 0},
        ChainFailure{"SettingsEmpty", Response{.body = ""}, kGoodList, 0},
        ChainFailure{"ListNotFound", Response{.body = "100"}, Response{.status = 404}, 1},
        ChainFailure{"ListNeverAnswers", Response{.body = "100"}, Response{.hang = true}, 1},
        ChainFailure{"ListOverCap", Response{.body = "100"},
                     Response{.body = "com.a_3\n" + kBigBody}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, MalformedLinesAreDroppedAndTheRotationGoesOn) {
    std::string list = "com.a_3\n\ngarbage\ncom.b_x\ncom.z_\ncom.d_3\n";
    w.served = {"com.a_3", "garbage", "com.b_x", "com.z_", "com.d_3"};
    Start("100", list, w.served, Category::Parking);
    EXPECT_EQ(w.promo->allAppPackages, (std::vector<std::string>{"com.a_3", "com.d_3"}));
    EXPECT_EQ(w.PictureHits(), 2);
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.d");
    w.Wait(100);
    EXPECT_EQ(w.promo->imageLink, "com.a");
    EXPECT_FALSE(w.store.HasKey(keys::PromoMark("garbage")));
    EXPECT_FALSE(w.store.HasKey(keys::PromoMark("com.b")));
}

TEST_F(CrossPromoTest, CachedPicturesAreUsedWithTheServerDown) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    w.served = {"com.a_3", "com.b_3"};
    ASSERT_EQ(w.PictureHits(), 2);
    // Taken before the reset, since w is gone afterwards. The sprite's name depends on the
    // picture's address, and the same server gives the next world the same one.
    std::string spriteA = w.Sprite("com.a_3");

    // The next start: same data directory; the server still has its texts, not the pictures.
    world.reset();
    server.Remove("/img/com.a_3");
    server.Remove("/img/com.b_3");
    // The preference store belongs to the world and starts empty, so the rotation begins with A
    // again; only the picture files carry over.
    world = std::make_unique<PromoWorld>(server, dir.path());
    PromoWorld& p = *world;
    p.served = {"com.a_3", "com.b_3"};
    p.Create();
    CrossPromo::ShowCrossPromotionIcon();
    p.Settle();
    EXPECT_EQ(p.PictureHits(), 2);  // no new request
    ASSERT_EQ(p.promo->downloadedSprites.size(), 2u);
    EXPECT_EQ(p.promo->downloadedSprites[0]->sprite, spriteA);
    EXPECT_EQ(p.promo->downloadedSprites[1]->sprite, p.Sprite("com.b_3"));
    EXPECT_TRUE(p.iconShown());
    EXPECT_EQ(p.icon->sprite, spriteA);
}

TEST_F(CrossPromoTest, TheFirstInstanceWinsAndEveryCreationResetsTheIndex) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    ASSERT_EQ(Stored(std::string(keys::GameToShow)), 1);
    CrossPromo* first = w.promo;
    Ref<GameObject> second = w.engine.CreateGameObject("Second");
    second->AddComponent<CrossPromo>();
    // Even the losing component writes the index on creation. The next step therefore starts at A,
    // finds it marked and goes on to B.
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 0);
    w.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first->alive());
    w.Wait(100);
    EXPECT_EQ(first->imageLink, "com.b");
}

// A list naming every key of the game as apps: whole cycles of the rotation and a tap later,
// the player's values are as they were. The marks live in a namespace of their own.
TEST_F(CrossPromoTest, AListNamingEveryGameKeyLeavesThePlayersValuesAsTheyWere) {
    std::vector<std::string> names;
    for (const keys::KeySpec& key : keys::kCatalogue) names.emplace_back(key.name);
    for (int car = 0; car < 5; ++car) {
        names.push_back(keys::Car(car));
        names.push_back(keys::CarRocket(car));
    }
    int n = 0;
    for (const std::string& name : names) {
        const keys::KeySpec* entry = nullptr;
        for (const keys::KeySpec& key : keys::kCatalogue)
            if (key.name == name) entry = &key;
        if (entry && entry->kind == keys::KeyKind::Float)
            w.store.SetFloat(name, 0.25f);
        else if (entry && entry->kind == keys::KeyKind::String)
            w.store.SetString(name, "kept");
        else
            w.store.SetInt(name, 5500 + n++);
    }
    const auto before = w.store.Entries();

    std::string list = std::string(kSelf) + "_3";
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        list += "\n" + name + "_3";
        lines.push_back(name + "_3");
    }
    Start("1", list, lines);
    CrossPromo::ShowCrossPromotionIcon();
    w.Wait(2.5 * static_cast<double>(names.size()));  // two cycles and more
    w.Settle();  // the shown app's picture decoded again: the icon is up to be tapped
    ASSERT_TRUE(w.button->Click());
    w.Frames(2);

    for (const auto& [key, value] : before) {
        if (key == keys::GameToShow) continue;  // the rotation's own key
        bool found = false;
        for (const auto& [after, now] : w.store.Entries())
            if (after == key) {
                found = true;
                EXPECT_EQ(now, value) << key;
            }
        EXPECT_TRUE(found) << key;
    }
    EXPECT_TRUE(w.store.HasKey(keys::PromoMark("PlayerCurrentCoins")));
}

// A list of ten thousand lines: only the first lines up to the cap are read (one log line
// says so), a picture is asked for each app among them, and a few transfers run at a time.
TEST_F(CrossPromoTest, AHugeListIsReadOnlyUpToTheCapWithAFewTransfersAtATime) {
    std::string list = std::string(kSelf) + "_3";
    for (int n = 0; n < 10000; ++n) list += "\ncom.app" + std::to_string(n) + "_3";
    w.Serve("100", list, {});
    server.Set("/img/com.app0_3", MakePng(4, 4));
    w.Create();
    std::size_t most = 0;
    for (int frame = 0; frame < 600; ++frame) {
        w.Frames(1);
        most = std::max(most, w.http.activeCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w.Settle();
    EXPECT_EQ(w.promo->allAppPackages.size(), promo::kMaxListLines - 1);  // less this app
    EXPECT_LE(most, ImageCache::kMaxTransfers);
    EXPECT_EQ(server.Hits("/img/com.app198_3"), 1);
    EXPECT_EQ(server.Hits("/img/com.app199_3"), 0);
    int logged = 0;
    for (const auto& e : w.engine.events().Drain())
        if (e.value("event", "") == "log" &&
            e.value("line", "").find("10001 lines") != std::string::npos)
            ++logged;
    EXPECT_EQ(logged, 1);
}

// Every app already marked: the first step starts a new cycle, in one pass over the list.
TEST_F(CrossPromoTest, WithEveryAppMarkedTheFirstStepStartsANewCycle) {
    std::string list = std::string(kSelf) + "_3";
    for (int n = 0; n < 150; ++n) {
        list += "\ncom.app" + std::to_string(n) + "_3";
        w.store.SetInt(keys::PromoMark("com.app" + std::to_string(n)), 1);
    }
    Start("100", list, {});
    EXPECT_EQ(w.promo->imageLink, "com.app0");
    EXPECT_EQ(Mark("com.app0"), 1);
    EXPECT_EQ(Mark("com.app1"), 0);
    EXPECT_EQ(Mark("com.app149"), 0);
    EXPECT_EQ(Stored(std::string(keys::GameToShow)), 1);
}

// With the server gone, a restart shows the last good feed: the kept settings and list, and
// the cached pictures; the rotation goes on.
TEST_F(CrossPromoTest, OfflineARestartShowsTheLastGoodFeed) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    w.served = {"com.a_3", "com.b_3"};
    ASSERT_EQ(w.promo->imageLink, "com.a");

    world.reset();
    for (const char* path : {"/settings", "/list", "/img/com.a_3", "/img/com.b_3"})
        server.Set(path, Response{.status = 503});
    world = std::make_unique<PromoWorld>(server, dir.path());
    PromoWorld& p = *world;
    p.Create();
    CrossPromo::ShowCrossPromotionIcon();
    p.Settle();
    EXPECT_EQ(p.promo->allAppPackages, (std::vector<std::string>{"com.a_3", "com.b_3"}));
    EXPECT_EQ(p.promo->imageLink, "com.a");
    EXPECT_TRUE(p.iconShown());
    EXPECT_EQ(p.icon->sprite, p.Sprite("com.a_3"));
    p.Wait(100);
    EXPECT_EQ(p.promo->imageLink, "com.b");
    EXPECT_EQ(p.icon->sprite, p.Sprite("com.b_3"));
}

// A fetch that comes back with a settings text that is no number, or a list with nothing to
// show, is not kept over the last good one.
TEST_F(CrossPromoTest, OnlyAGoodFetchIsKept) {
    Start("100", kList, {"com.a_3", "com.b_3"});
    world.reset();
    world = std::make_unique<PromoWorld>(server, dir.path());
    world->Serve("soon", "\n\n", {});
    world->Create();
    world->Settle();
    EXPECT_EQ(world->promo->imageLink, "");  // this run's settings are no number: it stops

    world.reset();
    for (const char* path : {"/settings", "/list"}) server.Set(path, Response{.status = 404});
    world = std::make_unique<PromoWorld>(server, dir.path());
    world->Create();
    world->Settle();
    EXPECT_EQ(world->promo->allAppPackages, (std::vector<std::string>{"com.a_3", "com.b_3"}));
}

}  // namespace
}  // namespace ry::test
