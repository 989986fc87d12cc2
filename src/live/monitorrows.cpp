/*
 * Styles data-monitor rows and fills them with channels. The style functions set fonts and colours
 * with empty text; FillRow then supplies the name and status and may be called again on the same
 * row, as it leaves the background alone.
 */
#include "live/monitorrows.h"

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

namespace monitorrows {

namespace {
constexpr orv::ARGB kWhite = 0xFFFFFFFFu;
constexpr orv::ARGB kGreyText = 0xFF969696u;
constexpr orv::ARGB kGlowRed = 0xFFFF0000u;
constexpr orv::ARGB kEvenRow = 0xFF333333u;
constexpr orv::ARGB kOddRow = 0xFF000000u;
}  // namespace

void StyleTitle(CGDIPGlowLabel* title) {
  title->SetTextAndStyle(QString(), 9, kWhite, true, orv::StringAlignmentCenter, kGlowRed);
}

void StyleRow(int row, CGDIPGlowLabel* name, CGDIPDataMonitorValue* value) {
  // Name and value share one background, so the row reads as a single band; row 0 is grey.
  const orv::ARGB back = (row % 2 == 0) ? kEvenRow : kOddRow;
  name->m_crBackground = back;
  name->SetTextAndStyle(QString(), 8, kWhite, false, orv::StringAlignmentFar, kGlowRed);
  value->m_bBold = false;
  value->m_crBackground = back;
  value->SetFont(8, kWhite, 0);
}

int FillRow(const CConfigDoc* doc, ChannelId c, CGDIPGlowLabel* name, CGDIPDataMonitorValue* value) {
  // Channel ids start at 1. An empty slot only has its texts cleared: whether the widgets are
  // visible stays as it was.
  if (c < 1 || !doc) {
    name->SetText(QString());
    value->SetStatus(0, QString());
    return 0;
  }
  // A channel the folder does not offer is shown greyed, never available
  // and never refreshed (ids outside the table already read as empty).
  const bool available = doc->IsChannelAvailable(c);
  name->m_crText = available ? kWhite : kGreyText;
  name->SetText(orv::FromAnsi(orv::SafeName(doc->GetChannelName(c))));
  name->show();
  value->show();
  if (!available) {
    value->SetStatus(0, QString::fromLatin1(kDisabledText));
    return 0;
  }
  // Clears a "Disabled" left by the channel shown here before.
  value->SetStatus(0, QString());
  return doc->IsChannelOnOff(c) ? 2 : 1;
}

}  // namespace monitorrows
