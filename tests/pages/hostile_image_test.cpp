// Every page opens on a folder whose images hold nothing sensible (all
// zeros, all 0xFF, random bytes), hears the hints it reacts to with a live
// frame and a data log of the same kind, and neither crashes, hangs nor
// stores a value that is not a finite number.
//
// A page joins by one line in kHostilePages.

#include <QCoreApplication>
#include <cmath>
#include <random>

#include "page_fixture.h"

namespace hostile_image_test_unit {

namespace {

struct HostilePage {
  int pageId;
  const char* name;
};

// One line per page.
const HostilePage kHostilePages[] = {
    {1014, "BaseFuel"},
    {1016, "FuelGraph"},
    {1026, "SparkGraph"},
    {1040, "Inputs"},
    {1041, "Outputs"},
    {1042, "SwitchedOutputs"},
    {3200, "OutputConfig1"},
    {3261, "OutputConfig62"},
    {3102, "InputConfig3"},
    {1020, "AccelEnrich"},
    {1022, "StartupEnrich"},
    {1028, "SparkModifiers"},
    {1017, "FuelLearn"},
    {1018, "FuelTargetAfr"},
    {1025, "SparkBase"},
    {1050, "BoostSetup"},
    {1058, "BoostBuilder"},
    {1059, "BoostIO"},
    {1051, "BoostDome"},
    {1052, "BoostMap"},
    {1053, "BoostSpeed"},
    {1054, "BoostTime"},
    {1055, "BoostGear"},
    {1056, "BoostRpm"},
    {1057, "BoostManual"},
    {1019, "AlphaN"},
    {1021, "FuelModifiers"},
    {1027, "SparkESC"},
    {1100, "SystemEngine"},
    {1101, "SystemIgnition"},
    {1102, "SystemIgnitionCustom"},
    {1105, "SystemClosedLoop"},
    {1106, "SystemClosedLoopAdvanced"},
    {1107, "SystemIndividualCylinder"},
    {1031, "IdleSettings"},
    {1032, "IdleIO"},
    {1080, "NitrousParameters"},
    {1089, "NitrousPurge"},
    {1090, "NitrousIO"},
    {1082, "NitrousStage2"},
    {1084, "NitrousStage4"},
    {1088, "NitrousStageRetard4"},
    {1060, "WMParameters"},
    {1061, "WMSettings"},
    {1062, "WMIO"},
    {1093, "MapSensor"},
    {1094, "CtsSensor"},
    {1095, "MatSensor"},
    {1096, "FuelPressureSensor"},
    {1097, "OilPressureSensor"},
    {1103, "SystemSensorScaling"},
    {1104, "SystemBasicIO"},
    {1108, "SystemIO"},
    {1070, "TransmissionSetup"},
    {1071, "TransmissionShift"},
    {1072, "TransmissionLinePressure"},
    {1073, "TransmissionAccumPressure"},
    {1074, "TransmissionTCC"},
    {1075, "TransmissionAdvanced"},
    {1076, "TransmissionIO"},
    {1109, "DbwParameters"},
    {1110, "DbwPedal"},
    {1111, "DbwIO"},
    {4248, "TractionSettings"},
    {4249, "TractionNitrous"},
    {4250, "TractionBoost"},
    {4251, "TractionTiming"},
    {4252, "TractionDbw"},
    {4253, "TractionIO"},
};

enum class Fill { Zeros, Ones, Random };

// The System image's twelve injector-driver items hold names, pin words and
// flags (the I/O manager names and binds them whenever the engine's
// injection setup is shown): no float lives there.
bool IsIoItemText(IcfType type, std::size_t at) {
  constexpr std::size_t kDrivers = system_icf::kDriverItems;
  return type == IcfType::System && at >= kDrivers && at < kDrivers + 12 * io_item::kSize;
}

std::vector<std::uint8_t> Pattern(Fill fill, std::size_t size, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(size, fill == Fill::Ones ? 0xFF : 0x00);
  if (fill == Fill::Random)
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

class HostileImage : public pagetest::PageTest,
                     public testing::WithParamInterface<std::tuple<HostilePage, Fill>> {
 protected:
  // Every ICF present and filled; the global record keeps only its presence flags.
  void FillFolder(Fill fill) {
    std::mt19937 random(20240611u + static_cast<unsigned>(std::get<0>(GetParam()).pageId));
    for (IcfType t : kIcfTypes) {
      doc.Global().SetPresent(t, true);
      orv::cfg::ImageRef image = doc.Image(t);
      const std::vector<std::uint8_t> bytes = Pattern(fill, image.size(), random);
      std::copy(bytes.begin(), bytes.end(), image.data());
    }
    const std::vector<std::uint8_t> frame = Pattern(fill, kLiveFrameSize, random);
    link.frame = frame;
    std::vector<float> samples(64);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      std::uint32_t bits = fill == Fill::Ones ? 0xFFFFFFFFu : fill == Fill::Zeros ? 0u : random();
      std::memcpy(&samples[i], &bits, 4);
    }
    for (int channel : {2, 19, 20, 29, 30, 31, 32}) log.SetChannel(channel, samples);
    log.cursor = fill == Fill::Ones ? -2 : 5;
    log.first = fill == Fill::Ones ? 1000 : -7;
    log.last = fill == Fill::Ones ? -5 : 9999;
    logOpen = true;
    prefs.ActivateOverlay = true;
  }
  std::vector<std::vector<std::uint8_t>> Images() const {
    std::vector<std::vector<std::uint8_t>> all;
    for (IcfType t : kIcfTypes) all.push_back(ImageBytes(t));
    return all;
  }
};

TEST_P(HostileImage, OpensAndHearsItsHintsWithoutStoringANonFiniteValue) {
  const auto [page, fill] = GetParam();
  FillFolder(fill);
  // A page may meet a value prompt on such data; any answer will do.
  prompts.AnswerAnyWith(orv::IDNO);
  const auto before = Images();

  for (bool psi : {false, true}) {
    prefs.PressureIsPSI = psi;
    ShowView();
    ASSERT_NE(Open(page.pageId), nullptr) << page.name;
    for (int hint : {cfgpage::kHintLiveFrameShown, cfgpage::kHintOverlay, cfgpage::kHintLogCursor,
                     cfgpage::kHintOnline, cfgpage::kHintOffline, cfgpage::kHintReloadPage, cfgpage::kHintPinMap})
      Notify(hint);
    for (const IcfKindInfo& k : kIcfKinds) Notify(static_cast<int>(k.retrieve));
    SetOnline(true);
    Notify(cfgpage::kHintLiveFrameShown);
    SetOnline(false);
    view.ShowPage(cfgpage::kNoPage);
    QCoreApplication::processEvents();
  }

  // What a load corrected may differ; nothing written is a non-finite number.
  const auto after = Images();
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t at = 0; at + 4 <= after[i].size(); at += 4) {
      if (std::memcmp(&after[i][at], &before[i][at], 4) == 0) continue;
      if (IsIoItemText(kIcfTypes[i], at)) continue;
      float value;
      std::memcpy(&value, &after[i][at], 4);
      ASSERT_TRUE(std::isfinite(value)) << page.name << ": image " << static_cast<int>(kIcfTypes[i]) << " +" << at;
    }
}

std::string Name(const testing::TestParamInfo<std::tuple<HostilePage, Fill>>& info) {
  static const char* fills[] = {"Zeros", "AllFF", "Random"};
  return std::string(std::get<0>(info.param).name) + "_" + fills[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileImage,
                         testing::Combine(testing::ValuesIn(kHostilePages),
                                          testing::Values(Fill::Zeros, Fill::Ones, Fill::Random)),
                         Name);

}  // namespace

}  // namespace hostile_image_test_unit
