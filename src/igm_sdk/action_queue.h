// The queue hand-off between nodes: whole records appended under the lock, the queue renamed away under it.
#pragma once

#include <string>
#include <vector>

#include "igm_sdk/codecs.h"

// The two halves of the queue hand-off. append_action adds one whole record to a
// queue file under the write lock; take_action_queue renames the own queue away
// under the same lock and returns its whole records (a torn tail is dropped).
// taken is false when the queue is missing or another node holds it right now.
bool append_action(const std::string& queue_path, const ActionRecord& record);
std::vector<ActionRecord> take_action_queue(const std::string& queue_path, const std::string& work_path,
                                            bool& taken);
void apply_action(PlayerRecord& p, const ActionRecord& record);
// The visit's state as a new one has it: the caller not yet told of an unreadable queue.
void reset_action_queue_state();
