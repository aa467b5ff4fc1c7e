/*
 * Counts, pads and cleans UTF-8 text for table cells, and quotes CSV fields.
 */
#include "text_cells.h"

#include "codepages.h"

namespace kit {

size_t display_width(std::string_view utf8) {
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx); for example, é, bytes C3 A9,
    // counts as 1.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string pad(const std::string& s, size_t width, bool right) {
    const size_t w = display_width(s);
    if (w >= width) return s;
    return right ? std::string(width - w, ' ') + s : s + std::string(width - w, ' ');
}

std::string displayable(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(utf8[i]);
        if (u < 0x20) {
            // A C0 control maps to its control picture; for example, LF 0x0A becomes U+240A.
            append_utf8(out, 0x2400 + u);
        } else if (u == 0x7F) {
            append_utf8(out, 0x2421);
        } else if (u == 0xC2 && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0x80) {
            append_utf8(out, 0xFFFD);  // U+0080 to U+009F
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

std::string csv_field(const std::string& s) {
    std::string out = "\"";
    // For example, a"b becomes "a""b".
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace kit
