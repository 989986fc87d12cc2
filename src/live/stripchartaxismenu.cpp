/*
 * Shows the menu of a strip chart channel's axis, decodes its panel commands and asks for a new
 * axis limit. TrackAxisMenu changes nothing itself: it answers the chosen command, which the
 * caller passes to PanelOfCommand or acts on, for instance through AskAxisBound.
 */
#include "live/stripchartaxismenu.h"

#include <QAction>
#include <QMenu>
#include <cmath>

#include "live/core/stripchartdoc.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"

namespace stripchartaxis {

int TrackAxisMenu(QWidget* parent, const ChannelAxis& axis, int panel, const QPoint& globalPos,
                  const orvui::PopupChooser& chooser) {
  QMenu menu(parent);
  menu.setTitle(QStringLiteral("Axis Options"));
  QAction* autoscale = menu.addAction(QStringLiteral("Autoscale"));
  autoscale->setData(ID_AXIS_AUTOSCALE);
  autoscale->setCheckable(true);
  autoscale->setChecked(axis.autoscale);
  QAction* minimum = menu.addAction(orv::FromAnsi(orv::FormatC("Minimum: %.2f", static_cast<double>(axis.min))));
  minimum->setData(ID_AXIS_MINIMUM);
  // Under autoscale the limits are shown but cannot be chosen.
  minimum->setEnabled(!axis.autoscale);
  QAction* maximum = menu.addAction(orv::FromAnsi(orv::FormatC("Maximum: %.2f", static_cast<double>(axis.max))));
  maximum->setData(ID_AXIS_MAXIMUM);
  maximum->setEnabled(!axis.autoscale);
  QMenu* panels = menu.addMenu(QStringLiteral("Panel"));
  for (int p = 0; p < CStripChartDoc::kPanelCount; ++p) {
    QAction* item = panels->addAction(QString::number(p + 1));
    // Command ids count panels from 0 while the captions count from 1: the item "3" carries
    // ID_PANEL_FIRST + 2.
    item->setData(ID_PANEL_FIRST + p);
    item->setCheckable(true);
    item->setChecked(p == panel);
  }
  return orvui::TrackPopup(menu, globalPos, chooser);
}

// Answers the panel's index from 0, or -1 for a command outside the panel range, such as
// Autoscale.
int PanelOfCommand(int command) {
  return command >= ID_PANEL_FIRST && command < ID_PANEL_FIRST + CStripChartDoc::kPanelCount
             ? command - ID_PANEL_FIRST
             : -1;
}

bool AskAxisBound(QWidget* parent, const orvui::ValuePrompt& prompt, ChannelAxis& axis, bool minimum) {
  // A reference, so the assignment at the end writes straight into the caller's axis; a cancelled
  // prompt returns before that and leaves it untouched.
  float& bound = minimum ? axis.min : axis.max;
  const std::optional<std::string> typed =
      orvui::AskValue(parent, prompt, minimum ? "Channel Minimum" : "Channel Maximum", "Please enter a new value",
                      orv::FormatC("%.2f", static_cast<double>(bound)));
  if (!typed) return false;
  // Text that is no number reads as 0; so does one beyond a float.
  const auto value = static_cast<float>(orv::ParseDouble(*typed));  // blanks around it are passed over
  bound = std::isfinite(value) ? value : 0.0f;
  return true;
}

}  // namespace stripchartaxis
