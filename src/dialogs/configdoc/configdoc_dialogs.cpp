/*
 * Connects the document code to the dialogs by filling its hooks with small lambdas. The document
 * calls a hook when it needs an answer, and the lambda builds the matching dialog on the stack,
 * runs it modally and passes the outcome back, so no dialog outlives its call.
 */
#include "dialogs/configdoc/configdoc_dialogs.h"

#include <QApplication>

#include "shared/dialogs/dlggcfpath.h"
#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "configdoc/value_prompt.h"
#include "dialogs/configdoc/dlgchoosemapsensor.h"
#include "dialogs/configdoc/dlgconfigproperties.h"
#include "dialogs/configdoc/dlgconverttolibrary.h"
#include "dialogs/configdoc/dlgdatalogconfig.h"
#include "dialogs/configdoc/dlgpromptvalue.h"
#include "platform/core/prompts.h"

void InstallConfigDocDialogs() {
  CConfigDoc::DialogHooks& hooks = CConfigDoc::Dialogs();
  hooks.chooseMapSensor = [](CConfigDoc& doc) {
    CDlgChooseMAPSensor dlg(nullptr);
    return dlg.DoModalForDocument(&doc);
  };
  hooks.properties = [](CConfigDoc& doc) {
    CDlgConfigProperties dlg(&doc, QApplication::activeWindow());
    return dlg.DoModal();
  };
  hooks.exportToLibrary = [](CConfigDoc& doc) {
    CDlgConvertToLibrary dlg(&doc, QApplication::activeWindow());
    return dlg.DoModal();
  };
  hooks.ecuLogging = [](CConfigDoc& doc) {
    CDlgDatalogConfig dlg(QApplication::activeWindow());
    return dlg.DoModalForDoc(&doc);
  };
  orv::cfg::SetSaveFolderPicker(
      [](const std::string& caption, const std::string& prompt, const std::string& start,
         orv::IPromptService& prompts) -> std::optional<std::string> {
        // The dialog gets the caller's prompt service before it runs.
        CDlgGCFPath dlg(caption, prompt, start, nullptr, true);
        dlg.SetPromptService(&prompts);
        // An empty optional tells the caller that no folder was chosen, which an empty path could
        // not say clearly.
        if (dlg.DoModal() != orv::IDOK) return std::nullopt;
        return dlg.GetSelectedPath();
      });
  SetValuePromptHook([](const ValuePromptRequest& r) {
    CDlgPromptValue dlg(QApplication::activeWindow());
    dlg.SetPrompt(r.message, r.minimum, r.maximum, r.step, r.displayFormat, r.editFormat);
    // The result of DoModal is not consulted: the hook returns GetValue however the dialog was
    // closed.
    dlg.DoModal();
    return dlg.GetValue();
  });
}
