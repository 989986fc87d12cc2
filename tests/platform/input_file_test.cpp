// The one way files from outside are read: only regular files, never a
// wait, sizes checked first, every failure a result with its cause.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/input_file.h"
#include "platform/core/paths.h"
#include "support/hostile_files.h"
#include "support/temp_documents.h"

using orv::ReadFault;
using orvtest::Hostile;

TEST(InputFile, EveryHostileFormIsReadOrRefusedWithItsCause) {
  orvtest::TempDir dir;
  const std::string good = "0123456789abcdef";
  orvtest::HostileSpec spec{good, [](std::string& b) { b[0] = '\xff'; }};
  struct Case {
    Hostile form;
    ReadFault fault;  // of a read limited to 1 MiB
    std::size_t size;
  };
  // The good content is 16 bytes long, so forms that keep the length read 16 and the truncated one
  // 8. Damaged content is no fault at this level: the reader judges the kind of file and its size,
  // and leaves the meaning of the bytes to its callers.
  const Case cases[] = {
      {Hostile::Truncated, ReadFault::None, 8},          {Hostile::Zeroed, ReadFault::None, 16},
      {Hostile::Random, ReadFault::None, 16},            {Hostile::HugeHeader, ReadFault::None, 16},
      {Hostile::Fifo, ReadFault::NotRegular, 0},         {Hostile::Folder, ReadFault::Folder, 0},
      {Hostile::Empty, ReadFault::None, 0},              {Hostile::NonUtf8Name, ReadFault::None, 16},
      {Hostile::Sparse4GiB, ReadFault::TooLarge, 0},     {Hostile::DevZeroLink, ReadFault::NotRegular, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(orvtest::HostileName(c.form));
    const std::string path = orvtest::MakeHostileFile(dir.Path(), c.form, "f.bin", spec);
    ASSERT_FALSE(path.empty());
    // The old text shows that a refused read empties the buffer: a fault must leave size 0, not
    // the previous 3 bytes.
    std::string bytes = "old";
    const orv::ReadStatus s = orv::ReadFileBytes(path, bytes, 1 << 20);
    EXPECT_EQ(s.fault, c.fault);
    EXPECT_EQ(bytes.size(), c.size);
    // A reason is given exactly when the read failed, so callers can show it without a text of
    // their own.
    EXPECT_EQ(s.Ok(), s.Reason().empty());
    // The start of a file is read whatever its size; the rest is refused alike.
    const orv::ReadStatus start = orv::ReadFileStart(path, 4, bytes);
    EXPECT_EQ(start.fault, c.fault == ReadFault::TooLarge ? ReadFault::None : c.fault);
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
  }
}

TEST(InputFile, CausesAreNamedInWords) {
  orvtest::TempDir dir;
  std::string bytes;
  EXPECT_EQ(orv::ReadFileBytes(dir.File("none"), bytes).Reason(), "It does not exist.");
  EXPECT_EQ(orv::ReadFileBytes(dir.Path(), bytes).Reason(), "It is a folder, not a file.");
  // The device can be opened and would read as empty, so only the check of the file's kind tells
  // it from an empty file.
  EXPECT_EQ(orv::ReadFileBytes("/dev/null", bytes).Reason(), "It is not a regular file.");
  ASSERT_TRUE(orv::WriteFileAtomic(dir.File("big"), std::string(5000, 'x')));
  EXPECT_EQ(orv::ReadFileBytes(dir.File("big"), bytes, 4096).Reason(),
            "It is too large: it holds 5,000 bytes, and at most 4,096 can be read.");

  // A socket answers the open at once and is refused.
  const std::string sock = dir.File("s.sl");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path field of a socket address is short. Strict less-than leaves room for the closing
  // zero, which copy() does not write; it comes from the zeroed addr.
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  sock.copy(addr.sun_path, sock.size());
  // Binding is what creates the socket's entry in the folder, so it must succeed before the path
  // can be read.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(orv::ReadFileBytes(sock, bytes).fault, ReadFault::NotRegular);
  ::close(fd);
}

TEST(InputFile, AFailingDiskIsAResultNotAnException) {
  orvtest::TempDir dir;
  const std::string path = dir.File("stick.sl");
  // The file is 10 MiB and the simulated disk fails from 6 MiB on, so the read breaks in the
  // middle, after good data has already come in.
  ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(10 << 20, 'x')));
  orv::SimulateReadFailure("stick.sl", EIO, 6 << 20);
  std::string bytes;
  const orv::ReadStatus s = orv::ReadFileBytes(path, bytes);
  EXPECT_EQ(s.fault, ReadFault::ReadError);
  EXPECT_EQ(s.Reason(), "It could not be read: Input/output error.");
  // Nothing of the good part is handed out, so a caller can't mistake a partial file for a whole
  // one.
  EXPECT_TRUE(bytes.empty());
  // The bytes before the failing place are there for a reader that reads by offset.
  orv::InputFile file;
  ASSERT_TRUE(file.Open(path));
  char block[16];
  std::size_t got = 0;
  EXPECT_TRUE(file.ReadAt(100, block, sizeof block, got));
  EXPECT_EQ(got, sizeof block);
  // The read starts 8 bytes before the failing place and asks for 16. It reports the error and
  // still sets got to the 8 bytes that were read, so got is meaningful after a failure too.
  EXPECT_EQ(file.ReadAt((6 << 20) - 8, block, sizeof block, got).fault, ReadFault::ReadError);
  EXPECT_EQ(got, 8u);
  // Error 0 ends the simulation, as the successful read below shows. Left on, it would reach later
  // reads of a file with this name.
  orv::SimulateReadFailure("", 0);
  EXPECT_TRUE(orv::ReadFileBytes(path, bytes));
  EXPECT_FALSE(orv::ReadWholeFile(dir.Path(), bytes));
}

TEST(InputFile, ProgressIsToldAndCanStopTheRead) {
  orvtest::TempDir dir;
  const std::string path = dir.File("long.sl");
  ASSERT_TRUE(orv::WriteFileAtomic(path, std::string(10 << 20, 'x')));
  std::vector<std::uint64_t> seen;
  std::string bytes;
  EXPECT_TRUE(orv::ReadFileBytes(path, bytes, orv::InputFile::kAnySize, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, 10u << 20);
    seen.push_back(done);
    return true;
  }));
  EXPECT_EQ(bytes.size(), 10u << 20);
  // Progress is told after each 4 MiB and once more at the end, so 10 MiB gives 4, 8 and 10; the
  // last call has done equal to total.
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{4u << 20, 8u << 20, 10u << 20}));
  // The first call has 4 MiB done and goes on; the second has 8, which is not below 8, and stops
  // the read. The buffer still held the 10 MiB of the read before, and cancelling empties it.
  const orv::ReadStatus s = orv::ReadFileBytes(path, bytes, orv::InputFile::kAnySize,
                                               [](std::uint64_t done, std::uint64_t) { return done < (8u << 20); });
  EXPECT_EQ(s.fault, ReadFault::Cancelled);
  EXPECT_TRUE(bytes.empty());
}
