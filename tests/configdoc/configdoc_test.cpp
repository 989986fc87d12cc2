// The Global Folder document: kinds, removal, contents and lifecycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "configdoc/configdoc.h"
#include "support/scripted_prompts.h"

namespace {

// Runs a folder document through its life without a user interface: kind lookup, removal of one
// kind, clearing, construction and closing. The kind table is checked first because the removal
// test looks its codes up there. The removal and clearing tests read raw image bytes beside the
// accessors, so a change to a neighbouring byte is caught too. Prompts are answered from a script
// queued before the call, and the closing tests put a recording link in place of a real one.
TEST(IcfKinds, CommandTriplesFollowTheKindOrder) {
  const IcfType order[] = {IcfType::GlobalFolder, IcfType::Fuel,          IcfType::Spark,        IcfType::System,
                           IcfType::Idle,         IcfType::Sensor,        IcfType::InputsOutputs, IcfType::Nitrous,
                           IcfType::Boost,        IcfType::WaterMethanol, IcfType::Transmission, IcfType::DriveByWire};
  // The triples are packed without gaps: k = 0 starts at 0x30001 and k = 11 at 0x30022.
  for (std::uint32_t k = 0; k < std::size(order); ++k) {
    const IcfKindInfo& info = IcfKind(order[k]);
    SCOPED_TRACE(info.imageName);
    EXPECT_EQ(info.retrieve, 0x30001 + 3 * k);
    EXPECT_EQ(info.send, info.retrieve + 1);
    EXPECT_EQ(info.compare, info.retrieve + 2);
    // Compared by address, so both lookups must hand out entries of one table and not copies.
    EXPECT_EQ(FindIcfKindByCommand(info.compare), &info);
  }
  // Traction breaks the formula, which would give 0x30025 for a thirteenth kind, so its numbers
  // are checked literally.
  const IcfKindInfo& traction = IcfKind(IcfType::Traction);
  EXPECT_EQ(traction.retrieve, 0x3002Au);
  EXPECT_EQ(traction.send, 0x3002Bu);
  EXPECT_EQ(traction.compare, 0x3002Cu);
  EXPECT_EQ(kEngineeringRetrieve, 0x3002Du);
  EXPECT_EQ(kEngineeringSend, 0x3002Eu);
  // The engineering commands follow the Traction triple directly but belong to no kind, so the
  // lookup must give null.
  EXPECT_EQ(FindIcfKindByCommand(kEngineeringRetrieve), nullptr);
}

TEST(IcfKinds, CodesLookUpAndUnknownCodesDoNot) {
  EXPECT_EQ(FindIcfKind(171)->type, IcfType::Traction);
  EXPECT_STREQ(FindIcfKind(239)->extension, ".gcf");
  EXPECT_STREQ(FindIcfKind(163)->displayName, "I/O ICF");
  // These sit just outside the used codes: 159 and 172 around 160 to 171, and 238 and 240 around
  // 239.
  for (int code : {0, 159, 172, 238, 240, -160}) EXPECT_EQ(FindIcfKind(code), nullptr) << code;
  int required = 0;
  // Adding the field up counts the required kinds; the five match codes 160, 161, 162, 167 and
  // 169, which the removal table refuses.
  for (IcfType t : kIcfTypes) required += IcfKind(t).required;
  EXPECT_EQ(required, 5);
}

struct RemoveCase {
  int code;
  bool presentBefore;
  bool result;
  bool presentAfter;
  bool boostItemUsed = false;  // "Boost Scramble +" triggers an enabled output
};

// Required kinds and the record are refused; a present optional kind loses
// its flag and the first byte of its file name and its items leave their
// pins (pin word -1), the rest of its image stays; an absent optional kind
// answers true with nothing changed; a kind whose item is used elsewhere is
// kept, with its items on their pins and the use explained.
TEST(RemoveIcf, Table) {
  const RemoveCase cases[] = {
      {160, true, false, true},  {161, true, false, true},  {162, true, false, true},  {167, true, false, true},
      {169, true, false, true},  {239, false, false, false}, {0, false, false, false}, {200, false, false, false},
      {163, true, true, false},  {164, true, true, false},  {165, true, true, false},  {166, true, true, false},
      {168, true, true, false},  {170, true, true, false},  {171, true, true, false},
      {164, false, true, false}, {171, false, true, false},
      {164, true, false, true, true},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Created anew for each case, so the messages counted later belong to this removal alone.
    orvtest::ScriptedPrompts prompts;
    CConfigDoc doc;
    doc.SetTitle("Folder");
    ASSERT_TRUE(doc.OnNewDocument());
    const IcfKindInfo* kind = FindIcfKind(c.code);
    // Codes 0 and 200 find no kind, so there is no flag or name to set for them.
    if (kind && c.presentBefore) {
      doc.Global().SetPresent(kind->type, true);
      // One name serves every kind, whatever its extension, because the later check only needs a
      // known second byte, 't'.
      doc.Global().SetFileName(kind->type, "stage2.boost");
    }
    // Output 3 is enabled with a trigger count of one, and slot 0 names source 48, the item that
    // the removal must find in use.
    if (c.boostItemUsed) {
      doc.Global().SetPresent(IcfType::InputsOutputs, true);
      OutputRecord out = doc.Output(3);
      out.SetName("Fan Relay");
      out.SetEnable(1);
      out.SetSwitchedTriggerCount(1);
      out.SetSwitchedTrigger(0, 48);
      doc.IoMgr().FixedItem(48)->SetPinWord(102);  // on switch #1
    }
    // Must come after the setup and before the snapshots, so that anything the remap writes counts
    // as the starting state and not as an effect of the removal.
    doc.IoMgr().RemapAllIo(false);
    std::vector<std::uint8_t> before(doc.Image(IcfType::GlobalFolder).data(),
                                     doc.Image(IcfType::GlobalFolder).data() + 5212);
    std::vector<std::uint8_t> imageExpected;
    if (kind) {
      orv::cfg::ImageRef img = doc.Image(kind->type);
      imageExpected.assign(img.data(), img.data() + kind->size);
      // Builds the expected image by hand. An item's distance from the image start plus
      // io_item::kPin locates its pin word, so an item 100 bytes in gets -1 at 100 + kPin. Entries
      // without an item are skipped, and the list is read before the removal runs.
      if (c.result && c.presentBefore)
        for (const IcfReleaseEntry& e : doc.IoMgr().IcfReleaseList(kind->type))
          if (e.item)
            orv::cfg::ImageRef(imageExpected.data(), imageExpected.size())
                .SetI32(static_cast<std::size_t>(e.item->Bytes().data() - img.data()) + io_item::kPin, -1);
    }

    // Queued first because the message appears inside RemoveIcf, before it returns.
    if (c.boostItemUsed) prompts.Answer(orv::IDOK);
    EXPECT_EQ(doc.RemoveIcf(c.code), c.result);

    if (c.boostItemUsed) {
      ASSERT_EQ(prompts.Messages().size(), 1u);
      EXPECT_EQ(prompts.Messages()[0].text,
                "The Boost ICF cannot be removed/replaced when Boost Scramble + is used as a switched input trigger "
                "for the output Fan Relay.\nIf you wish to do this, please change this input trigger.");
      EXPECT_EQ(doc.PinTable()[102].GetAssignedNames(), "Boost Scramble +");
    } else {
      EXPECT_TRUE(prompts.Messages().empty());
    }
    if (kind) {
      EXPECT_EQ(doc.IsIcfPresent(kind->type), c.presentAfter);
      std::vector<std::uint8_t> imageAfter(doc.Image(kind->type).data(), doc.Image(kind->type).data() + kind->size);
      EXPECT_TRUE(imageAfter == imageExpected);
    }
    if (c.code == 170 && c.result) {  // the throttle items left their fixed pins
      for (int row : {59, 60, 61, 62, 63, 64, 66, 74, 75, 76, 77}) EXPECT_EQ(doc.PinTable()[row].CountPinAssignments(), 0);
    }
    orv::cfg::ImageView g = doc.Image(IcfType::GlobalFolder);
    std::vector<std::uint8_t> after(g.data(), g.data() + g.size());
    // Undoes the two permitted changes in the copy, the first name byte and the flag, so that one
    // comparison can prove the rest of the record untouched.
    if (kind && c.presentBefore && c.result) {
      auto nameOff = *global_record::FileNameOffset(kind->type);
      EXPECT_EQ(after[nameOff], 0);
      EXPECT_EQ(after[nameOff + 1], 't');  // only the first byte is cleared
      // nothing else in the record changed
      after[nameOff] = before[nameOff];
      // The flag's new value was already checked through IsIcfPresent, so its four bytes can be
      // taken from the earlier snapshot.
      auto flagOff = *global_record::PresentFlagOffset(kind->type);
      std::copy_n(before.begin() + static_cast<long>(flagOff), 4, after.begin() + static_cast<long>(flagOff));
    }
    EXPECT_TRUE(after == before);
  }
}

TEST(ConfigDoc, DeleteContentsZeroesImagesButKeepsEngineeringBlockAndPins) {
  CConfigDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.Global().SetPresent(IcfType::Boost, true);
  doc.Global().SetFileName(IcfType::Boost, "race.boost");
  doc.Global().SetDescription("my car");
  // Marking the first and last of the 4096 bytes shows up a clear that reaches either end.
  doc.EngineeringBlock()[0] = 0x5A;
  doc.EngineeringBlock()[4095] = 0xA5;
  doc.LearnedCellFlags()[960] = 1;
  doc.PinTable()[111].label = "LCD10";
  doc.PinTable()[3].reserved = true;

  doc.DeleteContents();

  // The new document had filled these images with defaults, so finding only zeros proves that they
  // were cleared.
  for (IcfType t : kIcfTypes) {
    orv::cfg::ImageView img = doc.Image(t);
    EXPECT_EQ(std::count(img.data(), img.data() + img.size(), 0), static_cast<long>(img.size()))
        << IcfKind(t).imageName;
  }
  EXPECT_FALSE(doc.IsIcfPresent(IcfType::Boost));
  EXPECT_EQ(doc.Global().FileName(IcfType::Boost), "");
  // The record does not stay zeroed: the blank name and description are written back into it.
  EXPECT_EQ(doc.Global().FolderName(), "Untitled");
  EXPECT_EQ(doc.Global().Description(), "Blank Global Config");
  EXPECT_EQ(doc.EngineeringBlock()[0], 0x5A);
  EXPECT_EQ(doc.EngineeringBlock()[4095], 0xA5);
  EXPECT_EQ(doc.LearnedCellFlags()[960], 1);
  EXPECT_EQ(doc.PinTable()[111].label, "LCD10");
  EXPECT_EQ(doc.PinTable()[111].index, 111);
  EXPECT_TRUE(doc.PinTable()[3].reserved);
}

TEST(ConfigDoc, ConstructionGivesABlankRecordAndAManagerThatKnowsItsDocument) {
  CConfigDoc doc;
  EXPECT_EQ(doc.Global().FolderName(), "Untitled");
  EXPECT_EQ(doc.Global().Description(), "Blank Global Config");
  EXPECT_EQ(doc.IoMgr().GetDocument(), &doc);
  // The same address means that the manager works on the document's own pin table, not on a copy.
  EXPECT_EQ(doc.IoMgr().Pins().data(), doc.PinTable().data());
  EXPECT_FALSE(doc.IsUpgraded());
  EXPECT_EQ(std::count(doc.EngineeringBlock().begin(), doc.EngineeringBlock().end(), 0), 4096);
  EXPECT_EQ(&doc.Link(), &NullEcuLink());
  // 5 is no kind code, and the answer is an empty view rather than a failure.
  EXPECT_EQ(doc.Image(static_cast<IcfType>(5)).size(), 0u);
}

// The number is used as given, with nothing added, and is ignored once a name exists.
TEST(ConfigDoc, NameOrNumbered) {
  EXPECT_EQ(CConfigDoc::NameOrNumbered("", "Input", 5), "Input #5");
  EXPECT_EQ(CConfigDoc::NameOrNumbered("", "Output", 62), "Output #62");
  EXPECT_EQ(CConfigDoc::NameOrNumbered("Fan", "Output", 1), "Fan");
}

// A link that records what the document asks of it and keeps a queue of
// requests by target document.
struct QueueRecordingLink : IEcuLink {
  bool IsOpen() const override { return open; }
  bool IsOnline() const override { return online; }
  void GoOffline() override {
    calls.push_back("offline");
    // Cleared here so that a later IsOnline during the same close already answers false.
    online = false;
  }
  void DropDocumentRequests(CConfigDoc* doc) override {
    calls.push_back("drop");
    queue.erase(std::remove(queue.begin(), queue.end(), doc), queue.end());
  }
  bool open = true;
  bool online = true;
  std::vector<std::string> calls;
  std::vector<const CConfigDoc*> queue;
};

TEST(ConfigDoc, ClosingTakesTheLinkOfflineThenDropsOnlyItsOwnRequests) {
  struct Case { bool open, online; std::vector<std::string> calls; };
  const Case cases[] = {
      {true, true, {"offline", "drop"}},
      {true, false, {"drop"}},
      {false, true, {"drop"}},  // a link that is not open is not switched
  };
  for (const Case& c : cases) {
    // Declared before the documents so that it outlives both of them.
    QueueRecordingLink link;
    link.open = c.open;
    link.online = c.online;
    auto* closing = new CConfigDoc(link);  // deletes itself on close
    // This one lives on the stack, so it must not delete itself.
    CConfigDoc other(link);
    other.SetAutoDelete(false);
    // Interleaved entries show that both requests of the closing document go and that the others
    // stay.
    link.queue = {closing, &other, closing, &other};
    closing->OnCloseDocument();
    // The closing document has deleted itself by now, so only the link and the other document may
    // be used.
    EXPECT_EQ(link.calls, c.calls);
    EXPECT_EQ(link.queue, (std::vector<const CConfigDoc*>{&other, &other}));
  }
}

TEST(ConfigDoc, NewDocumentsTakeTheCurrentLink) {
  QueueRecordingLink link;
  SetCurrentEcuLink(&link);
  CConfigDoc doc;
  // The link is local to this test, so it must not stay current; the document keeps the one it
  // took at construction.
  SetCurrentEcuLink(nullptr);
  EXPECT_EQ(&doc.Link(), &link);
  EXPECT_EQ(&CurrentEcuLink(), &NullEcuLink());
}

}  // namespace
