// A visit to one place of the forest on the headless kit: a door directory with the screens, a caller, a key script.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "support/fixture.h"

class PlaceVisit {
public:
    PlaceVisit()
    {
        for (const auto& entry : std::filesystem::directory_iterator(THRNWDS_BUILD_DIR "/door")) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("THRN") || name.starts_with("EMPTY"))
                std::filesystem::create_symlink(entry.path(), dir.path() / name);
        }
    }

    // A fresh kit with these keys and a healthy level-1 caller on account 0.
    void start(std::string_view keys, bool ansi = true)
    {
        kit_use_headless(keys);
        std::snprintf(doorpath, sizeof doorpath, "%s", dir.dir().c_str());
        std::snprintf(node, sizeof node, "1");
        od_control.user_ansi = ansi;
        od_control.od_inactivity = 30;
        od_control.logfile_name = dir.dir() + "thrn001.LOG";
        // A purchase or a find is committed at once: the caller's record needs its place.
        od_control.info_path = dir.dir();
        if (!exists("PLAYER.DAT")) write("PLAYER.DAT", std::string(HOST_RECORD_SIZE * 256, '\0'));
        player = PlayerRecord{};
        player.level = 1;
        player.hit_points = player.hit_max = 100;
        lord = HostInfo{};
        for (int16_t& s : spell) s = 0;
        clear_forced_draws();
        seed_random(99);
    }

    // Runs a place: true when it returned by itself, false when the key script ran dry.
    template <class Place>
    bool run(Place place)
    {
        try {
            place();
            return true;
        } catch (const DoorExit&) {
            return false;
        }
    }

    // Everything sent to the caller, without the escape sequences.
    static std::string seen()
    {
        std::string out, sent = kit_output();
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i] != '\x1b') {
                out += sent[i];
                continue;
            }
            if (i + 1 < sent.size() && sent[i + 1] == '[')
                for (i += 2; i < sent.size() && (sent[i] < 0x40 || sent[i] > 0x7e);) ++i;
        }
        return out;
    }

    // The screen row of the last place text was sent to: the row of the cursor
    // position sent before it (a prompt box's first line: 11 in the middle, 21 low). 0: not sent.
    static int row_of(const std::string& text)
    {
        std::string sent = kit_output();
        std::size_t at = sent.rfind(text);
        while (at != std::string::npos && at > 0) {
            at = sent.rfind("\x1b[", at - 1);
            if (at == std::string::npos) break;
            std::size_t end = sent.find_first_of("HfmJKABCD", at + 2);
            if (end != std::string::npos && (sent[end] == 'H' || sent[end] == 'f')) return std::atoi(sent.c_str() + at + 2);
        }
        return 0;
    }

    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::string read(const std::string& name) const { return fixture::read_file(dir.path() / name); }
    void write(const std::string& name, const std::string& bytes) const { fixture::write_file(dir.path() / name, bytes); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }

    fixture::TempDir dir;
};
