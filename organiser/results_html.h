// Pieces of the results pages: escaping, names isolated from the text around
// them, the head with its style sheet (screen and paper), and a
// contestant's every task and test.
#pragma once

#include <string>

#include "results.h"
#include "results_texts.h"

namespace contest::html {

// Text of any bytes as HTML text or attribute value (valid UTF-8, escaped).
std::string esc(const std::string& s);

// A name as typed, isolated: a right-to-left override in it turns nothing
// around it.
std::string name(const std::string& s);

// The contest's name and date as the pages' title; the language's "Results"
// without a name.
std::string contest_title(const Results& r);

// From <!DOCTYPE> to <body>, and the provisional notice while a grade goes
// on (with the page reloading itself every few seconds).
std::string head(const Results& r, const std::string& title);

// The last lines of a page.
std::string foot();

// One contestant's heading, every task's tests and the notes they need.
// heading_level: 1 on the contestant's own page, 2 among all.
std::string contestant_body(const Results& r, size_t index, int heading_level);

}  // namespace contest::html
