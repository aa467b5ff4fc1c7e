// The reading rules, operation by operation, over files of given bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"
#include "iostatus.h"
#include "textin.h"

namespace {

// A text stream over the given bytes; the status is clear at start and end.
class Stream {
public:
    explicit Stream(const std::string& bytes) {
        box_.put("f", bytes);
        io_result();
        f.open(box_.path("f"));
        EXPECT_EQ(io_result(), 0);
    }
    ~Stream() { io_result(); }
    TextIn f;

private:
    e2e::Sandbox box_;
};

// Where a token may stand: as given; with more bytes buffered after it (the
// quick path for plain decimals looks 24 bytes ahead); and across the end of
// the stream's 64 KiB buffer, so that it is taken over a refill. Data without
// a token only as given.
std::vector<std::string> placements(const std::string& bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return {bytes};
    return {bytes, bytes + std::string(40, ' '), std::string((1 << 16) - 3, ' ') + bytes};
}

struct IntCase {
    std::string bytes;
    int32_t value;
    uint16_t status;
};

TEST(ReadInt, TokensAndValues) {
    const IntCase cases[] = {
        {"", 0, 106},                 // no byte at all
        {"\r\n", 0, 0},               // only white space: 0, no failure
        {"  \t ", 0, 0},
        {"42", 42, 0},
        {"\n\n  -17 x", -17, 0},
        {"+7", 7, 0},
        {"-0", 0, 0},
        {"007", 7, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", INT32_MIN, 0},
        {"2147483648", 0, 106},
        {"-2147483649", 0, 106},
        {"99999999999999999999999", 0, 106},
        {"$1F", 31, 0},
        {"$1f", 31, 0},
        {"%101", 5, 0},
        {"&17", 15, 0},
        {"$FFFFFFFF", -1, 0},
        {"-$1", -1, 0},
        {"$100000000", 0, 106},
        {"$000000001F", 31, 0},
        {"&8", 0, 106},
        {"%2", 0, 106},
        {"$", 0, 106},
        {"12abc", 0, 106},
        {"1.5", 0, 106},
        {"12,3", 0, 106},
        {"-", 0, 106},
        {"+", 0, 106},
        {"5\x1A", 0, 106},            // the end mark is an ordinary byte for a number
        {"A", 0, 106},
        {"\r\n0000000001", 1, 0},     // ten digits
        {"00000000001", 1, 0},        // eleven
        {"4294967295", 0, 106},
        {"-99999999999", 0, 106},
        {"-+1", 0, 106},
        {"1-", 0, 106},
    };
    for (const IntCase& c : cases)
        for (const std::string& bytes : placements(c.bytes)) {
            Stream s(bytes);
            EXPECT_EQ(read_int(s.f), c.value) << c.bytes << " in " << bytes.size() << " bytes";
            EXPECT_EQ(io_result(), c.status) << c.bytes << " in " << bytes.size() << " bytes";
        }
}

TEST(ReadUnsigned, SignAndRange) {
    const struct {
        std::string bytes;
        uint32_t value;
        uint16_t status;
    } cases[] = {
        {"4294967295", 4294967295u, 0}, {"4294967296", 0, 106}, {"+300", 300, 0},
        {"-1", 0, 106},                 {"-0", 0, 106},         {"$FFFFFFFF", 4294967295u, 0},
        {"", 0, 106},                   {" \n", 0, 0},         {"4294967296000", 0, 106},
    };
    for (const auto& c : cases)
        for (const std::string& bytes : placements(c.bytes)) {
            Stream s(bytes);
            EXPECT_EQ(read_unsigned(s.f), c.value) << c.bytes << " in " << bytes.size() << " bytes";
            EXPECT_EQ(io_result(), c.status) << c.bytes << " in " << bytes.size() << " bytes";
        }
    EXPECT_EQ(low8(300), 44);
    EXPECT_EQ(low16(32768), -32768);
    EXPECT_EQ(low16(65541), 5);
}

TEST(ReadReal, AcceptedForms) {
    const struct {
        std::string bytes;
        double value;
        uint16_t status;
    } cases[] = {
        {"1.5", 1.5, 0}, {"-.5", -0.5, 0}, {"5.", 5.0, 0},   {"+2e3", 2000.0, 0}, {"1E-2", 0.01, 0},
        {"7", 7.0, 0},   {".", 0, 106},    {"1,5", 0, 106},  {"1e", 0, 106},      {"e5", 0, 106},
        {"$1", 0, 106},  {"1.5x", 0, 106}, {"1e+", 0, 106},  {"", 0, 106},        {"\n", 0, 0},
    };
    for (const auto& c : cases) {
        Stream s(c.bytes);
        EXPECT_DOUBLE_EQ(read_real(s.f), c.value) << c.bytes;
        EXPECT_EQ(io_result(), c.status) << c.bytes;
    }
}

TEST(ReadInt, TokenIsConsumedAndReadingGoesOn) {
    for (const std::string& bytes : {std::string("12 abc 7\n8"), "12 123456789012 7" + std::string(30, ' ') + "\n8"}) {
        Stream s(bytes);
        EXPECT_EQ(read_int(s.f), 12);
        EXPECT_EQ(read_int(s.f), 0);
        EXPECT_EQ(read_int(s.f), 0);  // failure pending: nothing consumed
        EXPECT_EQ(io_result(), 106);
        EXPECT_EQ(read_int(s.f), 7);  // goes on behind the invalid token
        skip_line(s.f);
        EXPECT_EQ(read_int(s.f), 8);
        EXPECT_EQ(read_int(s.f), 0);  // ended right after the last digit
        EXPECT_EQ(io_result(), 106);
    }
}

TEST(ReadInt, LineSkipDiscardsRestOfLine) {
    Stream s("12 abc\n\n\n  34\r\n");
    EXPECT_EQ(read_int(s.f), 12);
    skip_line(s.f);
    EXPECT_EQ(read_int(s.f), 34);  // across empty lines
    EXPECT_EQ(read_int(s.f), 0);   // past the last number with a line end after it
    EXPECT_EQ(io_result(), 0);
    EXPECT_EQ(read_int(s.f), 0);   // now nothing at all is left
    EXPECT_EQ(io_result(), 106);
}

TEST(ReadInt, LongTokenIsTakenIn255ByteSlices) {
    Stream s(std::string(300, '1') + " 5");
    EXPECT_EQ(read_int(s.f), 0);
    EXPECT_EQ(io_result(), 106);
    EXPECT_EQ(read_int(s.f), 0);  // the remaining 45 digits: still out of range
    EXPECT_EQ(io_result(), 106);
    EXPECT_EQ(read_int(s.f), 5);
}

TEST(ReadInt, NumbersAcrossBufferBoundaries) {
    std::string bytes;
    for (int i = 0; i < 30000; ++i) bytes += std::to_string(i) + (i % 7 ? " " : "\r\n");
    Stream s(bytes);
    for (int i = 0; i < 30000; ++i) ASSERT_EQ(read_int(s.f), i);
    EXPECT_EQ(io_result(), 0);
}

TEST(ReadText, LineAndLimits) {
    Stream s("name with blanks \r\n" + std::string(300, 'a') + "\rnext");
    EXPECT_EQ(read_text(s.f), "name with blanks ");
    EXPECT_EQ(read_text(s.f), "");  // the line end stays unread
    skip_line(s.f);
    EXPECT_EQ(read_text(s.f), std::string(255, 'a'));
    EXPECT_EQ(read_text(s.f), std::string(45, 'a'));
    skip_line(s.f);  // a lone CR is a line end
    EXPECT_EQ(read_text(s.f), "next");
    EXPECT_EQ(read_text(s.f), "");  // end of the data: no failure
    EXPECT_EQ(io_result(), 0);
}

TEST(SkipLine, LineEnds) {
    const struct {
        std::string bytes;
        std::string rest;
    } cases[] = {
        {"ab\ncd", "cd"}, {"ab\r\ncd", "cd"}, {"ab\rcd", "cd"}, {"ab\r\rcd", "\rcd"},
        {"ab", ""},       {"\n\ncd", "\ncd"}, {"ab\n", ""},
    };
    // Also with the CR or LF as the last byte of the stream's 64 KiB buffer.
    for (const auto& c : cases)
        for (const std::string& bytes : {c.bytes, std::string((1 << 16) - 3, 'x') + c.bytes}) {
            Stream s(bytes);
            skip_line(s.f);
            std::string rest;
            while (s.f.peek() != -1) {
                rest += static_cast<char>(s.f.peek());
                s.f.advance();
            }
            EXPECT_EQ(rest, c.rest) << c.bytes << " in " << bytes.size() << " bytes";
            EXPECT_EQ(io_result(), 0);
        }
}

TEST(EndTests, EolnAndEof) {
    const struct {
        std::string bytes;
        bool eoln;
        int next_after_eoln;  // byte left after the end-of-line test, -1 for none
        bool eof;
    } cases[] = {
        {"  \r\n", true, '\r', false}, {"  7", false, '7', false}, {"\t\n", true, '\n', false},
        {" \x1A", true, 0x1A, false},  {"", true, -1, true},       {"\x1A", true, 0x1A, true},
        {"\n", true, '\n', false},     {" ", true, -1, false},     {"x", false, 'x', false},
    };
    for (const auto& c : cases) {
        {
            Stream s(c.bytes);
            EXPECT_EQ(at_eof(s.f), c.eof) << c.bytes;  // consumes nothing
            EXPECT_EQ(s.f.offset(), 0u);
        }
        Stream s(c.bytes);
        EXPECT_EQ(at_eoln(s.f), c.eoln) << c.bytes;
        EXPECT_EQ(s.f.peek(), c.next_after_eoln) << c.bytes;
    }
    Stream s("  7");
    EXPECT_FALSE(at_eoln(s.f));
    EXPECT_EQ(read_int(s.f), 7);
}

TEST(Status, PendingFailureMakesEveryOperationIdle) {
    Stream a("x"), b(std::string("5") + std::string(30, ' ') + "\n6");
    read_int(a.f);  // fails, not queried
    EXPECT_EQ(read_int(b.f), 0);
    EXPECT_EQ(read_text(b.f), "");
    skip_line(b.f);
    EXPECT_TRUE(at_eoln(b.f));
    EXPECT_TRUE(at_eof(b.f));
    EXPECT_EQ(b.f.offset(), 0u);
    EXPECT_EQ(io_result(), 106);
    EXPECT_EQ(io_result(), 0);
    EXPECT_EQ(read_int(b.f), 5);
}

TEST(Status, OpenAndCloseFailures) {
    e2e::Sandbox box;
    box.make_dir("dir");
    TextIn f;
    io_result();
    f.open(box.path("missing"));
    EXPECT_EQ(io_result(), 2);
    f.open(box.path("nodir/missing"));
    EXPECT_EQ(io_result(), 3);
    f.open(box.path("dir"));  // not a regular file
    EXPECT_EQ(io_result(), 5);
    f.close();                // never opened
    EXPECT_EQ(io_result(), 103);
    EXPECT_EQ(read_int(f), 0);
    EXPECT_EQ(io_result(), 103);
    box.put("f", "1 2" + std::string(30, ' '));
    f.open(box.path("f"));
    EXPECT_EQ(read_int(f), 1);
    f.close();  // bytes still buffered do not make it readable
    EXPECT_EQ(read_int(f), 0);
    EXPECT_EQ(io_result(), 103);
}

}  // namespace
