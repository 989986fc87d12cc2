#pragma once
// The Global Folder document: one complete ECU configuration held as the
// global record and twelve fixed-size ICF page images, the same bytes that
// ICF files store and the link transfers. Pages read and write the images in
// place; the document owns the data, the pin table and the I/O manager.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "configdoc/channel_tables.h"
#include "configdoc/ecu_link.h"
#include "configdoc/global_record.h"
#include "configdoc/icf_file.h"
#include "configdoc/icf_types.h"
#include "configdoc/io_records.h"
#include "configdoc/iomgr.h"
#include "configdoc/le_bytes.h"
#include "platform/core/text.h"
#include "platform/framework/core/document.h"

class CPrefs;

inline constexpr std::size_t kLearnedCellCount = 31 * 31;

class CConfigDoc : public CDocument {
 public:
  // Takes the link that is current when it is made (see CurrentEcuLink).
  CConfigDoc();
  explicit CConfigDoc(IEcuLink& link);
  ~CConfigDoc() override;

  // --- page images -------------------------------------------------------
  // The image of an ICF kind, or the global record for IcfType::GlobalFolder.
  orv::cfg::ImageRef Image(IcfType type);
  orv::cfg::ImageView Image(IcfType type) const;
  GlobalFolderRecord Global() { return GlobalFolderRecord(Image(IcfType::GlobalFolder)); }
  ConstGlobalFolderRecord Global() const { return ConstGlobalFolderRecord(Image(IcfType::GlobalFolder)); }
  bool IsIcfPresent(IcfType type) const { return Global().IsPresent(type); }

  // Input n (0..79) and output n (0..61) of the Inputs/Outputs image; an
  // empty record for n out of range.
  InputRecord Input(int n) { return InputRecordAt(Image(IcfType::InputsOutputs), n); }
  ConstInputRecord Input(int n) const { return InputRecordAt(Image(IcfType::InputsOutputs), n); }
  OutputRecord Output(int n) { return OutputRecordAt(Image(IcfType::InputsOutputs), n); }
  ConstOutputRecord Output(int n) const { return OutputRecordAt(Image(IcfType::InputsOutputs), n); }

  // Raw bytes exchanged by the engineering commands; never stored in files.
  std::span<std::uint8_t, kEngineeringBlockSize> EngineeringBlock() { return m_engineering; }
  std::span<const std::uint8_t, kEngineeringBlockSize> EngineeringBlock() const { return m_engineering; }
  // One byte per base fuel cell (index 31 * row + column); 1 marks a cell the
  // learn table changed.
  std::span<std::uint8_t, kLearnedCellCount> LearnedCellFlags() { return m_learnedCells; }
  std::span<const std::uint8_t, kLearnedCellCount> LearnedCellFlags() const { return m_learnedCells; }
  // Set while reading when a file of the folder had an older version.
  bool IsUpgraded() const { return m_upgraded; }
  void SetUpgraded(bool upgraded) { m_upgraded = upgraded; }

  std::span<PinRecord, kPinTableRows> PinTable() { return m_pinTable; }
  std::span<const PinRecord, kPinTableRows> PinTable() const { return m_pinTable; }
  CIOMgr& IoMgr() { return m_ioMgr; }
  const CIOMgr& IoMgr() const { return m_ioMgr; }

  IEcuLink& Link() const { return *m_link; }
  void SetLink(IEcuLink& link) { m_link = &link; }
  // The preferences the folder and its pages read (pressure unit, edition,
  // warnings, the last folder saved); none: the defaults. Set by the owner
  // as the folder is made.
  void SetPreferences(CPrefs* prefs) { m_prefs = prefs; }
  CPrefs& Preferences() const;

  // --- operations --------------------------------------------------------
  // Drops an optional ICF (Inputs/Outputs, Boost, Water/Methanol, Nitrous,
  // Transmission, Drive By Wire, Traction) from the folder: clears its
  // present flag and the first byte of its file name; the image stays. False
  // for any other code, or when the I/O manager refuses to release the ICF's
  // items (it says why). True with no change when the kind is absent.
  bool RemoveIcf(std::int32_t typeCode);
  bool RemoveIcf(IcfType type) { return RemoveIcf(static_cast<std::int32_t>(type)); }

  // Takes the twelve ICF images of `other` and, for every ICF present there,
  // its present flag and file name (this folder's own name and description
  // stay), then binds the I/O items to their stored pins. File New builds a
  // folder aside this way before the open one is asked to close.
  void TakeIcfsFrom(const CConfigDoc& other);

  // `name`, or "<prefix> #<number>" when it is empty.
  static std::string NameOrNumbered(std::string_view name, std::string_view prefix, int number);

  // --- units, axes and ranges ------------------------------------------
  // Pressures are kPa absolute in the images; with Preferences().PressureIsPSI the
  // load axis is shown in gauge psi under "PSIA". The load type is 1 for
  // TPS; 0, 2 and 3 for MAP; anything else answers empty texts.
  std::string GetLoadAxisUnits() const;
  std::string GetLoadAxisName() const;
  std::string GetLoadAxisFormat() const;
  float GetLoadAxisMin() const;
  float GetLoadAxisMax() const;
  // First and sixteenth calibrated value of the MAP sensor (kPa).
  float GetMapSensorMin() const;
  float GetMapSensorMax() const;
  // In gauge psi, raised to 0 (minimum) and 1 (maximum).
  float GetMapSensorMinPsig() const;
  float GetMapSensorMaxPsig() const;
  bool IsOneBarMapSensor() const;
  static float GetSensorPresetMin(std::int32_t preset);
  static float GetSensorPresetMax(std::int32_t preset);
  static std::string GetSensorPresetUnits(std::int32_t preset);
  static std::string GetSensorPresetFormat(std::int32_t preset);
  // Ranges, bands, units and format of a sensor input from its preset (only
  // the 5 VOLT, 20 VOLT, THERMISTOR and speed styles); true.
  bool ApplySensorPreset(InputRecord input);
  // X source TPS and Y source MAP with axes spread over their ranges (PWM
  // outputs only); true.
  bool InitPwmAxes(OutputRecord output);
  // 5 with a Transmission ICF of type 4, else 4.
  int GetGearCount() const;
  // Largest used base fuel cell (cells that are not numbers are skipped);
  // 0 when all are below 0.
  float GetBaseFuelMax() const;
  // The base-fuel conversions through the target air/fuel table. A result
  // that cannot be computed (zero or broken divisors) gives 0 fuel flow and
  // a VE of 9999.
  float VeToFuelFlow(float rpm, float load, float ve) const;
  float FuelFlowToVe(float rpm, float load, float flow) const;
  // The target air/fuel ratio at (rpm, load).
  float GetTargetAfr(float rpm, float load) const;
  // Mean of the cell's 3 x 3 neighbourhood inside the table size.
  void SmoothFuelCell(int row, int column);
  // Folds the learn table into the base table, flags cells that moved more
  // than 2 %, and offers to smooth the others.
  void ApplyFuelLearn();
  // Clamps the Water/Methanol table to 0..100 (a value that is not a number
  // becomes 0); true when anything changed.
  bool ClampWmTable();
  float GetInjectorSetFlow(int set) const;
  float GetTotalInjectorFlow() const;
  std::string GetBoostTargetUnits() const;
  std::string GetBoostTargetName() const;
  float GetBoostTargetMin() const;
  float GetBoostTargetMax() const;
  float GetDomeSensorMin() const;
  float GetDomeSensorMax() const;
  bool HasBoostTargetBelow(float limit) const;
  bool HasBoostTargetAbove(float limit) const;
  std::string GetTractionSpeedUnits() const;
  std::string GetTractionSpeedFormat() const;

  // --- default contents (each writes only its own image) -----------------
  void SetFuelDefaults();
  void SetSparkDefaults();
  void SetIdleDefaults();
  void SetIoDefaults();
  void SetBoostDefaults();
  void SetWaterMethanolDefaults();
  void SetNitrousDefaults();
  void SetSystemDefaults();
  void SetTransmissionDefaults();
  void SetSensorDefaults();
  void SetDbwDefaults();
  void SetTractionDefaults();

  // --- channel model ------------------------------------------------------
  // Every answer reads the images and the link's latest live frame (all zero
  // before the first frame) and changes neither. Ids outside 0 to 269 get
  // 0, false, an empty text or "Unknown Channel %i".

  // The current value: whole seconds for the clock (1), the frame's float
  // for 2 to 127, and for inputs and outputs only with the Inputs/Outputs ICF.
  double GetChannelValue(ChannelId id) const;
  // The value in the caller's printf format (checked: anything but one
  // floating conversion prints as "%.1f") and the channel's status word.
  // On/off, status-only and placeholder channels give an empty text. False
  // for a channel with no live value here (status left alone).
  bool FormatChannelValue(ChannelId id, std::string& text, std::int32_t& status, std::string_view format) const;
  // The text and status a value box shows for the channel, in the channel's
  // own format; false for a channel with no live value here.
  bool GetChannelDisplay(ChannelId id, std::string& text, std::int32_t& status) const;
  // Hands GetChannelDisplay's text and status to a value box (anything with
  // SetStatus(int, QString), the data-monitor value box); false, the box
  // untouched, when there is nothing to show.
  template <class ValueBox>
  bool ShowChannelValue(ValueBox& box, ChannelId id) const {
    std::string text;
    std::int32_t status = 0;
    if (!GetChannelDisplay(id, text, status)) return false;
    box.SetStatus(status, orv::FromAnsi(text));
    return true;
  }
  std::string GetChannelName(ChannelId id) const;
  // Whether the channel exists in this configuration.
  bool IsChannelAvailable(ChannelId id) const;
  // Whether the channel carries only an on/off state; false for ids that
  // are not available as inputs or outputs and for unknown ids.
  bool IsChannelOnOff(ChannelId id) const;
  // The ECU time of the latest live frame, in 1/100 s (0 before the first).
  std::uint64_t GetLiveFrameTime() const;
  // "hh:mm:ss.hh" of an ECU time in 1/100 s (time of day, UTC).
  static std::string ClockText(std::uint64_t hundredths);

  // --- document dialogs -----------------------------------------------------
  // The dialogs are windows: the window library installs them here
  // (InstallConfigDocDialogs, dialogs/configdoc/configdoc_dialogs.h) and tests may
  // put their own in place. Each returns IDOK or IDCANCEL; an operation with
  // no dialog installed does nothing.
  struct DialogHooks {
    std::function<int(CConfigDoc&)> chooseMapSensor;
    std::function<int(CConfigDoc&)> properties;
    std::function<int(CConfigDoc&)> exportToLibrary;
    std::function<int(CConfigDoc&)> ecuLogging;
  };
  static DialogHooks& Dialogs();
  // Runs the MAP sensor chooser; true whatever was chosen.
  bool ChooseMapSensor();
  // Runs the properties dialog. A changed description marks the folder
  // modified and, while the link is open and online, queues the whole
  // global record to the ECU.
  void ShowProperties();
  // Runs the export of the folder's ICFs to the library.
  void ShowExportToLibrary();
  // Runs the ECU logging setup; after OK while the link is open and online,
  // queues the setup's 36 bytes of the System image (1348 to 1383). The
  // dialog's result.
  int SetupEcuLogging();

  // ===== files, Global Folder directories and MAP range checks ==========
  // (icf_files.cpp, map_checks.cpp; formats in icf_file.h)

  // Reads one ICF file (or a ".gcf") into the document by its header's
  // kind and version: 0 marks the kind present and reads nothing, 1 and 2
  // are read at today's size with the upgrade warning and set the upgraded
  // flag, 3 is read, newer versions are refused and clear that kind's
  // present flag. A loaded ICF is marked present under the file's name.
  // Every refusal is reported; false leaves the images untouched.
  bool MySerialize(const IcfArchive& archive);
  // Reads folder/fileName (folder alone when fileName is empty; fileName is
  // a name on disk), for the kind `slot` when given. Only a regular file is
  // read (a FIFO or device is never waited on). False, after a report, when
  // the file cannot be read, is empty, holds another kind than `slot`, or
  // the reader refused it.
  bool LoadIcfFile(const std::string& folder, const std::string& fileName,
                   std::optional<IcfType> slot = std::nullopt);
  // The kind code of an ICF file's header; 0 when it cannot be read or is
  // not an ICF. Reports nothing.
  static std::int32_t ReadIcfType(const std::string& path);
  // Replaces folder/fileName with the header (version 3, `typeCode`) and the
  // first `length` bytes of `image`. A name that is not bare, or a failed
  // write, shows "There was a problem saving %s." and answers false; an old
  // file is never left half-written.
  bool WriteIcf(std::int32_t typeCode, const std::string& folder, const std::string& fileName,
                orv::cfg::ImageView image, std::size_t length) const;
  // An existing directory holding "<its title>.gcf" with the right magic,
  // kind 239 and the five required ICFs marked present.
  static bool IsValidGlobalFolder(const std::string& path);
  bool OnOpenDocument(const std::string& path) override;
  // Refuses a folder without the five required ICFs; an empty path asks for
  // a folder (the save picker) and offers to create it.
  bool DoSave(const std::string& path, bool replace = true) override;
  // Writes the folder: every present ICF, the ".gcf" and "info.txt". The
  // first file that cannot be written fails the save and keeps the
  // modified flag.
  bool OnSaveDocument(const std::string& path) override;
  // The open-file chooser with one filter; loads the chosen file.
  bool OpenIcfFileDialog(const std::string& title, const std::string& filterDescription,
                         const std::string& filterPattern, const std::string& initialFolder);
  // Asks for the five required ICFs from the library, then rebinds the pins
  // and checks the MAP ranges. False as soon as one is cancelled or fails.
  bool NewFromLibraryIcfs();
  // Adds one ICF file to the open folder: read into the folder only when the
  // reader accepts it (a refusal leaves the folder as it was), and a ".gcf"
  // is refused. Success marks the folder modified. Pins are the caller's.
  bool AddIcfFile(const std::string& path);
  // (Exports to the library go through WriteIcfToLibrary, library_export.h,
  // whose writer is WriteIcf.)

  // Respaces `count` points of `axis` evenly over minimum..maximum when one
  // lies outside (with the "Axis Value Outside Range" message) or when
  // forced (silently). True when respaced.
  bool RescaleAxisToRange(std::string_view name, float* axis, int count, float minimum, float maximum,
                          std::string_view format, bool force);
  // The same on `count` floats of an image at `offset`; a respaced axis is
  // queued to the ECU while online.
  bool RescaleAxisToRange(std::string_view name, IcfType type, std::size_t offset, int count, float minimum,
                          float maximum, std::string_view format, bool force);
  // The base fuel and spark load axes against the load range; true when
  // either was respaced.
  bool CheckLoadAxesRange(bool force);
  // The MAP calibration against its preset's maximum; when it was respaced,
  // every value that depends on the MAP range follows (forced).
  void CheckMapCalibrationRange(bool force);
  void RescaleMapDependents(bool force);
  void RescaleBoostToMapRange(bool force);

 private:
  // The value prompt on a float of an image; a changed value is queued to
  // the ECU while online when `queue` is set.
  bool PromptImageValue(IcfType type, std::size_t offset, std::string_view name, float minimum, float maximum,
                        float step, std::string_view displayFormat, std::string_view editFormat, bool queue);
  // Queues the send of an automatically changed range while online.
  void QueueChangedRange(IcfType type, std::size_t offset, std::size_t length);
  // ===== end of files, directories and range checks ======================

 public:

  // --- lifecycle ---------------------------------------------------------
  // Resets the global record and zeroes all twelve images; the pin table,
  // engineering block and learned-cell flags are left alone.
  void DeleteContents() override;
  // The framework's new step, then the global record of a new folder (named
  // after the document's title, no ICF present) and every image's defaults.
  bool OnNewDocument() override;
  // The framework's save question.
  bool SaveModified() override;
  // Takes the link offline when it is open and online, drops this document's
  // queued requests, then closes.
  void OnCloseDocument() override;

  static constexpr const char* kBlankDescription = "Blank Global Config";

 private:
  void ResetGlobalRecord(std::string_view folderName);

  // The global record and the twelve images in one block at fixed places.
  std::vector<std::uint8_t> m_block;
  std::array<PinRecord, kPinTableRows> m_pinTable;
  std::array<std::uint8_t, kEngineeringBlockSize> m_engineering{};
  std::array<std::uint8_t, kLearnedCellCount> m_learnedCells{};
  float DomeSensorLimit(bool max) const;
  bool m_upgraded = false;
  CIOMgr m_ioMgr;
  IEcuLink* m_link;
  CPrefs* m_prefs = nullptr;
};
