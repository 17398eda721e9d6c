// The sysop's manual's telnet recipe, run as the manual gives it: two callers over telnet on a try board.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/pty_child.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int WAIT_MS = 15000;
constexpr const char* MANUAL = THRNWDS_SOURCE_DIR "/docs/sysop/running.md";
// What the manual writes where the test puts its own.
constexpr const char* MANUAL_BOARD = "/srv/thornwild-try";
constexpr const char* MANUAL_PORT = "2323";
constexpr const char* MANUAL_BUILD = "build/";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The ```sh blocks of one section of the manual, without their list indent, in order.
std::vector<std::string> shell_blocks(const std::string& section)
{
    std::string manual = fixture::read_file(MANUAL);
    std::size_t start = manual.find("## " + section + "\n");
    if (start == std::string::npos) return {};
    std::size_t end = manual.find("\n## ", start + 1);
    std::string text = manual.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::vector<std::string> blocks;
    static const std::regex block(R"(( *)```sh\n([\s\S]*?)\n *```)");
    for (std::sregex_iterator it(text.begin(), text.end(), block), last; it != last; ++it) {
        std::size_t indent = (*it)[1].length();
        std::istringstream lines((*it)[2].str());
        std::string body;
        for (std::string line; std::getline(lines, line);) body += line.substr(std::min(indent, line.size())) + "\n";
        blocks.push_back(body);
    }
    return blocks;
}

// A port on the loopback that nothing listens on now.
int free_port()
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// Whether something listens on the loopback port, from the kernel's table (a trial
// call would start a visit).
bool listening(int port)
{
    std::ifstream table("/proc/net/tcp");
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}

// The manual's listener, in a process group of its own that the test ends.
class Listener {
public:
    explicit Listener(const std::string& command)
    {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            close_range(3, ~0U, 0);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid_, pid_);
    }
    ~Listener()
    {
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool ready(int port) const
    {
        for (int waited = 0; waited < WAIT_MS; waited += 20) {
            if (listening(port)) return true;
            if (waitpid(pid_, nullptr, WNOHANG) != 0) return false;
            usleep(20000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

// A caller's telnet client on his own terminal; text is looked for in all it printed.
class Caller {
public:
    explicit Caller(int port) : client_({"inetutils-telnet", "127.0.0.1", std::to_string(port)}, {{"TERM", "ansi"}}) {}
    bool shows(const std::string& text, int timeout_ms = WAIT_MS)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (seen_.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !client_.read_some(seen_, static_cast<int>(left.count()))) return false;
        }
        return true;
    }
    // Presses J, one key without Enter, until the door ends the call: a J that lands on
    // an announcement window only puts it away, and a menu drops keys typed before it waits.
    bool journey_back()
    {
        for (int tries = 0; tries < 20; ++tries) {
            client_.send("J");
            if (shows("Connection closed by foreign host.", 500)) return true;
        }
        return false;
    }
    const std::string& seen() const { return seen_; }

private:
    pty::Child client_;
    std::string seen_;
};

constexpr const char* PATH_MENU = ")ourney back";

TEST(ManualRecipe, TwoTelnetCallersReachThePathMenuOnTwoNodesAndJourneyBack)
{
    for (const char* program : {"socat", "inetutils-telnet", "flock"})
        ASSERT_EQ(std::system((std::string("command -v ") + program + " >/dev/null").c_str()), 0)
            << program << " is missing: scripts/packages.sh installs it";
    std::vector<std::string> blocks = shell_blocks("Trying the door over telnet");
    ASSERT_EQ(blocks.size(), 3u) << "the recipe: the board's set-up, the wrapper, the listener";
    ASSERT_EQ(blocks[1].rfind("#!/bin/sh\n", 0), 0u) << blocks[1];

    fixture::TempDir tmp;
    std::string board = tmp.path().string();
    int port = -1;
    auto ours = [&](const std::string& text) {
        return replaced(replaced(replaced(text, MANUAL_BOARD, board), MANUAL_PORT, std::to_string(port)), MANUAL_BUILD,
                        THRNWDS_BUILD_DIR "/");
    };
    fixture::write_file(tmp.path() / "set-up", ours(blocks[0]));
    ASSERT_EQ(std::system(("sh -e " + board + "/set-up >/dev/null").c_str()), 0) << blocks[0];
    fs::path wrapper = tmp.path() / "call-door";
    fixture::write_file(wrapper, ours(blocks[1]));
    fs::permissions(wrapper, fs::perms::owner_exec, fs::perm_options::add);

    // Another program may take the free port before the listener does: then another port.
    std::optional<Listener> listener;
    for (int tries = 0; tries < 3 && !(listener && listener->ready(port)); ++tries) {
        listener.reset();
        port = free_port();
        listener.emplace(ours(blocks[2]));
    }
    ASSERT_TRUE(listener->ready(port)) << ours(blocks[2]);
    // The second caller comes while the first is on: the wrapper gives him node 2.
    Caller ann(port);
    ASSERT_TRUE(ann.shows(PATH_MENU)) << ann.seen();
    Caller bob(port);
    ASSERT_TRUE(bob.shows(PATH_MENU)) << bob.seen();
    ASSERT_TRUE(ann.shows("has arrived")) << "the nodes see each other:\n" << ann.seen();
    for (Caller* caller : {&ann, &bob}) EXPECT_TRUE(caller->journey_back()) << caller->seen();
    for (const char* log : {"thrn001.LOG", "thrn002.LOG"}) {
        std::string text = fixture::read_file(tmp.path() / "door" / log);
        EXPECT_NE(text.find("(ANSI, 38400 baud"), std::string::npos) << log << ": the door spoke to the line\n" << text;
        EXPECT_NE(text.find("leaves: journeyed back, errorlevel 0"), std::string::npos) << log << "\n" << text;
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "door" / "QOR_IGMS.1"));
    EXPECT_FALSE(fs::exists(tmp.path() / "door" / "QOR_IGMS.2"));
}

}  // namespace
