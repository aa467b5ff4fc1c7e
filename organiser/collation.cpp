/*
 * Makes one ICU sort key per text with the collator for the given locale, so comparing the keys'
 * bytes gives the locale's order. All keys come from the same collator instance.
 */
#include "collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace contest {

std::vector<std::string> collation_keys(std::string_view locale, const std::vector<std::string>& texts) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
    if (U_FAILURE(status) || !collator) throw std::runtime_error("no collation for " + std::string(locale) + ": " + u_errorName(status));
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string& text : texts) {
        const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
        // The first call, given no buffer, returns the key's length, which sizes the string the
        // second call fills. ICU counts the key's terminating zero byte in it.
        std::string key(static_cast<size_t>(collator->getSortKey(u, nullptr, 0)), '\0');
        collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace contest
