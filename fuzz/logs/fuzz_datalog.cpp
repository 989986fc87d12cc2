// Arbitrary bytes as a data log (".dl"): opened by the data-log document as
// the log and as the comparison, edited at a cursor the input chooses, saved
// to bytes, and opened again. Nothing may touch memory it does not own,
// every value format must be safe for printf, and the saved log must reopen
// with the samples it was saved with. The log is read one of two ways: from
// memory (through the same checks as a file), or as a file in memory-backed
// storage through the program's own file layer (its series are then read
// from the file channel by channel, so every seventh is checked).
//
// Input: one mode byte, then the file.
//   bit 0: the file is also loaded as the comparison log
//   bit 1: the file is inflated: its first 64 bytes start the header, zeros
//          fill header and snapshot, the rest are records (a short input
//          still reaches the records)
//   bits 2-6: the cursor sample of the time edits
//   bit 7: read from a file
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "logs/datalogdoc.h"
#include "platform/core/double_format.h"
#include "platform/core/prompts.h"
#include "../fuzz_files.h"
#include "../fuzz_support.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

CDataLogDoc& NewDocument() {
  auto* doc = new CDataLogDoc;
  doc->SetAutoDelete(false);
  return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static orvfuzz::QuietPrompts prompts;
  orv::SetPromptService(&prompts);
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  // The file, made straight in the storage the document takes over.
  const std::uint8_t* bytes = data + 1;
  std::size_t fileSize = size - 1;
  std::size_t head = fileSize;
  if (mode & 2) {
    head = std::min<std::size_t>(fileSize, 64);
    fileSize = datalog::kRecordsOffset + (size - 1 - head);
  }
  auto makeFile = [&] {
    auto file = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(fileSize, 1));
    if (head > 0) std::memcpy(file.get(), bytes, head);
    if (mode & 2) {
      std::memset(file.get() + head, 0, datalog::kRecordsOffset - head);
      if (fileSize > datalog::kRecordsOffset)
        std::memcpy(file.get() + datalog::kRecordsOffset, bytes + head, fileSize - datalog::kRecordsOffset);
    }
    return file;
  };
  // Opening a log replaces all the document holds (as the program's one
  // document a window reopens), so the two documents are made once.
  static CDataLogDoc& doc = NewDocument();
  static CDataLogDoc& again = NewDocument();
  const bool viaFile = (mode & 0x80) != 0;
  if (viaFile) {
    static const orvfuzz::MemoryFolder folder("fuzz_datalog");
    const auto file = makeFile();
    const std::string path = folder.Write("in.dl", file.get(), fileSize);
    if (!doc.OnOpenDocument(path)) return 0;
    if (mode & 1) doc.LoadComparisonLog(path);
  } else {
    if (!doc.OpenFromBytes("in.dl", makeFile(), fileSize)) return 0;
    if (mode & 1) doc.LoadComparisonFromBytes(makeFile(), fileSize);
  }

  for (ChannelId id = -1; id <= channel_id::kLast + 2; ++id) {
    if (viaFile && id > 0 && id <= channel_id::kLast && id % 7 != 0) continue;
    const std::string format = doc.FormatChannelValue(id);
    Check(format.empty() || orv::IsDoubleFormat(format));
    (void)doc.GetChannelName(id);
    (void)doc.GetChannelUnits(id);
    (void)doc.IsChannelValid(id);
    (void)doc.GetDefaultAxisMax(id);
    const auto values = doc.Log().Values(id);
    Check(values.size() == (id >= 1 && id <= channel_id::kLast ? static_cast<std::size_t>(doc.GetDisplayLength()) : 0u));
    (void)doc.Log().Statuses(id);
  }
  (void)doc.GetStartTimeText();
  (void)doc.GetComparisonStartTimeText();

  const int cursor = (mode >> 2) & 0x1F;
  doc.SetCursor(cursor, 0, (mode & 1) != 0);
  doc.SetZeroTime();
  doc.SetComparisonZeroTime();
  doc.NudgeComparison(static_cast<int>(mode) - 128);
  doc.AutoZero(2, mode & 1, 100.0f);
  doc.CloseComparison();
  doc.SetCursor(cursor / 2, 0, false);
  doc.SetEndPoint();
  doc.SetCursor(cursor / 4, 0, false);
  doc.SetStartPoint();

  const int count = doc.Log().Count();
  std::vector<float> rpm(doc.Log().Values(2).begin(), doc.Log().Values(2).end());
  std::size_t savedSize = 0;
  auto saved = doc.Log().Bytes(savedSize);
  Check(again.OpenFromBytes("out.dl", std::move(saved), savedSize));
  Check(again.Log().Count() == count);
  for (int i = 0; i < count; ++i) {
    const float a = rpm[static_cast<std::size_t>(i)], b = again.Log().Value(2, i);
    Check(a == b || (a != a && b != b));
  }
  // What the documents hold goes with the input: each input starts from the
  // same state and leaves nothing behind (libFuzzer's leak check after an
  // input that allocated more than it freed reruns it and scans the heap).
  doc.DeleteContents();
  again.DeleteContents();
  return 0;
}
