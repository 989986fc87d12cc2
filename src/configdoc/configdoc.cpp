/*
 * Keeps an ECU configuration in one byte block, with the global record at the front and each ICF
 * image at a fixed offset behind it. Edits go straight into that block through the views Image
 * hands out, so nothing is copied back afterwards. Construction leaves the images zero; a new
 * document then resets the global record and fills in the defaults. Present flags in the global
 * record, not the image bytes, tell which ICFs belong to the folder. Pin assignments are kept by
 * the I/O manager, which has to be told when items are removed or replaced.
 */
#include "configdoc/configdoc.h"

#include <algorithm>

#include "configdoc/default_contents.h"
#include "shared/settings/prefs.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

// Place of each image in the document's block: the global record first, then
// the ICFs in this order.
constexpr std::array<IcfType, 13> kBlockOrder = {
    IcfType::GlobalFolder, IcfType::Fuel,         IcfType::Spark,  IcfType::Idle,        IcfType::InputsOutputs,
    IcfType::Boost,        IcfType::WaterMethanol, IcfType::Nitrous, IcfType::System,     IcfType::Transmission,
    IcfType::Sensor,       IcfType::DriveByWire,  IcfType::Traction};

// Sums the sizes of the images placed before the type: Spark follows the global record and Fuel,
// so it starts at 5212 + 11512 = 16724. A type missing from the order would get the block's end,
// which is why Image checks the kind first.
constexpr std::size_t BlockOffset(IcfType type) {
  std::size_t off = 0;
  for (IcfType t : kBlockOrder) {
    if (t == type) return off;
    off += IcfImageSize(t);
  }
  return off;
}

constexpr std::size_t BlockSize() {
  std::size_t size = 0;
  for (IcfType t : kBlockOrder) size += IcfImageSize(t);
  return size;
}

// The sum is 166544 bytes; a changed image size that alters it stops the build here.
static_assert(BlockSize() == 5212 + 11512 + 4520 + 852 + 111464 + 6576 + 2356 + 4340 + 7020 + 4888 + 740 + 1552 + 5512);

}  // namespace

CConfigDoc::CConfigDoc() : CConfigDoc(CurrentEcuLink()) {}

CConfigDoc::CConfigDoc(IEcuLink& link)
    : m_block(BlockSize(), 0), m_ioMgr(this, m_pinTable), m_link(&link) {
  ResetGlobalRecord("Untitled");
  m_ioMgr.BuildPinTable();
}

CConfigDoc::~CConfigDoc() = default;

CPrefs& CConfigDoc::Preferences() const { return PrefsOr(m_prefs); }

orv::cfg::ImageRef CConfigDoc::Image(IcfType type) {
  // A value that names no kind (cast from a stray number) gets no bytes.
  if (!FindIcfKind(static_cast<std::int32_t>(type))) return {};
  // The view points into m_block, so it must not be kept past a resize of that vector or the
  // document's end.
  return {m_block.data() + BlockOffset(type), IcfImageSize(type)};
}

orv::cfg::ImageView CConfigDoc::Image(IcfType type) const {
  if (!FindIcfKind(static_cast<std::int32_t>(type))) return {};
  return {m_block.data() + BlockOffset(type), IcfImageSize(type)};
}

void CConfigDoc::ResetGlobalRecord(std::string_view folderName) {
  // Zeroing the record clears every present flag, file name and the
  // reserved bytes.
  GlobalFolderRecord g = Global();
  g.Bytes().Zero();
  g.SetDescription(kBlankDescription);
  g.SetFolderName(folderName);
}

bool CConfigDoc::RemoveIcf(std::int32_t typeCode) {
  const IcfKindInfo* kind = FindIcfKind(typeCode);
  if (!kind || !IsOptionalIcf(kind->type)) return false;
  if (!IsIcfPresent(kind->type)) return true;
  // Pins are released before the record changes, so a refusal leaves the flag and file name
  // intact.
  if (!m_ioMgr.ReleaseIcfPins(kind->type)) return false;
  GlobalFolderRecord g = Global();
  g.SetPresent(kind->type, false);
  g.ClearFileName(kind->type);
  return true;
}

std::string CConfigDoc::NameOrNumbered(std::string_view name, std::string_view prefix, int number) {
  if (!name.empty()) return std::string(name);
  // The format supplies the space: "Input" and 3 give "Input #3".
  return std::string(prefix) + orv::FormatC(" #%i", number);
}

void CConfigDoc::SetFuelDefaults() { orv::cfg::WriteFuelDefaults(Image(IcfType::Fuel)); }
void CConfigDoc::SetSparkDefaults() { orv::cfg::WriteSparkDefaults(Image(IcfType::Spark)); }
void CConfigDoc::SetIdleDefaults() { orv::cfg::WriteIdleDefaults(Image(IcfType::Idle)); }
void CConfigDoc::SetIoDefaults() { orv::cfg::WriteIoDefaults(Image(IcfType::InputsOutputs)); }
void CConfigDoc::SetBoostDefaults() { orv::cfg::WriteBoostDefaults(Image(IcfType::Boost)); }
void CConfigDoc::SetWaterMethanolDefaults() { orv::cfg::WriteWaterMethanolDefaults(Image(IcfType::WaterMethanol)); }
void CConfigDoc::SetNitrousDefaults() { orv::cfg::WriteNitrousDefaults(Image(IcfType::Nitrous)); }
void CConfigDoc::SetSystemDefaults() { orv::cfg::WriteSystemDefaults(Image(IcfType::System)); }
void CConfigDoc::SetTransmissionDefaults() { orv::cfg::WriteTransmissionDefaults(Image(IcfType::Transmission)); }
void CConfigDoc::SetSensorDefaults() { orv::cfg::WriteSensorDefaults(Image(IcfType::Sensor)); }
void CConfigDoc::SetDbwDefaults() { orv::cfg::WriteDbwDefaults(Image(IcfType::DriveByWire)); }
void CConfigDoc::SetTractionDefaults() { orv::cfg::WriteTractionDefaults(Image(IcfType::Traction)); }

void CConfigDoc::DeleteContents() {
  ResetGlobalRecord("Untitled");
  for (IcfType t : kIcfTypes) Image(t).Zero();
  CDocument::DeleteContents();
}

bool CConfigDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  // The title is UTF-8 (it comes from a file name); the record holds 8-bit text.
  ResetGlobalRecord(orv::FileNameToAnsi(GetTitle()));
  // The writers set only the offsets they list, so the images must already be zero here or old
  // values would remain. Their order is free, as each fills its own image.
  SetFuelDefaults();
  SetTransmissionDefaults();
  SetWaterMethanolDefaults();
  SetNitrousDefaults();
  SetSensorDefaults();
  SetIoDefaults();
  SetIdleDefaults();
  SetSystemDefaults();
  SetSparkDefaults();
  SetBoostDefaults();
  SetDbwDefaults();
  SetTractionDefaults();
  return true;
}

void CConfigDoc::TakeIcfsFrom(const CConfigDoc& other) {
  for (IcfType t : kIcfTypes) {
    const orv::cfg::ImageView from = other.Image(t);
    // Images of absent ICFs are copied too; only the flag and name below depend on presence.
    std::copy(from.data(), from.data() + from.size(), Image(t).data());
    const bool present = other.IsIcfPresent(t);
    Global().SetPresent(t, present);
    if (present)
      Global().SetFileName(t, other.Global().FileName(t));
    else
      Global().ClearFileName(t);
  }
  SetUpgraded(other.IsUpgraded());
  // Items are spread over several images, so binding waits until every image has been copied.
  m_ioMgr.RemapAllIo(false);
  m_ioMgr.AssignInjectorDrivers();
}

bool CConfigDoc::SaveModified() {
  // Yes saves through DoSave (a first save asks for a place), No discards,
  // Cancel keeps the document open.
  return CDocument::SaveModified();
}

void CConfigDoc::OnCloseDocument() {
  IEcuLink& link = *m_link;
  if (link.IsOpen() && link.IsOnline()) link.GoOffline();
  // Requests queued for this document must go while it still exists, because the base call may
  // delete it.
  link.DropDocumentRequests(this);
  CDocument::OnCloseDocument();  // may delete this
}
