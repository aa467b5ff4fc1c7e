// Reading the fields of a record the kit wrote (a run record, a tool's
// record): each must be there with a value of its type. A missing or
// misspelt key, or a value of another type, is an error of the record
// (Error, naming the key), never a default.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

namespace kit {

template <class Error, class T, class Json>
T required(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) throw Error(std::string("no \"") + key + "\"");
    const Json& v = j.at(key);
    bool fits = true;  // a compound value: its conversion says
    if constexpr (std::is_same_v<T, bool>)
        fits = v.is_boolean();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = v.is_string();
    else if constexpr (std::is_integral_v<T>)
        fits = std::is_unsigned_v<T> ? v.is_number_unsigned() : v.is_number_integer();
    try {
        if (fits) return v.template get<T>();
    } catch (const typename Json::exception&) {
    }
    throw Error(std::string("\"") + key + "\" has a value of the wrong type");
}

// A field that is there and may be null: nothing then.
template <class Error, class T, class Json>
std::optional<T> nullable(const Json& j, const char* key) {
    if (j.is_object() && j.contains(key) && j.at(key).is_null()) return std::nullopt;
    return required<Error, T>(j, key);
}

}  // namespace kit
