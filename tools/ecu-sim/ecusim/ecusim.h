// The simulated ECU on a pseudo-terminal. Tests either pump it themselves
// (Pump) or let the Qt event loop drive it (EcuSimRunner, qtrunner.h).
//
//   ecusim::EcuSim sim;
//   sim.Start();                       // sim.DevicePath() is the port to open
//   sim.Model().SetFault(0, 1, ecusim::Fault::BadCrc());
//   ... the program writes a request ...
//   sim.Pump(50);                      // read, answer, write what is due
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "ecusim/ecumodel.h"
#include "ecusim/pty.h"

namespace ecusim {

class EcuSim {
 public:
  // Output pacing: off, or following the baud rate the line is set to.
  static constexpr uint32_t kPaceOff = 0;
  static constexpr uint32_t kPaceLine = 0xFFFFFFFFu;

  EcuSim();
  ~EcuSim();

  // Opens a new pseudo-terminal; `devicePath` (a simulator started again
  // where the program looks for it) names the link to it instead of a new name.
  bool Start(std::string* error = nullptr, const std::string& devicePath = {});
  // Closes the pseudo-terminal (the program's end hangs up) and removes the link.
  void Stop();
  bool Running() const { return pty_.MasterFd() >= 0; }
  // The device path the program opens: a link to the pseudo-terminal's
  // device under a name of this simulator's own.
  const std::string& DevicePath() const { return devicePath_; }
  // The pseudo-terminal's own device ("/dev/pts/N").
  const std::string& TerminalPath() const { return pty_.SlavePath(); }
  int Fd() const { return pty_.MasterFd(); }
  LineSettings Line() const { return pty_.Line(); }

  EcuModel& Model() { return model_; }

  // Microsecond clock (monotonic by default); tests may drive their own.
  void SetClock(std::function<int64_t()> nowUs) { clock_ = std::move(nowUs); }
  int64_t Now() const { return clock_(); }

  // Paces output at `baud` (10 bits a byte), kPaceLine, or kPaceOff (the default).
  void SetPace(uint32_t baud) { pace_ = baud; }
  // With output pacing on, also lets the program's bytes reach the ECU no
  // faster than the line carries them (a pseudo-terminal passes them at once).
  void SetInputPaced(bool paced) { inputPaced_ = paced; }
  // With output pacing on, hands paced output over the way a USB-to-serial
  // bridge does: in packets of `bytes` (the last of a reply may be short),
  // each once its last byte has crossed the line. 0 (the default) writes
  // every byte as soon as it is due.
  void SetPacketBytes(size_t bytes) { packet_ = bytes; }
  // With output pacing on, keeps time the way the ECU's own serial port
  // does rather than as a sleeping process can: the last packet of a reply
  // is watched for in the last stretch before it is due instead of slept
  // for (a sleep ends tens of microseconds late), and the program's next
  // request is watched for in the stretch after a reply ends. Busy-waits up
  // to about half a millisecond a reply.
  void SetPunctual(bool punctual) { punctual_ = punctual; }

  // Waits up to `timeoutMs` (to the microsecond) for input, for output to
  // fall due or, for output due, for room to write it; reads and answers
  // what arrived and writes what is due. Returns the bytes moved.
  size_t Pump(int timeoutMs);
  // Pumps until `done` returns true or `timeoutMs` passes; returns done().
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
  // Microseconds until the next output is due (0 if now), or -1 when none waits.
  int64_t NextDueIn() const;
  // Sends a frame the ECU sends unasked (100, 101).
  void SendUnsolicited(uint32_t command) { model_.SendUnsolicited(command, Now()); }
  size_t BytesWritten() const { return written_; }

 private:
  // Microseconds until paced input is handed to the model, or output may be
  // written (0 if now); -1 when none waits.
  int64_t InputDueIn() const;
  int64_t OutputDueIn() const;
  size_t ReadInput();
  size_t WriteDue();
  // The reply's last packet is the next output (a punctual wait for it).
  bool LastPacketNext();
  // Busy-waits until `untilUs` or, with `orInput`, until input arrives.
  void Watch(int64_t untilUs, bool orInput);
  // Paced input: hands the model the bytes the line has carried by now.
  size_t FeedPaced();
  // Microseconds one byte takes on the paced line (0: not paced).
  double PerByteUs() const;

  Pty pty_;
  LineSettings line_;  // the line as the last Pump read it
  std::string devicePath_;
  EcuModel model_;
  std::function<int64_t()> clock_;
  uint32_t pace_ = kPaceOff;
  double nextByteUs_ = 0;  // earliest time of the next paced byte
  size_t written_ = 0;
  size_t packet_ = 0;
  bool inputPaced_ = false;
  bool punctual_ = false;
  int64_t watchInputUntil_ = 0;  // punctual: a reply ended, the request is watched for until then
  struct Arrived {
    int64_t us;
    Bytes bytes;
  };
  std::deque<Arrived> inBacklog_;
  double nextInUs_ = 0;  // when the line is free for the next input byte
};

}  // namespace ecusim
