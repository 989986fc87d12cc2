// ecu-sim: the simulated ECU as a program, to run beside the calibration
// program by hand.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

#include "ecusim/ecusim.h"

namespace {

// Set by the signal handlers and polled by the main loop; volatile sig_atomic_t is a type a
// handler may portably write.
volatile std::sig_atomic_t g_stop = 0;

const char kHelp[] =
    "Usage: ecu-sim [options]\n"
    "\n"
    "Simulates the ECU on one end of a pseudo-terminal and prints the device\n"
    "path of the other end. Anything that speaks the link protocol can open\n"
    "that path (or the link made with --link) at 921600 8N1 with RTS/CTS, as\n"
    "the link's tests do. The program finds the simulator when started with\n"
    "ORVANE_SERIAL_PORT set to that path. Stop with Ctrl+C.\n"
    "\n"
    "The ECU starts with the program's default pages and a street tune over\n"
    "them (filled fuel and spark tables, named inputs and outputs on pins the\n"
    "pin table accepts): \"Download from ECU\" and then going online match.\n"
    "\n"
    "The ECU answers only while the line is 921600 8N1 with RTS/CTS (19200 8N1\n"
    "without flow control while its boot loader listens); bytes sent at other\n"
    "settings are ignored and reported.\n"
    "\n"
    "Options:\n"
    "  --link PATH        also make PATH a symbolic link to the device\n"
    "  --baud N           line speed of framed traffic (default 921600)\n"
    "  --boot             start in the chip's boot loader (greeting echo)\n"
    "  --pace             both directions at the real speed of the line: a request\n"
    "                     reaches the ECU once the line has carried it, and the\n"
    "                     replies leave in packets of the USB bridge (see --packet);\n"
    "                     the last packet of a reply and the request after it are\n"
    "                     watched for, not slept for (about 0.5 ms busy a reply)\n"
    "  --packet N         with --pace, bytes a packet of the replies (default 64,\n"
    "                     as the USB bridge hands them over; 1: byte by byte)\n"
    "  --fault SPEC       COMMAND:ATTEMPT:KIND[:ARG]; COMMAND in decimal or 0x hex,\n"
    "                     ATTEMPT from 1 (0: every attempt), KIND one of\n"
    "                     noreply, badcrc, length (ARG: byte change, default -4),\n"
    "                     error (ARG: code), late (ARG: ms), split (ARG: ms),\n"
    "                     joined, noise. May be given more than once.\n"
    "  --faults-seed N    random faults from seed N on every reply (with --fault-rate)\n"
    "  --fault-rate P     chance of each fault kind per reply, 0 to 0.125 (e.g. 0.03):\n"
    "                     no reply, late, short, bad CRC, split, noise, joined,\n"
    "                     error frame; the rest of the replies are clean\n"
    "  --late-ms M        how late a random late reply leaves (default 400)\n"
    "  --quiet            do not print what arrives\n"
    "  --write-firmware DIR  write bootloader.bin (the simulated chip's boot\n"
    "                     password, load address and loader) and ecu-sim.eep (a\n"
    "                     firmware image its boot loader takes) into DIR, and exit\n"
    "  --help             this text\n";

// Splits the text at its colons and sets the fault only once every part is understood, so a
// rejected spec leaves the model as it was. "0x10:2:late:50" makes the second attempt of command
// 16 late by 50 ms.
bool ParseFault(const std::string& spec, ecusim::EcuModel& model) {
  char kind[32] = {};
  char cmd[32] = {};
  int attempt = 0;
  long arg = 0;
  // The result counts the fields read: 3 without ARG, 4 with it. The width 31 leaves room for the
  // closing null in the 32-byte buffers. The command is read as text because it may be decimal or
  // hex.
  const int n = std::sscanf(spec.c_str(), "%31[^:]:%d:%31[^:]:%ld", cmd, &attempt, kind, &arg);
  if (n < 3) return false;
  char* end = nullptr;
  const unsigned long command = std::strtoul(cmd, &end, 0);
  // Refuses a command with anything left after the number, such as "12x".
  if (!end || *end) return false;
  const std::string k = kind;
  ecusim::Fault f;
  if (k == "noreply") f = ecusim::Fault::NoReply();
  else if (k == "badcrc") f = ecusim::Fault::BadCrc();
  else if (k == "length") f = ecusim::Fault::WrongLength(n == 4 ? int(arg) : -4);
  else if (k == "error") f = ecusim::Fault::Error(uint32_t(arg));
  else if (k == "late") f = ecusim::Fault::Late(uint32_t(arg));
  else if (k == "split") f = ecusim::Fault::SplitBytes(n == 4 ? uint32_t(arg) : 1);
  else if (k == "joined") f = ecusim::Fault::Joined();
  else if (k == "noise") f = ecusim::Fault::Noise();
  else return false;
  model.SetFault(uint32_t(command), attempt, f);
  return true;
}

void Print(const ecusim::Received& r) {
  switch (r.kind) {
    case ecusim::Received::kRequest:
      std::printf("request 0x%X value %u offset %u length %u (%s)\n", r.header.command, r.header.value,
                  r.header.offset, r.header.length, r.line.Describe().c_str());
      break;
    case ecusim::Received::kBadCrc:
      std::printf("request 0x%X with a bad CRC\n", r.header.command);
      break;
    case ecusim::Received::kNoise:
      std::printf("%zu bytes outside frames\n", r.bytes.size());
      break;
    // Boot loader bytes are passed over without a line of output.
    case ecusim::Received::kBootByte:
      break;
    case ecusim::Received::kWrongLine:
      std::printf("%zu bytes ignored: line is %s\n", r.bytes.size(), r.line.Describe().c_str());
      break;
  }
}

bool WriteFile(const std::string& path, const ecusim::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing before the test flushes the buffer, so a full disk shows up as a failure too. A failed
  // open is caught by the same test, because the stream stays in its failed state.
  out.close();
  if (!out) {
    std::fprintf(stderr, "ecu-sim: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

int WriteFirmwareFiles(const std::string& dir) {
  // An empty dir stays empty and means the current directory; adding the slash to it would point
  // at the root instead.
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  if (!WriteFile(base + "bootloader.bin", ecusim::SimBootLoaderFile())) return 1;
  if (!WriteFile(base + "ecu-sim.eep", ecusim::SimFirmwareImage())) return 1;
  return 0;
}

}  // namespace

// Some options act on the simulator as they are read; the fault recipe and the pacing details are
// collected and applied after the loop, so --packet may stand before or after --pace. Exit code 2
// means a bad command line, 1 a failure while running or writing files.
int main(int argc, char** argv) {
  ecusim::EcuSim sim;
  std::string link;
  bool quiet = false;
  ecusim::RandomFaults recipe;
  // Kept apart from the seed's value, so that 0 can be given as a seed.
  bool seeded = false;
  bool paced = false;
  size_t packet = 64;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read the value as an
    // option. At the end of the list it exits the program instead of returning.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ecu-sim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--link") {
      link = next();
    } else if (a == "--baud") {
      sim.Model().NormalBaud() = uint32_t(std::strtoul(next().c_str(), nullptr, 10));
    } else if (a == "--boot") {
      sim.Model().SetMode(ecusim::EcuModel::Mode::kBootEcho);
    } else if (a == "--pace") {
      sim.SetPace(ecusim::EcuSim::kPaceLine);
      sim.SetInputPaced(true);
      paced = true;
    } else if (a == "--packet") {
      const std::string v = next();
      char* end = nullptr;
      const unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // An empty value parses as 0 and fails the lower bound; "-1" wraps to a huge unsigned number
      // and fails the upper one.
      if (!end || *end || n < 1 || n > 4096) {
        std::fprintf(stderr, "ecu-sim: bad packet size '%s' (1 to 4096)\n", v.c_str());
        return 2;
      }
      packet = size_t(n);
    } else if (a == "--fault") {
      const std::string spec = next();
      if (!ParseFault(spec, sim.Model())) {
        std::fprintf(stderr, "ecu-sim: bad fault '%s'\n", spec.c_str());
        return 2;
      }
    } else if (a == "--faults-seed") {
      recipe.seed = std::strtoull(next().c_str(), nullptr, 0);
      seeded = true;
    } else if (a == "--fault-rate") {
      const std::string v = next();
      char* end = nullptr;
      recipe.rate = std::strtod(v.c_str(), &end);
      // Written as !(rate >= 0.0) so that NaN is refused as well. The rate applies to each kind,
      // so the rates of all kinds together must not exceed 1: with the eight kinds of the help
      // text, 0.125 just passes.
      if (!end || *end || !(recipe.rate >= 0.0) ||
          recipe.rate * static_cast<double>(ecusim::RandomFaults::kKindCount) > 1.0) {
        std::fprintf(stderr, "ecu-sim: bad fault rate '%s'\n", v.c_str());
        return 2;
      }
    } else if (a == "--late-ms") {
      recipe.lateMs = uint32_t(std::strtoul(next().c_str(), nullptr, 10));
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--write-firmware") {
      // Ends the program here: later options are not read and no pseudo-terminal is opened.
      return WriteFirmwareFiles(next());
    } else {
      std::fprintf(stderr, "ecu-sim: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }

  // Checked after the loop, so the two options may come in either order. A seed without a rate is
  // accepted.
  if (recipe.rate > 0.0 && !seeded) {
    std::fprintf(stderr, "ecu-sim: --fault-rate needs --faults-seed\n");
    return 2;
  }
  sim.Model().SetRandomFaults(recipe);
  // Without --pace, a --packet value is checked for its range but has no effect.
  if (paced) {
    sim.SetPacketBytes(packet);
    sim.SetPunctual(true);
    // A paced byte takes about 11 us on the line: the waits end when it is
    // due, not up to the kernel's default 50 us later.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  }

  std::string error;
  if (!sim.Start(&error)) {
    std::fprintf(stderr, "ecu-sim: cannot open a pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  // symlink does not replace an existing path, so a link left behind by a killed run has to be
  // removed first.
  if (!link.empty()) {
    ::unlink(link.c_str());
    if (::symlink(sim.TerminalPath().c_str(), link.c_str()) != 0) {
      std::fprintf(stderr, "ecu-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // Printed once the link exists, so whoever waits for this line can open either path. The flush
  // matters when stdout is a pipe, where the line would otherwise sit in the buffer.
  std::printf("%s\n", sim.TerminalPath().c_str());
  std::fflush(stdout);

  // The handlers only set the flag; the loop then ends by itself, which lets the link be removed
  // and the fault counts be printed.
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  // Index of the first transcript entry not yet handled. It also advances with --quiet, where
  // entries are passed over without printing.
  size_t shown = 0;
  while (!g_stop) {
    sim.Pump(100);
    const auto& t = sim.Model().Transcript();
    for (; shown < t.size(); ++shown)
      if (!quiet) Print(t[shown]);
    // Keeps a long run from growing without limit. All entries have been handled by now, so none
    // is lost. The index must go back to 0 together with the transcript, or the next 100000 or so
    // entries would not be printed.
    if (t.size() > 100000) {
      sim.Model().ClearTranscript();
      shown = 0;
    }
    std::fflush(stdout);
  }
  if (!link.empty()) ::unlink(link.c_str());
  if (recipe.rate > 0.0) {
    const auto& counts = sim.Model().RandomFaultCounts();
    for (int k = 0; k < ecusim::RandomFaults::kKindCount; ++k)
      std::printf("%s: %u\n", ecusim::RandomFaults::Name(k), counts[size_t(k)]);
  }
  return 0;
}
