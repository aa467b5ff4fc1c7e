// Names in the order of a language (ICU's collation for its locale): in
// Hungarian "Éva" comes before "Kovács", and "Czakó" before "Csaba".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contest {

// One sort key per text (valid UTF-8): comparing two keys' bytes orders
// their texts as the locale's collation does. Throws std::runtime_error when
// ICU has no collator at all.
std::vector<std::string> collation_keys(std::string_view locale, const std::vector<std::string>& texts);

}  // namespace contest
