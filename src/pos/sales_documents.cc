/*
 * Takes one document through reading, the posted-before check, validation and posting, with a
 * single SalesDocument carrying the results from step to step. The first step that fails ends the
 * run.
 */
#include "pos/sales_documents.h"

#include "core/stamps.h"
#include "pos/sales_costs.h"
#include "pos/sales_document.h"
#include "pos/sales_post.h"
#include "pos/sales_read.h"
#include "pos/sales_read_ahead.h"
#include "pos/sales_validate.h"
#include "pos/sales_writers.h"

namespace halhq {
namespace {

bool ReadDocument(Session& session, SalesDocument& doc) {
  ReadDocumentAhead(session, doc);
  if (!poscsh_Read_DOCHeader(session, doc) || !poscsh_Read_DOCDetails(session, doc) ||
      !poscsh_Read_DOCPayments(session, doc)) {
    return false;
  }
  ReadChecksAhead(session, doc);
  return true;
}

bool ValidateAndPost(Session& session, SalesDocument& doc) {
  if (!poscsh_Validate_Document(session, doc)) return false;
  // Noted before posting because the payment row of a cash document takes this time as its
  // DTOTime.
  doc.ValidatedTime = NowTime(session);
  SalesWriters writers(session);
  return poscsh_Post_Document(session, doc, writers);
}

}  // namespace

bool poscsh_ProcessDocument(Session& session) {
  SalesDocument doc;
  doc.GLTraceNo = 0;
  session.trig.ReturnMsg.clear();
  if (!ReadDocument(session, doc)) return false;
  bool posted_before = false;
  if (!poscsh_Check_Processed(session, doc, posted_before)) return false;
  // Leaving here, before validation, means no cost refresh has run and none is waiting to be
  // written.
  if (posted_before) {
    session.trig.TrigStatus = "9";
    return true;
  }
  // The refreshed costs stay written when the document fails after them.
  bool posted = false;
  try {
    posted = ValidateAndPost(session, doc);
  } catch (...) {
    // An exception would otherwise skip the write below and lose the waiting costs; it is then
    // passed on unchanged.
    poscsh_Write_Refreshed_Costs(session, doc);
    throw;
  }
  if (!posted) poscsh_Write_Refreshed_Costs(session, doc);
  return posted;
}

}  // namespace halhq
