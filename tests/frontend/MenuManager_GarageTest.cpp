// The garage: browsing the showroom, what each car's state shows, buying cars and launchers,
// the stored ownership and the all-cars flag, and taking a car into battle.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "frontend/MenuFixture.h"
#include "frontend/MenuManager.h"
#include "frontend/VehicleManager.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry::test {
namespace {

// Adds two helpers to the menu fixture: one walks the showroom forward to a car, the other
// compares the screen with that car's own data. Tests that depend on stored coins or ownership
// write them before Open(), because start-up reads them.
class MenuGarageTest : public MenuTest {
protected:
    // Steps forward only, so an index at or below the current car moves nothing. NextCar stops at
    // car 4, so a higher index would loop for ever.
    void ShowCar(int index) {
        while (menu().carIndex() < index) menu().NextCar();
        // Reading the click count also resets it, which keeps the browsing clicks out of a test's
        // later check.
        Clicks();
    }
    // Compares the texts with the car's live fields, not with fixed numbers, and expects the buy
    // button exactly when the car is locked. The index must lie within the scene's cars.
    void ExpectShown(int index) {
        EXPECT_EQ(menu().carIndex(), index);
        EXPECT_EQ(m.ShownCamera(), index);
        const VehicleManager& car = *m.cars[static_cast<std::size_t>(index)];
        EXPECT_EQ(m.priceTxt->text, std::to_string(car.price));
        EXPECT_EQ(m.damageTxt->text, std::to_string(car.damage) + "%");
        EXPECT_EQ(m.powerTxt->text, std::to_string(car.power) + "%");
        EXPECT_EQ(m.buyBtn->activeSelf(), !car.isUnlocked);
    }
};

TEST_F(MenuGarageTest, BrowsingStopsAtBothEndsAndRedrawsEveryTime) {
    Open();
    for (int expected : {1, 2, 3, 4, 4, 4}) {
        SCOPED_TRACE(expected);
        // At either end the index cannot change, so only overwriting this text proves that the
        // press drew the car again.
        m.priceTxt->SetText("stale");
        menu().NextCar();
        ExpectShown(expected);
    }
    for (int expected : {3, 2, 1, 0, 0}) {
        SCOPED_TRACE(expected);
        m.priceTxt->SetText("stale");
        menu().PreviousCar();
        ExpectShown(expected);
    }
    // Six presses forward and five back. The three that could not move, two at car 4 and one at
    // car 0, click as well.
    EXPECT_EQ(Clicks(), 11);
}

TEST_F(MenuGarageTest, BrowsingSwitchesTheShowroomEngines) {
    Open();
    menu().NextCar();
    menu().NextCar();
    EXPECT_TRUE(m.carAudio(0).enabled()) << "the car left behind";
    EXPECT_TRUE(m.carAudio(1).enabled());
    EXPECT_FALSE(m.carAudio(2).enabled());

    // Puts cars 0 and 1 in the opposite state to the one expected below, so both checks need the
    // step back from car 2 to have switched them.
    for (int car = 0; car < kCarCount; ++car) m.carAudio(car).SetEnabled(car != 0);
    menu().PreviousCar();
    EXPECT_FALSE(m.carAudio(1).enabled()) << "the car now shown";
    EXPECT_TRUE(m.carAudio(0).enabled());
    EXPECT_TRUE(m.carAudio(2).enabled());
}

// Lock, buy button and cost go together while the car is not owned, and the next button replaces
// them once it is. The launcher is offered only for an owned car that has none.
TEST_F(MenuGarageTest, EachCarStateShowsItsButtons) {
    struct Case {
        bool owned;
        bool rocket;
        bool lock, buy, cost, next, buyRocket;
    };
    Open();
    for (Case c : {Case{false, false, true, true, true, false, false},
                   Case{false, true, true, true, true, false, false},
                   Case{true, false, false, false, false, true, true},
                   Case{true, true, false, false, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "owned " << c.owned << ", rocket " << c.rocket);
        // Car 0 is the one on show after Open(), so changing its fields and refreshing is enough
        // to redraw the buttons.
        m.cars[0]->isUnlocked = c.owned;
        m.cars[0]->hasRocket = c.rocket;
        menu().RefreshCars();
        EXPECT_EQ(m.lockImg->activeSelf(), c.lock);
        EXPECT_EQ(m.buyBtn->activeSelf(), c.buy);
        EXPECT_EQ(m.costContainer->activeSelf(), c.cost);
        EXPECT_EQ(m.nextBtn->activeSelf(), c.next);
        EXPECT_EQ(m.buyRocketBtn->activeSelf(), c.buyRocket);
    }
}

TEST_F(MenuGarageTest, ACarIsBoughtWithExactlyItsPrice) {
    struct Case {
        int balance;
        bool bought;
        int after;
    };
    // Car 1 costs 3000: that balance leaves 0, while 2999 is one coin short. INT_MAX and -5 check
    // that the extremes neither wrap nor pass for enough money.
    for (Case c : {Case{3000, true, 0}, Case{2999, false, 2999},
                   Case{INT_MAX, true, INT_MAX - 3000}, Case{-5, false, -5}}) {
        SCOPED_TRACE(c.balance);
        // Without a new world for each case, the car bought with 3000 would still be owned when
        // 2999 is tried.
        Fresh();
        w->store.SetInt(keys::PlayerCurrentCoins, c.balance);
        Open();
        ShowCar(1);
        const int saves = w->store.SaveCount();
        const VehicleManager& car = *m.cars[1];

        menu().BuyCar();
        EXPECT_EQ(w->store.GetInt(keys::PlayerCurrentCoins), c.after);
        EXPECT_EQ(w->store.GetInt(keys::Car(1)) == keys::kUnlockMarker, c.bought);
        EXPECT_EQ(car.isUnlocked, c.bought);
        // A bought car's price drops to 0; a refused purchase leaves it at 3000.
        EXPECT_EQ(car.price, c.bought ? 0 : 3000);
        EXPECT_EQ(m.notEnoughCoinsPanel->activeSelf(), !c.bought);
        EXPECT_EQ(m.coins[1]->text, std::to_string(c.bought ? c.after : c.balance));
        EXPECT_EQ(m.nextBtn->activeSelf(), c.bought);
        EXPECT_EQ(w->device.vibrations(), c.bought ? 1 : 0);
        EXPECT_EQ(car.Confetti[0]->playCount(), c.bought ? 1 : 0);
        EXPECT_EQ(car.Confetti[1]->playCount(), c.bought ? 1 : 0);
        // A refused purchase clicks too, though it neither vibrates nor plays confetti.
        EXPECT_EQ(Clicks(), 1);
        EXPECT_EQ(w->store.SaveCount(), saves) << "a purchase waits for the next save";
    }
}

TEST_F(MenuGarageTest, ALauncherCostsTenThousand) {
    struct Case {
        int balance;
        bool bought;
        int after;
    };
    // One coin short, the exact price, and more than enough: 25000 - 10000 leaves 15000.
    for (Case c : {Case{9999, false, 9999}, Case{10000, true, 0}, Case{25000, true, 15000}}) {
        SCOPED_TRACE(c.balance);
        Fresh();
        w->store.SetInt(keys::PlayerCurrentCoins, c.balance);
        Open();
        ShowCar(1);
        menu().PreviousCar();  // back on car 0, owned and drawn from the store
        Clicks();
        // The launcher must be on offer before the purchase, or its button being hidden afterwards
        // would prove nothing.
        ASSERT_TRUE(m.buyRocketBtn->activeSelf());
        const int saves = w->store.SaveCount();

        menu().BuyRocket();
        EXPECT_EQ(w->store.GetInt(keys::PlayerCurrentCoins), c.after);
        EXPECT_EQ(w->store.GetInt(keys::CarRocket(0)) == keys::kUnlockMarker, c.bought);
        EXPECT_EQ(m.cars[0]->hasRocket, c.bought);
        EXPECT_EQ(m.buyRocketBtn->activeSelf(), !c.bought);
        EXPECT_EQ(m.notEnoughCoinsPanel->activeSelf(), !c.bought);
        EXPECT_EQ(m.coins[0]->text, std::to_string(c.after));
        EXPECT_EQ(w->device.vibrations(), c.bought ? 1 : 0);
        EXPECT_EQ(m.cars[0]->Confetti[1]->playCount(), c.bought ? 1 : 0);
        EXPECT_EQ(Clicks(), 1);
        EXPECT_EQ(w->store.SaveCount(), saves);
    }
}

TEST_F(MenuGarageTest, NothingIsSoldForACarTheSceneDoesNotHave) {
    // More than any price used in these tests, so a lack of coins cannot be what stops the sale.
    w->store.SetInt(keys::PlayerCurrentCoins, 100000);
    MenuSetup setup;
    setup.cars.resize(2);
    Open(setup);
    // Browsing still reaches index 4 with two cars in the scene, so both purchases run with an
    // index past the end of the car list.
    ShowCar(4);

    menu().BuyCar();
    menu().BuyRocket();
    EXPECT_EQ(w->store.GetInt(keys::PlayerCurrentCoins), 100000);
    EXPECT_FALSE(w->store.HasKey(keys::Car(4)));
    EXPECT_FALSE(w->store.HasKey(keys::CarRocket(4)));
    EXPECT_EQ(w->device.vibrations(), 0);
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(MenuGarageTest, CarZeroIsOwnedAfterEveryStartUp) {
    // The empty optional stands for a key that was never written; -99 only labels that case in the
    // trace.
    for (std::optional<int> stored :
         {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{5},
          std::optional<int>{-1001}, std::optional<int>{INT_MAX}}) {
        SCOPED_TRACE(stored.value_or(-99));
        Fresh();
        if (stored) w->store.SetInt(keys::Car(0), *stored);
        MenuSetup setup;
        // Locked in the scene, so the ownership seen below must come from start-up.
        setup.cars[0].ownedInScene = false;
        Open(setup);
        EXPECT_EQ(w->store.GetInt(keys::Car(0)), keys::kUnlockMarker);
        EXPECT_TRUE(m.cars[0]->isUnlocked);
    }
}

TEST_F(MenuGarageTest, OnlyTheMarkerOwnsACar) {
    // Ownership needs the exact marker: being nonzero, as 1 is, or close to another value does not
    // count, and the car keeps its full price.
    for (int stored : {1000, 1002, 1, -1001}) {
        SCOPED_TRACE(stored);
        Fresh();
        w->store.SetInt(keys::Car(3), stored);
        w->store.SetInt(keys::CarRocket(3), stored);
        Open();
        EXPECT_FALSE(m.cars[3]->isUnlocked);
        EXPECT_FALSE(m.cars[3]->hasRocket);
        EXPECT_EQ(m.cars[3]->price, 15000);
    }
}

TEST_F(MenuGarageTest, TheAllCarsFlagShowsItsClaimOneCheckLate) {
    for (int car = 0; car < 4; ++car) w->store.SetInt(keys::Car(car), keys::kUnlockMarker);
    w->store.SetInt(keys::PlayerCurrentCoins, 25000);
    Open();
    // Four of the five cars are not enough, so the flag found later must come from the purchase.
    ASSERT_FALSE(w->store.HasKey(keys::UnlockedAlCars));
    ShowCar(4);

    menu().BuyCar();
    EXPECT_EQ(w->store.GetInt(keys::UnlockedAlCars), keys::kFlagSet);
    EXPECT_EQ(w->store.GetInt(keys::checkAchievement), 1);
    // The purchase stores the flag and asks for a check, but the claim button appears only when
    // CheckingAcheivement runs.
    EXPECT_FALSE(m.claim[0]->activeSelf());

    menu().CheckingAcheivement();
    EXPECT_TRUE(m.claim[0]->activeSelf());
}

TEST_F(MenuGarageTest, TheShowroomOpensOnCarZeroWhateverWasLastChosen) {
    w->store.SetInt(keys::CurrentCar, 3);
    Open();
    EXPECT_EQ(menu().carIndex(), 0);
    EXPECT_EQ(m.ShownCamera(), 0);
}

TEST_F(MenuGarageTest, ChoosingACarStoresItAndStartsTheEngine) {
    w->store.SetInt(keys::Car(2), keys::kUnlockMarker);
    w->store.SetInt(keys::menuStart, 1);
    Open();
    ShowCar(2);
    // Browsing has switched this source off, so it is turned on again to show that CarSelected
    // itself silences it.
    m.carAudio(2).SetEnabled(true);

    menu().CarSelected();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(w->store.GetInt(keys::menuStart, -1), 0);
    EXPECT_EQ(w->store.GetInt(keys::CurrentCar), 2);
    EXPECT_FALSE(m.carAudio(2).enabled());
    EXPECT_EQ(Sounds(), std::vector<std::string>{kEngineStart});
    w->Wait(2.1);
    EXPECT_EQ(w->engine.activeScene(), static_cast<int>(SceneId::Derby));
}

}  // namespace
}  // namespace ry::test
