#include "platform/serial/serialport.h"

#include <QSerialPort>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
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

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(std::make_unique<QSerialPort>()) {
  connect(port_.get(), &QSerialPort::readyRead, this, &SerialPort::ReadyRead);
  connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(int(e)); });
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const QString& device, qint32 baud, SerialFlow flow) {
  Close();
  error_.clear();
  device_ = device;
  port_->setPortName(device);
  if (!port_->open(QIODevice::ReadWrite)) {
    error_ = OpenFailureText(device, port_->error(), port_->errorString());
    port_->clearError();
    return false;
  }
  if (!Apply(baud, flow)) {
    port_->close();
    return false;
  }
  Purge();
  return true;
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
  const qint64 n = port_->read(buffer, max);
  return n < 0 ? 0 : n;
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
  if (done == n) return n;
  const qint64 queued = port_->write(data + done, n - done);
  return queued < 0 ? (done > 0 ? done : -1) : done + queued;
}

qint64 SerialPort::Pending() const { return IsOpen() ? port_->bytesToWrite() : 0; }

void SerialPort::Purge() {
  if (!IsOpen()) return;
  port_->clear(QSerialPort::AllDirections);
  port_->readAll();
}

void SerialPort::Close() {
  if (port_ && port_->isOpen()) port_->close();
}

void SerialPort::OnError(int error) {
  const auto e = QSerialPort::SerialPortError(error);
  if (e == QSerialPort::NoError || !IsOpen()) return;
  if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError) return;
  error_ = QStringLiteral("%1: %2").arg(device_, port_->errorString());
  port_->clearError();
  // Closing from inside the port's own signal is left to the event loop.
  QTimer::singleShot(0, this, [this] { Close(); });
  emit Failed(error_);
}

}  // namespace orv
