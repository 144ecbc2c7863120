/*
 * Checks opening text files, parsing JSON documents and reading typed members from them. The parse
 * tests write text to a scratch file and compare the message that parse_document prints, while the
 * member tests parse one document in memory and pass its values to the getters. Failures show in
 * two ways, a false result and a line on standard output, so both are checked. The member checks
 * are strict about type: an integer is not taken for a float, nor a float for an integer.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/json_helpers.h"
#include "support/scratch_folder.h"

namespace {

// Writes the text to doc.json, replacing the previous case, parses it and boils the outcome down
// to one string. Cutting off the prefix with the scratch path lets the table hold the reader's
// message alone.
std::string parse_report(const ScratchFolder& folder, const std::string& text)
{
    const auto path = folder.write("doc.json", text);
    rapidjson::Document document;
    testing::internal::CaptureStdout();
    const bool ok = parse_document(path, document);
    const std::string log = testing::internal::GetCapturedStdout();
    if (ok) {
        // A parse that succeeds but still prints something gives a string that matches no expected
        // value.
        return log.empty() ? "ok" : "ok with log: " + log;
    }
    const std::string prefix = "Error parsing document " + path.string() + ": ";
    // Searching backwards from position 0 can match only at the start, so this tests whether the
    // log begins with the prefix. Otherwise the whole log is returned, to be seen in the failure.
    return log.rfind(prefix, 0) == 0 ? log.substr(prefix.size()) : "unexpected: " + log;
}

TEST(JsonHelpersTest, ParseErrorsUseTheReaderTexts)
{
    ScratchFolder folder;
    // Each pair is a document and the result expected from parse_report. The messages keep the
    // line end that closes the log line.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\": [1, 2]}", "ok"},
        {"", "The document is empty.\n"},
        {"[1] [2]", "The document root must not be followed by other values.\n"},
        {"[1 2]", "Missing a comma or ']' after an array element.\n"},
        {"{\"a\" 1}", "Missing a colon after a name of object member.\n"},
        {"{1: 2}", "Missing a name for object member.\n"},
        {"[\"abc]", "Missing a closing quotation mark in string.\n"},
        {"[1.]", "Miss fraction part in number.\n"},
        {"nope", "Invalid value.\n"},
        // Strings must be valid UTF-8: a stray byte, a truncated sequence, an overlong form, a surrogate.
        {"{\"Name\": \"Bad \xff name\"}", "Invalid encoding in string.\n"},
        {"[\"\xc3\"]", "Invalid encoding in string.\n"},
        {"[\"\xc0\xaf\"]", "Invalid encoding in string.\n"},
        {"[\"\xed\xa0\x80\"]", "Invalid encoding in string.\n"},
        {"[\"Gr\xc3\xbc\xc3\x9f \xe2\x86\x92 \xf0\x9f\x97\xba\"]", "ok"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_report(folder, text), expected);
    }
}

TEST(JsonHelpersTest, DocumentsLargerThanTheReadBufferParse)
{
    ScratchFolder folder;
    std::string text = "[";
    // The numbers and separators come to 198'890 bytes, about three times 65'536. Each element
    // equals its index, so the count and the last value together reveal text lost between two
    // reads.
    for (int i = 0; i < 30'000; ++i) {
        text += (i ? ", " : "") + std::to_string(i);
    }
    text += "]";
    ASSERT_GT(text.size(), 65'536u);
    const auto path = folder.write("big.json", text);
    rapidjson::Document document;
    ASSERT_TRUE(parse_document(path, document));
    ASSERT_EQ(document.Size(), 30'000u);
    EXPECT_EQ(document[29'999].GetInt(), 29'999);
}

TEST(JsonHelpersTest, OpenTextFileReportsTheErrorNumber)
{
    ScratchFolder folder;
    testing::internal::CaptureStdout();
    // Opening for writing creates a file but not its parent folder; the 2 in the message is
    // ENOENT.
    EXPECT_FALSE(open_text_file(folder.path / "missing" / "x.txt", OpenMode::WRITE));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file " + (folder.path / "missing" / "x.txt").string() + ": 2\n");
    FileHandle written = open_text_file(folder.path / "x.txt", OpenMode::WRITE);
    ASSERT_TRUE(written);
    std::fputs("hello", written.get());
}

// Parses the same document afresh before each test. The pointers from member refer to values
// inside the document, so they are valid only while the fixture's document is unchanged.
class MemberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.Parse(R"({"Row": 3, "Weight": 1.5, "Whole": 3.0, "One": 1, "Big": 3000000000,
                           "Huge": 1e39, "Tiny": -2.5e-3, "Flag": true, "Name": "Maze", "Text": "7"})");
        // A fatal failure in SetUp keeps the test body from running on a document that did not
        // parse.
        ASSERT_FALSE(document.HasParseError());
    }
    const rapidjson::Value* member(const char* name) const { return find_member(document, name); }

    rapidjson::Document document;
};

TEST_F(MemberTest, AcceptedValues)
{
    int32_t row = 0;
    float weight = 0.0f;
    float tiny = 0.0f;
    bool flag = false;
    std::string name;
    testing::internal::CaptureStdout();
    // The last three arguments only make up the message, in the order prefix, file, member. The
    // value itself comes from the first argument.
    EXPECT_TRUE(get_int_member(member("Row"), row, "Grid Position ", "Row", "test.json"));
    EXPECT_TRUE(get_float_member(member("Weight"), weight, "Settings ", "Weight", "test.json"));
    EXPECT_TRUE(get_float_member(member("Tiny"), tiny, "Settings ", "Tiny", "test.json"));
    EXPECT_TRUE(get_bool_member(member("Flag"), flag, "Settings ", "Flag", "test.json"));
    EXPECT_TRUE(get_string_member(member("Name"), name, "Test ", "Name", "test.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(row, 3);
    EXPECT_EQ(weight, 1.5f);
    EXPECT_EQ(tiny, -2.5e-3f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(name, "Maze");
}

TEST_F(MemberTest, RejectedValuesLeaveTheDestinationAndReport)
{
    // The destinations start with values that none of the rejected members would convert to, so
    // any write would show at the end. Row, for instance, is 3 and would turn the flag true.
    int32_t number = -7;
    float value = -7.0f;
    bool flag = false;
    std::string text = "unchanged";
    testing::internal::CaptureStdout();
    // RapidJSON stores 3.0 as a double because of its decimal point, so it is refused although its
    // value is whole.
    EXPECT_FALSE(get_int_member(member("Whole"), number, "Grid Position ", "Whole", "a.json"));
    // 3000000000 is above 2147483647, the largest int32_t.
    EXPECT_FALSE(get_int_member(member("Big"), number, "Grid Position ", "Big", "a.json"));
    EXPECT_FALSE(get_float_member(member("One"), value, "Pathing Settings ", "One", "a.json"));
    // 1e39 fits in a double but is above the largest float, about 3.4 * 10^38.
    EXPECT_FALSE(get_float_member(member("Huge"), value, "Pathing Settings ", "Huge", "a.json"));
    EXPECT_FALSE(get_bool_member(member("Row"), flag, "Pathing Settings ", "Row", "a.json"));
    EXPECT_FALSE(get_string_member(member("Row"), text, "Test ", "Row", "a.json"));
    EXPECT_FALSE(get_int_member(member("Text"), number, "Test ", "Text", "a.json"));
    // The lookup uses Weight_, which is absent, while the message names Weight: the text comes
    // from the argument and not from the lookup.
    EXPECT_FALSE(get_float_member(member("Weight_"), value, "Pathing Settings ", "Weight", "a.json"));
    // Row holds a number, not an object. RapidJSON's own member search requires an object, so
    // find_member has to cope with this, and the result is reported as a missing member.
    EXPECT_FALSE(get_int_member(find_member(document["Row"], "Row"), number, "X ", "Row", "a.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Grid Position a.json Whole member is not an integer\n"
              "Grid Position a.json Big member is not an integer\n"
              "Pathing Settings a.json One member is not a float\n"
              "Pathing Settings a.json Huge member is not a float\n"
              "Pathing Settings a.json Row member is not a boolean\n"
              "Test a.json Row member is not a string\n"
              "Test a.json Text member is not an integer\n"
              "Pathing Settings a.json does not have Weight member\n"
              "X a.json does not have Row member\n");
    EXPECT_EQ(number, -7);
    EXPECT_EQ(value, -7.0f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(text, "unchanged");
}

} // namespace
