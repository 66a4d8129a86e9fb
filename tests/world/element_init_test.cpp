/*
 * Drives element setup from text lines to records. assignElementSlots hands out resource slots and
 * writes the slot counts back into field 38. initElements converts each line's fields into record
 * units, and fillRemainingRecords copies the last record into the unused rest of the table. The
 * fixture keeps its lines in engine string buffers taken from a stack and collects warnings
 * through a sink, so each case can check both the records and the messages. Options carry the
 * display mode, the running state with its random source, and a handler for brain parameters.
 */
#include "world/element_init.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {
namespace {

// An element line of `kind` with every numeric field "0" except the given ones.
std::string makeLine(int32_t kind, const std::map<int, std::string>& fields = {}) {
  // Fields are numbered from 1 and joined with '|'. The 48 fields cover every field the tests
  // read, with the kind at 36 and the slot layout "0/1" at 38.
  std::string line;
  for (int n = 1; n <= 48; ++n) {
    std::string f = n == 1 ? "e" : n == 4 ? "-" : n == 36 ? std::to_string(kind) : n == 38 ? "0/1" : "0";
    if (auto it = fields.find(n); it != fields.end()) f = it->second;
    line += (n > 1 ? "|" : "") + f;
  }
  return line;
}

class ElementInitTest : public ::testing::Test {
 protected:
  ~ElementInitTest() override {
    // Buffers go back newest first, the reverse of the order in which add took them from the
    // stack.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) st.stack.release(**it);
  }
  void add(const std::string& text) {
    lines.push_back(&st.stack.take());
    assign(*lines.back(), text);
  }
  std::string field(int element, int n) { return lineFieldText(st, *lines[static_cast<size_t>(element)], n); }
  void build(const ElementInitOptions& options) {
    // Slots come first, since initElements reads frame counts and track cursors from them. The
    // copy comes last, so that the finished last record is the one copied.
    assignElementSlots(memory, st, lines, {}, warn);
    initElements(memory, st, lines, options);
    fillRemainingRecords(memory, static_cast<int32_t>(lines.size()));
  }
  ElementInitOptions options() {
    ElementInitOptions o;
    o.warn = warn;
    return o;
  }
  const ElementRecord& record(int i) { return elementTable(memory)[i]; }
  bool warned(std::string_view part) const {
    for (const std::string& w : warnings) {
      if (w.find(part) != std::string::npos) return true;
    }
    return false;
  }

  EngineMemory memory;
  StringState st{memory};
  std::vector<EngineString*> lines;
  std::vector<std::string> warnings;
  WarningSink warn = [this](std::string_view w) { warnings.emplace_back(w); };
};

TEST_F(ElementInitTest, SlotsAreHandedOutInElementOrderWithTheKindTag) {
  add(makeLine(0));
  add(makeLine(11, {{38, "0/7/3"}}));
  add(makeLine(3));
  add(makeLine(5));
  // A stale timer in a record and a tag in a slot beyond those handed out must both be cleared by
  // assignElementSlots.
  elementTable(memory)[200].timer = 5;  // left over from an earlier run
  resourceTable(memory)[4000].kind_tag = kTagVisual;

  // Each of the four elements takes one slot here, so the slots used total 4 and element i gets
  // slot i.
  EXPECT_EQ(assignElementSlots(memory, st, lines, {}, warn), 4);
  // Kind 3 has no tag, so its slot's tag stays 0.
  const uint32_t tags[] = {kTagCamera, kTagVisual, 0, kTagSprite};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(record(i).first_frame, slotAddress(memory, i)) << i;
    EXPECT_EQ(record(i).current_frame, record(i).first_frame) << i;
    EXPECT_EQ(elementKindTag(memory, record(i)), tags[i]) << i;
  }
  EXPECT_EQ(field(1, 38), "0/1/3");  // the slot count replaces sub-field 2
  EXPECT_EQ(record(200).timer, 0);
  EXPECT_EQ(resourceTable(memory)[4000].kind_tag, 0u);
}

TEST_F(ElementInitTest, AResourceLoaderDecidesHowManySlotsAnElementTakes) {
  add(makeLine(5, {{38, "1"}}));
  add(makeLine(9));
  add(makeLine(11));
  // The loader fills slots from firstSlot on and answers how many it used. Its answer for kind 11
  // is more than the room left.
  ResourceLoader loader = [&](const ResourceLoadRequest& r) -> int32_t {
    ResourceSlot* slots = resourceTable(memory);
    if (r.kind == 5) {
      for (int k = 0; k < 3; ++k) slots[r.firstSlot + k].kind_tag = kTagSprite;
      return 3;
    }
    if (r.kind == 9) {
      slots[r.firstSlot].kind_tag = kTagTrack;
      slots[r.firstSlot].track.first_record = 0x00501234;
      return 1;
    }
    return 5000;  // more than the table holds
  };
  // Element 0 takes 3 slots and element 1 takes one, leaving 4092 of the 4096 for element 2.
  // Element 2 is capped there, so the total is the whole table.
  EXPECT_EQ(assignElementSlots(memory, st, lines, loader, warn), 4096);
  EXPECT_EQ(field(0, 38), "1/3");
  EXPECT_EQ(record(1).first_frame, slotAddress(memory, 3));
  EXPECT_EQ(record(2).first_frame, slotAddress(memory, 4));
  EXPECT_TRUE(warned("resource loader answered 5000 slots; 4092 were free"));

  initElements(memory, st, lines, options());
  // frame_count comes from the three slots, and the track slot's first_record becomes the record's
  // track_cursor.
  EXPECT_EQ(record(0).frame_count, 3);
  EXPECT_EQ(record(1).track_cursor, 0x00501234u);
}

TEST_F(ElementInitTest, FieldsConvertIntoRecordUnits) {
  add(makeLine(11, {{5, "1.5"},
                    {6, "-2"},
                    {7, "0.25"},
                    {11, "-90.000"},
                    {13, "12.3456"},
                    {17, "1"},
                    {23, "10"},
                    {29, "100"},
                    {31, "4194304"},
                    {32, "-1.2"},
                    {33, "5"},
                    {42, "0"},
                    {43, "2.5"},
                    {44, "1"},
                    {47, "12"},
                    {48, "3"}}));
  build(options());
  const ElementRecord& r = record(0);
  // Lengths are metres times 512000: 1.5 gives 768000, -2 gives -1024000 and 0.25 gives 128000.
  EXPECT_EQ(r.position.x, 768000);
  EXPECT_EQ(r.position.y, -1024000);
  EXPECT_EQ(r.position.z, 128000);
  // Angles are degrees times 512. 12.3456 is first cut to 12345 thousandths, and 12345 × 512 /
  // 1000 truncates to 6320.
  EXPECT_EQ(r.rotation.x, -46080);
  EXPECT_EQ(r.rotation.z, 6320);
  // Field 17's 1 becomes 17067 and field 23's 10 becomes 1024. Credits and the mask in field 31
  // stay as written, and the -1.2 m radius is kept as 1200, positive.
  EXPECT_EQ(r.velocity.x, 17067);
  EXPECT_EQ(r.spin.x, 1024);
  EXPECT_EQ(r.credits, 100);
  EXPECT_EQ(r.element_id, 4194304u);
  EXPECT_EQ(r.radius, 1200);
  EXPECT_EQ(r.scale_x, 1000);  // 0 means natural size
  EXPECT_EQ(r.scale_y, 2500);
  EXPECT_EQ(r.scale_z, 1000);
  EXPECT_EQ(r.flags, kFlagOn | kFlagVisible | kFlagCollisions);
  EXPECT_EQ(r.net_sync, 12u);
  EXPECT_EQ(r.machine, 3);
  EXPECT_EQ(r.frame_count, 1);
  // A line whose every field is valid draws no warning.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ElementInitTest, SpritesAndCountersKeepPlainIntegersAndScaleTheirRectangle) {
  // Kinds 5 and 8 keep their field values as plain integers. With displayMode 4, a sprite's
  // rectangle in field 37 is scaled by 125/100, and its fifth sub-field "3x4" fills extra_a and
  // extra_b.
  add(makeLine(5, {{5, "320"}, {6, "240"}, {11, "90"}, {37, "10/20/110/60/3x4"}, {42, "1500"}}));
  add(makeLine(8, {{29, "42"}, {37, "100/10/1/0/5x6"}}));
  add(makeLine(7, {{37, "0/0/639/479"}}));
  ElementInitOptions o = options();
  o.displayMode = 4;
  build(o);
  const ElementRecord& sprite = record(0);
  EXPECT_EQ(sprite.position.x, 320);
  EXPECT_EQ(sprite.position.y, 240);
  EXPECT_EQ(sprite.rotation.x, 90);
  EXPECT_EQ(sprite.scale_x, 1500);
  EXPECT_EQ(sprite.clip.x1, 12);  // (10 x 125 + 1) / 100
  EXPECT_EQ(sprite.clip.y1, 25);
  EXPECT_EQ(sprite.clip.x2, 137);
  EXPECT_EQ(sprite.clip.y2, 75);
  EXPECT_EQ(sprite.clip.extra_a, 3);
  EXPECT_EQ(sprite.clip.extra_b, 4);
  const ElementRecord& counter = record(1);
  EXPECT_EQ(counter.clip.x1, 100);  // place values are never scaled
  EXPECT_EQ(counter.clip.y1, 10);
  EXPECT_EQ(counter.clip.x2, 1);
  EXPECT_EQ(counter.clip.extra_b, 6);
  EXPECT_EQ(counter.credits, 42);
  EXPECT_EQ(record(2).clip.x2, 798);  // (639 x 125 + 1) / 100
}

TEST(DisplayModeScaling, RoundsAsTheScreenDoes) {
  // Modes 4 and 8 scale by 125/100, and modes 16 and 32 by 160/100, adding 1 before truncating.
  // For example, 479 × 160 + 1 = 76641, and 76641 / 100 gives 766. In mode 4, -10 gives (-1250 +
  // 1) / 100, which truncates toward zero to -12. Mode 1 leaves the value unchanged.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      {479, 1, 479},  {479, 4, 598},   {479, 8, 598}, {479, 16, 766},
      {479, 32, 766}, {639, 16, 1022}, {-10, 4, -12},
  };
  for (auto [v, mode, out] : cases) EXPECT_EQ(scaleToDisplayMode(v, mode), out) << v << " in mode " << mode;
}

TEST_F(ElementInitTest, SpreadsApplyOnlyWhileAProjectRuns) {
  // While the project is not running, no random draw happens and the base values stand. Once it
  // runs, each positive spread asks randomBetween for base minus spread to base plus spread, and
  // the stub's high answer lands in the record.
  add(makeLine(11, {{5, "1"}, {8, "0.5"}, {11, "10"}, {14, "-5"}, {29, "50"}, {30, "10"}}));
  std::vector<std::pair<int32_t, int32_t>> asked;
  ElementInitOptions o = options();
  o.randomBetween = [&](int32_t lo, int32_t hi) {
    asked.emplace_back(lo, hi);
    return hi;
  };
  build(o);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(record(0).position.x, 512000);

  o.running = true;
  build(o);
  // Position x (spread 0.5 m) and credits (spread 10); the negative rotation spread is ignored.
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{256000, 768000}, {40, 60}}));
  EXPECT_EQ(record(0).position.x, 768000);
  EXPECT_EQ(record(0).rotation.x, 5120);
  EXPECT_EQ(record(0).credits, 60);
}

TEST_F(ElementInitTest, CamerasAndFlatShapesGetTheirBoxAndRadii) {
  // Field 38's leading 1 shows up as kFlagTranslucent. Compare the incomplete layout below, where
  // field 38 is reset to "0/1" and the flag stays clear.
  add(makeLine(0, {{37, "160/120/479/359/0/20&40/7"}, {38, "1/1"}}));
  add(makeLine(2, {{32, "2"}}));
  add(makeLine(11, {{32, "0.5"}}));
  build(options());
  const ElementRecord& camera = record(0);
  // The box spans ±250. With the radius field at 0, radius takes 250 from the box, and √(250² +
  // 250²) ≈ 353.55 truncates to 353.
  EXPECT_EQ(camera.box.max_x, 250);
  EXPECT_EQ(camera.box.min_z, -250);
  EXPECT_EQ(camera.radius, 250);      // 0 in the line: from the box
  EXPECT_EQ(camera.radius_max, 353);  // corner (250, 250)
  EXPECT_NE(camera.flags & kFlagTranslucent, 0u);
  EXPECT_EQ(camera.frame_count, 0);

  const ElementRecord& flat = record(1);
  EXPECT_EQ(flat.box.max_y, 1000);
  EXPECT_EQ(flat.box.min_z, -1);
  EXPECT_EQ(flat.radius, 2000);
  // The flat shape's radius_max, 1000, differs from its 2000 radius, so for this kind it is not
  // taken from the radius field.
  EXPECT_EQ(flat.radius_max, 1000);
  EXPECT_EQ(record(2).radius, 500);
}

TEST_F(ElementInitTest, RadiusMaxFallsBackForHugeBoxes) {
  ElementRecord r{};
  // A box coordinate of 40000 makes radius_max fall back to the radius, 77.
  r.box = {40000, 10, 10, -10, -10, -10};
  r.radius = 77;
  finishElementRadius(r);
  EXPECT_EQ(r.radius_max, 77);
  r.box = {3, 0, 4, -3, 0, -4};
  r.radius = 0;
  finishElementRadius(r);
  EXPECT_EQ(r.radius, 2);  // (3 + 0 + 4 + 3 + 0 + 4) / 6, truncated
  // radius_max is the corner distance √(3² + 0² + 4²) = 5.
  EXPECT_EQ(r.radius_max, 5);
}

TEST_F(ElementInitTest, IncompleteCameraLayoutGetsTheDefaultField38) {
  // Four sub-fields, where the default layout has seven, count as incomplete. Field 38 is then
  // reset to "0/1", so both the 9 and the translucency go.
  add(makeLine(0, {{37, "0/0/639/479"}, {38, "1/9"}}));
  build(options());
  EXPECT_EQ(field(0, 38), "0/1");
  EXPECT_EQ(record(0).flags & kFlagTranslucent, 0u);
  EXPECT_TRUE(warned("camera layout \"0/0/639/479\" is incomplete"));
}

TEST_F(ElementInitTest, BrainParametersGoThroughTheirHandler) {
  // Without a handler, only element 0's parameters draw a warning; the line that differs only in
  // its third sub-field, 8, draws none.
  add(makeLine(11, {{35, "1/2/7/1020"}}));
  add(makeLine(11, {{35, "1/2/8/1020"}}));
  build(options());
  EXPECT_TRUE(warned("brain parameters of element 0"));
  EXPECT_EQ(warnings.size(), 1u);

  std::vector<int32_t> seen;
  ElementInitOptions o = options();
  // The handler is called once per element, in order, and may write the record. Local 0 is word
  // 255.
  o.applyBrainParameters = [&](int32_t element, ElementRecord& r) {
    seen.push_back(element);
    setLocalValue(r, 0, 99);
  };
  build(o);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(recordWord(record(1), 255), 99);
}

TEST_F(ElementInitTest, LastRecordIsCopiedIntoTheRest) {
  add(makeLine(0));
  add(makeLine(11, {{5, "3"}}));
  add(makeLine(5, {{5, "7"}}));
  build(options());
  // fillRemainingRecords(3) copies record 2 byte for byte into records 3 to 255.
  for (int i = 3; i < 256; ++i) ASSERT_EQ(std::memcmp(&record(i), &record(2), sizeof(ElementRecord)), 0) << i;
  EXPECT_EQ(record(255).position.x, 7);
}

TEST_F(ElementInitTest, A256ElementProjectFillsTheTableWithNoCopies) {
  // With all 256 records in use nothing is left to copy, so each record keeps its own position and
  // element 255 gets slot 255.
  for (int i = 0; i < 256; ++i) add(makeLine(5, {{5, std::to_string(i)}}));
  build(options());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(record(i).position.x, i);
  EXPECT_EQ(record(255).first_frame, slotAddress(memory, 255));
}

TEST_F(ElementInitTest, BadFieldsAreReportedAndReadAsFarAsTheyGo) {
  // Field 36 is set explicitly so that the line stays kind 11 despite its bad fields.
  add(makeLine(11, {{5, "abc"}, {6, "2x"}, {36, "11"}}));
  // With only five fields, field 36 is missing, so the kind reads as empty text.
  add("short|line|with|few|fields");
  build(options());
  // "abc" reads as 0 and "2x" as far as its digits go, 2 metres. A single warning names both
  // fields. The kindless line gets Visible and Collisions but not On, plus the default scale.
  EXPECT_EQ(record(0).position.x, 0);
  EXPECT_EQ(record(0).position.y, 2 * 512000);
  EXPECT_TRUE(warned("element 0: fields 5, 6 are not numbers"));
  EXPECT_TRUE(warned("element 1: kind \"\" is unknown"));
  EXPECT_EQ(record(1).flags, kFlagVisible | kFlagCollisions);
  EXPECT_EQ(record(1).scale_x, 1000);
}

}  // namespace
}  // namespace quarn
