// The serial port of the ECU link: a device path opened raw 8N1 at a baud
// rate, with RTS/CTS or no flow control; non-blocking reads and writes, and a
// ready-read signal on the thread that owns the port (the main thread).
//
// A reader that knows how many bytes it needs before it can do anything
// with them says so (WaitFor): the port then stays asleep while they cannot
// have crossed the line yet, instead of waking the thread for every packet
// the USB bridge hands over, and signals once they are all in.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QSerialPort;
class QSocketNotifier;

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

  // What has arrived, at most `max` bytes; never waits. Ends a WaitFor:
  // every arrival signals ReadyRead again until the next one.
  qint64 Read(char* buffer, qint64 max);
  // The reader can do nothing with fewer than `count` bytes more than it
  // has read: ReadyRead comes once that many have arrived (or the device
  // failed). The port does not look at the line before they can have
  // crossed it at its baud rate, less a margin, and then looks at every
  // arrival again. Time-outs stay the reader's own.
  void WaitFor(qint64 count);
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
  // The device has bytes (or failed): they are taken into the inbox, and
  // ReadyRead comes when the reader's wait is over.
  void OnReadable();
  // Takes what the device has into the inbox; false when nothing came.
  // With `report`, a failed or hung-up device fails the port.
  bool Drain(bool report);
  // Whether the device's arrivals wake the event loop (a hang-up always does).
  bool Watch(bool arrivals);
  // Sleeps while the bytes waited for cannot have arrived yet.
  void Hold();
  void EndHold();
  void Fail(const QString& reason);

  std::unique_ptr<QSerialPort> port_;  // the line's settings, and writing
  int readFd_ = -1;                    // reading, on a descriptor of its own
  int watchFd_ = -1;                   // an epoll set holding readFd_
  QSocketNotifier* readable_ = nullptr;  // on watchFd_, a child of the port while open
  QTimer hold_;
  std::vector<char> inbox_;  // read from the device, not yet by the reader
  qint64 wanted_ = 1;        // bytes the reader waits for
  QString device_;
  QString error_;
  SerialFlow flow_ = SerialFlow::kNone;
};

}  // namespace orv
