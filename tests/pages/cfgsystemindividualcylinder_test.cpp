// The System Individual Cylinders page: rows by the cylinder count, the
// timing column by the ignition, the corrections stored per cylinder and
// the block's transfers.

#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io/cfgsystemindividualcylinder.h"
#include "system_io_fixture.h"

namespace cfgsystemindividualcylinder_test_unit {

namespace {

using pagetest::Bytes;
using pagetest::Request;
using C = CCfgSystemIndividualCylinder;

// OpenPage keeps the page it opened in a member that Shown measures visibility against, so it has
// to run before Shown and again whenever a test wants a fresh load.
class IndividualCylinder : public pagetest::IoPageTest {
 protected:
  orv::cfg::ImageRef Sys() { return doc.Image(IcfType::System); }
  C* OpenPage() {
    page = Open<C>(C::kPageId);
    return page;
  }
  // k counts cylinders from 1 and the control ids are consecutive, so Fuel(10) is kFirstFuelId +
  // 9.
  CNumericEdit* Fuel(int k) { return Control<CNumericEdit>(C::kFirstFuelId + k - 1); }
  CNumericEdit* Timing(int k) { return Control<CNumericEdit>(C::kFirstTimingId + k - 1); }
  bool Shown(int id) { return Control<QWidget>(id)->isVisibleTo(page); }
  C* page = nullptr;
};

TEST_F(IndividualCylinder, RowsFollowTheCylinderCountAndHiddenValuesStay) {
  // Twenty floats in a row: ten fuel corrections from 4112, then ten timing values from 4112 + 40
  // = 4152. Value k is 1.5 + k, so a mixed-up offset shows as a wrong number.
  for (int k = 0; k < 20; ++k) Sys().SetF32(4112 + 4 * static_cast<std::size_t>(k), 1.5f + static_cast<float>(k));
  struct Case {
    std::int32_t cylinders;
    int rows;
  } cases[] = {{6, 6}, {10, 10}, {4, 4}, {0, 0}, {-3, 0}, {12, 10}, {0x7FFFFFFF, 10}};
  // The row count is the cylinder count held between 0 and 10: -3 gives no rows, 12 and the
  // largest 32-bit value give ten. Hiding rows must not touch their stored values.
  for (const Case& c : cases) {
    Sys().SetI32(0, c.cylinders);
    const Bytes before = ImageBytes(IcfType::System);
    ASSERT_NE(OpenPage(), nullptr);
    for (int r = 1; r <= 10; ++r) {
      const bool shown = r <= c.rows;
      for (int id : {C::kFirstFuelId, C::kFirstTimingId, C::kFirstFuelLabelId, C::kFirstTimingLabelId})
        EXPECT_EQ(Shown(id + r - 1), shown) << c.cylinders << " row " << r;
    }
    EXPECT_EQ(ImageBytes(IcfType::System), before);
    EXPECT_FALSE(doc.IsModified());
  }
  Sys().SetI32(0, 6);
  OpenPage();
  // Cylinder 6 is k = 5, so 6.5; the first timing value is k = 10, so 11.5.
  EXPECT_DOUBLE_EQ(Fuel(6)->GetValue(), 6.5);
  EXPECT_DOUBLE_EQ(Timing(1)->GetValue(), 11.5);
  EXPECT_EQ(view.GetPageTitle(), "System Individual Cylinders");
  ShowView();
  Screenshot(view, "system_individual_cylinder.png");
  EXPECT_EQ(Control<CGDIPGlowLabel>(C::kFirstFuelLabelId + 9)->GetText(), "#10");
}

TEST_F(IndividualCylinder, TimingColumnByIgnitionAndOutputType) {
  Sys().SetI32(0, 8);
  struct Case {
    std::int32_t type, output;
    bool available;
  } cases[] = {{2, 0, false}, {4, 0, true},  {0, 0, false}, {6, 0, false}, {14, 0, true}, {15, 0, false},
               {-1, 0, false}, {9, 5, true}, {9, 0, true},  {9, 7, false}, {9, 1, false}, {9, 99, false}};
  // Types 4 and 14 allow the timing column with output 0. Type 9 is decided by the output type at
  // 620: 0 and 5 allow it, while 1, 7 and the unlisted 99 do not.
  for (const Case& c : cases) {
    Sys().SetI32(584, c.type);
    Sys().SetI32(620, c.output);
    Sys().SetF32(4152, 3.0f);
    OpenPage();
    // The first and last of the eight rows in use are checked, so a column switched only in part
    // would be noticed.
    EXPECT_EQ(Timing(1)->isEnabled(), c.available) << c.type << "/" << c.output;
    EXPECT_EQ(Timing(8)->isEnabled(), c.available) << c.type << "/" << c.output;
    EXPECT_TRUE(Fuel(1)->isEnabled());
    EXPECT_EQ(Control<CGDIPGlowLabel>(C::kTimingHeadingId)->m_bEnabledLook, c.available);
    EXPECT_EQ(Control<CGDIPGlowLabel>(C::kFirstTimingLabelId)->m_bEnabledLook, c.available);
    EXPECT_DOUBLE_EQ(Timing(1)->GetValue(), 3.0);  // shown either way, kept as stored
  }
}

TEST_F(IndividualCylinder, EditsStorePerCylinderAndSendTheBlock) {
  Sys().SetI32(0, 10);
  Sys().SetI32(584, 4);
  for (int k = 0; k < 20; ++k) Sys().SetF32(4112 + 4 * static_cast<std::size_t>(k), 0.0f);
  OpenPage();
  SetOnline(true);
  Fuel(1)->SetValue(4.5, true);
  Fuel(10)->SetValue(-6.0, true);
  Timing(3)->SetValue(2.5, true);
  Timing(10)->SetValue(-45.0, true);
  EXPECT_FLOAT_EQ(Sys().F32(4112), 4.5f);
  // Offsets follow (cylinder - 1) * 4: fuel 10 is at 4112 + 36, timing 3 at 4152 + 8 and timing 10
  // at 4152 + 36.
  EXPECT_FLOAT_EQ(Sys().F32(4112 + 36), -6.0f);
  EXPECT_FLOAT_EQ(Sys().F32(4152 + 8), 2.5f);
  EXPECT_FLOAT_EQ(Sys().F32(4152 + 36), -45.0f);
  EXPECT_EQ(other.Count(C::kPageId), 4);
  // Each of the four edits queues the same request for the whole 128-byte block, which holds both
  // columns.
  EXPECT_EQ(Queued(), std::vector<Request>(4, Send(IcfType::System, 4112, 128)));
  // 60 is beyond the field: the edit offers its bound.
  prompts.Answer(orv::IDYES);
  Fuel(2)->SetValue(60.0, true);
  // Accepting the offered bound stores 50, not the 60 that was typed, in cylinder 2's place at
  // 4116.
  EXPECT_FLOAT_EQ(Sys().F32(4116), 50.0f);
  page->TransferPage(1);
  EXPECT_EQ(Queued().back(), (Request{0x3000A, 0, 4112, 128, &doc}));
  // A retrieve reloads: a new count changes the rows.
  Sys().SetI32(0, 4);
  // This is the code TransferPage(1) queued above; notifying it makes the page load the new count.
  Notify(0x3000A);
  // kFirstFuelId + 4 is row 5, the first one past a count of 4.
  EXPECT_FALSE(Shown(C::kFirstFuelId + 4));
  EXPECT_EQ(page->DefinitionsTopicFor(2790),
            CPrefs::GetHelpFilePath() + "::/definitions/system/system_ind_cyl.htm#TimingRetardCylinders");
  EXPECT_EQ(page->DefinitionsTopicFor(2760),
            CPrefs::GetHelpFilePath() + "::/definitions/system/system_ind_cyl.htm#FuelCorrCylinders");
}

}  // namespace

}  // namespace cfgsystemindividualcylinder_test_unit
