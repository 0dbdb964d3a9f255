// Files that must survive a crash or a power cut once the call returns: the
// text is written whole and synced to disk before the call answers.
#ifndef HALHQ_CORE_SYNCED_FILE_H_
#define HALHQ_CORE_SYNCED_FILE_H_

#include <string>

namespace halhq {

// Appends `text` to `path` (made with `mode` when missing) and syncs it.
// "" or the reason it could not.
std::string AppendSynced(const std::string& path, const std::string& text, int mode = 0644);

// Writes `text` to `path` + ".new", syncs it and renames it over `path`, so a
// crash leaves the old text or the new, never a mix. "" or the reason.
std::string ReplaceSynced(const std::string& path, const std::string& text, int mode = 0644);

}  // namespace halhq

#endif  // HALHQ_CORE_SYNCED_FILE_H_
