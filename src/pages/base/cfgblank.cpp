/*
 * Shows an empty page with at most a heading; SetCaption has to be called before the page is
 * created, because OnInitDialog reads the caption once and makes no label when it is empty.
 */
#include "pages/base/cfgblank.h"

#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_labels.h"
#include "platform/core/text.h"

CCfgBlank::CCfgBlank(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "config_individual.htm";
  resize(800, 600);
}

bool CCfgBlank::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  if (!m_caption.empty()) {
    m_heading = new CGDIPGlowLabel(this);
    m_heading->setGeometry(20, 20, 600, 30);
    SetupHeadingLabel(*m_heading, orv::FromAnsi(m_caption), orv::StringAlignmentNear);
    m_heading->show();
  }
  LoadPage();
  return true;
}
