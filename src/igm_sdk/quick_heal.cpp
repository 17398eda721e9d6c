// The quick heal: missing hit points bought back with gold on hand, then from the bank.
#include "igm_sdk/quick_heal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/prompts.h"

// Works on values alone and changes no player. At level 3 a point costs 30, so going from 10 to 30
// hit points costs 600. With 200 gold and 1000 in the bank, the bill takes 200 and 400 and
// restores all 20.
QuickHealBill quick_heal_bill(int16_t level, int16_t hit_points, int16_t hit_max, int32_t gold, int32_t bank)
{
    QuickHealBill bill;
    // 64 bits are needed: the product of two 16-bit ranges and 10 can pass the int32_t limit.
    int64_t missing = int64_t(hit_max) - hit_points;
    int64_t per_point = std::max<int64_t>(10 * int64_t(level), 0);
    // The bill is still all zeros here, so a caller at or above the maximum pays nothing and gets
    // nothing.
    if (missing <= 0) return bill;
    int64_t price = per_point * missing;
    // Money below zero (a debt sent by another node) pays for nothing.
    int64_t on_hand = std::max<int64_t>(gold, 0);
    int64_t in_bank = std::max<int64_t>(bank, 0);
    if (on_hand >= price) {
        bill.from_gold = static_cast<int32_t>(price);
        bill.restored = static_cast<int16_t>(missing);
    } else if (on_hand + in_bank >= price) {
        bill.from_gold = static_cast<int32_t>(on_hand);
        // Gold goes first and the bank pays only the rest. That rest is at most the bank balance,
        // so the cast loses nothing.
        bill.from_bank = static_cast<int32_t>(price - on_hand);
        bill.restored = static_cast<int16_t>(missing);
    } else {
        bill.from_gold = static_cast<int32_t>(on_hand);
        bill.from_bank = static_cast<int32_t>(in_bank);
        // Money short of the full price buys whole points by integer division: 200 gold and 130 in
        // the bank at 30 a point restore 11.
        int64_t points = per_point > 0 ? (on_hand + in_bank) / per_point : missing;
        bill.restored = static_cast<int16_t>(std::min(points, missing));
    }
    return bill;
}

namespace {

// In the window each line has its row; plain, each ends in "\n\r".
void report_line(bool window, int row, const char* text)
{
    if (window) od_set_cursor(row, 7);
    od_printf("%s%s", text, window ? "" : "\n\r");
}

// Prints the hit points from the player, not the bill, so the heal must already be applied when
// this runs.
void report_bill(bool window, const QuickHealBill& bill)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "`Dark Green`You spent`Bright Green` %ld `dark green`gold to heal `Bright green`%d `dark green`hit "
                  "points. (`Bright green` %d`Dark green` of `Bright green`%d`Dark Green`).",
                  long(bill.from_gold) + bill.from_bank, bill.restored, player.hit_points, player.hit_max);
    report_line(window, 11, line);
    if (bill.from_bank <= 0) return;
    std::snprintf(line, sizeof line,
                  "`Bright Green`%ld`dark green` gold was withdrawn from your bank account for the healing.",
                  long(bill.from_bank));
    report_line(window, 12, line);
}

// A null bill means there was nothing to heal.
void report_lines(bool window, const QuickHealBill* bill)
{
    if (bill)
        report_bill(window, *bill);
    else
        report_line(window, 11, "`Dark Green`You look healthy to me!");
}

// Form 0 always prints plain lines; form 1 is a dialogue of the caller's form.
void report(int form, const char* title, const QuickHealBill* bill)
{
    if (form != 1) {
        report_lines(false, bill);
        return;
    }
    // The rows 11 and 12 used by the report lie inside this window, and the key prompt is drawn
    // over its bottom border at row 13. The plain form returns without waiting for a key.
    Dialog shown(title, DialogFrame{5, 10, 75, 13}, PlainForm::InPlace);
    if (shown.windowed()) od_set_attrib(3);
    report_lines(shown.windowed(), bill);
    if (!shown.windowed()) return;
    shown.at(13, 26);
    od_printf("`bright blue`< `bright cyan`Press any key to continue`bright blue` >");
    od_get_key(true);
}

}  // namespace

void QuickHeal(int form)
{
    if (player.hit_points >= player.hit_max) {
        report(form, "You look fine!", nullptr);
        return;
    }
    QuickHealBill bill =
        quick_heal_bill(player.level, player.hit_points, player.hit_max, player.gold, player.bank);
    // The bill was worked out from the untouched balances, and all three fields change before the
    // report reads them. Only the player in memory changes here; nothing is written to disk.
    player.gold -= bill.from_gold;
    player.bank -= bill.from_bank;
    player.hit_points = static_cast<int16_t>(player.hit_points + bill.restored);
    report(form, "You feel much better!", &bill);
}
