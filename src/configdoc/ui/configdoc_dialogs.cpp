/*
 * Registers two callbacks through which window-free code opens modal dialogs, one for a folder and
 * one for a number.
 */
#include "configdoc/ui/configdoc_dialogs.h"

#include <QApplication>

#include "app/dialogs/dlggcfpath.h"
#include "configdoc/icf_file.h"
#include "configdoc/ui/dlgpromptvalue.h"
#include "configdoc/value_prompt.h"
#include "platform/core/prompts.h"

void InstallConfigDocDialogs() {
  orv::cfg::SetSaveFolderPicker(
      [](const std::string& caption, const std::string& prompt, const std::string& start) -> std::optional<std::string> {
        CDlgGCFPath dlg(caption, prompt, start, nullptr, true);
        if (dlg.DoModal() != orv::IDOK) return std::nullopt;
        return dlg.GetSelectedPath();
      });
  SetValuePromptHook([](const ValuePromptRequest& r) {
    CDlgPromptValue dlg(QApplication::activeWindow());
    dlg.SetPrompt(r.message, r.minimum, r.maximum, r.step, r.displayFormat, r.editFormat);
    // The result is not looked at: the hook must return a number, so whatever value the dialog
    // closed with is the answer.
    dlg.DoModal();
    return dlg.GetValue();
  });
}
