// Little-endian record access over page image bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "configdoc/configdoc.h"

namespace {

// Checks how records read and write a page image through bounded views instead of copies. The
// first tests drive raw 12-byte and 68-byte buffers, while the later ones take records from a
// CConfigDoc, set fields by name and compare the bytes at fixed offsets. Setters and getters share
// those image bytes, so a value written through one path must be visible through the other. Access
// beyond a buffer, list or record table must leave neighbouring bytes alone and read back as zero
// or empty.
TEST(LeBytes, FieldsAreLittleEndianAndStayInsideTheirBytes) {
  std::array<std::uint8_t, 12> raw{};
  orv::cfg::ImageRef b(raw.data(), raw.size());
  b.SetI32(0, -2);
  b.SetF32(4, 1.0f);
  EXPECT_EQ(raw[0], 0xFE);
  EXPECT_EQ(raw[3], 0xFF);
  EXPECT_EQ(raw[4], 0x00);
  EXPECT_EQ(raw[7], 0x3F);  // 1.0f = 0x3F800000
  EXPECT_EQ(b.I32(0), -2);
  EXPECT_EQ(b.F32(4), 1.0f);
  // Unaligned offsets work; nothing past the end is read or written.
  b.SetU32(9, 0x11223344);
  // A four-byte access at 9 would end at 13 in a 12-byte view, so the store is dropped whole, with
  // no partial write to bytes 9 to 11.
  EXPECT_EQ(b.U32(9), 0u);
  EXPECT_EQ(raw[9], 0);
  b.SetU32(8, 0x11223344);
  EXPECT_EQ(raw[8], 0x44);
  EXPECT_EQ(b.U32(8), 0x11223344u);
  EXPECT_EQ(b.Sub(8, 5).size(), 0u);
  // As size_t, this offset plus 2 comes to 1, which would look like a valid end.
  EXPECT_EQ(b.Sub(static_cast<std::size_t>(-1), 2).size(), 0u);  // no wrap-around
}

TEST(LeBytes, TextFieldsAreBoundedBothWays) {
  std::array<std::uint8_t, 68> raw{};
  IoItemHeader h(orv::cfg::ImageRef(raw.data(), raw.size()));
  h.SetName("A name much longer than eighteen bytes");
  EXPECT_EQ(h.Name(), "A name much longe");  // 17 bytes and the zero
  EXPECT_EQ(raw[io_item::kName + 17], 0);
  EXPECT_EQ(raw[io_item::kSecondText], 0);  // the next field is untouched
  // A field with no terminating zero (from a file) is cut at its size.
  std::memset(raw.data() + io_item::kName, 'x', io_item::kNameSize);
  raw[io_item::kSecondText] = 'y';
  EXPECT_EQ(h.Name(), std::string(18, 'x'));
}

// Valid row indexes run from 0 to 111. A negative word is not enough to mean CAN: -1, -2 and
// 0x90000000 give neither an index nor a CAN pin.
TEST(IoItemHeader, PinWords) {
  struct Case { std::int32_t word; std::optional<int> index; bool can; };
  const Case cases[] = {
      {-1, std::nullopt, false},
      {0, 0, false},
      {111, 111, false},
      {112, std::nullopt, false},  // not a row: never used as an index
      {-2, std::nullopt, false},
      {pin_word::MakeCan(3, 7), std::nullopt, true},
      {static_cast<std::int32_t>(0x90000000u), std::nullopt, false},
  };
  std::array<std::uint8_t, 68> raw{};
  IoItemHeader h(orv::cfg::ImageRef(raw.data(), raw.size()));
  for (const Case& c : cases) {
    h.SetPinWord(c.word);
    EXPECT_EQ(h.PinIndex(), c.index) << c.word;
    EXPECT_EQ(h.IsOnCan(), c.can) << c.word;
  }
}

TEST(OutputRecord, ListCountsFromDataAreClampedToTheFiveEntries) {
  CConfigDoc doc;
  OutputRecord out = doc.Output(0);
  // Writing through Bytes() bypasses the setters, which is how a count from a file could arrive.
  out.Bytes().SetI32(output_record::kSwitchedCount, 1000);
  out.Bytes().SetI32(output_record::kSensorCount, -5);
  out.Bytes().SetI32(output_record::kLinkedCount, 3);
  EXPECT_EQ(out.SwitchedTriggerCount(), 5);
  EXPECT_EQ(out.SensorTriggerCount(), 0);
  EXPECT_EQ(out.LinkedOutputCount(), 3);
  out.SetLinkedOutput(2, 160);
  out.SetLinkedOutput(5, 999);  // past the list: ignored, the states stay
  EXPECT_EQ(out.LinkedOutput(2), 160);
  // Entry 5 of the linked list would fall at 232 + 4 * 5 = 252, the first linked state, so an
  // unchecked write would show here.
  EXPECT_EQ(out.Bytes().I32(output_record::kLinkedStates), 0);
  EXPECT_EQ(out.LinkedOutput(5), 0);
}

TEST(OutputRecord, FieldsSitWhereTheEcuReadsThem) {
  CConfigDoc doc;
  OutputRecord out = doc.Output(3);
  out.SetSwitchedTrigger(4, 72);
  out.SetSwitchedState(0, 1);
  out.SetSensorTrigger(1, 214);
  out.SetSensorDirection(2, 1);
  out.SetSensorOn(3, 80.5f);
  out.SetSensorSecondary(4, 1);
  out.SetSensorOff(0, 70.0f);
  out.SetLinkedOutput(0, 153);
  out.SetLinkedState(4, 1);
  out.SetPwmType(1);
  out.SetPwmFrequency(250);
  out.SetPwmMultiplier(2);
  out.SetPwmDivider(3);
  out.SetPwmCell(15, 1, 9.5f);
  const orv::cfg::ImageView b = out.Bytes();
  EXPECT_EQ(b.I32(76 + 16), 72);
  EXPECT_EQ(b.I32(96), 1);
  EXPECT_EQ(b.I32(124 + 4), 214);
  EXPECT_EQ(b.I32(144 + 8), 1);
  EXPECT_FLOAT_EQ(b.F32(164 + 12), 80.5f);
  EXPECT_EQ(b.I32(184 + 16), 1);
  EXPECT_FLOAT_EQ(b.F32(204), 70.0f);
  EXPECT_EQ(b.I32(232), 153);
  EXPECT_EQ(b.I32(252 + 16), 1);
  EXPECT_EQ(b.I32(272), 1);
  EXPECT_EQ(b.I32(276), 250);
  EXPECT_EQ(b.I32(280), 2);
  EXPECT_EQ(b.I32(284), 3);
  // PWM rows hold 16 floats, 64 bytes: row 15, column 1 is at 300 + 960 + 4 = 1264.
  EXPECT_FLOAT_EQ(b.F32(300 + 64 * 15 + 4), 9.5f);
}

TEST(IoIcf, RecordsSitAtTheirPlacesAndOutOfRangeIsEmpty) {
  CConfigDoc doc;
  orv::cfg::ImageRef io = doc.Image(IcfType::InputsOutputs);
  EXPECT_EQ(doc.Input(79).Bytes().data(), io.data() + 79 * 268);
  // The 80 inputs of 268 bytes fill 21440 bytes, and the outputs follow directly.
  EXPECT_EQ(doc.Output(0).Bytes().data(), io.data() + 21440);
  EXPECT_EQ(doc.Output(61).Bytes().data() + 1452, io.data() + io.size());
  for (int n : {-1, 80}) EXPECT_FALSE(doc.Input(n).IsValid()) << n;
  for (int n : {-1, 62}) EXPECT_FALSE(doc.Output(n).IsValid()) << n;
  doc.Output(62).SetName("nowhere");  // writes nothing, touches nothing
  EXPECT_EQ(doc.Output(62).Name(), "");
}

TEST(SourceId, RangesAndChannels) {
  // Ids 72 to 151 are inputs and 152 to 213 outputs. Both ends are tested because each range
  // touches the next.
  EXPECT_EQ(source_id::InputIndex(72), 0);
  EXPECT_EQ(source_id::InputIndex(151), 79);
  EXPECT_EQ(source_id::InputIndex(152), std::nullopt);
  EXPECT_EQ(source_id::OutputIndex(213), 61);
  EXPECT_EQ(source_id::OutputIndex(214), std::nullopt);
  EXPECT_TRUE(source_id::IsBuiltIn(214));
  EXPECT_TRUE(source_id::IsFixedItem(333));
  EXPECT_FALSE(source_id::IsFixedItem(72));
  EXPECT_EQ(source_id::ToChannelId(213), 269);
  EXPECT_STREQ(IoStyleText(IO_STYLE_PWM_MINUS), "PWM-");
  EXPECT_STREQ(IoStyleText(IO_STYLE_INJECTOR), "");
  // Two style bits together match no single style, so the text is empty.
  EXPECT_STREQ(IoStyleText(IO_STYLE_GROUND | IO_STYLE_PLUS12V), "");
}

}  // namespace
