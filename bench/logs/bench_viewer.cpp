// The data-log viewer on a long log: from opening a generated 350 MB log
// (an hour at 45 frames per second, in a temporary folder) through the
// viewer's template until its chart has finished its first paint offscreen.
//
// Each run starts this program again as a child. The child starts Qt and
// shows a bare window first (Qt's own start is not counted), then opens the
// log in the viewer three times, each time until the chart's paint event has
// been handled: the first open is the first use of the viewer in a fresh
// process (its windows, fonts and glyphs, its memory), the later ones
// repeats. Baseline: `cat LOG > /dev/null` run beside each child (the log in
// the page cache for both; the start and exit of `cat` itself taken off).
// Goal: the first open at most 2.0 in every run. A run whose chart did not
// get the whole log fails, and the program then exits non-zero.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/fresh_process.h"
#include "common/long_log.h"
#include "common/scratch_documents.h"
#include "logs/datalogdoc.h"
#include "platform/core/sampleblocks.h"
#include "logs/datalogtemplate.h"
#include "logviewer/datalogframe.h"
#include "logviewer/datalogview.h"
#include "platform/chart/chartwnd.h"
#include "platform/framework/core/winapp.h"

namespace {

constexpr const char* kHelp =
    "usage: bench_viewer [--runs=N]\n"
    "  Opens a generated 350 MB data log in the viewer until its chart has painted, each run\n"
    "  in a fresh child process (Qt started and a bare window shown first, not counted),\n"
    "  against `cat` of the same cached file run beside it; prints, run by run,\n"
    "  first open / cat and repeated opens in the same process / cat.\n"
    "  --runs=N   runs (default 3)\n";

// Notes when a widget's paint event arrives (the paint is done once the
// event loop returns).
class PaintSeen : public QObject {
 public:
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) seen = true;
    return false;
  }
};

// Runs the event loop until `seen` (at most `ms`).
bool WaitForPaint(const PaintSeen& paint, int ms) {
  bool late = false;
  QTimer::singleShot(ms, [&late] { late = true; });
  while (!paint.seen && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();  // the rest of the paint's events
  return paint.seen;
}

// The offscreen platform's notes on what it cannot do (raise a window and
// the like) are no part of the figures.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The child: prints "view1 s", "view2 s", "view3 s".
int Child(int argc, char** argv, const std::string& path) {
  qInstallMessageHandler(Quiet);
  QApplication qt(argc, argv);
  {
    // Qt's own start: the platform, a window shown and painted.
    QWidget bare;
    bare.resize(320, 200);
    PaintSeen paint;
    bare.installEventFilter(&paint);
    bare.show();
    if (!WaitForPaint(paint, 10000)) return 1;
  }
  CWinApp app("Orvane EFI V3");
  CDocTemplate* tmpl = app.AddDocTemplate(std::make_unique<CSingleDocTemplateEx>(
      127, "Orvane EFI Datalogger\nOrvane EFI Logfile\nUntitled\nORVX Datalog (*.dl,*dlz)\n.dl;.dlz\n\n",
      [] { return new CDataLogDoc; }, orvfw::TopLevelFrameFactory<CDataLogFrame>()));
  for (int i = 1; i <= 3; ++i) {
    PaintSeen paint;
    const double start = orvbench::Now();
    auto* doc = dynamic_cast<CDataLogDoc*>(tmpl->OpenDocumentFile(path, true));
    auto* frame = doc ? dynamic_cast<CDataLogFrame*>(tmpl->GetFrames(doc).front()) : nullptr;
    orv::chart::CChartWnd* chart = frame ? frame->ChartView()->Chart() : nullptr;
    if (!chart) return 1;
    chart->installEventFilter(&paint);
    chart->update();
    if (!WaitForPaint(paint, 60000)) return 1;
    const double seconds = orvbench::Now() - start;
    chart->removeEventFilter(&paint);
    if (chart->GetInteger(orv::chart::prop::kPoints) != orvbench::LongLog::kRecords || !chart->isVisible()) return 1;
    std::printf("view%d %.9f\n", i, seconds);
    // Closing the viewer is not part of opening it.
    doc->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orv::UseHugePagesForTheHeap();  // as the program does, before anything else
  if (orvbench::HasFlag(argc, argv, "--help")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const std::string path = orvbench::Option(argc, argv, "child-view"); !path.empty()) return Child(argc, argv, path);

  const int runs = std::max(1, std::atoi(orvbench::Option(argc, argv, "runs", "3").c_str()));
  orvbench::ScratchDocuments scratch;  // the children's settings too
  orvbench::LongLog log;
  std::uint8_t sample = 0;
  orvbench::StreamFile(log.Path(), sample);  // in the page cache for every side
  orvbench::Figure first("first open in a fresh process until the chart has painted", "cat of the cached file",
                         2.0);
  orvbench::Figure repeat("repeated open in the same process (2nd and 3rd)", "cat of the cached file", 2.0);
  for (int run = 0; run < runs; ++run) {
    const double cat = orvbench::RunProgramWork({"cat", log.Path()}, {"cat", "/dev/null"});
    auto child = orvbench::RunSelf({"--child-view=" + log.Path()});
    auto at = [&child](const char* key) { return child.count(key) ? child[key] : -1.0; };
    std::printf("run %d: cat %.1f ms, open until painted %.1f / %.1f / %.1f ms\n", run + 1, cat * 1e3,
                at("view1") * 1e3, at("view2") * 1e3, at("view3") * 1e3);
    std::fflush(stdout);
    first.Add(at("view1"), cat);
    repeat.Add(at("view2"), cat);
    repeat.Add(at("view3"), cat);
  }
  orvbench::PrintLoad();
  const bool ok = first.Print() & repeat.Print();
  if (!ok) std::fprintf(stderr, "FAILED: a run measured nothing or its chart did not get the whole log\n");
  return ok ? 0 : 1;
}
