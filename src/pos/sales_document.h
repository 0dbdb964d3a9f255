// One sales document (POSCSH, POSCSR, POSASL, POSART) while its trigger is
// handled: the header values held for the whole document, the three document
// tables as read, the values derived from them, the writers of the document
// and the stock work tables. Lives for one trigger; nothing survives it.
//
// The handler (poscsh_ProcessDocument) fills it step by step; the stock side
// (cost refresh, stock postings, kit explosion, split-item settlement) and
// the split GL posting read and extend it.
#ifndef HALHQ_POS_SALES_DOCUMENT_H_
#define HALHQ_POS_SALES_DOCUMENT_H_

#include <string>
#include <vector>

#include "core/db/result_set.h"
#include "core/read_ahead.h"
#include "core/session.h"
#include "pos/sales_line.h"
#include "pos/stock_work_tables.h"

namespace halhq {

struct SalesDocument {
  // The DOCHeader row, its DOCDetails lines in LineNo order and its
  // DOCPayments tenders, every column as read.
  db::ResultSet header;
  db::ResultSet lines;
  db::ResultSet payments;
  // The lines as SalesLine values, converted once for the steps that read
  // them (SalesLinesOf); whoever changes `lines` empties it.
  std::vector<SalesLine> line_values;

  // Header values held for the whole document (DrCr after its default).
  long long HeaderRecID = 0;
  std::string CO, Branch, SourceBranch, TxTp, Account, DocNo, TillNo, WH, DrCr;
  std::string TranDate, Details, VATIndicator, DeliveryMethod, DispatchBranch;
  std::string DTODate, DTOTime, DTOUser, DTOMacID;
  int AP = 0;
  double TotalExcl = 0, TotalIncl = 0, TotalVAT = 0, TotalCostExcl = 0, TotalCostIncl = 0;

  // Derived: DocType "I"/"C", the counter direction, the TxTp description,
  // the date parts of TranDate, the debtor type, the GL trace number and the
  // local time noted when validation succeeded.
  std::string DocType, CounterDrCr, TxTpDesc, DebtorType;
  int Year = 0, Month = 0, Day = 0;
  long long GLTraceNo = 0;
  std::string ValidatedTime;

  // Balance, movement and split work tables of the stock postings.
  StockWorkTables work;

  // The answers of the document's reads, read ahead (pos/sales_read_ahead.h).
  ReadAhead reads;
  // The cost refresh's statements while they wait for the document's batch,
  // which they open; run on their own when the document fails after its
  // refresh (pos/sales_costs.h). Empty once written, or when the refresh
  // changed nothing.
  std::vector<std::string> CostRefreshSQL;
};

// doc.lines as SalesLine values, converted on the first call after the lines
// were read or changed. Throws db::DbError when a column is missing.
const std::vector<SalesLine>& SalesLinesOf(SalesDocument& doc);

// Reads the DOCHeader row named by the trigger into doc (and its held
// values); false with the handler's message in session.trig.ReturnMsg.
bool poscsh_Read_DOCHeader(Session& session, SalesDocument& doc);
// Reads the document's DOCDetails lines in LineNo order into doc.lines.
bool poscsh_Read_DOCDetails(Session& session, SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_DOCUMENT_H_
