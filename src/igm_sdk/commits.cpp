// Writes that must agree, made together through this node's journal in the door directory.
#include "igm_sdk/commits.h"

#include <cstring>

#include "igm_sdk/file_errors.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/shared_open.h"

namespace {

// Gathers writes to several files and hands them to dos_commit as one unit, with a journal to
// finish or undo them after an interruption. A CommitWrites first completes any journal left
// waiting, then collects writes through its add methods, and commit carries them out, reports a
// failure and closes the files. Files held for a commit stay open from the moment they are added
// until commit or the destructor closes them. recover_commit is the separate step for a journal
// found at the start.
void log_notes(const std::vector<std::string>& notes)
{
    for (const std::string& note : notes) od_log_write(note.c_str());
}

// A journal left waiting in this visit was told to its caller as made: it is only
// completed, never undone, here.
void complete_waiting_commit()
{
    std::vector<std::string> notes;
    DosRecovery done = dos_recover(commit_journal(), commit_roots(), &notes, true);
    log_notes(notes);
    if (done == DosRecovery::Completed)
        od_log_write(("Completed the writes an earlier commit of this visit left waiting: " + commit_journal()).c_str());
}

}  // namespace

std::string commit_journal()
{
    // The node in the name keeps the journals of different nodes apart, so each recovers only its
    // own.
    return std::string(doorpath) + "COMMIT." + node;
}

DosRoots commit_roots()
{
    return DosRoots{doorpath, lord_dir()};
}

// Only the pointer is kept, so the text must outlive this object.
CommitWrites::CommitWrites(const char* lost) : lost_(lost) { complete_waiting_commit(); }

CommitWrites::~CommitWrites() { close_all(); }

void CommitWrites::close_all()
{
    // Whole-file writes have no held file and are passed over. Clearing the list lets the
    // destructor run after commit without closing a file twice.
    for (DosWrite& w : writes_)
        if (w.held) std::fclose(w.held);
    writes_.clear();
}

bool CommitWrites::add_record(const std::string& path, int64_t offset, std::vector<uint8_t> bytes)
{
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_open_error(path);
        return false;
    }
    add_held(path, f, offset, std::move(bytes));
    return true;
}

void CommitWrites::add_held(const std::string& path, FILE* held, int64_t offset, std::vector<uint8_t> bytes)
{
    // From here the file belongs to this object, and the caller must not close it.
    writes_.push_back(DosWrite{path, offset, std::move(bytes), held});
}

void CommitWrites::add_whole(const std::string& path, std::vector<uint8_t> bytes)
{
    writes_.push_back(DosWrite{path, DOS_WHOLE_FILE, std::move(bytes), nullptr});
}

Commit CommitWrites::commit(int* error)
{
    int e = 0;
    std::string failed;
    DosCommit done = dos_commit(commit_journal(), writes_, commit_roots(), &e, &failed);
    if (done != DosCommit::Made && !writes_.empty()) {
        // The file that failed and the system's reason, then what was therefore not saved
        // (or waits to be completed at the next start).
        bool waiting = done == DosCommit::Waiting;
        od_log_write(("ERROR Writing: " + failed + ": " + std::strerror(e)).c_str());
        const char* how = waiting ? "Waits to be completed at the next start: " : "Not saved, as that write failed: ";
        // If the second of three files fails, the first and third are listed as not saved, the
        // second being named above already. When waiting, all three are listed, as all are still
        // to be completed.
        for (const DosWrite& w : writes_)
            if (w.path != failed || waiting) od_log_write((how + w.path).c_str());
        if (waiting)
            tell_write_waiting(failed, e, lost_);
        else
            tell_write_error(failed, e, lost_);
    }
    // Must follow the reporting, which still reads the paths in writes_.
    close_all();
    if (error) *error = e;
    return done == DosCommit::Made ? Commit::Made : done == DosCommit::Waiting ? Commit::Waiting : Commit::NotMade;
}

bool recover_commit()
{
    std::vector<std::string> notes;
    // Without the final argument that complete_waiting_commit passes, the outcome here may also be
    // Undone.
    DosRecovery done = dos_recover(commit_journal(), commit_roots(), &notes);
    log_notes(notes);
    if (done == DosRecovery::Completed) od_log_write(("Completed the writes a journal still held: " + commit_journal()).c_str());
    if (done == DosRecovery::Undone)
        od_log_write(("Undid the writes a journal still held, as others changed their files since: " + commit_journal()).c_str());
    return done != DosRecovery::Failed;
}
