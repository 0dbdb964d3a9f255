// Draining the trigger queue of one store: 10,000 waiting triggers of a type
// without a handler, claimed 200 at a time and finished one by one. Reports
// triggers per second and the round trips to the databases per trigger.
#include <benchmark/benchmark.h>

#include "core/db/sqlite/session.h"
#include "server/trigger_control.h"
#include "counting_connection.h"
#include "schema/schema.h"
#include "silent_operator.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"

namespace halhq {
namespace {

// Measures what the queue itself costs. The two databases are created once, but every iteration
// opens new connections, refills the queue with the timer paused, and then times hq_ClaimTriggers
// until no trigger waits. Both connections are wrapped in counters, whose round trips are added up
// after each drain.
constexpr int kTriggers = 10000;

void BM_DrainQueue(benchmark::State& state) {
  testing::TempDir dir;
  bench::SilentOperator ui;
  SystemClock clock;
  schema::CreateSqliteDatabase(schema::Database::kCommon, dir.File("common.db"));
  schema::CreateSqliteDatabase(schema::Database::kCompany, dir.File("company.db"));
  double triggers = 0, round_trips = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Session session(ui, clock);
    session.env.ExePath = dir.path().string() + "/";
    session.ctx.CO = "01";
    session.ctx.Branch = "001";
    session.ctx.ServiceDBName = "Store01";
    auto company = std::make_unique<bench::CountingConnection>(
        db::sqlite::SqliteConnection::Open(dir.File("company.db"), clock));
    auto common = std::make_unique<bench::CountingConnection>(
        db::sqlite::SqliteConnection::Open(dir.File("common.db"), clock));
    // The database file outlives the iteration, so triggers left from the previous one are removed
    // first.
    company->Execute("DELETE FROM SvrHQTrig");
    demo::AddWaitingTriggers(*company, "001", "XXXXXX", kTriggers, clock.Now());
    // Must follow the refill, or the DELETE and the inserts would count as round trips of the
    // drain.
    company->Reset();
    // Taken before the moves below; the session owns the connections, so these pointers are good
    // only within this iteration.
    bench::CountingConnection* company_counter = company.get();
    bench::CountingConnection* common_counter = common.get();
    session.db.halcyon = std::move(company);
    session.db.common = std::move(common);
    state.ResumeTiming();

    // This check runs on the counted connection too: with 200 triggers finished per call, 10,000
    // need 50 calls and 51 checks.
    while (!session.db.halcyon->Query("SELECT TOP(1) [RecID] FROM SvrHQTrig WHERE [Status] = '0'")
                .Empty()) {
      hq_ClaimTriggers(session);
    }

    state.PauseTiming();
    triggers += kTriggers;
    round_trips += static_cast<double>(company_counter->RoundTrips() + common_counter->RoundTrips());
    // The timer has to be running again when the loop takes its next step.
    state.ResumeTiming();
  }
  if (ui.errors) state.SkipWithError("the queue reported errors");
  state.counters["triggers_per_s"] = benchmark::Counter(triggers, benchmark::Counter::kIsRate);
  state.counters["round_trips_per_trigger"] = round_trips / triggers;
}
BENCHMARK(BM_DrainQueue)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace halhq
