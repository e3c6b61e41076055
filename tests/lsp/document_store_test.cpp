/*
 * Applies batches of edits to documents in a DocumentStore and checks the text that results. Open
 * must come before Change, which takes a version, a list of changes and the unit in which columns
 * are counted; Find then gives the text and version, or null for a document the store doesn't
 * hold. Tables cover chosen ranges and line ends, a random editor covers long runs of batches, and
 * the last tests cover unopened, closed and oversized documents. Stores are built inside the
 * tests, so no text carries over from one to the next.
 */
#include "lsp/document_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/random_edits.h"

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
  // In UTF-16 the first line's `;` is at character 6: four units for "x = " and two for the pair.
  // In UTF-8 the pair takes four, so the same `;` is at 8. The line end starts at UTF-16 character
  // 7, so {0, 7} to {1, 0} covers both of its bytes, whichever end comes first.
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

// Lines end at "\r\n", "\n" and a lone "\r", and a batch's later changes
// see the line ends its earlier ones made or joined.
TEST(DocumentStoreTest, LoneCarriageReturnsEndLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<TextChange> changes;
    std::string expected;
  };
  const Case cases[] = {
      {"a statement on the fifth line",
       "UserParams a;\rInput UV;\rOutput TexCoord2;\rBeginScript\rMat30 = a;\rEndScript\r",
       {{Range{{4, 8}, {4, 9}}, "b"}},
       "UserParams a;\rInput UV;\rOutput TexCoord2;\rBeginScript\rMat30 = b;\rEndScript\r"},
      {"past the only line end and the last line", "\r", {{Range{{0, 2}, {3, 0}}, ""}}, ""},
      {"a line feed put after a lone \r makes one line end",
       "a\rb",
       {{Range{{1, 0}, {1, 0}}, "\n"}, {Range{{1, 0}, {1, 0}}, "x"}},
       "a\r\nxb"},
      {"a deletion that joins \r to \n",
       "a\r-\nb",
       {{Range{{1, 0}, {1, 1}}, ""}, {Range{{1, 0}, {1, 0}}, "y"}},
       "a\r\nyb"},
      {"an insertion that ends in \r before \n",
       "a\nb",
       {{Range{{0, 1}, {0, 1}}, "\r"}, {Range{{1, 0}, {1, 0}}, "z"}},
       "a\r\nzb"},
      {"changes from the end to the start",
       "x\ry\r\nz",
       {{Range{{2, 0}, {2, 1}}, "3"}, {Range{{1, 0}, {1, 1}}, "2"}, {Range{{0, 0}, {0, 1}}, "1"}},
       "1\r2\r\n3"},
  };
  for (const Case& c : cases) {
    DocumentStore store;
    store.Open(kUri, c.text, 1);
    std::vector<TextChange> changes = c.changes;
    EXPECT_EQ(store.Change(kUri, 2, changes, PositionEncoding::Utf16), ChangeResult::Applied)
        << c.name;
    EXPECT_EQ(store.Find(kUri)->text, c.expected) << c.name;
  }
}

// Batches of random edits, over line ends of every kind and characters of
// one to four bytes, make the text the protocol says they make.
TEST(DocumentStoreTest, RandomBatchesMakeTheEditorsText) {
  // The characters of two, three and four bytes take one, one and two UTF-16 units, so a column
  // counted in the wrong unit lands elsewhere.
  const std::vector<std::string> pieces = {"ab", " ", "\n", "\r", "\r\n", "\xC3\xA9",
                                           "\xE5\xA4\xA9", "\xF0\x9F\x98\x80", ";"};
  for (const PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
    RandomEditor editor("", pieces, encoding, 18);
    DocumentStore store;
    store.Open(kUri, editor.Text(), 1);
    // The document opens at version 1 and the first batch carries version 0, so a change must be
    // applied even when its version is no higher than the last.
    for (int batch = 0; batch < 3000; ++batch) {
      std::vector<TextChange> changes = editor.NextBatch();
      // Each batch builds on the text before it, so the test stops at the first difference.
      ASSERT_EQ(store.Change(kUri, batch, changes, encoding), ChangeResult::Applied);
      ASSERT_EQ(store.Find(kUri)->text, editor.Text()) << "batch " << batch;
    }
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
  // The limit is inclusive: one byte more is refused, exactly kMaxDocumentBytes is held, and
  // inserting a single "x" then passes it.
  EXPECT_FALSE(store.Open(kUri, std::string(kMaxDocumentBytes + 1, ' '), 1));
  EXPECT_EQ(store.Find(kUri), nullptr);
  ASSERT_TRUE(store.Open(kUri, std::string(kMaxDocumentBytes, ' '), 1));
  std::vector<TextChange> changes = {{Range{{0, 0}, {0, 0}}, "x"}};
  EXPECT_EQ(store.Change(kUri, 2, changes, PositionEncoding::Utf8), ChangeResult::TooLarge);
  EXPECT_EQ(store.Find(kUri), nullptr);
}

}  // namespace
}  // namespace vetrasc::lsp
