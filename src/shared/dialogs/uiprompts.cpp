/*
 * Puts a question to the user through a real popup or input dialog, unless a replacement callable
 * is set, which then answers alone.
 */
#include "shared/dialogs/uiprompts.h"

#include <QAction>
#include <QMenu>

#include "shared/dialogs/dlginput.h"
#include "platform/core/prompts.h"

namespace orvui {

int TrackPopup(QMenu& menu, const QPoint& globalPos, const PopupChooser& chooser) {
  if (chooser) return chooser(menu, globalPos);
  QAction* chosen = menu.exec(globalPos);
  // A dismissed menu and an action without data both give 0, so usable command ids are non-zero.
  return chosen ? chosen->data().toInt() : 0;
}

std::optional<std::string> AskValue(QWidget* parent, const ValuePrompt& prompt, const std::string& caption,
                                    const std::string& text, const std::string& initial) {
  if (prompt) return prompt(caption, text, initial);
  CDlgInput dialog(parent);
  dialog.m_caption = caption;
  dialog.m_prompt = text;
  dialog.m_value = initial;
  if (dialog.DoModal() != orv::IDOK) return std::nullopt;
  return dialog.m_value;
}

}  // namespace orvui
