// Arbitrary bytes as a data log (".dl"): opened by the data-log document as
// the log and as the comparison, edited at a cursor the input chooses,
// saved, and opened again. Nothing may touch memory it does not own, every
// value format must be safe for printf, and the saved log must reopen with
// the samples it was saved with.
//
// Input: one mode byte, then the file.
//   bit 0: the file is also loaded as the comparison log
//   bit 1: the file is inflated: its first 64 bytes start the header, zeros
//          fill header and snapshot, the rest are records (a short input
//          still reaches the records)
//   bits 2-7: the cursor sample of the time edits
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logs/datalogdoc.h"
#include "platform/core/double_format.h"
#include "platform/core/prompts.h"
#include "../fuzz_support.h"

namespace {

const std::string& Folder() {
  static const std::string folder = orvfuzz::MakeTempFolder("fuzz-datalog");
  return folder;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static orvfuzz::QuietPrompts prompts;
  orv::SetPromptService(&prompts);
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode & 2) {
    const std::size_t head = std::min<std::size_t>(file.size(), 64);
    std::string inflated = file.substr(0, head);
    inflated.resize(datalog::kRecordsOffset, '\0');
    inflated += file.substr(head);
    file = std::move(inflated);
  }
  const std::string path = Folder() + "/in.dl";
  const std::string saved = Folder() + "/out.dl";
  orvfuzz::WriteBytes(path, file.data(), file.size());

  CDataLogDoc doc;
  doc.SetAutoDelete(false);
  if (!doc.OnOpenDocument(path)) return 0;
  if (mode & 1) doc.LoadComparisonLog(path);

  for (ChannelId id = -1; id <= channel_id::kLast + 2; ++id) {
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

  const int cursor = mode >> 2;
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
  if (!doc.OnSaveDocument(saved)) return 0;
  CDataLogDoc again;
  again.SetAutoDelete(false);
  Check(again.OnOpenDocument(saved));
  Check(again.Log().Count() == count);
  for (int i = 0; i < count; ++i) {
    const float a = rpm[static_cast<std::size_t>(i)], b = again.Log().Value(2, i);
    Check(a == b || (a != a && b != b));
  }
  return 0;
}
