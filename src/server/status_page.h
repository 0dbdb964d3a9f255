// The monitoring endpoint's pages for a person, read-only and whole in
// themselves: HTML with its style inline and charts drawn here as inline
// SVG, no script and nothing fetched from elsewhere, so they work with no
// network. Every text from outside (store names, databases, messages) is
// HTML-escaped.
//
//   /                   the stores' table as the window's Health page, each row
//                       coloured by what is wrong (unreachable, behind, failed)
//                       with a small chart of its last hours; the server's
//                       figures
//   /store/CO/BRANCH    one store: its figures, its charts of waiting triggers
//   and
//                       posting lag, and its latest failed triggers with their
//                       messages
#ifndef HALHQ_SERVER_STATUS_PAGE_H_
#define HALHQ_SERVER_STATUS_PAGE_H_

#include <string>
#include <string_view>

#include "server/monitor_figures.h"

namespace halhq {

// What is wrong with a store, the worst first; the class of its table row.
enum class StoreState { kUnreachable, kBehind, kFailed, kOk };
StoreState StateOf(const StoreHealth& health, const AlertSettings& limits);
const char* StateClass(StoreState state);

// The main page; `now` names the time it was made.
std::string StatusPageHtml(const MonitorSnapshot& figures,
                           const LocalTime& now);

// The page of the store of company `co` and branch `branch`; false when the
// service list has no such store.
bool StorePageHtml(const MonitorSnapshot& figures, const std::string& co,
                   const std::string& branch, const LocalTime& now,
                   std::string* html);

// `text` with & < > " ' written as character references, valid UTF-8 (a byte
// of a store's text that is not becomes U+FFFD, as in the JSON texts).
std::string HtmlEscape(std::string_view text);

// `text` as one segment of a URL path: every byte but letters, digits and
// - . _ ~ percent-encoded.
std::string UrlSegment(std::string_view text);

}  // namespace halhq

#endif  // HALHQ_SERVER_STATUS_PAGE_H_
