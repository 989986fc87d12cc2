#pragma once
// How a control asks the user something on its own: a command from a popup
// menu it tracks, or one value through the input dialog. Each control may
// be given a replacement for either (tests script the answers).

#include <QPoint>
#include <functional>
#include <optional>
#include <string>

class QMenu;
class QWidget;

namespace orvui {

// Answers the chosen command id of a tracked popup, 0 for none.
using PopupChooser = std::function<int(QMenu& menu, const QPoint& globalPos)>;
// Asks for one value; nothing when the user cancels.
using ValuePrompt = std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                                             const std::string& initial)>;

// The command id (the chosen action's data) of `menu` tracked at
// `globalPos`, through `chooser` when one is given.
int TrackPopup(QMenu& menu, const QPoint& globalPos, const PopupChooser& chooser);
// The text typed into the input dialog (made with `parent`) or given by
// `prompt`; nothing when cancelled.
std::optional<std::string> AskValue(QWidget* parent, const ValuePrompt& prompt, const std::string& caption,
                                    const std::string& text, const std::string& initial);

}  // namespace orvui
