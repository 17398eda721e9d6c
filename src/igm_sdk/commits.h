// Writes that must agree, made together through this node's journal in the door directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "igm_sdk/shared_open.h"
#include "platform/platform.h"

// This node's journal: doorpath + "COMMIT." + node.
std::string commit_journal();
// The door and LORD directories its files are named under.
DosRoots commit_roots();

// How a commit ended. Waiting: a write and its undo both failed; the journal is
// completed at the next start (or by the next commit of this visit), so the caller
// treats it as made, and was told so.
enum class Commit { Made, NotMade, Waiting };

// The writes of one commit, with the files they go to held open and locked until it is
// made (or dropped): a record of a shared file is never written by halves. The writes
// are made in the order they are added (see dos_commit): places others may write
// first, the pack last.
class CommitWrites {
public:
    // lost names what the caller is told could not be saved when the commit fails
    // ("Your progress in the forest").
    // A journal an earlier commit of the visit left waiting is completed first, before
    // the caller holds any file it names: construct this before opening them.
    explicit CommitWrites(const char* lost);
    CommitWrites(const CommitWrites&) = delete;
    CommitWrites& operator=(const CommitWrites&) = delete;
    ~CommitWrites();

    // Opens path exclusively (retried like every open of the module); false, reported
    // on the screen and in the log, when it cannot be opened.
    bool add_record(const std::string& path, int64_t offset, std::vector<uint8_t> bytes);
    // A file the caller opened exclusively and hands over: the commit closes it.
    void add_held(const std::string& path, FILE* held, int64_t offset, std::vector<uint8_t> bytes);
    // The whole file's new contents.
    void add_whole(const std::string& path, std::vector<uint8_t> bytes);

    // Makes every write or none, then closes the files. A commit not made, or waiting, is
    // logged with each file and the system's reason, and told to the caller; *error gets
    // the errno.
    Commit commit(int* error = nullptr);

private:
    PatientOpens patience_;  // its files wait for another node's commit rather than fail
    const char* lost_;
    std::vector<DosWrite> writes_;
    void close_all();
};

// Completes or undoes what a killed visit of this node left in its journal, before
// anything reads the files it names. Logs what it did; false when it could not (the
// journal then stays for the next start).
bool recover_commit();
