// Cordelia, the royal courier who banks gold from the path for a fee of one in a hundred.
#include "igm_sdk/courier.h"

#include <cstdlib>
#include <limits>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/prompts.h"
#include "igm_sdk/screens.h"

namespace {

// Runs one visit of a courier who moves gold between the caller's purse and bank account for a
// fee. The menu key picks a transfer, which works on a copy of the two balances and puts them back
// into the shared player record only when it was not cancelled; the record is then written out. An
// amount of 0 cancels and 1 means everything, so a single coin cannot be asked for.
constexpr double ARRIVES = 0.99;  // what reaches the other side of a transfer
constexpr double COSTS = 1.01;    // what a partial withdrawal costs the account per coin

// Whole coins, truncated, and never past what a 32-bit purse holds.
int32_t coins(double amount)
{
    // Tested before the cast, because converting a double beyond the int32_t range is undefined
    // behaviour.
    if (amount >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(amount);
}

int32_t sum(int32_t a, int32_t b)
{
    // Added in 64 bits so that two large balances cannot overflow before the cap; gold above the
    // cap is lost.
    int64_t total = static_cast<int64_t>(a) + b;
    return total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(total);
}

int32_t read_amount()
{
    // Nine digits and the terminator: the largest entry, 999999999, fits an int32_t, and an empty
    // one reads as 0, a cancel.
    char digits[10] = "";
    od_input_str(digits, 9, '0', '9');
    return static_cast<int32_t>(atol(digits));
}

void greeting()
{
    g_clr_scr();
    g_send_file("QOR_0005");
    if (od_control.user_ansi) od_set_cursor(1, 1);
    od_printf("`Dark green`A beautiful well built woman wearing the insignia of the royal bank\n\r");
    od_printf("`Dark green`approaches.  She introduces herself as `dark cyan`Cordelia `green`and states: \n\r\n\r");
    od_printf("`dark cyan`\"As a member of the Royal Couriers, I am\n\r");
    od_printf("authorized to perform all transactions\n\r");
    od_printf("for a modest fee.  What service may I\n\rprovide for you?\"\n\r\n\r");
    od_printf("     `bright green`D`Dark green`)eposit gold in the LORD bank\n\r");
    od_printf("     `bright green`W`Dark green`)ithdraw gold from the LORD bank\n\r\n\r");
    od_printf("     `bright green`R`Dark green`)eturn\n\r\n\r");
}

bool deposit()
{
    od_printf("`Cyan`\"How many coins do you wish to deposit?\"`dark green` asks Cordelia.\n\r");
    od_printf("`dark green`Deposit how many of your `bright green`%ld`dark green` gold pieces (`bright green`0`green` "
              "Cancels, `bright green`1 `green`ALL)? : `bright green`",
              static_cast<long>(player.gold));
    PurseAndBank money{player.gold, player.bank};
    if (!courier_deposit(money, read_amount())) return false;
    player.gold = money.gold;
    player.bank = money.bank;
    od_printf("\n\r`dark cyan`Cordelia`green` takes the gold, and gives you a certificate of deposit.\n\r");
    od_printf("`dark green`She then leaves to make the deposit.\n\r");
    pause_prompt();
    return true;
}

bool withdraw()
{
    od_printf("`Cyan`\"How much do you want to withdraw this time?\"`dark green` Cordelia asks.\n\r");
    od_printf("`dark green`Withdraw how many of your `bright green`%ld`dark green` gold pieces (`bright green`0`green` "
              "Cancels, `bright green`1`green` ALL)? : `bright green`",
              static_cast<long>(player.bank));
    PurseAndBank money{player.gold, player.bank};
    if (!courier_withdraw(money, read_amount())) return false;
    player.gold = money.gold;
    player.bank = money.bank;
    od_printf("\n\r`dark cyan`Cordelia`green` gives you the advance, and you quickly sign the withdrawal\n\r");
    od_printf("`dark green`certificate for the amount of the advance plus her fee.  She takes\n\r");
    od_printf("`dark green`the paper from you and leaves abruptly.\n\r");
    pause_prompt();
    return true;
}

}  // namespace

bool courier_deposit(PurseAndBank& money, int32_t amount)
{
    if (amount == 0) return false;
    // More than is on hand is taken as all of it, so the purse cannot be overdrawn.
    if (amount == 1 || amount > money.gold) amount = money.gold;
    money.gold -= amount;
    // The fee comes out of what arrives: 150 coins leave the purse and 148 (148.5 truncated) reach
    // the bank.
    money.bank = sum(money.bank, coins(amount * ARRIVES));
    return true;
}

bool courier_withdraw(PurseAndBank& money, int32_t amount)
{
    if (amount == 0) return false;
    // An account that cannot cover amount and fee is emptied instead: asking for 150 needs 151.5,
    // so a balance of 151 pays out 149 and drops to 0.
    if (amount == 1 || money.bank < amount * COSTS) {
        money.gold = sum(money.gold, coins(money.bank * ARRIVES));
        money.bank = 0;
    } else {
        // Here the fee is charged on top: 150 from a balance of 152 takes 151, leaves 1 and hands
        // over the full 150. The test above keeps the balance from going negative.
        money.bank -= coins(amount * COSTS);
        money.gold = sum(money.gold, amount);
    }
    return true;
}

void Courier(int)
{
    greeting();
    int key = GetMenu();
    // Starts true, so leaving without a transfer also writes the record; only a cancelled one
    // skips it.
    bool moved = true;
    if (key == 'D')
        moved = deposit();
    else if (key == 'W')
        moved = withdraw();
    if (moved) WritePlayerInfo(player, lord.account, SOURCE_PLAYERS);
}
