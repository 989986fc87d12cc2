/*
 * Supplies the document and the viewer frame with callbacks that open the concrete windows and
 * dialogs. The document's factories are set on the class and return its windows as IDataLogWindow,
 * while each new frame receives its own set of three dialog callbacks. The math channel and graph
 * setup callbacks report by their bool whether the user's edits were taken over.
 */
#include "logviewer/datalogwindows.h"

#include "live/dlgdatalogsetup.h"
#include "logs/datalog_setupowner.h"
#include "logs/datalogdoc.h"
#include "logviewer/datalogframe.h"
#include "logviewer/datalogproperties.h"
#include "logviewer/dlgmathchannels.h"
#include "logviewer/dlgscatterplot.h"
#include "logviewer/dlgupgrader.h"
#include "logviewer/viewerhooks.h"
#include "platform/core/prompts.h"

void BringWindowToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// The first view that is a widget decides; window() climbs from it to its top-level window.
QWidget* ViewerWindowOf(const CDocument& doc) {
  for (CViewBase* view : doc.GetViews())
    if (auto* widget = dynamic_cast<QWidget*>(view)) return widget->window();
  return orv::PromptOwner();
}

void RunLogfileUpgrader(QWidget* owner, orv::IPromptService& prompts) {
  CDlgDataLogFileUpgrader dlg(owner);
  dlg.SetPromptService(&prompts);
  dlg.exec();
}

void InstallDataLogWindows() {
  CDataLogDoc::SetPropertySheetFactory([](CDataLogDoc& doc, bool comparison) -> IDataLogWindow* {
    return CDataLogPropertySheet::Open(doc, comparison);
  });
  CDataLogDoc::SetScatterPlotFactory([](CDataLogDoc& doc) -> IDataLogWindow* { return CDlgDataLogScatterPlot::Open(doc); });
}

CDataLogFrame* MakeDataLogFrame() {
  DataLogViewerDialogs dialogs;
  // The dialog lives for one call. SetDocument comes before Run because it fills the channel list,
  // and Run changes math only when it returns true.
  dialogs.mathChannels = [](QWidget* owner, CDataLogDoc& doc,
                            std::array<DataLogViewSettings::MathChannel, DataLogViewSettings::kMathCount>& math,
                            const std::string& path) {
    CDlgDataLogMathChannelSetup dlg(owner);
    dlg.SetDocument(&doc, path);
    return dlg.Run(math);
  };
  dialogs.upgrader = RunLogfileUpgrader;
  // "Edit Views" and "View Configuration": Graph Setup in its data-log mode,
  // which keeps its own "LastDataLogConfig" path.
  dialogs.graphSetup = [](QWidget* owner, CDataLogDoc& doc, DataLogViewSettings& settings, const std::string&) {
    std::optional<DataLogConfig> edited = CDlgDataLogSetup::EditDataLogConfig(owner, CDataLogSetupOwner(doc), settings,
                                                                               doc.Preferences(), doc.PromptService());
    // An empty result leaves settings untouched and reports false.
    if (!edited) return false;
    settings = *edited;
    return true;
  };
  auto* frame = new CDataLogFrame;
  frame->SetDialogs(std::move(dialogs));
  return frame;
}
