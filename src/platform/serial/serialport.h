// The serial port of the ECU link: a device path opened raw 8N1 at a baud
// rate, with RTS/CTS or no flow control; non-blocking reads and writes, and a
// ready-read signal on the thread that owns the port (the main thread).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace orv {

enum class SerialFlow { kNone, kRtsCts };

class SerialPort : public QObject {
  Q_OBJECT

 public:
  explicit SerialPort(QObject* parent = nullptr);
  ~SerialPort() override;

  // Opens `device` (a /dev path) at `baud` 8N1 with `flow`, and empties both
  // directions. On failure LastError() says why and what to do about it.
  bool Open(const QString& device, qint32 baud, SerialFlow flow);
  // Sets the line again; bytes still waiting to go out leave at the old settings first.
  bool SetLine(qint32 baud, SerialFlow flow);
  bool IsOpen() const;
  qint32 Baud() const;
  SerialFlow Flow() const;
  QString DevicePath() const { return device_; }

  // What has arrived, at most `max` bytes; never waits.
  qint64 Read(char* buffer, qint64 max);
  // Hands all `n` bytes to the device at once, in one write where it takes
  // them, queueing only the rest; never waits. Returns n, or -1 when the
  // port is not open.
  qint64 Write(const char* data, qint64 n);
  // Bytes written but not yet handed to the device.
  qint64 Pending() const;
  // Drops what is waiting in both directions.
  void Purge();
  void Close();

  QString LastError() const { return error_; }

 signals:
  // New bytes can be read.
  void ReadyRead();
  // The device failed while open (unplugged, for example); the port closes.
  void Failed(const QString& reason);

 private:
  bool Apply(qint32 baud, SerialFlow flow);
  void OnError(int error);

  std::unique_ptr<QSerialPort> port_;
  QString device_;
  QString error_;
  SerialFlow flow_ = SerialFlow::kNone;
};

}  // namespace orv
