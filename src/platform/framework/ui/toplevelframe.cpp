/*
 * Stacks a menu bar, toolbars and a status bar in one vertical layout and sends accelerator keys
 * to the frame's commands.
 */
#include "platform/framework/ui/toplevelframe.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

CTopLevelFrameWnd::CTopLevelFrameWnd(QWidget* parent)
    : CFrameWnd(parent),
      m_box(new QVBoxLayout(this)),
      m_menuBar(new QMenuBar(this)),
      m_statusBar(new QStatusBar(this)),
      m_commands(new CCommandActions(this, *this)) {
  setWindowFlag(Qt::Window, true);
  m_box->setContentsMargins(0, 0, 0, 0);
  m_box->setSpacing(0);
  m_box->setMenuBar(m_menuBar);
  m_box->addWidget(m_statusBar);
  SetBottomBar(m_statusBar);
  m_commands->AttachStatusBar(m_statusBar);
  m_accelerators.Attach(this, [this](int id) { return ExecuteCommand(id); });
}

CTopLevelFrameWnd::~CTopLevelFrameWnd() { m_commands->SetIdleInterval(0); }

void CTopLevelFrameWnd::AddToolBar(QToolBar* bar) {
  bar->setParent(this);
  // The menu bar takes no layout index, so toolbars get 0, 1 and so on and push the status bar
  // down.
  m_box->insertWidget(m_toolbars++, bar);
}
