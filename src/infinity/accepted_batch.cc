#include "infinity/accepted_batch.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <sstream>

#include "core/db/connection.h"
#include "core/log.h"
#include "core/own_file.h"
#include "core/stable_hash.h"
#include "core/sql_text.h"
#include "core/synced_file.h"
#include "infinity/batch_status.h"

namespace halhq {
namespace {

// Letters and digits as they are, anything else as "_".
std::string FilePart(const std::string& text) {
  // The bytes are read as unsigned char because std::isalnum is undefined for negative values.
  // Different texts can give the same part: "0/1" and "0-1" both become "0_1".
  std::string part;
  for (unsigned char c : Trim(text)) part += std::isalnum(c) ? static_cast<char>(c) : '_';
  return part;
}

std::string ServiceName(const Session& session) {
  return session.ctx.ServiceHost + " " + session.ctx.ServiceDBName + " " + session.ctx.ServiceCO + "/" +
         session.ctx.ServiceBranch;
}

// Refuses "12a", "-5" and an empty text before they can reach the status update.
bool IsRecID(const std::string& line) {
  return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

// The RecIDs of the file, in order; none when there is no file. A last line
// without its line end was cut short by a failed write and is left out.
bool ReadRecIDs(const std::string& path, std::vector<std::string>& rec_ids, std::string& error) {
  const OwnFileText file = ReadOwnFile(path);
  if (!file.exists) return true;
  if (!file.error.empty()) {
    error = file.error;
    return false;
  }
  std::stringstream text(file.text);
  for (std::string line; std::getline(text, line);) {
    if (text.eof()) break;  // no line end
    if (line.empty() || line[0] == '#') continue;
    if (!IsRecID(line)) {
      error = path + " holds \"" + line + "\", not a trigger number";
      return false;
    }
    rec_ids.push_back(line);
  }
  return true;
}

}  // namespace

std::string AcceptedTriggersFile(const Session& session) {
  // The line ends keep the parts apart, so that "01" with "001" and "010" with "01" do not run
  // together into the same text before hashing.
  const std::string identity = session.ctx.ServiceHost + "\n" + session.ctx.ServiceDBName + "\n" +
                               session.ctx.ServiceCO + "\n" + session.ctx.ServiceBranch;
  return fmt::format("{}InfinityAccepted-{}-{}-{:016x}.txt", session.env.LogsPath,
                     FilePart(session.ctx.ServiceCO), FilePart(session.ctx.ServiceBranch),
                     StableHash(identity));
}

bool RememberAcceptedTriggers(Session& session, const std::vector<std::string>& rec_ids) {
  const std::string path = AcceptedTriggersFile(session);
  std::string text = "# Infinity batch accepted by the platform, status not written: " +
                     ServiceName(session) + "\n";
  for (const std::string& rec_id : rec_ids) text += rec_id + "\n";
  // A folder that cannot be made is not reported here, because the append below then fails and
  // gives the reason.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const std::string error = AppendSynced(path, text);
  if (!error.empty()) {
    LogLine(session, "Infinity Rewards batch accepted but its status was not written, and " + path +
                         " cannot be written (" + error + "): its triggers may be sent again");
    return false;
  }
  LogLine(session, "Infinity Rewards batch accepted but its status was not written: " +
                       IntToStr(static_cast<long long>(rec_ids.size())) + " triggers kept in " +
                       path + " are marked done at the next run");
  return true;
}

bool MarkAcceptedTriggersDone(Session& session) {
  const std::string path = AcceptedTriggersFile(session);
  std::vector<std::string> rec_ids;
  std::string error;
  if (!ReadRecIDs(path, rec_ids, error)) {
    LogLine(session, "Infinity Rewards batch left for the next run: " + error);
    return false;
  }
  if (!rec_ids.empty()) {
    bool written = false;
    try {
      // The added condition limits the update to triggers still at "0", so one that has since got
      // another status keeps it.
      written = Update_InfinityTriggerStatus(session, rec_ids, "9", "Successfully Processed!",
                                             " AND [Status] = '0' AND [TxTp] = 'POSINF'");
    } catch (const db::DbError& e) {
      session.ErrorText = e.what();  // the server date: ServerDate has reported it
    }
    // Reached with false both when the update reports failure and when it throws. Returning here
    // keeps the file for another try.
    if (!written) {
      LogLine(session,
              "Infinity Rewards batch left for the next run: the triggers of an accepted batch "
              "kept in " + path + " cannot be marked done: " + session.ErrorText);
      return false;
    }
    LogLine(session, IntToStr(static_cast<long long>(rec_ids.size())) +
                         " triggers of an accepted Infinity Rewards batch marked done");
  }
  // Also reached with no numbers, so a file holding just comment lines or a cut-off number goes
  // too. If the removal fails, the next call reads the same numbers again and its condition passes
  // over those no longer at "0".
  std::error_code removed;
  std::filesystem::remove(path, removed);
  return true;
}

}  // namespace halhq
