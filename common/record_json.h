// A record the kit wrote, read for its fields without a tree of every value:
// the top object's members and theirs are kept; a deeper value or an
// array's element only counts as there. It answers what json_fields.h asks
// of a JSON value (is_object, contains, at, the kinds, get) as
// nlohmann::json does: of equal keys the last counts, an unsigned number is
// an integer too, and the bytes are parsed by nlohmann's own strict parser.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

class RecordJson {
public:
    // What get throws for a value of another kind.
    struct exception : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // The value the bytes hold; one that is not an object when they are no JSON.
    static RecordJson parse(std::string_view bytes);

    bool is_object() const { return kind_ == Kind::OBJECT; }
    bool is_null() const { return kind_ == Kind::NUL; }
    bool is_boolean() const { return kind_ == Kind::BOOLEAN; }
    bool is_string() const { return kind_ == Kind::STRING; }
    bool is_number_integer() const { return kind_ == Kind::INTEGER || kind_ == Kind::UNSIGNED; }
    bool is_number_unsigned() const { return kind_ == Kind::UNSIGNED; }

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const RecordJson& at(std::string_view key) const;

    template <class T>
    T get() const {
        if constexpr (std::is_same_v<T, RecordJson>) {
            return *this;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (kind_ != Kind::STRING) throw exception("not a string");
            return text_;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (kind_ != Kind::BOOLEAN) throw exception("not a boolean");
            return boolean_;
        } else {
            static_assert(std::is_integral_v<T>);
            if (kind_ == Kind::INTEGER) return static_cast<T>(integer_);
            if (kind_ == Kind::UNSIGNED) return static_cast<T>(unsigned_);
            throw exception("not an integer");
        }
    }

private:
    friend class RecordJsonBuilder;
    enum class Kind { NONE, NUL, BOOLEAN, INTEGER, UNSIGNED, FLOAT, STRING, OBJECT, ARRAY };

    const RecordJson* find(std::string_view key) const;

    Kind kind_ = Kind::NONE;
    bool boolean_ = false;
    int64_t integer_ = 0;
    uint64_t unsigned_ = 0;
    std::string text_;
    std::vector<std::pair<std::string, RecordJson>> members_;  // an object's, in the order read
};

}  // namespace kit
