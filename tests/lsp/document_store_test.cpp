#include "lsp/document_store.h"

#include <gtest/gtest.h>

namespace vetrasc::lsp {
namespace {

constexpr char kUri[] = "file:///a.txt";

TEST(DocumentStoreTest, AppliesChangesInOrder) {
  struct Case {
    const char* name;
    std::vector<TextChange> changes;
    PositionEncoding encoding;
    const char* text;
  };
  // "😀" is two UTF-16 units and four bytes.
  const std::string start = "x = \xF0\x9F\x98\x80;\r\ny = 2;";
  const Case cases[] = {
      {"whole text", {{std::nullopt, "new"}}, PositionEncoding::Utf16, "new"},
      {"insert",
       {{Range{{1, 4}, {1, 4}}, "1 + "}},
       PositionEncoding::Utf16,
       "x = \xF0\x9F\x98\x80;\r\ny = 1 + 2;"},
      {"replace after the pair",
       {{Range{{0, 6}, {0, 7}}, "!"}},
       PositionEncoding::Utf16,
       "x = \xF0\x9F\x98\x80!\r\ny = 2;"},
      {"same place in bytes",
       {{Range{{0, 8}, {0, 9}}, "!"}},
       PositionEncoding::Utf8,
       "x = \xF0\x9F\x98\x80!\r\ny = 2;"},
      {"delete across the line end",
       {{Range{{0, 7}, {1, 0}}, ""}},
       PositionEncoding::Utf16,
       "x = \xF0\x9F\x98\x80;y = 2;"},
      {"ends given in reverse",
       {{Range{{1, 0}, {0, 7}}, ""}},
       PositionEncoding::Utf16,
       "x = \xF0\x9F\x98\x80;y = 2;"},
      {"past the end appends",
       {{Range{{9, 9}, {9, 9}}, "#"}},
       PositionEncoding::Utf16,
       "x = \xF0\x9F\x98\x80;\r\ny = 2;#"},
      {"each change sees the one before",
       {{Range{{0, 0}, {0, 1}}, "long"}, {Range{{0, 0}, {0, 4}}, "z"}},
       PositionEncoding::Utf16,
       "z = \xF0\x9F\x98\x80;\r\ny = 2;"},
  };
  for (const Case& c : cases) {
    DocumentStore store;
    store.Open(kUri, start, 1);
    std::vector<TextChange> changes = c.changes;
    EXPECT_EQ(store.Change(kUri, 2, changes, c.encoding), ChangeResult::Applied) << c.name;
    EXPECT_EQ(store.Find(kUri)->text, c.text) << c.name;
    EXPECT_EQ(store.Find(kUri)->version, 2) << c.name;
  }
}

TEST(DocumentStoreTest, UnknownAndClosedDocuments) {
  DocumentStore store;
  std::vector<TextChange> changes = {{std::nullopt, "x"}};
  EXPECT_EQ(store.Change(kUri, 1, changes, PositionEncoding::Utf16), ChangeResult::NotOpen);
  store.Open(kUri, "a", 1);
  EXPECT_TRUE(store.Close(kUri));
  EXPECT_FALSE(store.Close(kUri));
  EXPECT_EQ(store.Find(kUri), nullptr);
}

// A document that would pass the limit is dropped, not held.
TEST(DocumentStoreTest, DocumentOverTheLimitIsClosed) {
  DocumentStore store;
  EXPECT_FALSE(store.Open(kUri, std::string(kMaxDocumentBytes + 1, ' '), 1));
  EXPECT_EQ(store.Find(kUri), nullptr);
  ASSERT_TRUE(store.Open(kUri, std::string(kMaxDocumentBytes, ' '), 1));
  std::vector<TextChange> changes = {{Range{{0, 0}, {0, 0}}, "x"}};
  EXPECT_EQ(store.Change(kUri, 2, changes, PositionEncoding::Utf8), ChangeResult::TooLarge);
  EXPECT_EQ(store.Find(kUri), nullptr);
}

}  // namespace
}  // namespace vetrasc::lsp
