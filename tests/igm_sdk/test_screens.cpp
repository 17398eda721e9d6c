// Which form of a named screen is shown: RIP, ANSI or plain, each from its file or its archive.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/screens.h"
#include "support/fixture.h"
#include "thrnwds-archive/pack.h"

namespace {

// Shows one named screen on the headless kit for callers of different abilities and checks which
// form came out. Each form is one bit, so a case can or together the ones present; install writes
// them to a door directory, each with its own marker text, and the tests look for those markers in
// the screen text. The door path, the executable name and the caller's flags are globals, so the
// fixture sets them up before a test and resets them after it.
enum Source : unsigned {
    RIP_FILE = 1, ANS_FILE = 2, ASC_FILE = 4, RIP_ARCHIVE = 8, ANS_ARCHIVE = 16, ASC_ARCHIVE = 32,
};

struct Form {
    Source source;
    const char* disk_name;  // spelled otherwise than the code asks for it
    const char* marker;
};

const Form forms[] = {
    {RIP_FILE, "thrn0001.rip", "from the RIP file"},
    {ANS_FILE, "Thrn0001.Ans", "from the ANS file"},
    {ASC_FILE, "thrn0001.ASC", "from the ASC file"},
    {RIP_ARCHIVE, "THRNRIP.ART", "from the RIP archive"},
    {ANS_ARCHIVE, "ThrnAns.art", "from the ANS archive"},
    {ASC_ARCHIVE, "thrnasc.art", "from the ASC archive"},
};

// The ASSERT inside returns from this function alone: after a failed pack the calling test goes
// on, with the failure recorded and the remaining forms not written.
void install(const fixture::TempDir& door, unsigned sources)
{
    for (const Form& form : forms) {
        if (!(sources & form.source)) continue;
        std::string text = std::string(form.marker) + "\r\n";
        // The archive bits 8, 16 and 32 all lie above the file bits 1, 2 and 4, so one comparison
        // tells the groups apart; a new form has to keep that order.
        bool archive = form.source >= RIP_ARCHIVE;
        if (archive) {
            std::string packed, error;
            // Another screen first: the search must pass it by.
            ASSERT_TRUE(archive::pack({{"THRN0002", "other screen\r\n"}, {"thrn0001", text}},
                                      form.source == ASC_ARCHIVE, packed, error));
            text = packed;
        }
        fixture::write_file(door.path() / form.disk_name, text);
    }
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved_doorpath, doorpath, sizeof doorpath);
        std::memcpy(saved_executable, executable, sizeof executable);
        kit_use_headless("");
        std::snprintf(doorpath, sizeof doorpath, "%s", door.dir().c_str());
        std::snprintf(executable, sizeof executable, "thrnwds");
        // The club symbol test sets this global to 1, so it is cleared both here and in TearDown.
        answered = 0;
    }
    void TearDown() override
    {
        od_control.user_rip = false;
        od_control.user_ansi = false;
        answered = 0;
        std::memcpy(doorpath, saved_doorpath, sizeof doorpath);
        std::memcpy(executable, saved_executable, sizeof executable);
    }

    fixture::TempDir door;
    char saved_doorpath[sizeof doorpath];
    char saved_executable[sizeof executable];
};

TEST_F(Screens, SendFileTakesTheFirstFormTheCallerCanSee)
{
    struct Case {
        bool rip, ansi;
        unsigned present;
        const char* shown;  // nullptr: nothing
    };
    const Case cases[] = {
        {true, true, RIP_FILE | ANS_FILE, "from the RIP file"},
        {true, true, RIP_ARCHIVE | ANS_FILE, "from the RIP archive"},
        {true, true, ANS_FILE | ASC_FILE, "from the ANS file"},  // RIP file and archive tried first
        {false, true, RIP_FILE | ANS_ARCHIVE | ASC_FILE, "from the ANS archive"},
        {false, true, RIP_FILE | ASC_FILE, "from the ASC file"},
        {false, false, ANS_FILE | ASC_FILE, "from the ASC file"},  // a plain caller never sees ANSI
        {false, false, ANS_FILE | ANS_ARCHIVE | ASC_ARCHIVE, "from the ASC archive"},
        {false, false, RIP_FILE | ANS_FILE | ANS_ARCHIVE, nullptr},
    };
    for (const Case& c : cases) {
        // A directory for each case keeps the files of an earlier case from being found.
        fixture::TempDir fresh;
        std::snprintf(doorpath, sizeof doorpath, "%s", fresh.dir().c_str());
        install(fresh, c.present);
        kit_use_headless("");
        od_control.user_rip = c.rip;
        od_control.user_ansi = c.ansi;
        int result = g_send_file("THRN0001");
        std::string screen = kit_screen_text();
        EXPECT_EQ(result != 0, c.shown != nullptr) << c.present;
        // All six markers are looked for, so a second form shown along with the right one fails
        // too. With RIP_FILE and ASC_FILE present and an ANSI caller, the ASC marker must be there
        // and the RIP marker must not.
        for (const Form& form : forms)
            EXPECT_EQ(screen.find(form.marker) != std::string::npos, c.shown && form.marker == std::string(c.shown))
                << "present " << c.present << ", looking for " << form.marker;
    }
}

TEST_F(Screens, TerminalsThatAnswerTheClubSymbolHaveTheirAnswerDiscarded)
{
    install(door, ASC_FILE);
    answered = 1;
    // The two scripted keys stand for the terminal's answer. Both must be gone after the send,
    // which has to let at least 500 ms pass on the kit's clock.
    kit_use_headless("xy");
    uint64_t start = kit_now_ms();
    EXPECT_EQ(g_send_file("THRN0001"), 1);
    EXPECT_EQ(od_get_key(false), 0);
    EXPECT_GE(kit_now_ms() - start, 500u);
}

TEST_F(Screens, ClearingARipScreenRedrawsTheKeys)
{
    fixture::write_file(door.path() / "QOR_KEYS.RIP", "the keys\r\n");
    kit_use_headless("");
    od_printf("old text");
    od_control.user_rip = true;
    g_clr_scr();
    EXPECT_EQ(kit_screen_text().find("old text"), std::string::npos);
    EXPECT_NE(kit_screen_text().find("the keys"), std::string::npos);

    od_control.user_rip = false;
    od_printf("old text");
    g_clr_scr();
    // Nothing but blanks may be left, so without RIP the keys file must not be sent, although it
    // is still in the door directory.
    EXPECT_EQ(kit_screen_text().find_first_not_of(" \n"), std::string::npos);
}

}  // namespace
