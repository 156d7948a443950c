/*
 * Round-trips a table of texts through workbook bytes and reads tables that Write did not make.
 * The first test gives the bytes of Write to Read, then opens them as a zip to look at the markup.
 * The others hand Read archives built with ZipWriter, or plain bytes.
 */
#include "animation/staging/text_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/io/zip.h"

namespace Kuvo3 {
namespace {

using testing::HasSubstr;

TEST(TextSheet, TextsComeBackInTheirRowsWhateverTheyHold) {
    // The empty middle row has to survive, or the third row would move up.
    const TextSheet::Rows rows = {{"1_1", "a&b<c>\"d\"", "分镜 一"}, {}, {"lone & ;", " spaced "}};
    const platform::Bytes file = TextSheet::Write(rows);
    EXPECT_EQ(TextSheet::Read(file), rows);

    // A workbook of the standard parts, whose cells are named from column A.
    const platform::ZipReader zip(file, "sheet");
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
        EXPECT_TRUE(zip.Find(part)) << part;
    }
    const platform::Bytes sheet = zip.Read("xl/worksheets/sheet1.xml");
    const std::string xml(sheet.begin(), sheet.end());
    EXPECT_THAT(xml, HasSubstr(R"(<c r="C1" t="inlineStr">)"));
    EXPECT_THAT(xml, HasSubstr("a&amp;b&lt;c&gt;&quot;d&quot;"));
}

TEST(TextSheet, ATableSavedWithSharedTextsIsReadToo) {
    platform::ZipWriter zip;
    zip.AddFile(
        "xl/sharedStrings.xml",
        R"(<sst><si><t>frame</t></si><si><r><t>two </t></r><r><t>runs</t></r></si><si><t>&#x5206;</t></si></sst>)");
    // Row 1 has four cells but yields two texts: B1 is a number, and index 9 in D1 lies past the
    // three shared texts. Index 1 joins its two runs into "two runs".
    zip.AddFile("xl/worksheets/sheet1.xml",
                R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>3.5</v></c>)"
                R"(<c r="C1" t="s"><v>1</v></c><c r="D1" t="s"><v>9</v></c></row>)"
                R"(<row r="2"><c r="A2" t="str"><v>made</v></c><c r="B2"/><c r="C2" t="s"><v>2</v></c></row>)"
                R"(</sheetData></worksheet>)");
    EXPECT_EQ(TextSheet::Read(zip.Finish()), (TextSheet::Rows{{"frame", "two runs"}, {"made", "分"}}));
}

TEST(TextSheet, WhatIsNoWorkbookReadsAsNothing) {
    EXPECT_FALSE(TextSheet::Read(platform::AsBytes("1_1,a, \r\n")));
    platform::ZipWriter other;
    other.AddFile("readme.txt", "not a table");
    // A sound archive without a sheet also gives no table.
    EXPECT_FALSE(TextSheet::Read(other.Finish()));
}

}  // namespace
}  // namespace Kuvo3
