// The door on the lines a board hands it: a real telnet session, plain pipes, a cooked terminal.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/board.h"
#include "common/pty_child.h"
#include "platform/screen_model.h"
#include "process/live_board.h"

namespace {

using live::LiveBoard;
using Clock = std::chrono::steady_clock;

constexpr int WAIT_MS = 15000;

int ms_left(Clock::time_point until)
{
    return static_cast<int>(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
}

// In the child: the environment of a door on the board, no descriptor of the test's
// but the three standard ones (and those below keep_below), then the program.
[[noreturn]] void run(const std::vector<std::string>& argv, unsigned keep_below = 3)
{
    close_range(keep_below, ~0U, 0);
    signal(SIGPIPE, SIG_DFL);
    setenv("THRNWDS_SEED", "4242", 1);
    setenv("LC_ALL", "C", 1);
    setenv("TERM", "ansi", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

bool installed(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null").c_str()) == 0;
}

// A program and the two ends of its line that the test holds. What it prints goes
// through the screen model, so a test looks at the caller's screen, not at bytes.
class Line {
public:
    // On a pseudo-terminal of 80x25 with these settings (the kernel's cooked ones when none).
    Line(const std::vector<std::string>& argv, const termios* settings) : child_([argv] { run(argv); }, on_terminal(settings)) {}
    // On two pipes, no terminal at all.
    explicit Line(const std::vector<std::string>& argv) : child_([argv] { run(argv); }, pty::Line{.pipes = true}) {}

    // Waits until a row of the screen shows text.
    bool shows(const std::string& text, int timeout_ms = WAIT_MS)
    {
        auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!on_screen(text))
            if (!read_some(ms_left(until))) return false;
        return true;
    }
    // Waits until no row of the screen shows text.
    bool gone(const std::string& text, int timeout_ms = WAIT_MS)
    {
        auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (on_screen(text))
            if (!read_some(ms_left(until))) return false;
        return true;
    }
    // Reads until the program has been quiet for a moment: a menu drops keys typed
    // before it waits, and a program that says nothing more is waiting.
    void settle()
    {
        auto until = Clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (read_some(std::min(250, ms_left(until)))) {
        }
    }
    void send(const std::string& keys) { child_.send(keys); }
    // The menu must be waiting when the key comes: settle first.
    void press(const std::string& keys)
    {
        settle();
        send(keys);
    }
    // The exit status, or -1 when the program did not end within the time.
    int wait_exit(int timeout_ms = WAIT_MS)
    {
        auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            int status = 0;
            if (child_.ended(status)) {
                while (read_some(0)) {
                }
                return pty::errorlevel(status);
            }
            if (ms_left(until) == 0) return -1;
            if (!read_some(std::min(50, ms_left(until)))) usleep(10000);
        }
    }
    void hang_up() { child_.hang_up(); }
    // The terminal's window changes size (the pseudo-terminal's only).
    void resize(int rows, int cols)
    {
        winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        ioctl(child_.master(), TIOCSWINSZ, &size);
    }
    // The terminal settings as they stand now (the pseudo-terminal's only).
    termios settings() const
    {
        termios t{};
        tcgetattr(child_.master(), &t);
        return t;
    }

    // How the terminal answers the door's cursor position queries, in order. Queries
    // past the list go unanswered.
    void answer_cursor_queries(std::vector<std::string> replies) { replies_ = std::move(replies); }

    const std::string& raw() const { return raw_; }
    std::string screen() const
    {
        std::string all;
        for (int row = 1; row <= SCREEN_ROWS; ++row) all += screen_.row_text(row) + "\n";
        return all;
    }

private:
    bool on_screen(const std::string& text) const
    {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            if (screen_.row_text(row).find(text) != std::string::npos) return true;
        return false;
    }
    bool read_some(int timeout_ms)
    {
        std::size_t seen = raw_.size();
        if (!child_.read_some(raw_, timeout_ms)) return false;
        screen_.feed(std::string_view(raw_).substr(seen));
        answer_queries();
        return true;
    }
    static pty::Line on_terminal(const termios* settings)
    {
        static const winsize size{25, 80, 0, 0};
        return pty::Line{settings, &size};
    }
    void answer_queries()
    {
        for (std::size_t at = raw_.find("\x1b[6n", query_end_); at != std::string::npos; at = raw_.find("\x1b[6n", query_end_)) {
            query_end_ = at + 4;
            if (replies_answered_ >= replies_.size()) continue;
            send(replies_[replies_answered_++]);
        }
    }

    pty::Child child_;
    std::string raw_;
    ScreenModel screen_;
    std::vector<std::string> replies_;
    std::size_t replies_answered_ = 0;
    std::size_t query_end_ = 0;
};

// The board's telnet side for one call. The test listens on 127.0.0.1, starts the
// client, accepts its call and, as a board does before it runs a door, asks the client
// for character mode (the server echoes and suppresses go-ahead) and for its window
// size. Then socat runs the door on a raw pseudo-terminal of its own and carries the
// call: the client's answers reach the door, which must skip them.
class TelnetCall {
public:
    TelnetCall(const LiveBoard& board, int node)
    {
        int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(listener);
            return;
        }
        // The minus before the port: the client opens with its own option negotiation.
        std::string port = "-" + std::to_string(ntohs(address.sin_port));
        client.emplace(std::vector<std::string>{"inetutils-telnet", "-E", "-c", "--", "127.0.0.1", port}, nullptr);
        pollfd incoming{listener, POLLIN, 0};
        int call = poll(&incoming, 1, WAIT_MS) == 1 ? accept(listener, nullptr, nullptr) : -1;
        close(listener);
        if (call < 0) return;
        const unsigned char ask[] = {255, 251, 1, 255, 251, 3, 255, 253, 31};  // WILL ECHO, WILL SGA, DO NAWS
        (void)!send(call, ask, sizeof ask, MSG_NOSIGNAL);
        std::string door = board.door("thrnwds") + " " + std::to_string(node) + " " + board.lord_dir().string() + "/";
        relay_ = fork();
        if (relay_ == 0) {
            dup2(call, 3);
            run({"socat", "FD:3", "EXEC:" + door + ",pty,rawer,setsid,ctty,stderr"}, 4);
        }
        close(call);
    }
    ~TelnetCall()
    {
        client.reset();
        if (relay_ > 0 && waitpid(relay_, nullptr, WNOHANG) == 0) {
            kill(relay_, SIGKILL);
            waitpid(relay_, nullptr, 0);
        }
    }
    TelnetCall(const TelnetCall&) = delete;
    TelnetCall& operator=(const TelnetCall&) = delete;

    std::optional<Line> client;  // the caller's telnet client on his terminal

private:
    pid_t relay_ = -1;
};

constexpr const char* PATH_MENU = ")ourney back";

// Ann's and Bob's board, whose INFO files say that the callers came in over a line.
class Lines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key for a door that has gone must not end the test.
        signal(SIGPIPE, SIG_IGN);
        for (int node = 1; node <= 2; ++node) {
            board::InfoFile info;
            info.account = node - 1;
            info.com_port = '1';
            info.first_rate = 38400;
            info.fossil = "FOSSIL";  // the program always writes INTERNAL back
            board::write_info(board.lord_dir(), node, info);
        }
    }
    void TearDown() override { signal(SIGPIPE, SIG_DFL); }
    std::vector<std::string> door(int node) const
    {
        return {board.door("thrnwds"), std::to_string(node), board.lord_dir().string() + "/"};
    }
    // INFO.<node> as the program rewrote it at the end of the visit.
    void expect_handed_back(int node) const
    {
        std::string info = fixture::read_file(board.lord_dir() / ("INFO." + std::to_string(node)));
        EXPECT_NE(info.find("\r\n1\r\n38400\r\n0\r\nINTERNAL\r\n"), std::string::npos) << info;
        EXPECT_FALSE(std::filesystem::exists(board.door("QOR_IGMS." + std::to_string(node))));
    }

    LiveBoard board{{"Ann", "Bob"}};
};

TEST_F(Lines, ATelnetCallerWalksWithArrowKeysSendsATelegramAndJourneysBack)
{
    for (const char* program : {"socat", "inetutils-telnet"})
        ASSERT_TRUE(installed(program)) << program << " is missing: scripts/packages.sh installs it";
    PlayerRecord before = board.record(0);
    Line bob(door(2), nullptr);
    ASSERT_TRUE(bob.shows(PATH_MENU)) << bob.screen();

    TelnetCall call(board, 1);
    ASSERT_TRUE(call.client);
    Line& ann = *call.client;
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.screen();
    ASSERT_TRUE(bob.shows("Ann has arrived at")) << bob.screen();
    bob.press(" ");

    // The walk starts on an exit, which leads only north: up, then down again in the
    // cursor keys' other form, and the exit is offered again.
    ann.press("N");
    ASSERT_TRUE(ann.shows("R)un from the forest")) << ann.screen();
    ann.press("\x1b[A");
    ASSERT_TRUE(ann.shows("2-S)outh")) << "a step north, not an encounter:\n" << ann.screen();
    EXPECT_TRUE(ann.gone("R)un from the forest")) << ann.screen();
    ann.press("\x1bOB");
    ASSERT_TRUE(ann.shows("R)un from the forest")) << ann.screen();
    ann.press("R");
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.screen();

    ann.press("T");
    ASSERT_TRUE(ann.shows("Send a Telegram to which node")) << ann.screen();
    ann.press("2\r");
    ASSERT_TRUE(ann.shows("Telegram to Node 2.")) << ann.screen();
    // His window changes size while he types: the client tells the board at once, and
    // the door must take none of that for keys.
    ann.resize(24, 80);
    ann.press("Hello over telnet\r\r");
    ASSERT_TRUE(bob.shows("Ann : Hello over telnet")) << bob.screen();
    bob.press(" ");

    ASSERT_TRUE(ann.gone("Telegram to Node 2.")) << ann.screen();
    ann.press("J");
    EXPECT_EQ(ann.wait_exit(), 0);  // the client, once the door has closed the call
    EXPECT_NE(ann.raw().find("Connection closed by foreign host."), std::string::npos);
    expect_handed_back(1);
    PlayerRecord after = board.record(0);
    EXPECT_EQ(after.plain_name, before.plain_name);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.experience, before.experience);
    EXPECT_EQ(after.hit_points, before.hit_points);
    EXPECT_NE(after.dead, LORD_YES);

    ASSERT_TRUE(bob.shows("Ann has departed")) << bob.screen();
    bob.press(" ");
    bob.press("J");
    EXPECT_EQ(bob.wait_exit(), 0);
}

// A board that hands the door a bare connection: pipes, Enter as CR LF.
TEST_F(Lines, OnPlainPipesTheVisitRunsWithoutATerminal)
{
    Line ann(door(1));
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.screen();
    ann.press("T");
    ASSERT_TRUE(ann.shows("Send a Telegram to which node")) << ann.screen();
    ann.press("1\r\n");
    ASSERT_TRUE(ann.shows("Telegram to Node 1.")) << ann.screen();
    ann.press("first line\r\nsecond line\r\n\r\n");  // each LF belongs to its CR: no empty line between
    ASSERT_TRUE(ann.shows("Ann : first line")) << ann.screen();
    EXPECT_TRUE(ann.shows("      second line")) << ann.screen();
    ann.press(" ");
    ASSERT_TRUE(ann.gone("Ann : first line")) << ann.screen();
    ann.press("J");
    EXPECT_EQ(ann.wait_exit(), 0);
    expect_handed_back(1);
}

// A board that leaves its terminal cooked, echoing: the door sets raw mode itself, so
// single keys answer and nothing the caller types comes back twice, and it gives the
// terminal back as it found it.
TEST_F(Lines, OnACookedTerminalTheDoorTakesRawModeAndGivesItBack)
{
    termios cooked{};
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    tcgetattr(slave, &cooked);
    close(master);
    close(slave);
    cooked.c_lflag |= ICANON | ECHO;
    Line ann(door(1), &cooked);
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.screen();

    ann.press("%&%&");  // no menu key: the menu is shown again, and nothing echoes
    ann.press("T");
    ASSERT_TRUE(ann.shows("Send a Telegram to which node")) << ann.screen();
    ann.press("Q\r");
    ASSERT_TRUE(ann.gone("Send a Telegram to which node")) << ann.screen();
    EXPECT_EQ(ann.raw().find("%&"), std::string::npos);
    EXPECT_EQ(ann.settings().c_lflag & (ICANON | ECHO), 0u);

    ann.press("J");
    EXPECT_EQ(ann.wait_exit(), 0);
    EXPECT_EQ(ann.settings().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    expect_handed_back(1);
}

// Two callers and no Charset in BRISGAL.CFG: Ann's terminal answers the cursor query
// as a UTF-8 terminal does (the probe's character took one column), Bob's answers as a
// CP437 terminal only after the door stopped waiting, while it looks for an answer to
// Ctrl-E. Each gets screens in his own charset, and the late answer is no key.
TEST_F(Lines, EachCallerGetsTheCharsetHisTerminalAnswersFor)
{
    Line ann(door(1), nullptr);
    ann.answer_cursor_queries({"\x1b[7;2R", "\x1b[24;80R"});
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.screen();
    Line bob(door(2), nullptr);
    ASSERT_TRUE(bob.shows("Please do NOT touch the keyboard")) << bob.screen();
    bob.send("\x1b[1;3R");  // while the door looks for an answer to the Ctrl-E it sends next
    ASSERT_TRUE(bob.shows(PATH_MENU)) << bob.screen();
    const std::string block_utf8 = "\xe2\x96\x84";  // the lower half block of the path's picture
    EXPECT_NE(ann.raw().find(block_utf8), std::string::npos);
    EXPECT_EQ(ann.raw().find('\xdc'), std::string::npos);
    EXPECT_EQ(bob.raw().find(block_utf8), std::string::npos);
    EXPECT_NE(bob.raw().find('\xdc'), std::string::npos);
    EXPECT_EQ(bob.raw().find("ATTENTION"), std::string::npos);
    // Ann's probe put her cursor back where it found it, on row 7.
    EXPECT_NE(ann.raw().find("\x1b[7;1H\x1b[K"), std::string::npos);
    for (Line* line : {&bob, &ann}) {
        int level = -1;
        for (int tries = 0; tries < 10 && level == -1; ++tries) {  // a J may only put an announcement away
            line->press("J");
            level = line->wait_exit(500);
        }
        EXPECT_EQ(level, 0);
        EXPECT_TRUE(line->raw().ends_with("\x1b[0m"));  // LORD's screen comes next, in plain colours
    }
    std::string ann_log = fixture::read_file(board.door_dir() / "thrn001.LOG");
    std::string bob_log = fixture::read_file(board.door_dir() / "thrn002.LOG");
    EXPECT_NE(ann_log.find("node 1 [Board Keeper] Terminal: UTF-8 (answered), 80x24, smaller than 80x25\n"),
              std::string::npos) << ann_log;
    EXPECT_NE(bob_log.find("node 2 [Board Keeper] Terminal: no answer to the cursor query within 300 ms: CP437"),
              std::string::npos) << bob_log;
    EXPECT_NE(bob_log.find("node 2 [Board Keeper] Terminal: answered late: CP437\n"), std::string::npos) << bob_log;
}

}  // namespace
