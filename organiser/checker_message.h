// An organiser's checker's message as the grade file holds it: the kit's
// message code page (852), one line, at most the kit's 80 bytes.
#pragma once

#include <string>
#include <string_view>

namespace contest {

// The UTF-8 text in code page 852: a byte that is no valid UTF-8 and a
// character the code page lacks become '?', white space of any kind (line
// ends too) one blank, other control characters '?'; blanks at either end
// are dropped. The result is cut to at most `most` bytes.
std::string to_cp852_line(std::string_view utf8, std::size_t most);

// The grade file's message of a wrong answer: "HIBA: " and the checker's
// message, or "HIBA: Hibás kimenet" when it said nothing; at most 80 bytes.
std::string wrong_answer_message(std::string_view utf8);

}  // namespace contest
