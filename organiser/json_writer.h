// JSON written as it is made, never held whole: laid out byte for byte as
// nlohmann's dump(2, ' ', false, error_handler_t::replace) lays out a tree
// (two spaces a level, "key": value, an empty array or object as [] or {},
// invalid UTF-8 as U+FFFD). nlohmann::json orders an object's keys by their
// bytes, so a caller gives them in that order.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contest {

class JsonWriter {
public:
    // take is handed the text a piece at a time.
    explicit JsonWriter(std::function<void(std::string_view)> take) : take_(std::move(take)) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    // The key of the next value of the object.
    JsonWriter& key(std::string_view k);

    void value(std::string_view s);
    void value(const std::string& s) { value(std::string_view(s)); }
    void value(const char* s) { value(std::string_view(s)); }
    void value(bool b);
    void value(std::integral auto n) {
        char digits[24];
        literal(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, n).ptr));
    }
    void null();
    template <class T>
    void value(const std::optional<T>& v) {
        v ? value(*v) : null();
    }
    template <class T>
    void field(std::string_view k, const T& v) {
        key(k).value(v);
    }

    // The line end the file ends with, and whatever is still held handed on.
    void finish();

private:
    void literal(std::string_view text);
    void open(char bracket);
    void close(char bracket);
    // What goes before a value: its separator, line and indent, unless a key went before.
    void element();
    void indent();

    std::function<void(std::string_view)> take_;
    std::string text_;               // not yet handed on
    std::vector<bool> has_items_;    // of each open array or object
    bool after_key_ = false;
};

}  // namespace contest
