// One send of an Infinity batch: the payload of the batch's triggers is
// built, posted to the platform's transaction-batch resource, and a failed
// send is written to SysInfinityLogs:
//
//   INSERT INTO SysInfinityLogs ( [CO], [Branch], [LogDate], [DocNo], [TxTp],
//   [APIRequestbody], [APIResponse], [APIErrorMsg], [APIEndpoint], [BaseURL], [XUsername],
//   [XPassword], [XPlatformType], [CardNo] ) VALUES ( '01', '001', '2025/03/02', 'INV010',
//   'POSCSH', '{"transactions":[...]}', '', 'Request failed: 404 {...}', 'Transaction Batch',
//   'http://rewards/api', 'store1', '********', 'POS', '6001234' )
//
// The platform password never appears in a log line, the log table or a
// trigger's message: the XPassword column holds "********" (empty when no
// password is set) and any copy of the password in the platform's answer,
// its error text or the base URL is replaced by the same mask. What the
// platform sent (its answer, an error text holding it) and the base URL,
// which comes from store data, are stored and logged only as bounded
// excerpts (text_excerpt.h: control characters escaped, invalid UTF-8 never
// passed on, at most 4096 bytes; the base URL at most 256). Texts are cut to
// their column's width without splitting a character.
//
// The client is held to the hosts of the configuration's [Infinity]
// AllowedHosts (environment.h); a refused address or header is a failed send
// like any other, with its refusal as the error (infinity_api.h).
#ifndef HALHQ_INFINITY_BATCH_SEND_H_
#define HALHQ_INFINITY_BATCH_SEND_H_

#include <string>

#include "core/db/result_set.h"
#include "core/session.h"
#include "infinity/infinity_api.h"
#include "infinity/infinity_run.h"
#include "infinity/secret_mask.h"

namespace halhq {

// Builds and posts the payload of `triggers` with the run's settings. True
// when the platform accepted it; run.Response then holds its answer. False
// when a document cannot be read (nothing sent, nothing logged) or the
// platform refused the batch or could not be reached (one SysInfinityLogs
// row; run.Response holds the answer at hand and `error` the reason: the
// client's error text, or the message of an unexpected error of the build).
bool si_InfinityUpdates(Session& session, InfinityRun& run, const db::ResultSet& triggers,
                        const InfinityTimeouts& timeouts, std::string& error);

}  // namespace halhq

#endif  // HALHQ_INFINITY_BATCH_SEND_H_
