#include "platform/serial/serialport.h"

#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <termios.h>
#include <unistd.h>

namespace orv {

namespace {

QString OpenFailureText(const QString& device, QSerialPort::SerialPortError e, const QString& detail) {
  const QByteArray path = device.toLocal8Bit();
  switch (e) {
    case QSerialPort::DeviceNotFoundError:
      return QStringLiteral("%1 does not exist (is the device plugged in?).").arg(device);
    case QSerialPort::PermissionError:
      // Checked as open() checks it (effective, not real, user).
      if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return QStringLiteral(
                   "Permission denied opening %1. Add your user to the 'dialout' group "
                   "(sudo usermod -a -G dialout $USER), then log out and in again.")
            .arg(device);
      return QStringLiteral("%1 is in use by another program.").arg(device);
    case QSerialPort::OpenError:
      return QStringLiteral("%1 is already open.").arg(device);
    default:
      return QStringLiteral("%1 could not be opened: %2").arg(device, detail);
  }
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A hold ends this long before the bytes waited for can be complete (the
// timer counts whole milliseconds and may come up to one late), so that the
// reader is not late for the last byte; the last stretch is watched arrival
// by arrival.
constexpr qint64 kWakeEarlyUs = 2000;
// Holds shorter than this are not worth a timer.
constexpr qint64 kShortestHoldUs = 2000;
// A hold ends before the device's input queue holds this many bytes
// (the kernel keeps 4 KiB for a terminal and throttles the line near it).
constexpr qint64 kMaxHeldBytes = 3072;

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(std::make_unique<QSerialPort>()) {
  connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(int(e)); });
  hold_.setSingleShot(true);
  hold_.setTimerType(Qt::PreciseTimer);
  connect(&hold_, &QTimer::timeout, this, [this] {
    if (readable_) Watch(true);
    OnReadable();
  });
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const QString& device, qint32 baud, SerialFlow flow) {
  Close();
  error_.clear();
  device_ = device;
  // Bytes are read through a descriptor of this port's own, opened first
  // (the serial port may then take the device for itself), so that only
  // arrivals the reader can use wake the thread. The serial port sets the
  // line and writes; why it cannot open the device is what the user is told.
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const int openError = errno;
  port_->setPortName(device);
  if (!port_->open(QIODevice::WriteOnly)) {
    if (fd >= 0) ::close(fd);
    error_ = OpenFailureText(device, port_->error(), port_->errorString());
    port_->clearError();
    return false;
  }
  if (fd < 0) {
    port_->close();
    error_ = QStringLiteral("%1 could not be opened: %2").arg(device, ErrnoText(openError));
    return false;
  }
  readFd_ = fd;
  if (!Apply(baud, flow)) {
    Close();
    return false;
  }
  // The event loop watches the device through an epoll set of its own: a
  // hold takes the device's arrivals out of that set, not the notifier out
  // of the event loop (which would wake the loop twice a hold to change
  // what it polls). A device that hangs up is reported either way.
  watchFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (watchFd_ < 0 || !Watch(true)) {
    error_ = QStringLiteral("%1 could not be watched: %2").arg(device, ErrnoText(errno));
    Close();
    return false;
  }
  readable_ = new QSocketNotifier(watchFd_, QSocketNotifier::Read, this);
  connect(readable_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
  Purge();
  return true;
}

bool SerialPort::Watch(bool arrivals) {
  epoll_event e{};
  e.events = arrivals ? std::uint32_t{EPOLLIN} : 0u;  // hang-ups and errors are reported always
  e.data.fd = readFd_;
  if (::epoll_ctl(watchFd_, EPOLL_CTL_MOD, readFd_, &e) == 0) return true;
  return errno == ENOENT && ::epoll_ctl(watchFd_, EPOLL_CTL_ADD, readFd_, &e) == 0;
}

bool SerialPort::Apply(qint32 baud, SerialFlow flow) {
  const bool ok = port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::Data8) &&
                  port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                  port_->setFlowControl(flow == SerialFlow::kRtsCts ? QSerialPort::HardwareControl
                                                                    : QSerialPort::NoFlowControl);
  if (!ok) {
    error_ = QStringLiteral("%1: the line cannot be set to %2 8N1 (%3)")
                 .arg(device_)
                 .arg(baud)
                 .arg(port_->errorString());
    port_->clearError();
    return false;
  }
  flow_ = flow;
  return true;
}

bool SerialPort::SetLine(qint32 baud, SerialFlow flow) {
  if (!IsOpen()) return false;
  // Bytes already written belong to the old settings.
  if (port_->bytesToWrite() > 0) port_->waitForBytesWritten(2000);
  return Apply(baud, flow);
}

bool SerialPort::IsOpen() const { return port_->isOpen(); }
qint32 SerialPort::Baud() const { return IsOpen() ? port_->baudRate() : 0; }
SerialFlow SerialPort::Flow() const { return flow_; }

qint64 SerialPort::Read(char* buffer, qint64 max) {
  if (!IsOpen() || max <= 0) return 0;
  // What came since the last signal too; a failure is the notifier's to
  // report. Bytes that follow what is kept here signal again.
  if (inbox_.empty()) Drain(false);
  const qint64 n = std::min(max, qint64(inbox_.size()));
  if (n > 0) {
    std::memcpy(buffer, inbox_.data(), size_t(n));
    inbox_.erase(inbox_.begin(), inbox_.begin() + n);
  }
  EndHold();
  wanted_ = 1;
  return n;
}

void SerialPort::WaitFor(qint64 count) {
  if (!IsOpen() || !readable_) return;
  wanted_ = std::max<qint64>(1, count);
  if (qint64(inbox_.size()) >= wanted_) {
    // Already here (taken in while the reader was busy): said at once.
    QTimer::singleShot(0, this, [this] {
      if (readable_ && qint64(inbox_.size()) >= wanted_) emit ReadyRead();
    });
    return;
  }
  Hold();
}

bool SerialPort::Drain(bool report) {
  if (readFd_ < 0) return false;
  bool got = false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(readFd_, chunk, sizeof chunk);
    if (n > 0) {
      inbox_.insert(inbox_.end(), chunk, chunk + n);
      got = true;
      // Less than asked for: the device has nothing more just now (what
      // comes next makes it readable again).
      if (size_t(n) < sizeof chunk) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (report) Fail(QStringLiteral("%1: %2").arg(device_, ErrnoText(errno)));
      return got;
    }
    // Nothing (more) to read. A device that hung up reads as empty for
    // ever and is readable all the same: it is gone.
    if (!got && n == 0 && report) {
      pollfd p{readFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        Fail(QStringLiteral("%1: %2").arg(device_, ErrnoText(EIO)));
    }
    return got;
  }
}

void SerialPort::OnReadable() {
  if (!readable_) return;
  if (!Drain(true) && inbox_.empty()) return;
  if (!readable_ || !readable_->isEnabled()) return;  // the device failed: nothing more is said
  if (qint64(inbox_.size()) >= wanted_) {
    emit ReadyRead();
    return;
  }
  Hold();
}

void SerialPort::Hold() {
  EndHold();
  const qint64 missing = std::min(wanted_, kMaxHeldBytes) - qint64(inbox_.size());
  const qint64 baud = port_->baudRate();
  if (missing <= 0 || baud <= 0 || !readable_) return;
  // 10 bits a byte on the line: no sooner can they all be here.
  const qint64 sleepUs = missing * 10'000'000 / baud - kWakeEarlyUs;
  if (sleepUs < kShortestHoldUs || !Watch(false)) return;
  hold_.start(int(sleepUs / 1000));
}

void SerialPort::EndHold() {
  if (!hold_.isActive()) return;
  hold_.stop();
  if (readable_) Watch(true);
}

qint64 SerialPort::Write(const char* data, qint64 n) {
  if (!IsOpen()) return -1;
  if (n <= 0) return 0;
  // A request goes to the device in one system call, straight from here: no
  // round through the event loop, and no waiting for the line to drain it.
  // Only what the device does not take at once (its buffer is full) is
  // queued, and then everything after it too, so that the order is kept.
  qint64 done = 0;
  if (port_->bytesToWrite() == 0) {
    const int fd = int(port_->handle());
    while (done < n) {
      const ssize_t w = ::write(fd, data + done, size_t(n - done));
      if (w > 0) {
        done += w;
      } else if (w < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EAGAIN, or a fault that the queued write reports below
      }
    }
  }
  // A pseudo-terminal passes the bytes on through a kernel worker that may
  // be waiting for this very processor: it gets it now, before the caller
  // goes on to draw, so that the request is on its way at once.
  if (done > 0) ::sched_yield();
  if (done == n) return n;
  const qint64 queued = port_->write(data + done, n - done);
  return queued < 0 ? (done > 0 ? done : -1) : done + queued;
}

qint64 SerialPort::Pending() const { return IsOpen() ? port_->bytesToWrite() : 0; }

void SerialPort::Purge() {
  if (!IsOpen()) return;
  port_->clear(QSerialPort::AllDirections);
  if (readFd_ >= 0) ::tcflush(readFd_, TCIFLUSH);
  inbox_.clear();
  EndHold();
  wanted_ = 1;
}

void SerialPort::Close() {
  hold_.stop();
  if (readable_) {
    // Closing may come from inside the notifier's own signal (the reader
    // closes the link): it goes once that has returned.
    readable_->setEnabled(false);
    readable_->deleteLater();
    readable_ = nullptr;
  }
  if (watchFd_ >= 0) ::close(watchFd_);
  watchFd_ = -1;
  if (readFd_ >= 0) ::close(readFd_);
  readFd_ = -1;
  inbox_.clear();
  wanted_ = 1;
  if (port_ && port_->isOpen()) port_->close();
}

void SerialPort::OnError(int error) {
  const auto e = QSerialPort::SerialPortError(error);
  if (e == QSerialPort::NoError || !IsOpen()) return;
  if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError) return;
  const QString reason = QStringLiteral("%1: %2").arg(device_, port_->errorString());
  port_->clearError();
  Fail(reason);
}

void SerialPort::Fail(const QString& reason) {
  error_ = reason;
  // Nothing more is read; closing from inside the port's own signal is left to the event loop.
  hold_.stop();
  if (readable_) readable_->setEnabled(false);
  QTimer::singleShot(0, this, [this] { Close(); });
  emit Failed(error_);
}

}  // namespace orv
