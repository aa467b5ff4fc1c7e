#include "report.h"

#include <algorithm>

#include "table_limits.h"

namespace compare {

namespace {

std::string unit_name(Unit unit) {
    switch (unit) {
    case Unit::TOKEN: return "elem";
    case Unit::LINE: return "sor";
    case Unit::BYTE: return "b\xA0jt";
    }
    return "";
}

// Lines are quoted: they may be empty, and begin or end with blanks.
std::string quote(Unit unit) { return unit == Unit::LINE ? "\"" : ""; }

// The value in at most budget bytes: cut, with "..." at the end, when it is
// longer or continues; control bytes (of a contestant's data, say) as '?'.
std::string render(const Shown& v, size_t budget, const std::string& q) {
    std::string s = v.bytes;
    if (s.size() > budget || v.continues) {
        const size_t keep = budget >= 3 ? budget - 3 : 0;
        s = s.substr(0, std::min(keep, s.size())) + "...";
    }
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return q + s + q;
}

// The bytes a value would take whole; "unbounded" when it continues.
size_t need(const Shown& v) { return v.continues ? SIZE_MAX : v.bytes.size(); }

// What is left of a message after its fixed text, for the values in it.
size_t room(size_t fixed) { return fixed < MAXMSG ? MAXMSG - fixed : 0; }

}  // namespace

Difference differ(Unit unit, uint64_t n, const Shown& expected, const Shown& received) {
    const std::string q = quote(unit);
    const std::string head = "HIBA: " + std::to_string(n) + ". " + unit_name(unit) + ": v\xA0rt ";
    const std::string middle = ", kapott ";
    const size_t left = room(head.size() + middle.size() + 4 * q.size());
    // Half each; what one value does not need, the other may take.
    const size_t for_expected = std::min(need(expected), std::max(left / 2, left - std::min(need(received), left)));
    const size_t for_received = left - for_expected;
    return head + render(expected, for_expected, q) + middle + render(received, for_received, q);
}

Difference fewer(Unit unit, uint64_t n, const Shown& expected) {
    const std::string name = unit_name(unit), q = quote(unit);
    const std::string head =
        "HIBA: kevesebb " + name + " a v\xA0rtn\xA0l, hi\xA0nyz\xA2 " + std::to_string(n) + ". " + name + ": ";
    return head + render(expected, room(head.size() + 2 * q.size()), q);
}

Difference more(Unit unit, uint64_t n, const Shown& received) {
    const std::string name = unit_name(unit), q = quote(unit);
    const std::string head = "HIBA: t\x94" "bb " + name + " a v\xA0rtn\xA0l, f\x94l\x94sleges " + std::to_string(n) +
                             ". " + name + ": ";
    return head + render(received, room(head.size() + 2 * q.size()), q);
}

Difference no_line(int row) { return "HIBA: nincs " + std::to_string(row) + ". sor"; }

Shown hex_byte(int byte) {
    const char* digits = "0123456789ABCDEF";
    return {std::string("$") + digits[(byte >> 4) & 15] + digits[byte & 15], false};
}

}  // namespace compare
