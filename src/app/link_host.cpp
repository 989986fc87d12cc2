#include "app/link_host.h"

#include <QWidget>
#include <algorithm>

#include "app/commandids.h"
#include "comms/transport/link_ports.h"
#include "comms/transport/usb_port.h"
#include "comms/ui/dlgecusync.h"
#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"
#include "platform/devices/devicemonitor.h"
#include "platform/devices/serialdevices.h"
#include "platform/framework/core/winapp.h"
#include "shared/settings/prefs.h"

CFrameTimer::CFrameTimer(QObject& context, std::function<void()> fire, bool singleShot) {
  m_timer.setSingleShot(singleShot);
  QObject::connect(&m_timer, &QTimer::timeout, &context, std::move(fire));
}

void CFrameTimer::Start(int milliseconds) { m_timer.start(std::max(0, milliseconds)); }

CLinkHost::CLinkHost(ILinkShell& shell, QWidget& window, orv::DeviceMonitor* monitor,
                     std::function<void()> refreshCommands)
    : m_window(window),
      m_refreshCommands(std::move(refreshCommands)),
      m_replyTimer(window, [this] { OnTimer(kTimerReply); }, true),
      m_pollTimer(window, [this] { OnTimer(kTimerPoll); }, false),
      m_ecuLink(m_link, [this] { return LinkOpen(); }),
      m_monitor(monitor) {
  m_link.SetMainFrame(&shell);
  m_link.SetReplyTimer(&m_replyTimer);
  m_link.SetClock(&m_clock);
  m_link.SetPreferences(&Prefs());
  m_link.SetPromptService(&orv::Prompts());
  SetCurrentEcuLink(&m_ecuLink);
}

CLinkHost::~CLinkHost() { Shutdown(); }

void CLinkHost::Shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  UnregisterHidNotification();
  m_replyTimer.Stop();
  m_pollTimer.Stop();
  // Global Folders that outlive the frame fall back to the link that does nothing.
  if (CWinApp* app = AfxGetApp()) {
    for (const auto& t : app->GetDocManager()->GetTemplates())
      for (CDocument* d : t->GetDocuments())
        if (auto* doc = dynamic_cast<CConfigDoc*>(d); doc && &doc->Link() == &m_ecuLink) doc->SetLink(NullEcuLink());
  }
  if (&CurrentEcuLink() == &m_ecuLink) SetCurrentEcuLink(nullptr);
  m_link.ClosePort();
  m_link.SetPorts(nullptr);
  m_link.SetMainFrame(nullptr);
  m_link.SetReplyTimer(nullptr);
  m_link.SetSyncDialog(nullptr);
}

void CLinkHost::InstallSyncOperations(LinkOperationHooks& hooks) {
  m_syncDialog = std::make_unique<CDlgECUSync>(m_link, &m_window);
  m_link.SetSyncDialog(m_syncDialog.get());
  // Online after a compare only when it ended with OK and nothing failed or differs.
  hooks.compareWithEcu = [this](CConfigDoc* doc) {
    return doc && m_link.Transfers().CompareWithEcu(m_ecuLink.LinkDocument(doc)) && m_syncDialog->LastRunSucceeded();
  };
  hooks.sendToEcu = [this](CConfigDoc* doc) {
    return doc && m_link.Transfers().SendToEcu(m_ecuLink.LinkDocument(doc)) == orv::IDOK &&
           m_syncDialog->LastRunSucceeded();
  };
  // Online after a retrieve only when every page arrived.
  hooks.retrieveFromEcu = [this](CConfigDoc* doc) {
    return doc && m_link.Transfers().RetrieveFromEcu(m_ecuLink.LinkDocument(doc)) == orv::IDOK &&
           m_syncDialog->LastRunSucceeded();
  };
}

// ---- Transports ------------------------------------------------------------------

void CLinkHost::SetLinkPorts(ILinkPorts* ports) {
  if (m_ports && m_ports != ports) m_link.ClosePort();
  m_ports = ports;
  m_link.SetPorts(ports);
}

void CLinkHost::UseSystemPorts() {
  if (!m_systemPorts) {
    m_serialDevices = std::make_unique<orv::SystemSerialDeviceList>();
    m_systemPorts = std::make_unique<CLinkPorts>(*m_serialDevices, &m_pollTimer);
    m_systemPorts->SetPreferences(&Prefs());
    QObject::connect(&m_systemPorts->SerialPort(), &orv::SerialPort::ReadyRead, &m_window,
                     [this] { OnSerialEvent(1); });
    m_systemPorts->SetLostHandler([this] { m_link.LinkLost(); });
  }
  SetLinkPorts(m_systemPorts.get());
}

bool CLinkHost::ChooseTransport() {
  if (!m_link.ChooseTransport()) m_link.ClosePort();
  return LinkOpen();
}

bool CLinkHost::FindEcu() {
  if (LinkOpen()) return true;
  if (m_link.ChooseTransport()) return LinkOpen();
  m_link.ClosePort();
  orv::MessageBox(NoEcuFoundText(), kCaptionNoEcu, orv::MB_ICONEXCLAMATION);
  if (m_refreshCommands) m_refreshCommands();
  return false;
}

bool CLinkHost::LinkOpen() const { return m_ports && m_ports->IsOpen(); }

bool CLinkHost::LinkAvailable() const {
  // A device named by hand sends no arrival when it comes back (a simulator
  // started again): its commands are offered while it is there, and FindEcu
  // opens it when one needs the ECU.
  return LinkOpen() || (m_ports && HandNamedDevicePresent());
}

bool CLinkHost::IsEcuOnline() const { return LinkOpen() && m_link.IsOnline(); }
bool CLinkHost::IsEcuBusy() const { return LinkOpen() && (m_link.IsOnline() || m_link.IsPcLogging()); }

// ---- Events ----------------------------------------------------------------------

void CLinkHost::OnTimer(int id) {
  if (id == kTimerReply)
    m_link.Engine().OnResponseTimeout();
  else if (id == kTimerPoll)
    m_link.ReadPort();
}

int CLinkHost::OnSerialEvent(unsigned eventBits) {
  if (!(eventBits & 1u)) return 0;
  // The system's serial port is told what the decoder waits for, so that it
  // wakes this thread once a reply can be whole.
  if (m_systemPorts && m_ports == m_systemPorts.get())
    m_systemPorts->ReadSerial(m_link);
  else
    m_link.ReadPort();
  return 0;
}

int CLinkHost::OnDeviceChange(unsigned event) {
  if (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) {
    ChooseTransport();
    if (m_refreshCommands) m_refreshCommands();  // the toolbars follow the new link state at once
  }
  // With no link left, what the link was doing ends: PC logging stops as the
  // logging button would stop it, and the link goes offline.
  if (!LinkOpen()) m_link.LinkLost();
  return 0;
}

void CLinkHost::OnDeviceEvent(const orv::DeviceEvent& event) {
  OnDeviceChange(event.action == orv::DeviceEvent::kArrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
}

void CLinkHost::RegisterHidNotification() {
  if (m_deviceNotify) return;
  if (!m_monitor) {
    auto udev = std::make_unique<orv::UdevDeviceMonitor>();
    if (!udev->Start()) return;  // no notifications; the link is still probed at start-up
    m_ownMonitor = std::move(udev);
    m_monitor = m_ownMonitor.get();
  }
  m_deviceNotify = QObject::connect(m_monitor, &orv::DeviceMonitor::DeviceChanged, &m_window,
                                    [this](const orv::DeviceEvent& event) { OnDeviceEvent(event); });
}

void CLinkHost::UnregisterHidNotification() {
  if (!m_deviceNotify) return;
  QObject::disconnect(m_deviceNotify);
  m_deviceNotify = {};
}
