/*
 * Builds indented JSON, two spaces per level, in a buffer handed to take_ once it reaches PIECE
 * bytes and at finish. has_items_ holds, per open bracket, whether anything was written inside it.
 * That flag decides the comma before the next item and the newline before the closing bracket.
 * after_key_ lets a value follow its key on the same line.
 */
#include "json_writer.h"

#include <nlohmann/json.hpp>

#include "codepages.h"

namespace contest {

namespace {

// Text is held until this much has gathered, then handed on.
constexpr size_t PIECE = size_t{1} << 20;

// Whether nlohmann writes the string's bytes as they are: valid UTF-8 with
// nothing to escape (no control character, quotation mark or backslash).
bool plain(std::string_view s) {
    bool ascii = true;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '\\') return false;
        ascii = ascii && u < 0x80;
    }
    // Pure ASCII is valid UTF-8; other text counts as plain only when sanitize_utf8 leaves it
    // unchanged.
    return ascii || kit::sanitize_utf8(s) == s;
}

}  // namespace

JsonWriter& JsonWriter::key(std::string_view k) {
    text_ += has_items_.back() ? ",\n" : "\n";
    has_items_.back() = true;
    indent();
    text_ += '"';
    text_ += k;
    text_ += "\": ";
    after_key_ = true;
    return *this;
}

void JsonWriter::value(std::string_view s) {
    element();
    if (plain(s)) {
        text_ += '"';
        text_ += s;
        text_ += '"';
    } else {
        // nlohmann escapes the string and replaces invalid bytes instead of throwing.
        text_ += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

void JsonWriter::value(bool b) { literal(b ? "true" : "false"); }

void JsonWriter::null() { literal("null"); }

void JsonWriter::literal(std::string_view text) {
    element();
    text_ += text;
}

void JsonWriter::open(char bracket) {
    element();
    text_ += bracket;
    has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
    const bool had_items = has_items_.back();
    has_items_.pop_back();
    // An empty container closes on its own line: [].
    if (had_items) {
        text_ += '\n';
        indent();
    }
    text_ += bracket;
}

void JsonWriter::element() {
    // Flushing happens only before an element, so a piece can pass PIECE by one value's text.
    if (text_.size() >= PIECE) {
        take_(text_);
        text_.clear();
    }
    // A top-level value, or one just after its key, takes no separator or indent.
    if (after_key_ || has_items_.empty()) {
        after_key_ = false;
        return;
    }
    text_ += has_items_.back() ? ",\n" : "\n";
    has_items_.back() = true;
    indent();
}

void JsonWriter::indent() { text_.append(2 * has_items_.size(), ' '); }

void JsonWriter::finish() {
    text_ += '\n';
    take_(text_);
    text_.clear();
}

}  // namespace contest
