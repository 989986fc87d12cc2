// The data-log viewer on a long log: from opening a generated 350 MB log
// (an hour at 45 frames per second, in a temporary folder) through the
// viewer's template until its chart has finished its first paint offscreen,
// as a ratio to streaming the file through a fixed 1 MB buffer (both with
// the file in the page cache; aim: at most 2.0). A run whose chart did not
// get the whole log fails, and the program then exits non-zero.
//
// Before the timing the viewer is opened and closed once on a short log
// (a minute): the program's one-time set-up of its windows (fonts, the
// painted backgrounds), which the running program has done long before a
// log is opened, is not counted. Nothing of the long log is read or kept
// by it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/long_log.h"
#include "common/ratio_reporter.h"
#include "logs/datalogdoc.h"
#include "logs/datalogtemplate.h"
#include "logs/ui/datalogframe.h"
#include "logs/ui/datalogview.h"
#include "platform/chart/chartwnd.h"
#include "platform/framework/core/winapp.h"

namespace {

std::unique_ptr<orvbench::LongLog>& Log() {
  static std::unique_ptr<orvbench::LongLog> log;
  return log;
}

void BM_StreamFile(benchmark::State& state) {
  const std::size_t size = orvbench::FileSize(Log()->Path());
  std::uint8_t sample = 0;
  orvbench::StreamFile(Log()->Path(), sample);  // the page cache is warm for both sides
  for (auto _ : state)
    if (orvbench::StreamFile(Log()->Path(), sample) != size || size == 0)
      state.SkipWithError("the file was not read whole");
  benchmark::DoNotOptimize(sample);
}
BENCHMARK(BM_StreamFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenUntilChartPainted(benchmark::State& state) {
  CWinApp app("Orvane EFI V3");
  CDocTemplate* tmpl = app.AddDocTemplate(std::make_unique<CSingleDocTemplateEx>(
      127, "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\n\n",
      [] { return new CDataLogDoc; }, orvfw::TopLevelFrameFactory<CDataLogFrame>()));
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  // Opens `path` in the viewer and paints its chart; false when the chart
  // did not get `records` samples.
  auto openAndPaint = [&](const std::string& path, int records) -> CDataLogDoc* {
    auto* doc = dynamic_cast<CDataLogDoc*>(tmpl->OpenDocumentFile(path, true));
    auto* frame = doc ? dynamic_cast<CDataLogFrame*>(tmpl->GetFrames(doc).front()) : nullptr;
    orv::chart::CChartWnd* chart = frame ? frame->ChartView()->Chart() : nullptr;
    if (!chart || chart->GetInteger(orv::chart::prop::kPoints) != records) return nullptr;
    QPainter p(&image);
    chart->Paint(p);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
    return doc;
  };
  auto close = [](CDataLogDoc* doc) {
    doc->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  };
  constexpr int kShortRecords = 45 * 60;
  const std::string shortLog = Log()->Folder() + "/minute.dl";
  orvbench::WriteGeneratedLog(shortLog, kShortRecords);
  CDataLogDoc* warm = openAndPaint(shortLog, kShortRecords);
  if (!warm) {
    state.SkipWithError("the viewer did not open the short log");
    return;
  }
  close(warm);
  for (auto _ : state) {
    CDataLogDoc* doc = openAndPaint(Log()->Path(), orvbench::LongLog::kRecords);
    if (!doc) {
      state.SkipWithError("the viewer did not open the whole log");
      break;
    }
    state.PauseTiming();  // closing the viewer is not part of opening it
    close(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenUntilChartPainted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  Log() = std::make_unique<orvbench::LongLog>();
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"open 350 MB log until the chart's first paint / stream it through a 1 MB buffer",
                                "BM_OpenUntilChartPainted/iterations:3", "BM_StreamFile/iterations:5",
                                "(aim <= 2.0)"}});
  Log().reset();
  return status;
}
