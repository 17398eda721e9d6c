// Writes that must agree, made together through this node's journal in the door directory.
#include "igm_sdk/commits.h"

#include <cstring>

#include "igm_sdk/file_errors.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/shared_open.h"

std::string commit_journal()
{
    return std::string(doorpath) + "COMMIT." + node;
}

CommitWrites::CommitWrites(const char* lost) : lost_(lost) { recover_commit(); }

CommitWrites::~CommitWrites() { close_all(); }

void CommitWrites::close_all()
{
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
    writes_.push_back(DosWrite{path, offset, std::move(bytes), held});
}

void CommitWrites::add_whole(const std::string& path, std::vector<uint8_t> bytes)
{
    writes_.push_back(DosWrite{path, DOS_WHOLE_FILE, std::move(bytes), nullptr});
}

bool CommitWrites::commit(int* error)
{
    int e = 0;
    std::string failed;
    bool ok = dos_commit(commit_journal(), writes_, &e, &failed);
    if (!ok && !writes_.empty()) {
        // The file that failed and the system's reason, then what was therefore not saved.
        od_log_write(("ERROR Writing: " + failed + ": " + std::strerror(e)).c_str());
        for (const DosWrite& w : writes_)
            if (w.path != failed) od_log_write(("Not saved, as that write failed: " + w.path).c_str());
        tell_write_error(failed, e, lost_);
    }
    close_all();
    if (error) *error = e;
    return ok;
}

bool recover_commit()
{
    std::vector<std::string> notes;
    DosRecovery done = dos_recover(commit_journal(), &notes);
    for (const std::string& note : notes) od_log_write(note.c_str());
    if (done == DosRecovery::Completed) od_log_write(("Completed the writes a journal still held: " + commit_journal()).c_str());
    return done != DosRecovery::Failed;
}
