// Stores with a trigger in every status, for the health, retry and alert
// tests: ServerFixture's installation (clock 2025/03/02 08:04:09) and a
// helper that writes SvrHQTrig rows as tills and earlier cycles leave them.
//
//   HealthFixture f;
//   f.AddService({"01", "001", "Main Street", "store1.db"});
//   f.SeedEveryStatus("store1.db");   // the rows listed at kEveryStatus
#ifndef HALHQ_TESTS_SERVER_HEALTH_FIXTURE_H_
#define HALHQ_TESTS_SERVER_HEALTH_FIXTURE_H_

#include <string>

#include "server/server_fixture.h"

namespace halhq::testing {

struct TrigRow {
  std::string status, txtp, create_date, create_time, process_date, process_time, message;
  std::string co = "01", branch = "001", doc_no = "";
};

// RecIDs 1..11 in this order.
inline const TrigRow kEveryStatus[] = {
    {"0", "POSCSH", "2025/03/02", "07:30:00", "", "", "", "01", "001", "INV001"},
    {"0", "POSPUP", "2025/03/02", "08:00:00", "", "", ""},
    {"P", "POSCSH", "2025/03/02", "07:59:00", "2025/03/02", "08:04:00", "", "01", "001", "INV002"},
    {"2", "POSCSH", "2025/03/02", "07:00:00", "2025/03/02", "08:01:10",
     "[HQ-POSCSH-003] NO DocHeader\r\nRecord Found", "01", "001", "INV003"},
    {"2", "DEBPMT", "2025/03/01", "17:00:00", "2025/03/01", "17:05:00", "[debpmt] no debtor"},
    {"9", "POSCSH", "2025/03/02", "06:00:00", "2025/03/02", "06:01:00", "done"},
    {"9", "POSCSH", "2025/03/01", "06:00:00", "2025/03/01", "06:01:00", "done yesterday"},
    {"0", "POSINF", "2025/03/02", "06:00:00", "", "", "", "01", "001", "INV004"},
    {"5", "POSINF", "2025/03/02", "06:00:00", "2025/03/02", "07:00:00",
     "Failed to Process Transaction Batch"},
    {"9", "POSINF", "2025/03/02", "05:00:00", "2025/03/02", "05:10:00", "Successfully Processed!"},
    {"2", "POSCSH", "2025/03/02", "07:00:00", "2025/03/02", "07:10:00", "other branch", "01",
     "002"},
};

class HealthFixture : public ServerFixture {
 public:
  void InsertTrigger(const std::string& file, const TrigRow& t) {
    Exec(file,
         "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo], [CreateDate], "
         "[CreateTime], [ProcessDate], [ProcessTime], [ReturnMsg]) VALUES (" +
             QuotedStr(t.status) + ", " + QuotedStr(t.co) + ", " + QuotedStr(t.branch) + ", " +
             QuotedStr(t.txtp) + ", " + QuotedStr(t.doc_no) + ", " + QuotedStr(t.create_date) +
             ", " + QuotedStr(t.create_time) + ", " + QuotedStr(t.process_date) + ", " +
             QuotedStr(t.process_time) + ", " + QuotedStr(t.message) + ")");
  }

  void SeedEveryStatus(const std::string& file) {
    for (const TrigRow& t : kEveryStatus) InsertTrigger(file, t);
  }

  // The rows of a store's query, one text per row: the named columns joined by "|".
  std::vector<std::string> Rows(const std::string& file, const std::string& sql,
                                const std::vector<std::string>& columns) {
    db::ResultSet rs = Db(file).Query(sql);
    std::vector<std::string> rows;
    for (size_t r = 0; r < rs.RecordCount(); ++r) {
      std::string row;
      for (size_t c = 0; c < columns.size(); ++c) {
        row += (c ? "|" : "") + rs.AsString(r, columns[c]);
      }
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SERVER_HEALTH_FIXTURE_H_
