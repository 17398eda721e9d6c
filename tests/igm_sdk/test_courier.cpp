// Cordelia's transfers: the fee, the all-or-part rules and what is written back.
#include <gtest/gtest.h>

#include "igm_sdk/courier.h"
#include "igm_sdk/player_record.h"
#include "support/fixture.h"

namespace {

TEST(Courier, TransfersCostOneInAHundred)
{
    // An amount of 1, or one above what is there, moves everything. A deposit's fee comes out of
    // the amount, at least 1 gold: 3 leaves the purse, 2 arrives. A withdrawal's fee comes from
    // the bank on top, so 100 of 1000 leaves 899; with exactly 100 banked it is cut from the gold,
    // giving 99.
    struct Case {
        char kind;  // D deposit, W withdraw
        int32_t gold, bank, amount;
        int32_t gold_after, bank_after;
    } cases[] = {
        {'D', 500, 0, 100, 400, 99},   {'D', 500, 0, 1, 0, 495},   {'D', 500, 0, 900, 0, 495},
        {'D', 500, 0, 3, 497, 2},      {'W', 0, 1000, 100, 100, 899}, {'W', 0, 100, 100, 99, 0},
        {'W', 7, 1000, 1, 997, 0},     {'W', 0, 101, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.amount << " of " << c.gold << "/" << c.bank);
        PurseAndBank money{c.gold, c.bank};
        ASSERT_TRUE(c.kind == 'D' ? courier_deposit(money, c.amount) : courier_withdraw(money, c.amount));
        EXPECT_EQ(money.gold, c.gold_after);
        EXPECT_EQ(money.bank, c.bank_after);
    }
    // Zero is refused with false and the gold stays as it was.
    PurseAndBank money{500, 500};
    EXPECT_FALSE(courier_deposit(money, 0));
    EXPECT_FALSE(courier_withdraw(money, 0));
    EXPECT_EQ(money.gold, 500);
}

TEST(Courier, BankNeverWrapsPastWhatItHolds)
{
    PurseAndBank money{2000000000, 2000000000};
    // All 2000000000 go in less 20000000, so the sum of 3980000000 is held at the int32_t maximum.
    ASSERT_TRUE(courier_deposit(money, 1));
    EXPECT_EQ(money.bank, 2147483647);
}

TEST(Courier, WritesTheRecordUnlessTheTransferIsCancelled)
{
    struct Case {
        const char* keys;
        int32_t gold_on_disk;
    } cases[] = {{"d100\rk", 350}, {"w0\r", 500}, {"r", 450}, {"\r", 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        fixture::Board b(1);
        b.enter(c.keys);
        ASSERT_EQ(GetPlayerInfo(player, 0, SOURCE_PLAYERS), 0);
        lord.account = 0;
        // Differs from the 500 on disk, so 450 there proves a write without a transfer, and 500
        // proves that the zero withdrawal wrote nothing.
        player.gold = 450;  // in memory only, until something writes it
        Courier();
        EXPECT_EQ(b.record(0).gold, c.gold_on_disk);
    }
}

}  // namespace
