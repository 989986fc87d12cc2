#pragma once
// The small pictures of the shared dialogs, drawn in code.

#include <QIcon>

namespace orv {

enum class DialogIcon {
  GoUp,          // folder with an arrow pointing up
  Folder,        // plain folder
  GlobalFolder,  // folder holding a configuration sheet
};

// A 32 by 32 picture with a transparent background.
QIcon MakeDialogIcon(DialogIcon which);

}  // namespace orv
