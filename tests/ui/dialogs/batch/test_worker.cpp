// The worker on its own: files in list order, one row each, the interruption
// tested before every file and handed to the analysis, and "finished" always
// last, as the dialog receives them on the GUI thread.
#include <gtest/gtest.h>

#include "batch_fixture.h"

namespace tarvex::testing {
namespace {

using ui::BatchWorker;

// What the GUI thread receives of a worker, in order: "row i status" and
// "finished".
struct Received {
  std::vector<std::string> events;
  std::vector<ui::SummaryRowPtr> rows;

  void watch(BatchWorker& w, QObject& context) {
    QObject::connect(&w, &BatchWorker::row_done, &context,
                     [this](int i, const ui::SummaryRowPtr& r) {
                       events.push_back("row " + std::to_string(i) + " " + r->status);
                       rows.push_back(r);
                     });
    QObject::connect(&w, &QThread::finished, &context, [this] { events.push_back("finished"); });
  }
  bool over() const { return !events.empty() && events.back() == "finished"; }
};

class Worker : public BatchTest {
 protected:
  QObject context;  // lives on the GUI thread: signals arrive queued
};

TEST_F(Worker, AnEmptyListOnlyFinishes) {
  BatchWorker w({});
  Received got;
  got.watch(w, context);
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(got.over(), 10000);
  EXPECT_EQ(got.events, (std::vector<std::string>{"finished"}));
}

TEST_F(Worker, EveryFileInOrderAndAFileOfAnotherKindDoesNotStopTheRun) {
  BatchWorker w({path("driven.tvxp"), path("pile.json"), path("drilled.tvxp")});
  Received got;
  got.watch(w, context);
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(got.over(), 60000);
  EXPECT_EQ(got.events, (std::vector<std::string>{
                            "row 0 OK", "row 1 Unsupported file (Tarvex projects: *.tvxp)",
                            "row 2 OK", "finished"}));
  EXPECT_EQ(got.rows[0]->path, path("driven.tvxp"));
  EXPECT_EQ(got.rows[2]->path, path("drilled.tvxp"));
  EXPECT_TRUE(got.rows[0]->nominal.has_value());
}

TEST_F(Worker, AnInterruptionDuringTheSecondOfFourCancelsItAndStartsNoMore) {
  auto gate = std::make_shared<Gate>();
  std::atomic<int> started{0};
  const auto held = held_at(gate, path("drilled.tvxp"));
  BatchWorker w(
      {path("driven.tvxp"), path("drilled.tvxp"), path("downdrag.tvxp"), path("driven.tvxp")},
      nullptr, [&](const std::string& p, const engine::CancelFn& cancel) {
        ++started;
        return held(p, cancel);
      });
  Received got;
  got.watch(w, context);
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(gate->entered(), 60000);
  w.requestInterruption();
  QTRY_VERIFY_WITH_TIMEOUT(got.over(), 60000);
  // The gate saw the live test turn true, and so did the analysis after it.
  EXPECT_TRUE(gate->saw_cancel());
  EXPECT_EQ(got.events, (std::vector<std::string>{"row 0 OK", "row 1 Cancelled", "finished"}));
  EXPECT_EQ(started, 2);
}

TEST_F(Worker, AnInterruptionAfterTheLastAnalysisKeepsItsRow) {
  BatchWorker w({"a.tvxp", "b.tvxp"}, nullptr, [](const std::string& p, const engine::CancelFn&) {
    script::SummaryRow row = quick_row(p);
    // Requested after this file's analysis, before its row is sent.
    if (p == "b.tvxp") QThread::currentThread()->requestInterruption();
    return row;
  });
  Received got;
  got.watch(w, context);
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(got.over(), 10000);
  EXPECT_EQ(got.events, (std::vector<std::string>{"row 0 OK", "row 1 OK", "finished"}));
}

TEST_F(Worker, AnInterruptionBeforeTheFirstFileGivesNoRow) {
  std::atomic<int> calls{0};
  BatchWorker w({"a.tvxp", "b.tvxp"}, nullptr,
                [&calls](const std::string& p, const engine::CancelFn&) {
                  ++calls;
                  return quick_row(p);
                });
  // Runs on the new thread, after it started and before its body.
  QObject::connect(
      &w, &QThread::started, &w, [] { QThread::currentThread()->requestInterruption(); },
      Qt::DirectConnection);
  Received got;
  got.watch(w, context);
  w.start();
  QTRY_VERIFY_WITH_TIMEOUT(got.over(), 10000);
  EXPECT_EQ(got.events, (std::vector<std::string>{"finished"}));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tarvex::testing
