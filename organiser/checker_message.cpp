/*
 * Converts UTF-8 text into one line of code page 852. next_char decodes one code point at a time,
 * with U+FFFD for malformed bytes. Any run of white space becomes one blank, and a reverse table
 * built once from the kit's cp852 decoder maps the other characters to bytes. wrong_answer_message
 * adds its prefix and cuts the message so the two fit in MAXMSG bytes.
 */
#include "checker_message.h"

#include <array>
#include <map>

#include "codepages.h"
#include "table_limits.h"

namespace contest {

namespace {

// Code point to byte for the bytes 0x80-0xFF of code page 852, taken from the kit's decoder.
const std::map<char32_t, unsigned char>& cp852_bytes() {
    // Built on first use by decoding each byte 0x80-0xFF and reassembling its code point. If two
    // bytes decode to the same character, emplace keeps the lower byte.
    static const std::map<char32_t, unsigned char> table = [] {
        std::map<char32_t, unsigned char> m;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string u = kit::cp852_to_utf8(std::string(1, static_cast<char>(b)));
            // The lead-byte mask handles only two- and three-byte sequences.
            char32_t cp = static_cast<unsigned char>(u[0]) & (u.size() == 2 ? 0x1F : 0x0F);
            for (size_t i = 1; i < u.size(); ++i) cp = cp << 6 | (static_cast<unsigned char>(u[i]) & 0x3F);
            m.emplace(cp, static_cast<unsigned char>(b));
        }
        return m;
    }();
    return table;
}

// The next character of UTF-8 text from `at` (moved past it); U+FFFD for a byte that starts no valid sequence.
char32_t next_char(std::string_view s, size_t& at) {
    const unsigned char c = static_cast<unsigned char>(s[at++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    // 0x3F >> extra keeps 5, 4 or 3 payload bits of the lead byte for 1, 2 or 3 continuation
    // bytes.
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const unsigned char k = static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
        // A bad continuation byte is not consumed, so the next call decodes it afresh.
        if ((k & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (k & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are no characters.
    static constexpr char32_t LEAST[] = {0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below 0x800, and so gives U+FFFD.
    if (cp < LEAST[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
    at += static_cast<size_t>(extra);
    return cp;
}

bool white(char32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string to_cp852_line(std::string_view utf8, std::size_t most) {
    std::string out;
    bool blank = false;
    for (size_t at = 0; at < utf8.size() && out.size() < most;) {
        const char32_t c = next_char(utf8, at);
        if (white(c)) {
            // A blank is owed only after some output, so leading white space is dropped. Trailing
            // white space sets the flag, but nothing follows to emit it.
            blank = !out.empty();
            continue;
        }
        // The blank is added only if a character still fits after it.
        if (blank && out.size() + 1 < most) out += ' ';
        blank = false;
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            const auto found = cp852_bytes().find(c);
            // Controls U+0080-U+009F and U+FFFD become '?' even if the table holds them.
            out += found == cp852_bytes().end() || c < 0xA0 ? '?' : static_cast<char>(found->second);
        }
    }
    return out;
}

std::string wrong_answer_message(std::string_view utf8) {
    static const std::string PREFIX = "HIBA: ";
    const std::string said = to_cp852_line(utf8, MAXMSG - PREFIX.size());
    return PREFIX + (said.empty() ? "Hib\xA0s kimenet" : said);
}

}  // namespace contest
