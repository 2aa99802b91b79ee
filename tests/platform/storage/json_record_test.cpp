/*
 * Checks that structs which list their members through JsonMembers are written to compact JSON and
 * read back. One test fixes the exact output and a round trip; the other feeds text with
 * reordered, missing or mistyped members and compares the reported reason. Entry is nested in
 * Record so that lists of objects, and the paths in error messages, are covered too.
 */
#include "platform/storage/json_record.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
  std::string code;
  bool on = false;
  static auto JsonMembers() {
    return std::tuple{eng::JsonMember("code", &Entry::code), eng::JsonMember("on", &Entry::on)};
  }
};

// Members listed in an order different from the alphabetical one on purpose.
struct Record {
  int zeta = 0;
  std::vector<bool> flags;
  std::vector<Entry> entries;
  double alpha = 0;
  // The order of this tuple is the order of the output, so moving an entry changes the text the
  // first test compares.
  static auto JsonMembers() {
    return std::tuple{
        eng::JsonMember("zeta", &Record::zeta), eng::JsonMember("flags", &Record::flags),
        eng::JsonMember("entries", &Record::entries), eng::JsonMember("alpha", &Record::alpha)};
  }
};

TEST(JsonRecord, WritesCompactlyInMemberOrder) {
  Record r{-5, {true, false}, {{"a\"b", true}, {"", false}}, 0.5};
  EXPECT_EQ(
      eng::JsonRecord::Write(r),
      R"({"zeta":-5,"flags":[true,false],"entries":[{"code":"a\"b","on":true},{"code":"","on":false}],"alpha":0.5})");
  auto back = eng::JsonRecord::Read<Record>(eng::JsonRecord::Write(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->zeta, -5);
  EXPECT_EQ(back->flags, (std::vector<bool>{true, false}));
  ASSERT_EQ(back->entries.size(), 2u);
  EXPECT_EQ(back->entries[0].code, "a\"b");
  EXPECT_TRUE(back->entries[0].on);
}

TEST(JsonRecord, ReadsByNameAndRejectsTheWrongShape) {
  // By name, whatever the order and spacing; unknown members are ignored.
  auto ok = eng::JsonRecord::Read<Record>(
      R"( { "alpha": 1, "extra": {}, "entries": [], "flags": [], "zeta": 2147483647 } )");
  ASSERT_TRUE(ok);
  // The largest int is still accepted; one more is refused in the cases below. The integer 1 for
  // alpha is also accepted as a double.
  EXPECT_EQ(ok->zeta, 2147483647);

  // Reasons carry the path to the fault, with array positions counted from zero: an entry lacking
  // its second member gives "entries[0].on".
  struct Bad {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "not valid JSON"},
      {"   ", "not valid JSON"},
      {R"({"zeta":1,"flags":[tr)", "not valid JSON"},
      {R"([1,2])", "expected an object"},
      {R"({"flags":[],"entries":[],"alpha":1})", "member \"zeta\" is missing"},
      {R"({"zeta":"1","flags":[],"entries":[],"alpha":1})", "\"zeta\": expected an integer"},
      {R"({"zeta":1.5,"flags":[],"entries":[],"alpha":1})", "\"zeta\": expected an integer"},
      {R"({"zeta":2147483648,"flags":[],"entries":[],"alpha":1})",
       "\"zeta\": integer out of range"},
      {R"({"zeta":-2147483649,"flags":[],"entries":[],"alpha":1})",
       "\"zeta\": integer out of range"},
      {R"({"zeta":1,"flags":[1],"entries":[],"alpha":1})", "\"flags[0]\": expected true or false"},
      {R"({"zeta":1,"flags":[],"entries":[{"code":"x"}],"alpha":1})",
       "member \"entries[0].on\" is missing"},
      {R"({"zeta":1,"flags":{},"entries":[],"alpha":1})", "\"flags\": expected an array"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(eng::JsonRecord::Read<Record>(c.text, &why));
    // Compared in full, so rewording a message in the reader breaks this test.
    EXPECT_EQ(why, c.reason);
  }
}

}  // namespace
