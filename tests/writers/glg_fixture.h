// A company ready for general-ledger postings: company 01 with March 2025 open
// (202503) and February closed (202502), the accounts 1000 (cash), 1400
// (stock), 2200 (tax), 4000 (sales), 5000 (bank), 5100 (cost of sales), 6100
// and 6200 (expenses), the links of the cash sale POSCSH (I 1000 D, T 2200 C,
// E 4000 C, and a link to account 9999 that the master lacks), of the
// payment DEBPMT (I 1000 D), the GL trace counter at 41, and an empty local
// till database. `posting` works on both.
#ifndef HALHQ_TESTS_WRITERS_GLG_FIXTURE_H_
#define HALHQ_TESTS_WRITERS_GLG_FIXTURE_H_

#include <memory>
#include <string>

#include "schema/schema.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "writers/glg_posting.h"

namespace halhq::testing {

// The opening of a journal row of each layout, up to the first value.
inline const std::string kMainInsert =
    "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], "
    "[TranDate], "
    "[TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], "
    "[Remarks], "
    "[Account], [DocNo], [DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], "
    "[VATAmount], "
    "[CostCenter], [Reversal], [Recon], [ReconDate], [ReconNo], [PostingDate], "
    "[DTODate], "
    "[DTOTime], [DTOUser], [DTOMacID] ) VALUES ( ";
inline const std::string kContraInsert =
    "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], "
    "[TranDate], "
    "[TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], "
    "[Remarks], "
    "[Account], [DocNo], [DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], "
    "[VATAmount], "
    "[CostCenter], [Reversal], [Recon], [ReconDate], [PostingDate], [DTODate], "
    "[DTOTime], "
    "[DTOUser], [DTOMacID] ) VALUES ( ";
inline const std::string kSplitInsert =
    "INSERT INTO GLGAccTxans ( [CO], [GlAccNo], [GlsubAccNo], [Gltrace], [AP], "
    "[TranDate], "
    "[TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], "
    "[Remarks], "
    "[Account], [DocNo], [DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], "
    "[VATAmount], "
    "[CostCenter], [Reversal], [Recon], [ReconDate], [PostingDate], [DTODate], "
    "[DTOTime], "
    "[DTOUser], [DTOMacID] ) VALUES ( ";
inline const std::string kDiscountInsert =
    "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], "
    "[TranDate], "
    "[TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], "
    "[Remarks], "
    "[Account], [DocNo], [DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], "
    "[CostCenter], "
    "[Reversal], [Recon], [ReconDate], [PostingDate], [DTODate], [DTOTime], "
    "[DTOUser], "
    "[DTOMacID] ) VALUES ( ";

class GlgFixture {
 public:
  GlgFixture()
      : till(testing::OpenFreshDatabase(schema::Database::kTill, f.dir.path(), "till.db",
                                        f.clock)),
        posting(f.company(), till.get(), f.clock) {
    f.Exec(
        "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APOpen], "
        "[APActive]) VALUES "
        "('01', 202502, '2025/02/01', '2025/02/28', 'N', 'Y'), "
        "('01', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y')");
    f.Exec(
        "INSERT INTO GLGAccMaster ([CO], [GLAccNo]) VALUES ('01', 1000), "
        "('01', 1400), "
        "('01', 2200), ('01', 4000), ('01', 5000), ('01', 5100), ('01', 6100), "
        "('01', 6200), "
        "('02', 6300)");
    f.Exec(
        "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], "
        "[DrCr]) VALUES "
        "('01', 'POSCSH', 4000, 'E', 'C'), ('01', 'POSCSH', 1000, 'I', 'D'), "
        "('01', 'POSCSH', 9999, 'I', 'D'), ('01', 'POSCSH', 2200, 'T', 'C'), "
        "('01', 'DEBPMT', 1000, 'I', 'D')");
    f.Exec(
        "INSERT INTO SYSNUMBERS ([CO], [ModCode], [TxTp], [Number]) VALUES "
        "('01', 'GLG', 'GLGTRC', 41), ('01', 'GLG', 'OTHER', 7), ('02', 'GLG', "
        "'GLGTRC', 900)");
  }

  // A cash sale of `incl` (100.00 plus 15.00 tax when balanced) from branch
  // 001, document INV001 of account CASH.
  void CashSale(double incl) {
    posting.Prepare();
    posting.CO = "01";
    posting.TxTp = "POSCSH";
    posting.TranDate = "2025/03/02";
    posting.Details = "Cash sale";
    posting.AmntIncl = incl;
    posting.AmntExcl = 100;
    posting.AmntTax = 15;
    posting.SourceBranch = "001";
    posting.Account = "CASH";
    posting.DocNo = "INV001";
    posting.Remarks = "Till 3";
    posting.VATCode = "S";
  }

  // A payment of 115.00 into account 1000 (DEBPMT), balanced by a contra row
  // or split rows.
  void Payment() {
    CashSale(115);
    posting.TxTp = "DEBPMT";
    posting.AmntExcl = 0;
    posting.AmntTax = 0;
  }

  void ExecTill(const std::string& sql) { till->Execute(sql); }
  std::string TillScalar(const std::string& sql) {
    db::ResultSet rs = till->Query(sql);
    return rs.Empty() ? "" : rs.AsString(0, rs.Columns().at(0));
  }
  std::string Counter() {
    return f.Scalar(
        "SELECT [Number] FROM SYSNUMBERS WHERE [CO] = '01' AND [TxTp] = "
        "'GLGTRC'");
  }

  SessionFixture f;
  std::unique_ptr<db::Connection> till;
  TGlgPosting posting;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_WRITERS_GLG_FIXTURE_H_
