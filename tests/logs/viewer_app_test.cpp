// The data-log viewer in the running program: "Open Data Log" opens the
// logs the simulated ECU stores, a ".dlz" unpacked beside itself.
#include "app/shell_fixture.h"
#include "ecusim/ecumodel.h"
#include "logs/datalogdoc.h"

namespace {

using shelltest::Shell;

TEST_F(Shell, OpenDataLogOpensTheSimulatorsStoredLogs) {
  Start(0x7FFF);  // no opening choice
  ecusim::EcuModel ecu;
  ASSERT_EQ(ecu.Logs().size(), 3u);
  const std::string folder = CPrefs::GetDataLogsPath();
  // Downloaded logs are written as the ECU delivers them.
  for (int i : {0, 1}) {
    const ecusim::LogFile& f = ecu.Logs()[static_cast<std::size_t>(i)];
    ASSERT_TRUE(orv::WriteFileAtomic(orv::JoinPath(folder, f.name), std::string(f.data.begin(), f.data.end())));
  }

  prompts.ChooseFile(orv::JoinPath(folder, "log2.dlz"));
  app.OnOpenDataLog();
  CDataLogDoc* doc = app.GetDataLogDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), orv::JoinPath(folder, "log2.dl"));
  EXPECT_EQ(doc->Log().Count(), 12);
  EXPECT_EQ(doc->Log().Value(2, 0), 2500.0f);
  EXPECT_EQ(doc->GetChannelName(128), "Oil Press");
  EXPECT_EQ(doc->FormatChannelValue(128), "%.1fpsi");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(app.GetDataLogReads().SampleCount(), 12);

  // A second log replaces the first in the same document.
  prompts.ChooseFile(orv::JoinPath(folder, "log1.dl"));
  app.OnOpenDataLog();
  EXPECT_EQ(app.GetDataLogDocument(), doc);
  EXPECT_EQ(doc->Log().Count(), 20);
  EXPECT_NEAR(doc->Log().Value(1, 19), 1.9f, 1e-5);
  EXPECT_EQ(doc->GetStartTimeText(), "Start Time: 01:00:00.00");
  Pump();
}

}  // namespace
